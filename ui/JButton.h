#pragma once

#include "platform/view/Button.h"

#include <QPointF>
#include <QSizeF>

// A button of one of the calendar's fixed sizes, with a background image and a black title
// that shrinks to fit its width.
class JButton : public plat::Button {
public:
    JButton();

    // Sizes by type: 0 50x40, 1 40x25, 2 30x30, 3 45x45, 4 50x30, 5 100x25, 6 298x40,
    // 7 25x25; any other type gives a zero size.
    static QSizeF sizeForType(int type);

    static std::shared_ptr<JButton> initButton(const QString &title, const QString &image, int type, int fontSize,
                                               const QPointF &point, int tag);
    void setButtonType(int type);
    QSizeF buttonSize() const { return buttonSize_; }

private:
    QPointF origin_;
    QSizeF buttonSize_;
};
