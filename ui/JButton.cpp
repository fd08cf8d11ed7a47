/*
 * Makes buttons whose size comes from a fixed table indexed by type and whose frame is the stored
 * origin plus that size. initButton sets the origin before the type.
 */
#include "ui/JButton.h"

#include "platform/view/Font.h"

JButton::JButton() : plat::Button(plat::ButtonType::Custom) {}

QSizeF JButton::sizeForType(int type)
{
    switch (type) {
    case 0: return {50, 40};
    case 1: return {40, 25};
    case 2: return {30, 30};
    case 3: return {45, 45};
    case 4: return {50, 30};
    case 5: return {100, 25};
    case 6: return {298, 40};
    case 7: return {25, 25};
    // Unknown types give a zero-size button.
    default: return {0, 0};
    }
}

void JButton::setButtonType(int type)
{
    buttonSize_ = sizeForType(type);
    // Uses origin_ as stored, so a type set before any origin places the button at (0,0).
    setFrame(QRectF(origin_, buttonSize_));
}

std::shared_ptr<JButton> JButton::initButton(const QString &title, const QString &image, int type, int fontSize,
                                             const QPointF &point, int tag)
{
    auto button = std::make_shared<JButton>();
    button->origin_ = point;
    button->setButtonType(type);
    const auto background = plat::Image::named(image);
    button->setBackgroundImage(background, plat::ControlStateNormal);
    // The same image is used for both states, so pressing the button does not change its
    // background.
    button->setBackgroundImage(background, plat::ControlStateHighlighted);
    button->setTitleColor(Qt::black, plat::ControlStateNormal);
    button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    button->setTitle(title, plat::ControlStateNormal);
    button->titleLabel()->setFont(plat::Font::systemFontOfSize(fontSize));
    button->setTag(tag);
    return button;
}
