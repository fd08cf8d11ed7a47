#pragma once

#include "platform/core/Image.h"

#include <QColor>

namespace UIImageColorful {

// A one-by-one-point image of the colour.
plat::ImagePtr imageWithColor(const QColor &color);

} // namespace UIImageColorful
