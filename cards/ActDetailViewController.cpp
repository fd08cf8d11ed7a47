/*
 * Shows one activity's detail and sells its two payments, the deposit (tag 0) and the full price
 * (tag 1). On load it records the activity among the footprints, builds the scroll view, requests
 * the activity and adds the bottom buttons. The reply fills dic_ and builds the head images, the
 * rules heading and a web view that is sized to its page once the page loads. Each button goes
 * through fonfirmMonet, which requires a login and then taps orders_[tag]. sell set up both orders
 * beforehand with closures that create the order, confirm it with its number and report the
 * confirmation.
 */
#include "cards/ActDetailViewController.h"

#include "account/QORLoginViewController.h"
#include "cards/ActHeadScrollView.h"
#include "platform/core/Format.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "store/DataBase.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/UILabelHUIAddtion.h"
#include "ui/WebPageFit.h"

namespace {
using ActScreen = ActDetailViewController;

// The signed-in user's id; a null id becomes an empty string.
QString actUserId()
{
    const QString id = UserInfo::SharedUserfo().userId();
    return id.isNull() ? QString("") : id;
}

// By tag: 0 the deposit, 1 the full price.
struct ActPayment {
    const char *orderProgress, *orderFailed, *confirmProgress, *confirmed, *confirmFailed;
};
// Indexed by the same tag as the buttons and orders_.
const ActPayment kActPayments[2] = {
    {"正在生成订金账单号", "订金账单号生成失败", "正在生成订金账单", "订金账单生成成功！", "订金账单生成失败"},
    {"正在生成全款账单号", "全款账单号生成失败", "正在生成全款账单", "全款账单生成成功", "全款账单生成失败"},
};
} // namespace

ActDetailViewController::ActDetailViewController() = default;
ActDetailViewController::~ActDetailViewController() = default;

void ActDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // Both sales are configured first. Their closures read dic_ only when they run, so they use
    // the activity once it has arrived.
    sell(0);
    sell(1);

    DataBase &store = DataBase::sharedDataBase();
    bool seen = false;
    // The footprint list keeps the activity id in detail. The activity is added only when absent,
    // so repeat visits do not duplicate it.
    for (const DataItem &item : store.selecetItem(nullptr, DataBase::kFootRecord))
        seen = seen || item.detail() == actId_;
    if (!seen)
        store.insertMsg(DataItem(actTitle_, actId_, imgUrl_, QStringLiteral("1")), DataBase::kFootRecord);

    setTitle(QStringLiteral("活动详情"));
    const QRectF screen = plat::Application::mainScreenBounds();
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, screen.width(), screen.height() - 64));
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(mainScrollView_);
    requestData();
    loadTheBottomView();
}

void ActDetailViewController::requestData()
{
    LQHttpClient::ShareLQHttpClient().theMemberCardDetailOrActitityDetailWithClientId(
        actId_, QStringLiteral("1"),
        readBehindOverlay(requests_, sharedSelf(this), [](ActScreen &s, const plat::JsonValue &reply) {
            // A non-200 reply is ignored, and so is any reply once the head view exists, so the
            // page is built at most once.
            if (reply["status"].string() != QLatin1String("200") || s.headView_)
                return;
            s.dic_ = reply["activity"];
            s.loadTheMainScrollView();
        }));
}

void ActDetailViewController::loadTheMainScrollView()
{
    const double w = plat::Application::mainScreenBounds().width();
    headView_ = ActHeadScrollView::initWithFrame(QRectF(0, 0, w, 200), dic_["imgList"], false, true);
    mainScrollView_->addSubview(headView_);

    auto heading = UILabelHUIAddtion::labelWithFrame(QRectF(20, 215, w - 40, 15), plat::Color::clearColor(), 0);
    heading->setText(QStringLiteral("活动规则:"));
    heading->setFont(plat::Font::boldSystemFontOfSize(15));
    heading->setTextColor(plat::Color::rgb(52, 173, 142));
    mainScrollView_->addSubview(heading);

    webView_ = std::make_shared<plat::WebView>(QRectF(20, 235, w - 40, 15));
    webView_->setScrollEnabled(false);
    webView_->setDelegate(sharedSelf(this));
    // With an empty page URL, the web view stays blank at its initial height of 15.
    const QString page = LQHttpClient::ShareLQHttpClient().pictureURL(dic_["detail"].text());
    if (!page.isEmpty())
        webView_->loadRequest(QUrl(page));
    mainScrollView_->addSubview(webView_);
}

void ActDetailViewController::webViewDidFinishLoad(plat::WebView &)
{
    const double w = plat::Application::mainScreenBounds().width();
    // Content height is the web view top (235) plus the fitted page height plus 10; for example, a
    // 600-high page gives 845.
    const double height = fitWebViewToPage(*webView_);
    mainScrollView_->setContentSize(QSizeF(w, webView_->frame().y() + height + 10));
}

void ActDetailViewController::loadTheBottomView()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width();
    bottomView_ = std::make_shared<plat::View>(QRectF(0, screen.height() - 60, w, 60));
    bottomView_->setBackgroundColor(plat::Color::whiteColor());
    bottomView_->addSubview(AllUI::theLineView(QRectF(0, 0, w, 1)));
    // Two 130-wide buttons with three equal gaps: g = (w - 260) / 3. For example, w 375 gives g
    // 38.33 and buttons at x 38.33 and 206.67.
    const double g = (w - 260) / 3;
    const char *titles[] = {"交定金", "交全款"};
    const QColor colors[] = {plat::Color::rgb(250, 101, 103), plat::Color::rgb(52, 173, 142)};
    auto weak = weakSelf(this);
    for (int i = 0; i < 2; ++i) {
        auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
        button->setFrame(QRectF(g + (g + 130) * i, 15, 130, 30));
        button->setTitle(QString::fromUtf8(titles[i]));
        button->setTitleColor(plat::Color::whiteColor());
        button->setBackgroundColor(colors[i]);
        button->layer().setCornerRadius(5);
        button->setTag(i);
        // Captures the screen weakly, so a button outliving it does nothing when touched.
        button->addTarget(
            [weak, i](plat::Control &) {
                if (auto s = weak.lock())
                    s->fonfirmMonet(i);
            },
            plat::ControlEventTouchUpInside);
        bottomView_->addSubview(button);
    }
    view()->addSubview(bottomView_);
}

void ActDetailViewController::fonfirmMonet(int tag)
{
    // Any value but "1" counts as signed out here and opens the login gate.
    if (UserInfo::SharedUserfo().hasLogin() != QLatin1String("1")) {
        presentLoginGate(navigationController());
        return;
    }
    // Without the activity there is nothing to order.
    if (tag < 0 || tag > 1 || dic_["id"].text().isEmpty())
        return;
    // Nothing while the other kind's order is on its way or awaits its payment.
    const PaidOrder::Step other = orders_[1 - tag].step();
    if (other == PaidOrder::Step::Creating || other == PaidOrder::Step::Paying || other == PaidOrder::Step::Confirming)
        return;
    orders_[tag].tapped();
}

// Configures orders_[tag]. create sends state 0 with no order number, and confirm sends state 1
// with the order number that creation produced. confirmed shows the kind's success or failure
// toast according to the reply status.
void ActDetailViewController::sell(int tag)
{
    const ActPayment &kind = kActPayments[tag];
    PaidOrder::Sale sale;
    sale.create = [this, tag](PayingCompletion done) {
        return LQHttpClient::ShareLQHttpClient().takePartIntTheActivitWithState(
            QStringLiteral("0"), QString::number(tag), dic_["id"].text(), actUserId(), QString(""), std::move(done));
    };
    sale.confirm = [this, tag](PayingCompletion done) {
        return LQHttpClient::ShareLQHttpClient().takePartIntTheActivitWithState(
            QStringLiteral("1"), QString::number(tag), dic_["id"].text(), actUserId(), orders_[tag].orderNumber(),
            std::move(done));
    };
    // kind refers into the static kActPayments table, so capturing it by reference stays valid.
    sale.confirmed = [this, &kind](const plat::JsonValue &reply) {
        showToast(view(), QString::fromUtf8(reply["status"].string() == QLatin1String("200") ? kind.confirmed
                                                                                            : kind.confirmFailed));
    };
    sale.productName = [this] { return dic_["title"].text(); };
    sale.creatingText = QString::fromUtf8(kind.orderProgress);
    sale.confirmingText = QString::fromUtf8(kind.confirmProgress);
    sale.failedText = QString::fromUtf8(kind.orderFailed);
    // The amount goes to the payment entry exactly as the order states it; an activity order
    // is never free.
    sale.zeroIsFree = false;
    orders_[tag].sell(shared_from_this(), std::move(sale));
}
