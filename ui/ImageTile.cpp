/*
 * Creates a custom button that shows the named image at the given frame and tag, and runs the
 * action on touch up inside.
 */
#include "ui/ImageTile.h"

#include "platform/core/Image.h"

std::shared_ptr<plat::Button> imageTile(const QString &picture, int tag, const QRectF &frame, plat::Control::Action action)
{
    auto tile = plat::Button::buttonWithType(plat::ButtonType::Custom);
    tile->setImage(plat::Image::named(picture), plat::ControlStateNormal);
    tile->setTag(tag);
    tile->setAutoresizingMask(plat::FlexibleRightMargin);
    tile->setFrame(frame);
    tile->addTarget(std::move(action), plat::ControlEventTouchUpInside);
    return tile;
}
