#pragma once

#include "platform/core/Image.h"
#include "platform/view/View.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

// Image helpers: saving, capturing a view, resizing and cropping.
namespace UIImageHUIAddtion {

// Writes the image to `path` atomically: PNG when the extension is "png" in any case, JPEG at the
// smallest size otherwise. False for a null image, an empty path, a path without an extension,
// an image that cannot be encoded, or a failed write (which is logged).
bool saveImage(const plat::ImagePtr &image, const QString &path);

// The view as placed and transformed in its superview, seen through `rect` of the superview's
// coordinates (at the main screen's scale). Null for a null view or an empty rectangle.
plat::ImagePtr captureImageFromView(const std::shared_ptr<plat::View> &view, const QRectF &rect);

// A copy drawn at `size` (pixels = points, scale 1); null unless both sides are positive and the
// picture can be made.
plat::ImagePtr resizeToSize(const plat::ImagePtr &image, const QSizeF &size);

// The part of the image's bitmap inside `rect` (in bitmap pixels) at scale 1; null for an empty
// rectangle or one outside the bitmap.
plat::ImagePtr cutImageInRect(const plat::ImagePtr &image, const QRectF &rect);

} // namespace UIImageHUIAddtion
