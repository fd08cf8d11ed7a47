/*
 * Shows a checkbox as an image view and a label, both made on first use and laid out side by side
 * from the bounds' height. setChecked swaps the icon's image, and each ended touch toggles the
 * state.
 */
#include "ui/HUICheckbox.h"

#include "platform/view/Color.h"

HUICheckbox::HUICheckbox(const QRectF &frame) : Control(frame)
{
    setBackgroundColor(plat::Color::clearColor());
}

// Built lazily from a const getter, which is why the members are mutable; the first image follows
// the state at that moment.
std::shared_ptr<plat::ImageView> HUICheckbox::iconView() const
{
    if (!iconView_) {
        iconView_ = std::make_shared<plat::ImageView>(QRectF());
        iconView_->setBackgroundColor(plat::Color::clearColor());
        iconView_->setContentMode(plat::ContentMode::ScaleAspectFit);
        iconView_->setImage(checked_ ? checkedImage_ : unCheckedImage_);
    }
    return iconView_;
}

std::shared_ptr<plat::Label> HUICheckbox::textLabel() const
{
    if (!textLabel_) {
        textLabel_ = std::make_shared<plat::Label>(QRectF());
        textLabel_->setBackgroundColor(plat::Color::clearColor());
    }
    return textLabel_;
}

void HUICheckbox::layoutSubviews()
{
    // Added at the first layout: a view can take subviews only once it is shared.
    if (iconView()->superview().get() != this)
        addSubview(iconView());
    if (textLabel()->superview().get() != this)
        addSubview(textLabel());
    // For bounds 100×20 the icon is (3, 0, 20, 20) and the label (25, 0, 75, 20): a square icon,
    // then the rest of the width from a 5-point offset.
    const double h = bounds().height(), w = bounds().width();
    iconView()->setFrame(QRectF(3, 0, h, h));
    textLabel()->setFrame(QRectF(h + 5, 0, w - (h + 5), h));
}

void HUICheckbox::setChecked(bool checked)
{
    checked_ = checked;
    iconView()->setImage(checked ? checkedImage_ : unCheckedImage_);
}

void HUICheckbox::endTracking(const plat::Touch &touch)
{
    setChecked(!checked_);
    Control::endTracking(touch);
}
