/*
 * Runs the member card detail screen. It loads the card record and builds the card face, a use
 * button with two code zones, the card's web page and a merchant bar, then lays them out again
 * once the page has loaded. "CHUZHIKA" cards also get a pay and a top-up button, and each opens an
 * amount panel whose confirm button follows the way chosen. A payment goes straight to the server;
 * a top-up runs through order_, which sellTopUps configures once. After a payment, a top-up or a
 * kIntentSettled notification, refreshCard reads the record again into dic_ without rebuilding the
 * page.
 */
#include "cards/MyCardDetailViewController.h"

#include "ui/IntentSettler.h"

#include "cards/CardDetailParts.h"
#include "cards/CardView.h"
#include "cards/ThePopErWeiView.h"
#include "merchants/QORClientDetailViewController.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "platform/widgets/WebImage.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/WebPageFit.h"

namespace {
using MyCardScreen = MyCardDetailViewController;

std::shared_ptr<plat::Button> stripButton(const QRectF &frame, const QString &title, const QColor &color)
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleColor(plat::Color::whiteColor());
    button->setBackgroundColor(color);
    button->layer().setCornerRadius(5);
    return button;
}

// The red and the green button (tags 0 and 1), `buttonWidth` wide, spread evenly across
// `parent` at y `top`; a tap runs `tapped` with the button's tag on the screen while it lives.
void addButtonPair(plat::View &parent, const std::weak_ptr<MyCardScreen> &weak, double top,
                   double buttonWidth, const char *const titles[2], void (MyCardScreen::*tapped)(int))
{
    // Two buttons sit between three equal gaps. A 375-wide strip with 130-point buttons gives g =
    // 38.33, with buttons at x 38.33 and 206.67. The 315-wide input panel with 85-point buttons
    // gives g = 48.33, with buttons at x 48.33 and 181.67.
    const double g = (parent.bounds().width() - 2 * buttonWidth) / 3;
    const QColor colors[] = {plat::Color::rgb(250, 101, 103), plat::Color::rgb(52, 173, 142)};
    for (int i = 0; i < 2; ++i) {
        auto button = stripButton(QRectF(g + (g + buttonWidth) * i, top, buttonWidth, 30),
                                  QString::fromUtf8(titles[i]), colors[i]);
        button->setTag(i);
        button->addTarget(
            [weak, i, tapped](plat::Control &) {
                // Calls the member through the pointer on the locked screen, passing the loop
                // index, which equals the tag.
                if (auto s = weak.lock())
                    ((*s).*tapped)(i);
            },
            plat::ControlEventTouchUpInside);
        parent.addSubview(button);
    }
}
} // namespace

MyCardDetailViewController::MyCardDetailViewController() = default;
MyCardDetailViewController::~MyCardDetailViewController() = default;

std::optional<QString> MyCardDetailViewController::checkedAmount(const QString &text)
{
    // No more than the server takes, and no more decimals than cents.
    const auto cents = Money::cents(text);
    // Text that Money::cents cannot read is refused, as is any amount of zero cents or less. The
    // result is rebuilt from the cents, not copied from the typed text.
    if (!cents || *cents <= 0)
        return std::nullopt;
    return Money::text(*cents);
}

void MyCardDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // Runs first, so order_ has its sale before any top-up tap reaches it.
    sellTopUps();
    // A payment or top-up settled later moves this card's balance: read it again.
    plat::NotificationCenter::defaultCenter().addObserver(shared_from_this(), kIntentSettled,
                                                          [weak = weakSelf(this)](const plat::Notification &) {
                                                              if (auto self = weak.lock())
                                                                  self->refreshCard();
                                                          });
    setTitle(QStringLiteral("会员卡详情"));
    mainScrollView_ = std::make_shared<plat::ScrollView>(plat::Application::mainScreenBounds());
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(mainScrollView_);
    requestData();
    loadTheNavButton();
}

void MyCardDetailViewController::loadTheNavButton()
{
    if (UserInfo::SharedUserfo().isShare() != QLatin1String("1"))
        return;
    auto weak = weakSelf(this);
    navigationItem().setRightBarButtonItem(
        plat::BarButtonItem::withCustomView(CardDetailParts::navButton(QStringLiteral("share"), [weak] {
            if (auto s = weak.lock())
                s->share();
        })));
}

void MyCardDetailViewController::requestData()
{
    LQHttpClient::ShareLQHttpClient().memberCenterCardDetailWithCode(
        cId_, cardId_, readBehindOverlay(requests_, sharedSelf(this), [](MyCardScreen &s, const plat::JsonValue &reply) {
            // Replies other than "200" are ignored. Once webView_ exists, a later reply is dropped
            // too, so the page is built only once.
            if (reply["status"].string() != QLatin1String("200") || s.webView_)
                return;
            s.dic_ = reply["card"];
            s.loadTheMainScrollView();
        }));
}

void MyCardDetailViewController::loadTheMainScrollView()
{
    const double w = plat::Application::mainScreenBounds().width();
    auto weak = weakSelf(this);

    cardView_ = CardDetailParts::addCardFace(mainScrollView_, dic_["image"].text(), dic_["title"].string());
    cardView_->downLeftLabel1()->setText(plat::format("有效期:%@", {dic_["expire"].text()}));
    cardView_->downRightLabel()->setText(plat::format("会员卡号:%@", {dic_["member"].text()}));

    // A white band under the card face. The 41-point use button is centred in its 82-point height
    // (20.5 + 41/2 = 41).
    auto band = std::make_shared<plat::View>(QRectF(0, 172, w, 82));
    band->setBackgroundColor(plat::Color::whiteColor());
    mainScrollView_->addSubview(band);
    auto use = plat::Button::buttonWithType(plat::ButtonType::Custom);
    use->setFrame(QRectF((w - 250) / 2, 20.5, 250, 41));
    use->setTitle(QStringLiteral("使用会员卡"));
    use->setTitleColor(plat::Color::whiteColor());
    use->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
    use->setBackgroundImage(plat::Image::named(QStringLiteral("car_use")));
    band->addSubview(use);
    useButton_ = use;
    // Two transparent 80-point tap zones sit inside the 250-point button. x 0 to 80 opens the code
    // view of type "1" and x 170 to 250 the one of type "2"; taps between 80 and 170 reach
    // neither.
    auto zone = [&](double x, std::function<void(MyCardScreen &)> open) {
        auto z = std::make_shared<plat::View>(QRectF(x, 0, 80, 41));
        z->setBackgroundColor(plat::Color::clearColor());
        z->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, open](plat::GestureRecognizer &) {
            if (auto s = weak.lock())
                open(*s);
        }));
        use->addSubview(z);
    };
    zone(0, [](MyCardScreen &s) { s.popTheErWeiView(); });
    zone(170, [](MyCardScreen &s) { s.popTheTiaoXingView(); });

    const auto below = CardDetailParts::addPageAndMerchantBar(mainScrollView_, dic_["iosContent"].text(), sharedSelf(this), [weak] {
        if (auto s = weak.lock())
            s->jumpToClientDetail();
    });
    webView_ = below.page;
    bottomView_ = below.merchantBar;
    // A first content height, which webViewDidFinishLoad replaces once the page's height is known.
    mainScrollView_->setContentSize(QSizeF(w, 392));
}

void MyCardDetailViewController::webViewDidFinishLoad(plat::WebView &)
{
    layOutAfterPageLoad(*this, &MyCardDetailViewController::webView_, [](MyCardScreen &s, plat::WebView &page) {
        const double w = plat::Application::mainScreenBounds().width();
        const double b = CardDetailParts::fitPage(page);
        // Take a page ending at b = 600. A stored-value card gets the strip at 601, the merchant
        // bar at 675 and a content height of 797. Any other card gets the bar at 630 and a height
        // of 692.
        if (s.dic_["type"].string() == QLatin1String("CHUZHIKA")) {
            s.loadTheButtomView(b + 1);
            s.bottomView_->setFrame(QRectF(0, b + 75, w, 47));
            s.mainScrollView_->setContentSize(QSizeF(w, b + 75 + 47 + 75));
        } else {
            s.bottomView_->setFrame(QRectF(0, b + 30, w, 47));
            s.mainScrollView_->setContentSize(QSizeF(w, b + 30 + 47 + 15));
        }
    });
}

void MyCardDetailViewController::loadTheButtomView(double y)
{
    const double w = plat::Application::mainScreenBounds().width();
    if (strip_) { // a later load of the page only moves it
        strip_->setFrame(QRectF(0, y, w, 60));
        return;
    }
    strip_ = std::make_shared<plat::View>(QRectF(0, y, w, 60));
    strip_->addSubview(AllUI::theLineView(QRectF(0, 59, w, 1)));
    const char *const titles[] = {"我要付款", "我要充值"};
    // Tag 0 chooses paying and tag 1 chooses topping up; both go to fonfirmMonet.
    addButtonPair(*strip_, weakSelf(this), 15, 130, titles, &MyCardScreen::fonfirmMonet);
    mainScrollView_->addSubview(strip_);
}

void MyCardDetailViewController::fonfirmMonet(int tag)
{
    // Stored before the panel opens, because chongzhi reads it when the confirm button is tapped.
    selectWay_ = tag;
    if (tag == 0 || tag == 1)
        popTheInputView();
}

void MyCardDetailViewController::popTheInputView()
{
    const QRectF bounds = view()->bounds();
    const double w = plat::Application::mainScreenBounds().width();
    // Removes any earlier dim layer and panel, so repeated taps leave only one of each on screen.
    if (bigBackgroundView_)
        bigBackgroundView_->removeFromSuperview();
    if (inputBackgroundView_)
        inputBackgroundView_->removeFromSuperview();
    bigBackgroundView_ = std::make_shared<plat::View>(QRectF(0, 0, bounds.width(), bounds.height()));
    bigBackgroundView_->setBackgroundColor(plat::Color::blackColor());
    bigBackgroundView_->setAlpha(0.3);
    view()->addSubview(bigBackgroundView_);

    // The panel is centred in the view. On a 375 by 667 view it is 315 wide, at x 30 and y 258.5.
    inputBackgroundView_ = std::make_shared<plat::View>(
        QRectF((bounds.width() - (w - 60)) / 2, (bounds.height() - 150) / 2, w - 60, 150));
    inputBackgroundView_->setBackgroundColor(plat::Color::whiteColor());
    inputBackgroundView_->layer().setCornerRadius(8);
    view()->addSubview(inputBackgroundView_);

    inputField_ = std::make_shared<plat::TextField>(QRectF(15, 20, w - 90, 40));
    inputField_->setBorderStyle(plat::TextBorderStyle::RoundedRect);
    inputField_->setPlaceholder(QStringLiteral("请输入金额"));
    inputField_->setDelegate(sharedSelf(this));
    inputBackgroundView_->addSubview(inputField_);

    const char *const titles[] = {"取消", "确定"};
    // Tag 0 closes the panel and tag 1 submits; both reach chongzhi.
    addButtonPair(*inputBackgroundView_, weakSelf(this), 85, 85, titles, &MyCardScreen::chongzhi);
}

bool MyCardDetailViewController::textFieldShouldReturn(plat::TextField &field)
{
    // Return only hides the keyboard; the amount is sent by the confirm button.
    field.resignFirstResponder();
    return true;
}

void MyCardDetailViewController::closePanel()
{
    // Each part is checked, so this may run before any panel was made.
    if (inputField_)
        inputField_->resignFirstResponder();
    if (bigBackgroundView_)
        bigBackgroundView_->removeFromSuperview();
    if (inputBackgroundView_)
        inputBackgroundView_->removeFromSuperview();
}

void MyCardDetailViewController::chongzhi(int tag)
{
    if (tag == 0) {
        closePanel();
        return;
    }
    if (tag != 1 || !inputField_)
        return;
    const auto money = checkedAmount(inputField_->text());
    // An unreadable or non-positive amount shows a toast and keeps the panel open.
    if (!money) {
        showToast(view(), QStringLiteral("请输入正确的金额"));
        return;
    }
    // The way chosen in fonfirmMonet decides; any other value sends nothing.
    if (selectWay_ == 0)
        pay(*money);
    else if (selectWay_ == 1)
        topUp(*money);
}

void MyCardDetailViewController::pay(const QString &money)
{
    if (paying_)
        return; // one payment from the balance at a time
    // Both handlers below clear the flag, so whichever one runs lets the next payment start.
    paying_ = true;
    LQHttpClient::ShareLQHttpClient().fukuanUserTheCardId(
        dic_["id"].text(), money,
        RequestCompletionBlock::paying(
            actBehindOverlay<MyCardScreen>(
                requests_, sharedSelf(this), QString(),
                [](MyCardScreen &s, const plat::JsonValue &reply) {
                    s.paying_ = false;
                    const QString status = reply["status"].string();
                    // "200" shows success and reads the balance again. "502" shows the "余额不足"
                    // toast. Any other status only clears the flag.
                    if (status == QLatin1String("200")) {
                        showToast(s.view(), QStringLiteral("支付成功"));
                        s.refreshCard();
                    } else if (status == QLatin1String("502"))
                        showToast(s.view(), QStringLiteral("余额不足"));
                },
                [](MyCardScreen &s) { s.paying_ = false; }),
            recheckOnScreen<MyCardScreen>(weakSelf(this), [](MyCardScreen &s) { s.refreshCard(); }))
            .about(dic_["title"].text(), money));
}

void MyCardDetailViewController::topUp(const QString &money)
{
    // An order whose payment never started is paid again only for the amount it was made with.
    if (order_.step() == PaidOrder::Step::Created && order_.amount() != money)
        order_.drop();
    // Set before tapped, because the sale's create and order callbacks read topUpMoney_.
    topUpMoney_ = money;
    order_.tapped();
}

void MyCardDetailViewController::sellTopUps()
{
    auto userId = [] {
        const QString id = UserInfo::SharedUserfo().userId();
        // A null id goes out as an empty, non-null string.
        return id.isNull() ? QString("") : id;
    };
    PaidOrder::Sale sale;
    // The order is made with its amount, so the server credits what the order states.
    sale.create = [this, userId](PayingCompletion done) {
        // create sends an empty order number with the current amount; confirm later sends the
        // order's own number and amount.
        return LQHttpClient::ShareLQHttpClient().chongzhiForMemberCardWithUserId(
            userId(), dic_["id"].text(), QStringLiteral("0"), QString(""), topUpMoney_, std::move(done));
    };
    // The amount is fixed with the order: it is what is paid and confirmed.
    sale.order = [this](const plat::JsonValue &reply) { return std::pair{reply["ordernum"].text(), topUpMoney_}; };
    sale.confirming = [this] { closePanel(); };
    sale.confirm = [this, userId](PayingCompletion done) {
        return LQHttpClient::ShareLQHttpClient().chongzhiForMemberCardWithUserId(
            userId(), dic_["id"].text(), QStringLiteral("0"), order_.orderNumber(), order_.amount(), std::move(done));
    };
    sale.confirmed = [this](const plat::JsonValue &reply) {
        // Any status other than "200" shows the failure toast and leaves the card record unread.
        if (reply["status"].string() != QLatin1String("200")) {
            showToast(view(), QStringLiteral("充值失败，请联系Qorvane客服"));
            return;
        }
        showToast(view(), QStringLiteral("充值成功"));
        refreshCard();
    };
    sale.productName = [this] { return dic_["title"].text(); };
    sale.creatingText = QStringLiteral("正在生成充值订单");
    sale.confirmingText = QStringLiteral("正在充值");
    sale.failedText = QStringLiteral("充值订单生成失败");
    sale.zeroIsFree = false;
    order_.sell(shared_from_this(), std::move(sale));
}

void MyCardDetailViewController::refreshCard()
{
    // Read quietly: the page stays as built, only the card record (its balance) is replaced.
    LQHttpClient::ShareLQHttpClient().memberCenterCardDetailWithCode(
        cId_, cardId_,
        RequestCompletionBlock::reading(requests_, onScreen(weakSelf(this), [](MyCardScreen &s, const plat::JsonValue &reply) {
            // A failed read, or one without a card object, keeps the old record.
            if (reply["status"].string() == QLatin1String("200") && reply["card"].isObject())
                s.dic_ = reply["card"];
        })));
}

void MyCardDetailViewController::popCode(const QString &type)
{
    // The overlay covers the whole view and receives the full card record; the type picks the kind
    // of code.
    view()->addSubview(ThePopErWeiView::initWithFrame(view()->frame(), type, dic_));
}

void MyCardDetailViewController::popTheErWeiView() { popCode(QStringLiteral("1")); }
void MyCardDetailViewController::popTheTiaoXingView() { popCode(QStringLiteral("2")); }

void MyCardDetailViewController::jumpToClientDetail()
{
    // Without a navigation controller nothing is pushed.
    if (!navigationController())
        return;
    auto client = std::make_shared<QORClientDetailViewController>();
    client->setClientId(dic_["pid"].text());
    client->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(client, true);
}

void MyCardDetailViewController::share()
{
    // Nothing can be shared until the first reply fills dic_.
    if (dic_.isAbsent())
        return;
    // The server root and the page path are joined with no separator.
    AllUI::ShareWithTheContent(plat::format("%@%@", {LQHttpClient::ShareLQHttpClient().serverRoot(), dic_["iosContent"].text()}),
                               UserInfo::SharedUserfo().iOSDownUrl());
}
