/*
 * Lays five star image views in a row, each as large as the largest of the three images, with 5
 * points between stars. A touch's x is mapped to a whole rating from 0 to 5. displayRating swaps
 * the images, stores the rating and tells the delegate.
 */
#include "ui/RatingView.h"


#include <algorithm>
#include <cmath>

namespace {
plat::ImagePtr imageNamed(const QString &name)
{
    // An empty name gives null instead of an image lookup, and sizeOf then counts it as 0 by 0.
    return name.isEmpty() ? nullptr : plat::Image::named(name);
}

QSizeF sizeOf(const plat::ImagePtr &image) { return image ? image->size() : QSizeF(0, 0); }
} // namespace

void RatingView::setImagesDeselected(const QString &deselectedImage, const QString &halfSelectedImage,
                                     const QString &fullSelectedImage, std::weak_ptr<RatingViewDelegate> delegate)
{
    unselectedImage_ = imageNamed(deselectedImage);
    partlySelectedImage_ = halfSelectedImage.isEmpty() ? unselectedImage_ : imageNamed(halfSelectedImage);
    fullySelectedImage_ = imageNamed(fullSelectedImage);
    viewDelegate_ = std::move(delegate);

    const QSizeF a = sizeOf(unselectedImage_), b = sizeOf(partlySelectedImage_), c = sizeOf(fullySelectedImage_);
    height_ = float(std::max({a.height(), b.height(), c.height()}));
    width_ = float(std::max({a.width(), b.width(), c.width()}));
    starRating_ = 0;
    lastRating_ = 0;

    // Stars from an earlier call are taken out first, so a repeated call does not stack views.
    // Each star's interaction is off, so touches reach this view.
    for (int k = 0; k < 5; ++k) {
        if (stars_[k])
            stars_[k]->removeFromSuperview();
        stars_[k] = std::make_shared<plat::ImageView>(QRectF((width_ + 5) * k, 0, width_, height_));
        stars_[k]->setImage(unselectedImage_);
        stars_[k]->setUserInteractionEnabled(false);
        addSubview(stars_[k]);
    }
    const QRectF f = frame();
    setFrame(QRectF(f.x(), f.y(), (width_ + 5) * 5, height_));
}

void RatingView::displayRating(float rating)
{
    for (int k = 1; k <= 5; ++k) {
        if (auto &star = stars_[k - 1])
            star->setImage(rating >= float(k) ? fullySelectedImage_ : unselectedImage_);
    }
    starRating_ = rating;
    lastRating_ = rating;
    if (auto delegate = viewDelegate_.lock())
        delegate->ratingChanged(rating);
}

void RatingView::touchAt(const std::vector<plat::Touch> &touches)
{
    if (touches.empty())
        return;
    const double x = touches.front().locationInView(this).x();
    const double pitch = double(width_) + 5;
    // Finds the column under the finger: with 20-wide stars the pitch is 25, so x 60 gives column
    // 2 and rating 3, and x 130 gives 5. Columns past either end clamp to 0 or 5 and are always
    // redisplayed. Inside the row an unchanged rating is skipped, so the delegate hears each
    // change once while the finger stays on one star.
    const double c = std::trunc(x / pitch);
    if (c < 0)
        displayRating(0);
    else if (c >= 5)
        displayRating(5);
    else if (float(c + 1) != lastRating_)
        displayRating(float(c + 1));
}

void RatingView::touchesBegan(const std::vector<plat::Touch> &touches) { touchAt(touches); }
void RatingView::touchesMoved(const std::vector<plat::Touch> &touches) { touchAt(touches); }
void RatingView::touchesEnded(const std::vector<plat::Touch> &touches) { touchAt(touches); }
