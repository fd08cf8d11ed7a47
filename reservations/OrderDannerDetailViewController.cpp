/*
 * Shows a meal package and lets the user order from it. viewDidLoad asks the server for the
 * package by dannerId_, and a good reply is kept in dic_ and turned into the screen: a picture
 * pager, dish rows with this controller as their delegate, the total, the buy button and a web
 * page. Row callbacks keep selectArray_ (the count per dish index) and sumPrice_ (cents) in step.
 * chosenPairs reads them to build the order that buyTheDanner sends. createReplied opens the
 * payment screen, and the web page's load sets the scroll height.
 */
#include "reservations/OrderDannerDetailViewController.h"

#include "account/QORLoginViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "platform/widgets/ImageViewer.h"
#include "platform/widgets/WebImage.h"
#include "reservations/OrderDannerViewController.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/UIAlertViewHUIAddtion.h"
#include "ui/WebPageFit.h"


OrderDannerDetailViewController::OrderDannerDetailViewController() = default;
OrderDannerDetailViewController::~OrderDannerDetailViewController() = default;

void OrderDannerDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("订餐详情"));
    // selectArray_ gets one entry per dish row in loadTheContent. Starting empty keeps each
    // entry's index equal to its row's tag.
    selectArray_.clear();
    sumPrice_ = 0;
    const QRectF screen = plat::Application::mainScreenBounds();
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, screen.width(), screen.height()));
    mainScrollView_->setBackgroundColor(plat::Color::rgb(250, 250, 250));
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(mainScrollView_);
    // The request starts only after mainScrollView_ exists, because loadTheContent adds everything
    // to it.
    requestDetail();
}

void OrderDannerDetailViewController::requestDetail()
{
    auto self = sharedSelf(this);
    requestOperation_ = LQHttpClient::ShareLQHttpClient().theOrderDannerDetailWithId(
        dannerId_, QStringLiteral("0"),
        readBehindOverlay(requests_, self, [](OrderDannerDetailViewController &s, const plat::JsonValue &reply) {
            // A status other than "200" only shows a toast. dic_ stays as it was and no content is
            // built.
            if (reply["status"].string() != QLatin1String("200")) {
                showToast(s.view(), QStringLiteral("加载数据失败"));
                return;
            }
            s.dic_ = reply;
            s.loadTheContent();
        }));
}

QString OrderDannerDetailViewController::totalText(qint64 cents)
{
    return QStringLiteral("总价:") + Money::text(cents);
}

void OrderDannerDetailViewController::loadTheContent()
{
    const double W = plat::Application::mainScreenBounds().width();
    auto self = sharedSelf(this);
    std::weak_ptr<OrderDannerDetailViewController> weak = self;
    const LQHttpClient &client = LQHttpClient::ShareLQHttpClient();

    const plat::JsonValue imgs = dic_["imgs"];
    // A missing or non-array "imgs" gives no pictures and a pager content width of 0.
    const int pictureCount = imgs.isArray() ? int(imgs.count()) : 0;
    auto pager = std::make_shared<plat::ScrollView>(QRectF(0, 0, W, 136));
    pager->setPagingEnabled(true);
    pager->setShowsHorizontalScrollIndicator(false);
    pager->setShowsVerticalScrollIndicator(false);
    // Each picture takes one screen width, so paging moves one picture at a time. Three pictures
    // at W = 375 give 1125.
    pager->setContentSize(QSizeF(W * pictureCount, 136));
    for (int i = 0; i < pictureCount; ++i) {
        auto picture = std::make_shared<plat::ImageView>(QRectF(i * W, 0, W, 136));
        // The "moren" placeholder shows until the picture arrives, and stays if the load fails.
        plat::setImageWithURL(*picture, client.pictureURL(imgs[i]["image"].string()),
                              plat::Image::named(QStringLiteral("moren")));
        picture->setUserInteractionEnabled(true);
        // The tap handler keeps the picture's index and only a weak reference, so the picture
        // views do not keep the controller alive.
        picture->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, i](plat::GestureRecognizer &) {
            if (auto s = weak.lock())
                s->showThePicture(i);
        }));
        pager->addSubview(picture);
        pictures_.push_back(picture);
    }
    mainScrollView_->addSubview(pager);

    // The hint lies over the pager's bottom strip, y 106–126 of its 136 points.
    auto hint = std::make_shared<plat::Label>(QRectF(W / 3, 106, W / 3 + 20, 20));
    hint->setText(QStringLiteral("点击图片看大图"));
    hint->setTextAlignment(plat::TextAlignment::Center);
    hint->setTextColor(plat::Color::whiteColor());
    hint->setFont(plat::Font::systemFontOfSize(15));
    hint->setBackgroundColor(plat::Color::blackColor());
    hint->setAlpha(0.5);
    hint->layer().setCornerRadius(3);
    hint->setClipsToBounds(true);
    mainScrollView_->addSubview(hint);

    const plat::JsonValue dishes = dic_["dataList"];
    const int n = dishes.isArray() ? int(dishes.count()) : 0;
    for (int i = 0; i < n; ++i) {
        // Rows stack under the pager at 136 + 30·i. Tag i ties each row's callbacks to dishes[i]
        // and selectArray_[i].
        auto cell = OrderDannerCell::initWithFrame(QRectF(0, 136 + 30 * i, W, 30), dishes[i]);
        cell->setTag(i);
        cell->setDelegate(self);
        mainScrollView_->addSubview(cell);
        cells_.push_back(cell);
        // One 0 per row keeps every row's tag a valid index into selectArray_.
        selectArray_.append(0);
    }
    // Everything below the rows moves with n. With n = 4 the line sits at 256, the total at 276,
    // the button spans 266–306, the second line is at 316 and the web view starts at 317.
    mainScrollView_->addSubview(AllUI::theLineView(QRectF(0, 136 + 30 * n, W, 1)));

    sumPriceLabel_ = std::make_shared<plat::Label>(QRectF(15, 156 + 30 * n, 100, 20));
    sumPriceLabel_->setFont(plat::Font::systemFontOfSize(17));
    sumPriceLabel_->setTextColor(plat::Color::rgb(250, 101, 103));
    sumPriceLabel_->setBackgroundColor(plat::Color::clearColor());
    sumPriceLabel_->setText(totalText(sumPrice_));
    mainScrollView_->addSubview(sumPriceLabel_);

    buyButton_ = plat::Button::buttonWithType(plat::ButtonType::System);
    buyButton_->setFrame(QRectF(W - 115, 146 + 30 * n, 100, 40));
    buyButton_->setTitle(QStringLiteral("立即购买"));
    buyButton_->setTitleColor(plat::Color::whiteColor());
    buyButton_->setBackgroundColor(plat::Color::rgb(250, 101, 103));
    buyButton_->layer().setCornerRadius(5);
    buyButton_->addTarget(
        [weak](plat::Control &) {
            if (auto s = weak.lock())
                s->buyTheDanner();
        },
        plat::ControlEventTouchUpInside);
    mainScrollView_->addSubview(buyButton_);
    mainScrollView_->addSubview(AllUI::theLineView(QRectF(0, 196 + 30 * n, W, 1)));

    // The page starts 100 points high. webViewDidFinishLoad sets its real height.
    webView_ = std::make_shared<plat::WebView>(QRectF(0, 197 + 30 * n, W, 100));
    webView_->setDelegate(self);
    webView_->setScrollEnabled(false);
    // The page address comes from "iosDetail", passed through pictureURL.
    webView_->loadRequest(QUrl(client.pictureURL(dic_["iosDetail"].string())));
    mainScrollView_->addSubview(webView_);
}

void OrderDannerDetailViewController::webViewDidFinishLoad(plat::WebView &webView)
{
    hideOverlayAfterPageLoad(view());
    // The content ends 15 points below the fitted page. With the page at 317 and 800 high, the
    // height is 1132.
    const double height = fitWebViewToPage(webView);
    const double W = plat::Application::mainScreenBounds().width();
    mainScrollView_->setContentSize(QSizeF(W, webView.frame().y() + height + 15));
}

void OrderDannerDetailViewController::didFailLoadWithError(plat::WebView &webView, const plat::HttpError &)
{
    // Without its page the rest of the screen still scrolls into reach.
    const double W = plat::Application::mainScreenBounds().width();
    mainScrollView_->setContentSize(QSizeF(W, webView.frame().y() + 15));
}

void OrderDannerDetailViewController::showThePicture(int index)
{
    if (index < 0 || index >= int(pictures_.size()))
        return;
    // This shows the image the view holds right now, which is the placeholder until the download
    // finishes.
    plat::ImageViewer::showImage(pictures_[std::size_t(index)]->image(), view()->window());
}

void OrderDannerDetailViewController::plusTheAddNumber(qint64 priceCents, int num, int tag)
{
    // An unknown tag changes nothing.
    if (tag < 0 || tag >= selectArray_.size())
        return;
    // Each press adds one unit price. Two presses on a 1250-cent dish store 2 and raise the total
    // by 2500.
    selectArray_[tag] = num;
    sumPrice_ += priceCents;
    sumPriceLabel_->setText(totalText(sumPrice_));
}

void OrderDannerDetailViewController::minTheMinNumber(qint64 priceCents, int num, int tag)
{
    // Besides an unknown tag, this returns when sumPrice_ is already below 0. Rows report a minus
    // only when their count was above 0, so each subtraction follows an earlier addition.
    if (tag < 0 || tag >= selectArray_.size() || sumPrice_ < 0)
        return;
    sumPrice_ -= priceCents;
    selectArray_[tag] = num;
    sumPriceLabel_->setText(totalText(sumPrice_));
}

QList<DannerPair> OrderDannerDetailViewController::chosenPairs() const
{
    QList<DannerPair> pairs;
    const plat::JsonValue dishes = dic_["dataList"];
    // Only dishes with a non-zero count are taken, paired with the dish JSON at the same index.
    for (int i = 0; i < selectArray_.size(); ++i)
        if (selectArray_[i] != 0)
            pairs.append({selectArray_[i], dishes[i]});
    return pairs;
}

void OrderDannerDetailViewController::buyTheDanner()
{
    // The order is on its way, or its payment screen is sliding in.
    auto top = navigationController() ? navigationController()->topViewController() : nullptr;
    // Repeated taps return early while creating_ is set or another screen is on top.
    if (creating_ || (top && top != shared_from_this()))
        return;
    UserInfo &user = UserInfo::SharedUserfo();
    // A hasLogin of "0" sends the user to the login gate instead of ordering.
    if (user.hasLogin() == QLatin1String("0")) {
        presentLoginGate(navigationController());
        return;
    }
    const QList<DannerPair> pairs = chosenPairs();
    // With no dish chosen, an alert is shown and nothing is sent.
    if (pairs.isEmpty()) {
        UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("请选择您要点的菜品"),
                                                  QStringLiteral("确定"));
        return;
    }
    const QString content = dannerContent(pairs);
    // creating_ is set before the request so a second tap returns early. It is cleared by
    // createReplied or by the failure handler below.
    creating_ = true;
    auto self = sharedSelf(this);
    // The total goes as text, so 3750 cents is sent as "37.50". The content is built from the same
    // pairs the payment screen will get.
    requestOperation_ = LQHttpClient::ShareLQHttpClient().orderDannerWithState(
        QStringLiteral("0"), QStringLiteral("0"), dic_["id"].text(), user.userId(), content,
        Money::text(sumPrice_), QStringLiteral(""),
        // An order not yet paid moves nothing: its unknown end is a failure.
        RequestCompletionBlock::paying(
            actBehindOverlay<OrderDannerDetailViewController>(
                requests_, self, QStringLiteral("正在生成购买订单"),
                [pairs, content](OrderDannerDetailViewController &s, const plat::JsonValue &reply) {
                    // pairs and content are captured at tap time, so counts changed while waiting
                    // do not alter what the payment screen shows.
                    s.createReplied(reply, pairs, content);
                },
                [](OrderDannerDetailViewController &s) { s.creating_ = false; }),
            {}));
}

void OrderDannerDetailViewController::createReplied(const plat::JsonValue &reply, const QList<DannerPair> &pairs,
                                                    const QString &content)
{
    creating_ = false;
    // An amount that cannot be read as cents has no value and fails the check below.
    const auto money = Money::cents(reply["money"]);
    // An order without a number or a readable amount cannot be paid.
    if (reply["status"].string() != QLatin1String("200") || reply["ordernum"].text().isEmpty() || !money) {
        showToast(view(), QStringLiteral("订单生成失败"));
        return;
    }
    auto payment = std::make_shared<OrderDannerViewController>();
    payment->setOrderId(reply["ordernum"].text());
    // The payment screen gets the reply's "money" string, not the locally kept total.
    payment->setSumPrice(reply["money"].string());
    payment->setDannerTitle(dannerTitle_);
    payment->setDannerDetail(pairs);
    payment->setClientId(dic_["id"].text());
    payment->setContent(content);
    // Without a navigation controller the created order opens no payment screen.
    if (auto nav = navigationController())
        nav->pushViewController(payment, true);
}
