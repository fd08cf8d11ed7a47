/*
 * Builds the full-screen code popup. Its backdrop is a black view that starts invisible and
 * removes the popup when tapped. Over it sits a 285-point white, rounded panel centred on the
 * screen, holding the card's title, its code picture loaded from a server path, a cashier hint,
 * and a bordered web strip that shows the card's `dialog` HTML. initWithFrame builds both views
 * first and then starts the spring. The spring takes three 0.15 s steps that change the backdrop's
 * alpha and scale the panel from 1% to 295, then 275, then 285 points.
 */
#include "cards/ThePopErWeiView.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/widgets/WebImage.h"
#include "ui/UILabelHUIAddtion.h"

MaView::MaView(const QRectF &frame) : plat::View(frame) {}
MaView::~MaView() = default;

std::shared_ptr<MaView> MaView::initWithFrame(const QRectF &frame, const QString &type, const plat::JsonValue &dic)
{
    auto view = std::make_shared<MaView>(frame);
    view->build(type, dic);
    return view;
}

void MaView::build(const QString &type, const plat::JsonValue &dic)
{
    erweiBgView_ = std::make_shared<plat::View>(QRectF(0, 0, 285, 285));
    erweiBgView_->setBackgroundColor(plat::Color::whiteColor());
    erweiBgView_->layer().setCornerRadius(15);
    addSubview(erweiBgView_);

    auto title = UILabelHUIAddtion::labelWithFrame(QRectF(10, 10, 200, 20), plat::Color::clearColor(), 0);
    title->setTextColor(plat::Color::blackColor());
    title->setFont(plat::Font::systemFontOfSize(17));
    title->setText(dic["title"].string());
    erweiBgView_->addSubview(title);

    // The panel's centre is 142.5 points, half of 285. The 165-point picture is centred at (142.5,
    // 132.5), which puts its origin at (60, 50) and leaves room for the hint below it.
    erWeiImg_ = std::make_shared<plat::ImageView>(QRectF(142.5 - 82.5, 132.5 - 82.5, 165, 165));
    erWeiImg_->setBackgroundColor(plat::Color::whiteColor());
    erWeiImg_->setContentMode(plat::ContentMode::ScaleAspectFit);
    // Only type "2" reads `barcode`. Every other type, not just "1", reads `ercode`.
    const QString path = dic[type == QLatin1String("2") ? "barcode" : "ercode"].text();
    // A code to be scanned keeps its own pixels.
    plat::setFullImageWithURL(*erWeiImg_, LQHttpClient::ShareLQHttpClient().pictureURL(path),
                              plat::Image::named(QStringLiteral("moren")));
    erweiBgView_->addSubview(erWeiImg_);

    auto hint = UILabelHUIAddtion::labelWithFrame(QRectF(10, 220, 265, 13), plat::Color::clearColor(), 1);
    hint->setTextColor(plat::Color::blackColor());
    hint->setFont(plat::Font::systemFontOfSize(13));
    hint->setText(QStringLiteral("请出示给收银员扫描，享受会员服务"));
    erweiBgView_->addSubview(hint);

    // The 240 by 31 border is centred at (142.5, 253), which puts its origin at (22.5, 237.5). The
    // web strip sits inside it, 7 points in from the left.
    bordImg_ = std::make_shared<plat::ImageView>(QRectF(142.5 - 120, 253 - 15.5, 240, 31));
    bordImg_->setImage(plat::Image::named(QStringLiteral("border")));
    erweiBgView_->addSubview(bordImg_);
    stripWebView_ = std::make_shared<plat::WebView>(QRectF(7, 1, 226, 26));
    stripWebView_->setDelegate(sharedSelf(this));
    stripWebView_->setScrollEnabled(false);
    stripWebView_->setBackgroundColor(plat::Color::clearColor());
    // The `dialog` text is loaded as HTML with an empty base URL.
    stripWebView_->loadHTMLString(dic["dialog"].text(), QUrl());
    bordImg_->addSubview(stripWebView_);
}

void MaView::webViewDidFinishLoad(plat::WebView &) {}

void MaView::loadTheBordLabel(const QString &kind)
{
    // Any kind other than "0" or "1" adds no labels.
    if (kind != QLatin1String("0") && kind != QLatin1String("1"))
        return;
    // Three equal columns share 190 points from x 25, starting at 25, about 88.3 and about 151.7.
    const double third = 190.0 / 3;
    for (int i = 0; i < 3; ++i) {
        auto label = UILabelHUIAddtion::labelWithFrame(QRectF(25 + third * i, 2.5, third, 26), plat::Color::clearColor(), 1);
        label->setFont(plat::Font::systemFontOfSize(12));
        label->setTextColor(plat::Color::blackColor());
        label->setText(QStringLiteral("折扣率:7折"));
        bordImg_->addSubview(label);
    }
}

ThePopErWeiView::ThePopErWeiView(const QRectF &frame) : plat::View(frame) {}
ThePopErWeiView::~ThePopErWeiView() = default;

std::shared_ptr<ThePopErWeiView> ThePopErWeiView::initWithFrame(const QRectF &frame, const QString &type,
                                                                const plat::JsonValue &dic)
{
    auto view = std::make_shared<ThePopErWeiView>(frame);
    view->build(type, dic);
    view->popTheErWeiView();
    return view;
}

void ThePopErWeiView::build(const QString &type, const plat::JsonValue &dic)
{
    const QRectF f = frame();
    bgView_ = std::make_shared<plat::View>(QRectF(0, 0, f.width(), f.height()));
    bgView_->setBackgroundColor(plat::Color::blackColor());
    bgView_->setAlpha(0);
    auto weak = weakSelf(this);
    // The tap handler holds the popup weakly, so the recognizer does not keep the popup alive.
    bgView_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->removeSelf();
    }));
    addSubview(bgView_);

    // The panel is laid out at its full 285 points and scaled for the spring-in.
    maView_ = MaView::initWithFrame(QRectF(f.width() / 2 - 142.5, f.height() / 2 - 142.5, 285, 285), type, dic);
    // The panel starts at 1% of its size and reaches full size only at the end of popTheErWeiView.
    maView_->setTransform(QTransform::fromScale(0.01, 0.01));
    addSubview(maView_);
}

void ThePopErWeiView::popTheErWeiView()
{
    // The animation blocks hold the popup strongly until the last step has finished.
    auto self = sharedSelf(this);
    auto step = [self](double alpha, double side) {
        self->bgView_->setAlpha(alpha);
        // The side is divided by the laid-out 285: 295 gives a scale of about 1.035, and 275 gives
        // about 0.965.
        self->maView_->setTransform(QTransform::fromScale(side / 285, side / 285));
    };
    // The backdrop's alpha goes 0.5, then 0.1, and ends at 0.2, while the panel overshoots,
    // undershoots and then settles.
    plat::View::animate(0.15, [step] { step(0.5, 295); }, [step](bool) {
        plat::View::animate(0.15, [step] { step(0.1, 275); }, [step](bool) {
            plat::View::animate(0.15, [step] { step(0.2, 285); });
        });
    });
}

// Removing the popup from its superview is its only way to close, reached by tapping the backdrop.
void ThePopErWeiView::removeSelf() { removeFromSuperview(); }
