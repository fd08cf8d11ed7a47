/*
 * Builds the merchant/product header. It collects picture paths from the dictionary and gives each
 * one its own full-width page in a horizontal paging strip. It then adds the hint, the name, the
 * read-only stars, the score and the review count below the strip. Each picture's tap goes through
 * weak references to changeToBigImg, which passes the tapped view to the delegate.
 */
#include "merchants/ClientDetailHeadView.h"

#include "net/LQHttpClient.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/widgets/WebImage.h"
#include "ui/RatingView.h"
#include "ui/UILabelHUIAddtion.h"

std::shared_ptr<ClientDetailHeadView> ClientDetailHeadView::initWithFrame(const QRectF &frame,
                                                                          const plat::JsonValue &dic,
                                                                          const QString &title,
                                                                          const plat::JsonValue &star,
                                                                          const plat::JsonValue &comments)
{
    auto head = std::make_shared<ClientDetailHeadView>(frame);
    // build runs only after make_shared, so the weakSelf taken for the tap handlers has a shared
    // owner.
    head->build(dic, title, star, comments);
    return head;
}

void ClientDetailHeadView::build(const plat::JsonValue &dic, const QString &title, const plat::JsonValue &star,
                                 const plat::JsonValue &comments)
{
    const double w = plat::Application::mainScreenBounds().width();
    std::vector<QString> paths;
    // Paths from imgList come before those from imageList. A key that is missing or not an array
    // adds nothing, and each entry supplies its "image" field.
    for (const char *key : {"imgList", "imageList"}) {
        const plat::JsonValue list = dic[key];
        for (qsizetype i = 0; list.isArray() && i < list.count(); ++i)
            paths.push_back(list[i]["image"].string());
    }

    strip_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, w, 136));
    strip_->setPagingEnabled(true);
    strip_->setShowsHorizontalScrollIndicator(false);
    strip_->setShowsVerticalScrollIndicator(false);
    // One screen-wide page per picture: three pictures on a 375-wide screen give a content width
    // of 1125. With no pictures the width is 0 and the strip stays empty.
    strip_->setContentSize(QSizeF(w * double(paths.size()), 136));
    addSubview(strip_);
    auto weak = weakSelf(this);
    const auto placeholder = plat::Image::named(QStringLiteral("moren"));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        auto picture = std::make_shared<plat::ImageView>(QRectF(double(i) * w, 0, w, 136));
        picture->setUserInteractionEnabled(true);
        std::weak_ptr<plat::ImageView> weakPicture = picture;
        picture->addGestureRecognizer(
            std::make_shared<plat::TapGestureRecognizer>([weak, weakPicture](plat::GestureRecognizer &) {
                auto head = weak.lock();
                auto tapped = weakPicture.lock();
                if (head && tapped)
                    head->changeToBigImg(*tapped);
            }));
        // Shows "moren" until the picture at pictureURL(path) loads.
        plat::setImageWithURL(*picture, LQHttpClient::ShareLQHttpClient().pictureURL(paths[i]), placeholder);
        strip_->addSubview(picture);
        pictures_.push_back(picture);
    }

    // On a 375-wide screen the hint sits at x 125 and is 145 wide. It is added even when there are
    // no pictures.
    hint_ = UILabelHUIAddtion::labelWithFrame(QRectF(w / 3, 106, w / 3 + 20, 20), plat::Color::blackColor(), 1);
    hint_->setTextColor(plat::Color::whiteColor());
    hint_->setFont(plat::Font::systemFontOfSize(15));
    hint_->setText(QStringLiteral("点击图片看大图"));
    hint_->layer().setCornerRadius(3);
    hint_->layer().setMasksToBounds(true);
    hint_->setAlpha(0.5);
    addSubview(hint_);

    title_ = UILabelHUIAddtion::labelWithFrame(QRectF(10, 151, w * 2 / 3, 15), plat::Color::clearColor(), 0);
    title_->setTextColor(plat::Color::blackColor());
    title_->setFont(plat::Font::systemFontOfSize(15));
    title_->setText(title);
    addSubview(title_);

    rating_ = RatingView::initWithFrame(QRectF(10, 183, 130, 21));
    rating_->setImagesDeselected(QStringLiteral("star.png"), QString(), QStringLiteral("star_light.png"), {});
    // Display only: the stars cannot be changed by touch.
    rating_->setUserInteractionEnabled(false);
    rating_->displayRating(float(star.doubleValue()));
    addSubview(rating_);

    score_ = UILabelHUIAddtion::labelWithFrame(QRectF(150, 183, 130, 15), plat::Color::clearColor(), 0);
    score_->setTextColor(plat::Color::orangeColor());
    score_->setFont(plat::Font::systemFontOfSize(15));
    // The star value goes through float, as it does for the rating view, and is shown with two
    // decimals; for example, 4.5 becomes "4.50".
    score_->setText(plat::format("%.2f", {double(float(star.doubleValue()))}));
    addSubview(score_);

    comments_ = UILabelHUIAddtion::labelWithFrame(QRectF(w - 120, 183, 100, 15), plat::Color::clearColor(), 2);
    comments_->setTextColor(plat::Color::rgb(196, 196, 196));
    comments_->setFont(plat::Font::systemFontOfSize(15));
    // The count is read as an integer; for example, 12 becomes "12人评价".
    comments_->setText(plat::format("%d人评价", {comments.intValue()}));
    addSubview(comments_);
}

void ClientDetailHeadView::changeToBigImg(plat::ImageView &imageView)
{
    // With no delegate, or one already destroyed, the tap does nothing.
    if (auto d = delegate_.lock())
        d->ZoomIngThePicture(imageView);
}
