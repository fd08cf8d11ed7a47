#pragma once

#include "platform/view/View.h"

#include <QFont>
#include <QString>

namespace plat {

// A red rounded badge with a white count, sized to its text and hidden while the text is
// empty or "0". Attached to a view it sits at one of the view's corners (or its centre),
// moved by positionAdjustment, and keeps that place when its text changes. Takes no touches.
class BadgeView : public View {
public:
    enum class Alignment { TopRight, TopLeft, BottomRight, BottomLeft, Center };

    BadgeView();

    // Adds a badge to `view` at the alignment point, moved by `adjustment`.
    static std::shared_ptr<BadgeView> attachedToView(const std::shared_ptr<View> &view,
                                                     Alignment alignment = Alignment::TopRight,
                                                     const QPointF &adjustment = QPointF());

    QString badgeValue() const { return value_; }
    void setBadgeValue(const QString &value);
    Alignment alignment() const { return alignment_; }
    void setAlignment(Alignment alignment);
    QPointF positionAdjustment() const { return adjustment_; }
    void setPositionAdjustment(const QPointF &adjustment);
    QColor badgeColor() const { return badgeColor_; }
    void setBadgeColor(const QColor &color);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor &color);
    QFont font() const { return font_; }
    void setFont(const QFont &font);

    // Whether the value shows a badge at all.
    static bool isShownValue(const QString &value);

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void draw(QPainter &painter, const QRectF &rect) override;
    void didMoveToSuperview() override { updatePlace(); }
    // Re-reads the superview's size (after it changed).
    void updatePlace();

private:
    QString value_;
    Alignment alignment_ = Alignment::TopRight;
    QPointF adjustment_;
    QColor badgeColor_ = QColor(255, 59, 48);
    QColor textColor_ = Qt::white;
    QFont font_;
};

} // namespace plat
