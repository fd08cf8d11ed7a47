#pragma once

#include "platform/core/Image.h"
#include "platform/view/Control.h"

#include <functional>

namespace plat {

// Five stars showing a rating from 0 to 5; a fraction fills its star in part. When editable, a
// tap or a drag across the stars sets the rating to the touch's x over the width times 5,
// kept within 0..5 and raised to the next step of `stepping` (whole stars, halves or exact).
// Each change made by touch is reported once through ratingChanged and ValueChanged. A view
// that is not editable takes no touches (they go to what lies below).
//
// Stars are drawn in two colours unless images are set (an empty and a full star image).
class StarRatingView : public Control {
public:
    enum class Stepping { Exact, Half, Whole };
    static constexpr int kStars = 5;

    StarRatingView();
    explicit StarRatingView(const QRectF &frame);

    double rating() const { return rating_; }
    // Sets the rating (kept within 0..5, a NaN counts as 0); not reported.
    void setRating(double rating);
    bool isEditable() const { return editable_; }
    void setEditable(bool editable) { editable_ = editable; }
    Stepping stepping() const { return stepping_; }
    void setStepping(Stepping stepping) { stepping_ = stepping; }

    QColor filledColor() const { return filled_; }
    void setFilledColor(const QColor &color) { filled_ = color; setNeedsDisplay(); }
    QColor emptyColor() const { return empty_; }
    void setEmptyColor(const QColor &color) { empty_ = color; setNeedsDisplay(); }
    ImagePtr emptyImage() const { return emptyImage_; }
    ImagePtr fullImage() const { return fullImage_; }
    void setImages(const ImagePtr &empty, const ImagePtr &full);

    // Told of every rating the user sets.
    std::function<void(StarRatingView &, double rating)> ratingChanged;

    // The rating a touch at x (bounds coordinates) gives.
    double ratingForX(double x) const;
    // Where star i (0..4) is drawn.
    QRectF starRect(int index) const;

    std::shared_ptr<View> hitTest(const QPointF &point) override;
    bool beginTracking(const Touch &touch) override;
    bool continueTracking(const Touch &touch) override;
    void endTracking(const Touch &touch) override;
    void draw(QPainter &painter, const QRectF &rect) override;
    QSizeF sizeThatFits(const QSizeF &size) const override;

    // A five-pointed star filling `rect`.
    static QPainterPath starPath(const QRectF &rect);

private:
    void track(const Touch &touch);
    double rating_ = 0;
    bool editable_ = true;
    Stepping stepping_ = Stepping::Whole;
    QColor filled_ = QColor(255, 190, 0);
    QColor empty_ = QColor(210, 210, 210);
    ImagePtr emptyImage_;
    ImagePtr fullImage_;
};

} // namespace plat
