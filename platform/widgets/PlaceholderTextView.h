#pragma once

#include "platform/view/TextView.h"

#include <QColor>
#include <QString>

namespace plat {

// A text view that shows a placeholder in its own colour while it holds no text (also while
// being edited, until the first character).
class PlaceholderTextView : public TextView {
public:
    PlaceholderTextView();
    explicit PlaceholderTextView(const QRectF &frame);

    QString placeholder() const { return placeholder_; }
    void setPlaceholder(const QString &placeholder);
    QColor placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(const QColor &color);
    // Whether the placeholder is on show: there is one and the text is empty.
    bool isShowingPlaceholder() const { return !placeholder_.isEmpty() && text().isEmpty(); }

private:
    void apply();
    QString placeholder_;
    QColor placeholderColor_ = QColor(199, 199, 205);
};

} // namespace plat
