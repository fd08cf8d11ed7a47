#pragma once

#include "platform/core/Image.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace plat {

class ImageView;
class ImageLoader;

// Fills an image view from a URL through ImageLoader::shared(): a picture in memory shows at
// once; otherwise the placeholder shows at once and the picture when it arrives. Each view
// waits for one URL only: a later call (or cancelImageLoad) cancels the earlier wait, so a
// reused view never shows an old URL's picture. A failed load keeps the placeholder; a view
// that has gone gets nothing. The view must be held by std::shared_ptr for the picture to come
// later (otherwise only the memory is asked). An empty URL shows the placeholder.
void setImageWithURL(ImageView &view, const QString &url, const ImagePtr &placeholder = nullptr);
void setImageWithURL(ImageView &view, const QUrl &url, const ImagePtr &placeholder = nullptr);
// The same through another loader (tests).
void setImageWithURL(ImageLoader &loader, ImageView &view, const QString &url, const ImagePtr &placeholder);
// Drops the view's wait for a picture, if any.
void cancelImageLoad(ImageView &view);
// The URL the view waits for or shows (empty when none).
QString imageURL(const ImageView &view);

} // namespace plat
