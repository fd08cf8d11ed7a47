/*
 * Runs the redeem detail screen for one item. viewDidLoad builds a scroll view above a fixed
 * 60-point bottom bar holding the redeem button, asks for the item's detail and lays out the
 * content. The content is built again when the detail arrives. A button tap opens a confirm
 * dialog. Confirming while logged in sends the redeem request with redeeming_ set, and
 * redeemReplied handles its reply. recheckTheRedeeming can also settle the outcome from the points
 * the server then holds. redeemed_, redeeming_ and an open dialog each keep a tap from starting
 * another redeem.
 */
#include "cards/DuiHuanViewController.h"

#include "account/QORLoginViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "platform/widgets/WebImage.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/UILabelHUIAddtion.h"
#include "ui/WebPageFit.h"

namespace {
} // namespace

DuiHuanViewController::DuiHuanViewController() = default;
DuiHuanViewController::~DuiHuanViewController() = default;

void DuiHuanViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("兑换详情"));
    const QRectF screen = plat::Application::mainScreenBounds();
    // 60 points are left below the scroll view for the bottom bar.
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, screen.width(), screen.height() - 60));
    mainScrollView_->setBackgroundColor(plat::Color::clearColor());
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(mainScrollView_);
    loadTheBottomView();
    requestData();
    // The first layout uses dic_ as it stands when the request is made; a 200 reply fills dic_ and
    // lays everything out again.
    loadTheMainScrollView();
}

void DuiHuanViewController::loadTheBottomView()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    auto bar = std::make_shared<plat::View>(QRectF(0, screen.height() - 60, screen.width(), 60));
    bar->setBackgroundColor(plat::Color::whiteColor());
    bar->addSubview(AllUI::theLineView(QRectF(0, 0, screen.width(), 1)));
    button_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    // Centred: on a 320-point screen the 270-point button starts at 25.
    button_->setFrame(QRectF((screen.width() - 270) * 0.5, 15, 270, 30));
    button_->setBackgroundColor(plat::Color::rgb(250, 101, 103));
    button_->setTitle(QStringLiteral("兑换"));
    button_->layer().setCornerRadius(5);
    auto weak = weakSelf(this);
    button_->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->duihuan();
    }, plat::ControlEventTouchUpInside);
    bar->addSubview(button_);
    view()->addSubview(bar);
}

void DuiHuanViewController::requestData()
{
    LQHttpClient::ShareLQHttpClient().theIntegralDetail(
        QStringLiteral("1"), cId_, UserInfo::SharedUserfo().userId(), QStringLiteral(""),
        // The item's detail goes out as its redeeming does (sent once, no intent); a failure only
        // takes the overlay down.
        behindOverlay(view(), RequestCompletionBlock::paying(
                                  RequestCompletionBlock::acting(
                                      requests_,
                                      replyAfterOverlay(weakSelf(this),
                                                        [](DuiHuanViewController &s, const plat::JsonValue &reply) {
                                                            // A reply without status 200 leaves dic_ and the
                                                            // screen as they were.
                                                            if (reply["status"].string() != QLatin1String("200"))
                                                                return;
                                                            s.dic_ = reply["integral"];
                                                            s.loadTheMainScrollView();
                                                        }),
                                      {}),
                                  {})
                                  .onlyReads()));
}

void DuiHuanViewController::recheckTheRedeeming(int scoreBefore)
{
    // The item again, with the account's points as the server holds them: points gone down by
    // the item's price are the item redeemed.
    LQHttpClient::ShareLQHttpClient().theIntegralDetail(
        QStringLiteral("1"), cId_, UserInfo::SharedUserfo().userId(), QStringLiteral(""),
        RequestCompletionBlock::paying(
            RequestCompletionBlock::acting(
                requests_,
                onScreen(weakSelf(this),
                         [scoreBefore](DuiHuanViewController &s, const plat::JsonValue &reply) {
                             if (reply["status"].string() != QLatin1String("200"))
                                 return;
                             s.dic_ = reply["integral"];
                             const int credit = s.dic_["credit"].text().toInt();
                             // Example: credit 50 and 300 points before count as redeemed once the
                             // score is 250 or less. A credit of 0 or below never counts, since an
                             // unchanged score would otherwise always pass.
                             if (credit > 0 && s.dic_["score"].text().toInt() <= scoreBefore - credit)
                                 s.showRedeemed();
                         }),
                {}),
            {})
            .onlyReads());
}

void DuiHuanViewController::showRedeemed()
{
    // Disabled at once, so no tap during the toast can redeem the item again.
    redeemed_ = true;
    button_->setBackgroundColor(plat::Color::grayColor());
    button_->setUserInteractionEnabled(false);
    button_->setTitle(QStringLiteral("已兑换"));
}

void DuiHuanViewController::loadTheMainScrollView()
{
    const double w = plat::Application::mainScreenBounds().width();
    // Built again when the item arrives: the earlier content goes first.
    const auto old = mainScrollView_->subviews();
    for (const auto &v : old)
        v->removeFromSuperview();

    // The picture is centred with 75 points on each side.
    picture_ = std::make_shared<plat::ImageView>(QRectF(75, 15, w - 150, 110));
    picture_->layer().setCornerRadius(10);
    picture_->setClipsToBounds(true);
    picture_->setBackgroundColor(plat::Color::redColor());
    plat::setImageWithURL(*picture_, LQHttpClient::ShareLQHttpClient().pictureURL(dic_["image"].text()),
                          plat::Image::named(QStringLiteral("moren")));
    mainScrollView_->addSubview(picture_);

    auto title = UILabelHUIAddtion::labelWithFrame(QRectF(0, 140, w, 20), plat::Color::clearColor(), 1);
    title->setText(sTitle_);
    title->setFont(plat::Font::systemFontOfSize(17));
    title->setTextColor(plat::Color::blackColor());
    mainScrollView_->addSubview(title);

    webView_ = std::make_shared<plat::WebView>(QRectF(0, 170, w, 100));
    // The controller is the delegate, so webViewDidFinishLoad runs and the page's height sets the
    // scroll content.
    webView_->setDelegate(sharedSelf(this));
    webView_->setScrollEnabled(false);
    // The item's detail field is loaded as HTML with an empty base URL.
    webView_->loadHTMLString(dic_["detail"].text(), QUrl());
    mainScrollView_->addSubview(webView_);
}

void DuiHuanViewController::webViewDidFinishLoad(plat::WebView &)
{
    layOutAfterPageLoad(*this, &DuiHuanViewController::webView_, [](DuiHuanViewController &s, plat::WebView &page) {
        const double w = plat::Application::mainScreenBounds().width();
        const double h = fitWebViewToPage(page);
        // The content ends 15 points below the page, e.g. 170 + 400 + 15 = 585 for a 400-point
        // page.
        s.mainScrollView_->setContentSize(QSizeF(w, page.frame().y() + h + 15));
    });
}

void DuiHuanViewController::duihuan()
{
    // Once redeemed, while a request is out, or while the dialog is up, a tap does nothing.
    if (redeemed_ || redeeming_ || inputBackgroundView_)
        return;
    popTheInputView();
}

void DuiHuanViewController::popTheInputView()
{
    const double w = plat::Application::mainScreenBounds().width();
    // The dimming layer covers the whole view at 0.3 alpha, under the white panel added next.
    bigBackgroundView_ = std::make_shared<plat::View>(view()->frame());
    bigBackgroundView_->setBackgroundColor(plat::Color::blackColor());
    bigBackgroundView_->setAlpha(0.3);
    view()->addSubview(bigBackgroundView_);

    inputBackgroundView_ = std::make_shared<plat::View>(QRectF(0, 0, w - 60, 150));
    inputBackgroundView_->setBackgroundColor(plat::Color::whiteColor());
    inputBackgroundView_->layer().setCornerRadius(8);
    inputBackgroundView_->setCenter(view()->center());
    view()->addSubview(inputBackgroundView_);

    auto label = UILabelHUIAddtion::labelWithFrame(QRectF(15, 20, w - 90, 40), plat::Color::clearColor(), 1);
    label->setText(QStringLiteral("确认兑换？"));
    label->setFont(plat::Font::systemFontOfSize(15));
    label->setTextColor(plat::Color::blackColor());
    inputBackgroundView_->addSubview(label);

    // The gap between and around the two 85-point buttons: for w = 320, (320 - 60 - 170) / 3 = 30,
    // so the buttons sit at 30 and 145 in the 260-point panel.
    const float x = (float(w) - 60 - 170) / 3;
    const QString titles[] = {QStringLiteral("取消"), QStringLiteral("确定")};
    const QColor colors[] = {plat::Color::rgb(250, 101, 103), plat::Color::rgb(52, 173, 142)};
    auto weak = weakSelf(this);
    for (int i = 0; i < 2; ++i) {
        auto b = plat::Button::buttonWithType(plat::ButtonType::Custom);
        b->setFrame(QRectF(x + (x + 85) * float(i), 85, 85, 30));
        b->layer().setCornerRadius(5);
        // Tag 0 is the cancel button and 1 the confirm button; chongzhi acts only on 1.
        b->setTag(i);
        b->setTitle(titles[i]);
        b->setBackgroundColor(colors[i]);
        b->addTarget([weak](plat::Control &control) {
            if (auto self = weak.lock())
                self->chongzhi(control.tag());
        }, plat::ControlEventTouchUpInside);
        inputBackgroundView_->addSubview(b);
    }
}

void DuiHuanViewController::closeTheInputView()
{
    if (bigBackgroundView_)
        bigBackgroundView_->removeFromSuperview();
    if (inputBackgroundView_)
        inputBackgroundView_->removeFromSuperview();
    bigBackgroundView_.reset();
    inputBackgroundView_.reset();
}

void DuiHuanViewController::chongzhi(int tag)
{
    // Without a login the dialog stays open, because this return comes before closeTheInputView;
    // duihuan stays blocked until a button closes it.
    if (UserInfo::SharedUserfo().hasLogin() == QLatin1String("0")) {
        presentLoginGate(navigationController());
        return;
    }
    closeTheInputView();
    // Cancel only closes the dialog; the flags also stop a second confirm from sending.
    if (tag != 1 || redeeming_ || redeemed_)
        return;
    redeeming_ = true;
    // The score before redeeming is read from dic_ now, for recheckTheRedeeming to compare
    // against.
    const int scoreBefore = dic_["score"].text().toInt();
    // Besides redeemReplied, the lambda given to actBehindOverlay also clears redeeming_, and
    // recheckOnScreen can run recheckTheRedeeming with the earlier score.
    LQHttpClient::ShareLQHttpClient().theIntegralDetail(
        QStringLiteral("0"), cId_, UserInfo::SharedUserfo().userId(), QStringLiteral(""),
        RequestCompletionBlock::paying(
            actBehindOverlay<DuiHuanViewController>(requests_, sharedSelf(this), QString(),
                                                    &DuiHuanViewController::redeemReplied,
                                                    [](DuiHuanViewController &s) { s.redeeming_ = false; }),
            recheckOnScreen<DuiHuanViewController>(weakSelf(this), [scoreBefore](DuiHuanViewController &s) {
                s.recheckTheRedeeming(scoreBefore);
            }))
            .about(sTitle_));
}

void DuiHuanViewController::redeemReplied(const plat::JsonValue &reply)
{
    // Cleared first, so after any status but 200, which sets redeemed_, the button can be used
    // again.
    redeeming_ = false;
    const QString status = reply["status"].string();
    if (status == QLatin1String("200")) {
        showRedeemed();
        showToast(view(), QStringLiteral("兑换成功"));
    } else if (status == QLatin1String("503")) {
        showToast(view(), QStringLiteral("兑换积分不足"));
    } else {
        showToast(view(), QStringLiteral("兑换失败"));
    }
}
