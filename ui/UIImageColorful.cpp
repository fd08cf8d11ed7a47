/*
 * Forwards to the platform's solid-colour image, always one point square.
 */
#include "ui/UIImageColorful.h"

namespace UIImageColorful {

plat::ImagePtr imageWithColor(const QColor &color)
{
    return plat::Image::imageWithColor(color, QSizeF(1, 1));
}

} // namespace UIImageColorful
