/*
 * Draws and edits a five-star rating: setRating() keeps the value finite and within 0..5, and
 * touches go through track(), which turns the x position into a stepped rating with ratingForX()
 * and reports only real changes. draw() lays each star out with starRect() and fills it up to its
 * share of the rating.
 */
#include "platform/widgets/StarRatingView.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace plat {

StarRatingView::StarRatingView() : StarRatingView(QRectF(0, 0, 120, 24)) {}

StarRatingView::StarRatingView(const QRectF &frame) : Control(frame)
{
    setOpaque(false);
}

void StarRatingView::setRating(double rating)
{
    // Positive infinity becomes 5; NaN and negative infinity become 0.
    if (!std::isfinite(rating))
        rating = std::isinf(rating) && rating > 0 ? kStars : 0;
    rating_ = std::clamp(rating, 0.0, double(kStars));
    setNeedsDisplay();
}

void StarRatingView::setImages(const ImagePtr &empty, const ImagePtr &full)
{
    emptyImage_ = empty;
    fullImage_ = full;
    setNeedsDisplay();
}

double StarRatingView::ratingForX(double x) const
{
    const double width = bounds().width();
    if (width <= 0 || !std::isfinite(x))
        return 0;
    // x 42 in a 120-wide view gives 1.75, which Whole raises to 2 and Half to 2.0; 1.4 gives 2
    // under Whole and 1.5 under Half.
    double r = std::clamp((x - bounds().left()) / width * kStars, 0.0, double(kStars));
    // A little tolerance so that 3.0000001 from rounding stays 3.
    switch (stepping_) {
    case Stepping::Whole: r = std::ceil(r - 1e-9); break;
    case Stepping::Half: r = std::ceil(r * 2 - 1e-9) / 2; break;
    case Stepping::Exact: break;
    }
    return std::clamp(r, 0.0, double(kStars));
}

QRectF StarRatingView::starRect(int index) const
{
    const QRectF b = bounds();
    const double cell = b.width() / kStars;
    // The side leaves 2 points between stars and never goes negative: 120x24 gives cells of 24 and
    // stars of side 22 starting at x 1, 25, 49 and so on.
    const double side = std::max(0.0, std::min(cell - 2, b.height()));
    return QRectF(b.left() + cell * index + (cell - side) / 2, b.top() + (b.height() - side) / 2, side, side);
}

QSizeF StarRatingView::sizeThatFits(const QSizeF &) const
{
    if (fullImage_ || emptyImage_) {
        QSizeF s = (fullImage_ ? fullImage_->size() : QSizeF()).expandedTo(emptyImage_ ? emptyImage_->size() : QSizeF());
        // Room for five of the larger image, each with 2 points to spare.
        return QSizeF((s.width() + 2) * kStars, s.height());
    }
    return QSizeF(120, 24);
}

std::shared_ptr<View> StarRatingView::hitTest(const QPointF &point)
{
    // Returning null lets touches pass through to the views below.
    if (!editable_)
        return nullptr;
    return Control::hitTest(point);
}

void StarRatingView::track(const Touch &touch)
{
    if (!editable_)
        return;
    const double r = ratingForX(touch.locationInView(this).x());
    // A drag that stays within one step reports nothing; the value reported is the stored, clamped
    // one.
    if (r == rating_)
        return;
    setRating(r);
    if (ratingChanged)
        ratingChanged(*this, rating_);
    sendActionsForControlEvents(ControlEventValueChanged);
}

bool StarRatingView::beginTracking(const Touch &touch)
{
    track(touch);
    return true;
}

bool StarRatingView::continueTracking(const Touch &touch)
{
    track(touch);
    return true;
}

void StarRatingView::endTracking(const Touch &touch)
{
    track(touch);
}

QPainterPath StarRatingView::starPath(const QRectF &rect)
{
    QPainterPath path;
    const QPointF c = rect.center();
    const double outer = std::min(rect.width(), rect.height()) / 2;
    const double inner = outer * 0.382;
    // Nudged down so the star sits centred by its area rather than its points.
    const double dy = outer * 0.1;
    // Ten points alternate outer and inner radius, 36 degrees apart, starting straight up; the
    // inner radius is 0.382 of the outer.
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 ? inner : outer;
        const QPointF p(c.x() + radius * std::cos(a), c.y() + dy + radius * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

void StarRatingView::draw(QPainter &painter, const QRectF &)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < kStars; ++i) {
        const QRectF r = starRect(i);
        // Rating 3.5 gives star 3 a fill of 0.5 and star 4 a fill of 0, so star 4 shows only its
        // empty layer.
        const double fill = std::clamp(rating_ - i, 0.0, 1.0);
        // With only a full image set, nothing is drawn under the unfilled part of a star.
        if (emptyImage_)
            emptyImage_->draw(painter, r);
        else if (!fullImage_)
            painter.fillPath(starPath(r), empty_);
        if (fill <= 0)
            continue;
        painter.save();
        // The clip keeps the left fraction of the star's width, so the full layer covers it only
        // up to the fill.
        painter.setClipRect(QRectF(r.left(), r.top(), r.width() * fill, r.height()));
        if (fullImage_)
            fullImage_->draw(painter, r);
        else
            painter.fillPath(starPath(r), filled_);
        painter.restore();
    }
    painter.restore();
}

} // namespace plat
