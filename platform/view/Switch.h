#pragma once

#include "platform/view/Control.h"

namespace plat {

// An on/off switch, 51 x 31 points whatever frame it is given. A tap toggles it and sends
// ControlEventValueChanged; setOn() does not send it.
class Switch : public Control {
public:
    Switch();
    explicit Switch(const QRectF &frame);

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false);
    QColor onTintColor() const { return onTint_; }
    void setOnTintColor(const QColor &color) { onTint_ = color; setNeedsDisplay(); }
    QColor thumbTintColor() const { return thumbTint_; }
    void setThumbTintColor(const QColor &color);

    QSizeF sizeThatFits(const QSizeF &size) const override { (void)size; return QSizeF(51, 31); }
    void layoutSubviews() override;
    void draw(QPainter &painter, const QRectF &rect) override;
    void endTracking(const Touch &touch) override;

private:
    void placeThumb();
    std::shared_ptr<View> thumb_;
    QColor onTint_ = QColor(76, 217, 100);
    QColor thumbTint_ = Qt::white;
    bool on_ = false;
};

} // namespace plat
