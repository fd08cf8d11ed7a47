/*
 * Makes an image-background button of the given type and size, placed at the origin, and attaches
 * the action only when one is given.
 */
#include "ui/BarButtons.h"

#include "platform/core/Image.h"

std::shared_ptr<plat::Button> imageBarButton(const QString &imageName, const QSizeF &size, plat::Control::Action action,
                                             plat::ButtonType type)
{
    auto button = plat::Button::buttonWithType(type);
    button->setFrame(QRectF(QPointF(0, 0), size));
    button->setBackgroundImage(plat::Image::named(imageName), plat::ControlStateNormal);
    if (action)
        button->addTarget(std::move(action), plat::ControlEventTouchUpInside);
    return button;
}
