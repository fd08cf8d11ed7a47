#include "cards/ActDetailViewController.h"

#include "account/QORLoginViewController.h"
#include "cards/ActHeadScrollView.h"
#include "net/RequestCover.h"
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
#include "ui/UILabelHUIAddtion.h"

namespace {
using ActScreen = ActDetailViewController;

std::shared_ptr<ActScreen> lockActDetail(const std::weak_ptr<plat::ViewController> &weak)
{
    return std::static_pointer_cast<ActScreen>(weak.lock());
}

QString actUserId()
{
    const QString id = UserInfo::SharedUserfo().userId();
    return id.isNull() ? QString("") : id;
}

// By tag: 0 the deposit, 1 the full price.
struct ActPayment {
    const char *orderProgress, *orderFailed, *kindNotification, *confirmProgress, *confirmed, *confirmFailed;
};
const ActPayment kActPayments[2] = {
    {"正在生成订金账单号", "订金账单号生成失败", "ACTDingjingOrder", "正在生成订金账单", "订金账单生成成功！", "订金账单生成失败"},
    {"正在生成全款账单号", "全款账单号生成失败", "ACTQuanKuanOrder", "正在生成全款账单", "全款账单生成成功", "全款账单生成失败"},
};
} // namespace

ActDetailViewController::ActDetailViewController() = default;
ActDetailViewController::~ActDetailViewController() { cancelRequests({requestOperation_}); }

void ActDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    std::weak_ptr<plat::ViewController> weak = weak_from_this();
    auto &center = plat::NotificationCenter::defaultCenter();
    center.addObserver(shared_from_this(), QStringLiteral("PayActDingjinSuccess"), [weak](const plat::Notification &n) {
        if (auto s = lockActDetail(weak))
            s->dingjinSuccess(n.object.toString());
    });
    center.addObserver(shared_from_this(), QStringLiteral("PayActQuanKuanSuccess"), [weak](const plat::Notification &n) {
        if (auto s = lockActDetail(weak))
            s->quanKuanSuccess(n.object.toString());
    });

    DataBase &store = DataBase::sharedDataBase();
    bool seen = false;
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
    showProgressOverlay(view(), QString(), 2);
    std::weak_ptr<plat::ViewController> weak = weak_from_this();
    requestOperation_ = LQHttpClient::ShareLQHttpClient().theMemberCardDetailOrActitityDetailWithClientId(
        actId_, QStringLiteral("1"), [weak](const plat::JsonValue &reply) {
            auto self = lockActDetail(weak);
            if (!self)
                return;
            hideProgressOverlayOfView(self->view(), 1, [weak, reply] {
                auto s = lockActDetail(weak);
                if (!s || reply["status"].string() != QLatin1String("200") || s->headView_)
                    return;
                s->dic_ = reply["activity"];
                s->loadTheMainScrollView();
            });
        });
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
    webView_->setDelegate(std::static_pointer_cast<ActScreen>(shared_from_this()));
    const QString page = LQHttpClient::ShareLQHttpClient().pictureURL(dic_["detail"].text());
    if (!page.isEmpty())
        webView_->loadRequest(QUrl(page));
    mainScrollView_->addSubview(webView_);
}

void ActDetailViewController::webViewDidFinishLoad(plat::WebView &)
{
    const double w = plat::Application::mainScreenBounds().width();
    const QRectF f = webView_->frame();
    const double height =
        webView_->stringByEvaluatingJavaScriptFromString(QStringLiteral("document.body.scrollHeight;")).toDouble();
    webView_->setFrame(QRectF(f.x(), f.y(), f.width(), height));
    mainScrollView_->setContentSize(QSizeF(w, f.y() + height + 10));
}

void ActDetailViewController::loadTheBottomView()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width();
    bottomView_ = std::make_shared<plat::View>(QRectF(0, screen.height() - 60, w, 60));
    bottomView_->setBackgroundColor(plat::Color::whiteColor());
    bottomView_->addSubview(AllUI::theLineView(QRectF(0, 0, w, 1)));
    const double g = (w - 260) / 3;
    const char *titles[] = {"交定金", "交全款"};
    const QColor colors[] = {plat::Color::rgb(250, 101, 103), plat::Color::rgb(52, 173, 142)};
    std::weak_ptr<plat::ViewController> weak = weak_from_this();
    for (int i = 0; i < 2; ++i) {
        auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
        button->setFrame(QRectF(g + (g + 130) * i, 15, 130, 30));
        button->setTitle(QString::fromUtf8(titles[i]));
        button->setTitleColor(plat::Color::whiteColor());
        button->setBackgroundColor(colors[i]);
        button->layer().setCornerRadius(5);
        button->setTag(i);
        button->addTarget(
            [weak, i](plat::Control &) {
                if (auto s = lockActDetail(weak))
                    s->fonfirmMonet(i);
            },
            plat::ControlEventTouchUpInside);
        bottomView_->addSubview(button);
    }
    view()->addSubview(bottomView_);
}

void ActDetailViewController::fonfirmMonet(int tag)
{
    if (UserInfo::SharedUserfo().hasLogin() != QLatin1String("1")) {
        std::weak_ptr<plat::NavigationController> nav = navigationController();
        presentLoginScreen(navigationController(), [nav](bool) {
            if (auto n = nav.lock())
                n->dismissViewControllerAnimated(true);
        });
        return;
    }
    // Without the activity there is nothing to order.
    if (tag < 0 || tag > 1 || dic_["id"].text().isEmpty())
        return;
    showProgressOverlay(view(), QString::fromUtf8(kActPayments[tag].orderProgress), 2);
    std::weak_ptr<plat::ViewController> weak = weak_from_this();
    requestOperation_ = LQHttpClient::ShareLQHttpClient().takePartIntTheActivitWithState(
        QStringLiteral("0"), QString::number(tag), dic_["id"].text(), actUserId(), QString(""),
        [weak, tag](const plat::JsonValue &reply) {
            auto self = lockActDetail(weak);
            if (!self)
                return;
            hideProgressOverlayOfView(self->view(), 1, [weak, tag, reply] {
                if (auto s = lockActDetail(weak))
                    s->orderReplied(tag, reply);
            });
        });
}

void ActDetailViewController::orderReplied(int tag, const plat::JsonValue &reply)
{
    const ActPayment &kind = kActPayments[tag];
    const QString ordernum = reply["ordernum"].text();
    const auto exact = AllUI::exactAmount(reply["money"].text());
    if (reply["status"].string() != QLatin1String("200") || ordernum.isEmpty() || !exact
        || *exact == QLatin1String("0.00")) {
        showToast(view(), QString::fromUtf8(kind.orderFailed));
        return;
    }
    orderNumbers_[tag] = ordernum;
    plat::NotificationCenter::defaultCenter().postNotificationName(QString::fromLatin1(kind.kindNotification));
    const QString money = plat::format("%.2f", {double(float(reply["money"].doubleValue()))});
    if (!AllUI::changeZFBWithMoney(money, ordernum, dic_["title"].text())) {
        orderNumbers_[tag].clear();
        showToast(view(), QString::fromUtf8(kind.orderFailed));
    }
}

void ActDetailViewController::dingjinSuccess(const QString &paidOrder) { confirm(0, paidOrder); }
void ActDetailViewController::quanKuanSuccess(const QString &paidOrder) { confirm(1, paidOrder); }

void ActDetailViewController::confirm(int tag, const QString &paidOrder)
{
    // Only this screen's own order of that kind, and only once.
    if (paidOrder.isEmpty() || paidOrder != orderNumbers_[tag])
        return;
    orderNumbers_[tag].clear();
    const ActPayment &kind = kActPayments[tag];
    showProgressOverlay(view(), QString::fromUtf8(kind.confirmProgress), 2);
    std::weak_ptr<plat::ViewController> weak = weak_from_this();
    requestOperation_ = LQHttpClient::ShareLQHttpClient().takePartIntTheActivitWithState(
        QStringLiteral("1"), QString::number(tag), dic_["id"].text(), actUserId(), paidOrder,
        [weak, tag](const plat::JsonValue &reply) {
            auto self = lockActDetail(weak);
            if (!self)
                return;
            hideProgressOverlayOfView(self->view(), 1, [weak, tag, reply] {
                auto s = lockActDetail(weak);
                if (!s)
                    return;
                const ActPayment &k = kActPayments[tag];
                showToast(s->view(), QString::fromUtf8(reply["status"].string() == QLatin1String("200") ? k.confirmed
                                                                                                       : k.confirmFailed));
            });
        });
}
