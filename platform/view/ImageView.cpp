/*
 * Draws the image, or the highlighted image while highlighted and one is set, placed in the bounds
 * by the content mode; a resizable image is stretched over the whole bounds. A source, if set, is
 * told after each layout and just before each draw, so it can supply the image; a `setImage` call
 * made during that draw needs no new paint.
 */
#include "platform/view/ImageView.h"

#include <QPainter>

namespace plat {

ImageView::ImageView()
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const QRectF &frame) : ImageView()
{
    setFrame(frame);
}

ImageView::ImageView(const ImagePtr &image) : ImageView()
{
    image_ = image;
    // With a null image the frame is left as it was.
    if (image)
        setFrame(QRectF(QPointF(0, 0), image->size()));
}

void ImageView::setImage(const ImagePtr &image)
{
    image_ = image;
    // While the source's `viewDrawn` runs, the current paint already picks up the new image, so no
    // further repaint is asked for.
    if (!drawing_)
        setNeedsDisplay();
}

std::unique_ptr<ImageViewSource> ImageView::setSource(std::unique_ptr<ImageViewSource> source)
{
    // The earlier source is handed back rather than deleted here.
    std::swap(source_, source);
    return source;
}

void ImageView::layoutSubviews()
{
    View::layoutSubviews();
    if (source_)
        source_->viewLaidOut(*this);
}

void ImageView::setHighlightedImage(const ImagePtr &image)
{
    highlightedImage_ = image;
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    setNeedsDisplay();
}

QSizeF ImageView::sizeThatFits(const QSizeF &) const { return image_ ? image_->size() : QSizeF(0, 0); }

QRectF ImageView::rectForContentMode(ContentMode mode, const QSizeF &size, const QRectF &b)
{
    // Empty content takes the whole bounds.
    if (size.isEmpty())
        return b;
    const double w = size.width(), h = size.height();
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const double sx = b.width() / w, sy = b.height() / h;
        // Bounds of 200x100 and an image of 50x50 give sx 4 and sy 2. Fit uses 2, giving 100x100
        // at x 50. Fill uses 4, giving 200x200 that overflows 50 above and below.
        const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        const QSizeF fitted(w * s, h * s);
        return QRectF(b.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    }
    default:
        break;
    }
    // The other modes keep the content's own size, centred unless the mode pins an edge. For
    // example, 50 wide in bounds 200 wide gives x = left + 75.
    double x = b.left() + (b.width() - w) / 2, y = b.top() + (b.height() - h) / 2;
    switch (mode) {
    case ContentMode::Top: y = b.top(); break;
    case ContentMode::Bottom: y = b.bottom() - h; break;
    case ContentMode::Left: x = b.left(); break;
    case ContentMode::Right: x = b.right() - w; break;
    case ContentMode::TopLeft: x = b.left(); y = b.top(); break;
    case ContentMode::TopRight: x = b.right() - w; y = b.top(); break;
    case ContentMode::BottomLeft: x = b.left(); y = b.bottom() - h; break;
    case ContentMode::BottomRight: x = b.right() - w; y = b.bottom() - h; break;
    default: break;
    }
    return QRectF(x, y, w, h);
}

void ImageView::draw(QPainter &painter, const QRectF &)
{
    if (source_) {
        // Marks the draw so that `setImage` skips `setNeedsDisplay` during `viewDrawn`.
        drawing_ = true;
        source_->viewDrawn(*this);
        drawing_ = false;
    }
    const ImagePtr shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    if (!shown)
        return;
    const QRectF target = shown->isResizable() ? bounds() : rectForContentMode(contentMode(), shown->size(), bounds());
    shown->draw(painter, target);
}

} // namespace plat
