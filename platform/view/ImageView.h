#pragma once

#include "platform/core/Image.h"
#include "platform/view/View.h"

namespace plat {

class ImageView;

// What fills an image view from elsewhere (a picture from an address, platform/widgets/WebImage.h):
// kept by the view, told when the view is laid out (so that a new size can get its own picture)
// and when it is drawn (a picture is made only for a view that is seen), and dropped with the
// view, which ends its wait.
class ImageViewSource {
public:
    virtual ~ImageViewSource() = default;
    virtual void viewLaidOut(ImageView &view) = 0;
    // Before the view draws; an image set now is drawn in this paint.
    virtual void viewDrawn(ImageView &) {}
};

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

    ImageViewSource *source() const { return source_.get(); }
    // Replaces the source and hands back the earlier one, for the caller to drop when it likes.
    std::unique_ptr<ImageViewSource> setSource(std::unique_ptr<ImageViewSource> source);

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void layoutSubviews() override;
    void draw(QPainter &painter, const QRectF &rect) override;

    // Where content of `size` goes within `bounds` for a content mode.
    static QRectF rectForContentMode(ContentMode mode, const QSizeF &size, const QRectF &bounds);

private:
    ImagePtr image_;
    ImagePtr highlightedImage_;
    bool highlighted_ = false;
    bool drawing_ = false;
    std::unique_ptr<ImageViewSource> source_;
};

} // namespace plat
