#pragma once

#include "platform/core/Image.h"
#include "platform/view/View.h"

namespace plat {

// Shows an image fitted to its bounds by the content mode (scale to fill by default; a
// resizable image fills as nine patches). Takes no touches by default.
class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const QRectF &frame);
    // Sized to the image, at the origin.
    explicit ImageView(const ImagePtr &image);

    ImagePtr image() const { return image_; }
    void setImage(const ImagePtr &image);
    ImagePtr highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(const ImagePtr &image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void draw(QPainter &painter, const QRectF &rect) override;

    // Where content of `size` goes within `bounds` for a content mode.
    static QRectF rectForContentMode(ContentMode mode, const QSizeF &size, const QRectF &bounds);

private:
    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
};

} // namespace plat
