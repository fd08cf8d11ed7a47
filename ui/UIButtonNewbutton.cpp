/*
 * Builds a flat button in one call: a one-point image of the colour serves as its normal
 * background, the title is white and bold, and the layer clips to its bounds with a 3-point corner
 * radius.
 */
#include "ui/UIButtonNewbutton.h"

#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "ui/UIImageColorful.h"

namespace UIButtonNewbutton {

std::shared_ptr<plat::Button> creatOneBtn(const QString &title, const QColor &color, const QRectF &frame,
                                          plat::Control::Action action)
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundImage(UIImageColorful::imageWithColor(color), plat::ControlStateNormal);
    button->setTitle(title, plat::ControlStateNormal);
    button->titleLabel()->setFont(plat::Font::boldSystemFontOfSize(14));
    button->setTitleColor(plat::Color::whiteColor(), plat::ControlStateNormal);
    // With an empty action no target is added, so a tap does nothing.
    if (action)
        button->addTarget(std::move(action), plat::ControlEventTouchUpInside);
    button->layer().setMasksToBounds(true);
    button->layer().setCornerRadius(3);
    return button;
}

} // namespace UIButtonNewbutton
