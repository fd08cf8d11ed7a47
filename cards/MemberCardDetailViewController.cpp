/*
 * Shows a member card and drives collecting or buying it, favouriting, sharing and binding.
 * viewDidLoad first gives the order its requests and texts, records a footprint, builds the scroll
 * view and navigation buttons, and then fetches the card. The reply is kept in dic_, and the first
 * reply that holds a card builds the page. When the description page finishes loading, the
 * merchant bar, the bind button and the content size are moved below it. Every action reads the
 * card from dic_ and returns early while it has no id, and collecting or binding sends a
 * signed-out user to the login gate first.
 */
#include "cards/MemberCardDetailViewController.h"

#include "account/QORLoginViewController.h"
#include "cards/BindViewController.h"
#include "cards/CardDetailParts.h"
#include "cards/CardView.h"
#include "merchants/QORClientDetailViewController.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "platform/widgets/WebImage.h"
#include "store/DataBase.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/WebPageFit.h"

namespace {
using CardDetailScreen = MemberCardDetailViewController;

// A null id becomes an empty string, so the requests never receive a null QString.
QString userIdOrEmpty()
{
    const QString id = UserInfo::SharedUserfo().userId();
    return id.isNull() ? QString("") : id;
}
} // namespace

MemberCardDetailViewController::MemberCardDetailViewController() = default;
MemberCardDetailViewController::~MemberCardDetailViewController() = default;

void MemberCardDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // This runs once, before the fetch; the Sale's callbacks read card() when they are invoked,
    // not here.
    sellTheCard();

    // One footprint per card, whatever its kind.
    DataBase &store = DataBase::sharedDataBase();
    bool seen = false;
    // Compares every stored footprint's detail with clientId_, so type_ plays no part in whether a
    // new footprint is written.
    for (const DataItem &item : store.selecetItem(nullptr, DataBase::kFootRecord))
        seen = seen || item.detail() == clientId_;
    if (!seen)
        store.insertMsg(DataItem(clientTitle_, clientId_, imgUrl_, QStringLiteral("0")), DataBase::kFootRecord);

    setTitle(QStringLiteral("会员卡详情"));
    mainScrollView_ = std::make_shared<plat::ScrollView>(plat::Application::mainScreenBounds());
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(mainScrollView_);
    loadTheNavButton();
    reuqestData();
}

void MemberCardDetailViewController::loadTheNavButton()
{
    auto weak = weakSelf(this);
    auto favItem = plat::BarButtonItem::withCustomView(CardDetailParts::navButton(QStringLiteral("fav"), [weak] {
        if (auto s = weak.lock())
            s->fav();
    }));
    // The share button is added only when isShare reads "1", and it goes before the favourite
    // button.
    if (UserInfo::SharedUserfo().isShare() == QLatin1String("1")) {
        auto shareItem = plat::BarButtonItem::withCustomView(CardDetailParts::navButton(QStringLiteral("share"), [weak] {
            if (auto s = weak.lock())
                s->share();
        }));
        navigationItem().setRightBarButtonItems({shareItem, favItem});
    } else {
        navigationItem().setRightBarButtonItems({favItem});
    }
}

void MemberCardDetailViewController::reuqestData()
{
    LQHttpClient::ShareLQHttpClient().theMemberCardDetailOrActitityDetailWithClientId(
        clientId_, QStringLiteral("0"),
        readBehindOverlay(requests_, sharedSelf(this), [](CardDetailScreen &s, const plat::JsonValue &reply) {
            // Every reply replaces dic_, even one without a card; the cardView_ check stops a
            // later reply from building the page a second time.
            s.dic_ = reply;
            // A reply without a card shows nothing and leaves the actions without a card.
            if (s.hasCard() && !s.cardView_)
                s.loadTheMainScrollView(s.card());
        }));
}

void MemberCardDetailViewController::loadTheMainScrollView(const plat::JsonValue &card)
{
    const double w = plat::Application::mainScreenBounds().width();
    auto weak = weakSelf(this);

    cardView_ = CardDetailParts::addCardFace(mainScrollView_, card["image"].text(), card["title"].string());
    cardView_->downRightLabel()->setText(card["content"].string());

    auto panel = std::make_shared<plat::View>(QRectF(0, 172, w, 82));
    panel->setBackgroundColor(plat::Color::whiteColor());
    mainScrollView_->addSubview(panel);
    getCardButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    // Centred on the screen: on a 375-wide screen x is (375 - 250) / 2 = 62.5.
    getCardButton_->setFrame(QRectF((w - 250) / 2, 21, 250, 40));
    getCardButton_->setBackgroundColor(plat::Color::rgb(250, 102, 102));
    getCardButton_->layer().setCornerRadius(5);
    getCardButton_->setTitleColor(plat::Color::whiteColor());
    // Only a price that reads as zero (or none at all) shows as free; the order's own amount
    // decides whether it is paid.
    const auto price = Money::cents(card["price"].string());
    // A price that is present but cannot be read as cents leaves price empty, so it shows the buy
    // text.
    const bool free = card["price"].isAbsent() || (price && *price == 0);
    getCardButton_->setTitle(free ? QStringLiteral("免费领取会员卡") : QStringLiteral("购买会员卡"));
    getCardButton_->addTarget(
        [weak](plat::Control &) {
            if (auto s = weak.lock())
                s->getTheCard();
        },
        plat::ControlEventTouchUpInside);
    panel->addSubview(getCardButton_);

    // The returned page and merchant bar are kept so that webViewDidFinishLoad can move them.
    const auto below = CardDetailParts::addPageAndMerchantBar(mainScrollView_, card["detail"].text(), sharedSelf(this), [weak] {
        if (auto s = weak.lock())
            s->jumpToClientDetail();
    });
    webView_ = below.page;
    clientBar_ = below.merchantBar;

    bindButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    // The fixed y of 492 and the content height of 548 hold only until the page loads and
    // webViewDidFinishLoad lays the bottom out again.
    bindButton_->setFrame(QRectF(15, 492, 100, 26));
    bindButton_->setTitle(QStringLiteral("绑定实体卡"));
    bindButton_->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
    bindButton_->setTitleColor(plat::Color::rgb(52, 173, 142));
    bindButton_->setBackgroundColor(plat::Color::clearColor());
    bindButton_->addTarget(
        [weak](plat::Control &) {
            if (auto s = weak.lock())
                s->submite();
        },
        plat::ControlEventTouchUpInside);
    mainScrollView_->addSubview(bindButton_);

    mainScrollView_->setContentSize(QSizeF(w, 548));
}

void MemberCardDetailViewController::webViewDidFinishLoad(plat::WebView &)
{
    const auto layOut = [](MemberCardDetailViewController &s, plat::WebView &page) {
        const double w = plat::Application::mainScreenBounds().width();
        // The bar sits 15 below the value fitPage returns. If it returns 600, the bar is at 615,
        // the bind button at 615 + 47 + 10 = 672 and the content height is 615 + 47 + 35 = 697.
        const double barY = CardDetailParts::fitPage(page) + 15;
        s.clientBar_->setFrame(QRectF(0, barY, w, 47));
        const QRectF b = s.bindButton_->frame();
        s.bindButton_->setFrame(QRectF(b.x(), barY + 47 + 10, b.width(), b.height()));
        s.mainScrollView_->setContentSize(QSizeF(w, barY + 47 + 35));
    };
    layOutAfterPageLoad(*this, &MemberCardDetailViewController::webView_, layOut);
}

void MemberCardDetailViewController::gate()
{
    presentLoginGate(navigationController());
}

void MemberCardDetailViewController::getTheCard()
{
    UserInfo &user = UserInfo::SharedUserfo();
    // hasLogin is compared as text, so only "0" counts as signed out.
    if (user.hasLogin() == QLatin1String("0")) {
        gate();
        return;
    }
    if (!hasCard())
        return;
    // Hands the tap to order_, which runs the Sale set up in sellTheCard.
    order_.tapped();
}

QString MemberCardDetailViewController::orderId() const { return order_.waitingOrder(); }

void MemberCardDetailViewController::sellTheCard()
{
    PaidOrder::Sale sale;
    // Creating sends flag "0" with an empty order number; confirming sends the same card with flag
    // "1" and the order number held by order_.
    sale.create = [this](PayingCompletion done) {
        return LQHttpClient::ShareLQHttpClient().gettHeCardWithUserId(userIdOrEmpty(), card()["id"].text(),
                                                                      QStringLiteral("0"), QString(""), std::move(done));
    };
    // An empty string means the order was accepted; "506" means the card was already collected,
    // and any other status gets the generic failure text.
    sale.refusal = [](const plat::JsonValue &reply) {
        const QString status = reply["status"].string();
        if (status == QLatin1String("200"))
            return QString();
        return status == QLatin1String("506") ? QStringLiteral("此会员卡已经领取") : QStringLiteral("购买订单生成失败");
    };
    sale.confirm = [this](PayingCompletion done) {
        return LQHttpClient::ShareLQHttpClient().gettHeCardWithUserId(
            userIdOrEmpty(), card()["id"].text(), QStringLiteral("1"), order_.orderNumber(), std::move(done));
    };
    sale.confirmed = [this](const plat::JsonValue &reply) {
        // Only status "200" counts as collected; any other status asks the user to collect again.
        showToast(view(), reply["status"].string() == QLatin1String("200") ? QStringLiteral("领取成功")
                                                                          : QStringLiteral("领取失败，请重新领取"));
    };
    sale.productName = [this] { return card()["title"].text(); };
    // The order's own amount decides: zero is collected at once, anything else is paid first,
    // and an amount that cannot be read is a failed order.
    sale.creatingText = QStringLiteral("正在生成购买订单");
    sale.freeText = QStringLiteral("正在领取");
    sale.failedText = QStringLiteral("购买订单生成失败");
    // shared_from_this requires this controller to be owned by a shared_ptr already, so it must
    // not be created on the stack or with a plain new.
    order_.sell(shared_from_this(), std::move(sale));
}

void MemberCardDetailViewController::fav()
{
    if (!hasCard())
        return;
    // Favourites the card with type "0"; showFavouriteReply turns the reply into feedback on this
    // view.
    LQHttpClient::ShareLQHttpClient().favSomeThingWithUserId(
        userIdOrEmpty(), card()["id"].text(), QStringLiteral("0"),
        actBehindOverlay<CardDetailScreen>(
            requests_, sharedSelf(this), QString(),
            [](CardDetailScreen &s, const plat::JsonValue &reply) {
                showFavouriteReply(s.view(), reply);
            },
            {})
            .about(card()["title"].text()));
}

QString MemberCardDetailViewController::shareText() const
{
    // Openers that know neither the title nor the kind leave them to the card itself.
    QString title = clientTitle_.isEmpty() ? card()["title"].text() : clientTitle_;
    // The kind is taken from type_ first, then from the card's "state", and falls back to 会员卡.
    QString kind = CardDetailParts::kindWord(type_);
    if (kind.isEmpty())
        kind = CardDetailParts::kindWord(card()["state"].text());
    if (kind.isEmpty())
        kind = QStringLiteral("会员卡");
    // With no title from the opener or the card, the text is only the kind followed by the welcome
    // line.
    if (title.isEmpty())
        return plat::format("%@,欢迎加入Qorvane大家庭！", {kind});
    return plat::format("%@,%@,欢迎加入Qorvane大家庭！", {title, kind});
}

void MemberCardDetailViewController::share()
{
    AllUI::ShareWithTheContent(shareText(), UserInfo::SharedUserfo().iOSDownUrl());
}

void MemberCardDetailViewController::submite()
{
    if (UserInfo::SharedUserfo().hasLogin() == QLatin1String("0")) {
        gate();
        return;
    }
    // Binding needs both a card and a navigation controller; without either, the tap does nothing.
    if (!hasCard() || !navigationController())
        return;
    auto bind = std::make_shared<BindViewController>();
    // The bind screen gets type "0" and the card's id.
    bind->setType(QStringLiteral("0"));
    bind->setCId(card()["id"].text());
    bind->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(bind, true);
}

void MemberCardDetailViewController::jumpToClientDetail()
{
    if (!hasCard() || !navigationController())
        return;
    auto client = std::make_shared<QORClientDetailViewController>();
    // The merchant screen is opened with the card's "pid", not with clientId_.
    client->setClientId(card()["pid"].text());
    client->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(client, true);
}
