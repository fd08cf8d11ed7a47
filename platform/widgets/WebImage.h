#pragma once

#include "platform/core/Image.h"

#include <QString>
#include <QUrl>

#include <functional>

namespace plat {

class ImageView;
class ImageLoader;

// Fills an image view from a URL through ImageLoader::shared(), with the picture at the view's
// size times the screen's scale, fitted by its content mode (full size when the view has no size
// yet or draws pictures at their own size; laid out at another size, it asks for that one). A
// picture in memory at that size shows at once; otherwise the placeholder shows at once and the
// picture when it arrives: its bytes are downloaded at once, the picture is made when the view
// is first drawn (a view never seen, below the screen's edge, costs no pixels). Each view waits for one URL only and keeps that wait: a later call (or
// cancelImageLoad) cancels the earlier wait, so a reused view never shows an old URL's picture,
// and a view that goes ends its wait (the transfer stops unless another view waits for it). A
// failed load keeps the placeholder. The view must be held by std::shared_ptr for the picture to
// come later (otherwise only the memory is asked). An empty URL shows the placeholder.
void setImageWithURL(ImageView &view, const QString &url, const ImagePtr &placeholder = nullptr);
void setImageWithURL(ImageView &view, const QUrl &url, const ImagePtr &placeholder = nullptr);
// The same, the picture made at once rather than at the view's first drawing: for a view about to
// be seen (the viewer's next page).
void preloadImageWithURL(ImageView &view, const QString &url, const ImagePtr &placeholder = nullptr);
// The same through another loader (tests).
void setImageWithURL(ImageLoader &loader, ImageView &view, const QString &url, const ImagePtr &placeholder);
// The same, keeping the picture's own pixels whatever the view's size: for pictures that must not
// be resampled before they are drawn (codes to be scanned).
void setFullImageWithURL(ImageView &view, const QString &url, const ImagePtr &placeholder = nullptr);
// Drops the view's wait for a picture, if any.
void cancelImageLoad(ImageView &view);
// The URL the view waits for or shows (empty when none).
QString imageURL(const ImageView &view);
// Whether the view shows the picture of its URL (rather than the placeholder while it waits).
bool showsPicture(const ImageView &view);

} // namespace plat
