#pragma once

#include "platform/core/Image.h"
#include "platform/view/ImageView.h"
#include "platform/view/View.h"

#include <QString>

#include <memory>

// Told of every rating a RatingView shows.
class RatingViewDelegate {
public:
    virtual ~RatingViewDelegate() = default;
    virtual void ratingChanged(float newRating) = 0;
};

// Five star images in a row showing a whole-star rating; a finger moving along the stars sets
// the rating (switch the view's user interaction off to show a rating only).
class RatingView : public plat::View {
public:
    RatingView() = default;
    explicit RatingView(const QRectF &frame) : plat::View(frame) {}
    static std::shared_ptr<RatingView> initWithFrame(const QRectF &frame)
    {
        return std::make_shared<RatingView>(frame);
    }

    // Builds the stars from the three image names (an empty name gives no image; without a
    // partly-selected image the empty star stands for it) and resizes the view to fit them,
    // keeping its origin. Call it once, right after making the view.
    void setImagesDeselected(const QString &deselectedImage, const QString &halfSelectedImage,
                             const QString &fullSelectedImage, std::weak_ptr<RatingViewDelegate> delegate);
    // Shows `rating` as whole full stars (3.7 shows three), stores it and tells the delegate.
    void displayRating(float rating);
    float rating() const { return starRating_; }

    std::shared_ptr<plat::ImageView> s1() const { return stars_[0]; }
    std::shared_ptr<plat::ImageView> s2() const { return stars_[1]; }
    std::shared_ptr<plat::ImageView> s3() const { return stars_[2]; }
    std::shared_ptr<plat::ImageView> s4() const { return stars_[3]; }
    std::shared_ptr<plat::ImageView> s5() const { return stars_[4]; }
    plat::ImagePtr unselectedImage() const { return unselectedImage_; }
    plat::ImagePtr partlySelectedImage() const { return partlySelectedImage_; }
    plat::ImagePtr fullySelectedImage() const { return fullySelectedImage_; }
    std::shared_ptr<RatingViewDelegate> viewDelegate() const { return viewDelegate_.lock(); }
    // The size of one star (the largest of the three images).
    float starWidth() const { return width_; }
    float starHeight() const { return height_; }

    void touchesBegan(const std::vector<plat::Touch> &touches) override;
    void touchesMoved(const std::vector<plat::Touch> &touches) override;
    void touchesEnded(const std::vector<plat::Touch> &touches) override;

private:
    void touchAt(const std::vector<plat::Touch> &touches);

    std::shared_ptr<plat::ImageView> stars_[5];
    plat::ImagePtr unselectedImage_, partlySelectedImage_, fullySelectedImage_;
    std::weak_ptr<RatingViewDelegate> viewDelegate_;
    float starRating_ = 0;
    float lastRating_ = 0;
    float height_ = 0;
    float width_ = 0;
};
