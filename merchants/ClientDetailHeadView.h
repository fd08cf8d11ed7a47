#pragma once

#include "platform/core/Json.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/view/View.h"

#include <memory>
#include <vector>

class RatingView;

class ClientDetailHeadViewDelegate {
public:
    virtual ~ClientDetailHeadViewDelegate() = default;
    // A header picture was tapped.
    virtual void ZoomIngThePicture(plat::ImageView &imageView) { (void)imageView; }
};

// The picture header of the merchant and product pages: the pictures of `imgList` then
// `imageList` side by side in a paging strip 136 high with the hint "点击图片看大图", and below
// it the name, the stars, the score ("%.2f") and the review count ("%d人评价"). Its content
// ends at 204.
class ClientDetailHeadView : public plat::View {
public:
    explicit ClientDetailHeadView(const QRectF &frame) : plat::View(frame) {}
    static std::shared_ptr<ClientDetailHeadView> initWithFrame(const QRectF &frame, const plat::JsonValue &dic,
                                                               const QString &title, const plat::JsonValue &star,
                                                               const plat::JsonValue &comments);

    std::shared_ptr<ClientDetailHeadViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ClientDetailHeadViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Hands the tapped picture to the delegate.
    void changeToBigImg(plat::ImageView &imageView);

    std::shared_ptr<plat::ScrollView> pictureStrip() const { return strip_; }
    const std::vector<std::shared_ptr<plat::ImageView>> &pictures() const { return pictures_; }
    std::shared_ptr<plat::Label> hintLabel() const { return hint_; }
    std::shared_ptr<plat::Label> titleLabel() const { return title_; }
    std::shared_ptr<RatingView> rating() const { return rating_; }
    std::shared_ptr<plat::Label> scoreLabel() const { return score_; }
    std::shared_ptr<plat::Label> commentsLabel() const { return comments_; }

private:
    void build(const plat::JsonValue &dic, const QString &title, const plat::JsonValue &star,
               const plat::JsonValue &comments);

    std::weak_ptr<ClientDetailHeadViewDelegate> delegate_;
    std::shared_ptr<plat::ScrollView> strip_;
    std::vector<std::shared_ptr<plat::ImageView>> pictures_;
    std::shared_ptr<plat::Label> hint_, title_, score_, comments_;
    std::shared_ptr<RatingView> rating_;
};
