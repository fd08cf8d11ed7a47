#include "app/AppDelegate.h"

#include "cards/MemberCardDetailViewController.h"
#include "net/LQHttpClient.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/PaymentClient.h"
#include "platform/view/AlertView.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TabBarController.h"
#include "platform/view/Window.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestKeys.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/AllUI.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

const QStringList kSuccessNames = {"LingquhuiyuankaSuccess", "ChongzhiForCardSuccess", "PayOrderDannerSuccess",
                                   "PayActDingjinSuccess",   "PayActQuanKuanSuccess",  "PayOrderTableSuccess"};

class PaymentHub : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = TestServer::withSeed();
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        app = std::make_shared<AppDelegate>();
        plat::setApplicationDelegate(app);
        ASSERT_TRUE(app->didFinishLaunchingWithOptions({}));
        ASSERT_TRUE(finishAnimations());
        for (const QString &name : kSuccessNames)
            tokens.push_back(plat::NotificationCenter::defaultCenter().addObserverForName(
                name, {}, [this](const plat::Notification &n) {
                    posted << n.name;
                    objects << n.object.toString();
                }));
    }
    void TearDown() override
    {
        for (auto &t : tokens)
            plat::NotificationCenter::defaultCenter().removeObserver(t);
        plat::setApplicationDelegate(nullptr);
    }
    void post(const char *name) { plat::NotificationCenter::defaultCenter().postNotificationName(name); }
    // A payment result through the app's return URL; the alert it shows.
    std::shared_ptr<plat::AlertView> returnWith(const QString &query)
    {
        EXPECT_TRUE(app->openURL(QUrl("qorvane://safepay?" + query), "qorvane"));
        finishAnimations();
        return currentAlert();
    }
    // Ends whatever payment an earlier case left under way.
    void clearRaisedFlags() { app->clearPendingPayments(); }
    // A paid result naming the order, as the payment client returns it.
    std::shared_ptr<plat::AlertView> returnPaid(const QString &order)
    {
        const QString result = QStringLiteral("out_trade_no=\"%1\"&total_fee=\"20.00\"&sign=\"c2ln\"&sign_type=\"RSA\"&success=\"true\"").arg(order);
        EXPECT_TRUE(app->openURL(plat::PaymentClient::resultURL("qorvane", "9000", "", result), "qorvane"));
        finishAnimations();
        return currentAlert();
    }
    // What a selling screen and the payment entry do: the kind, then the order handed on.
    void start(const char *kind, const QString &order)
    {
        post(kind);
        app->paymentStarted(order);
    }
    bool anyFlag() const
    {
        return app->isLingQuHuiYuanKa() || app->isChongZhiForCard() || app->isOrderDanner() || app->isOrderTable()
               || app->isActDingjin() || app->isActQuankuan();
    }

    std::unique_ptr<TestServer> server;
    std::shared_ptr<AppDelegate> app;
    std::vector<plat::ObserverToken> tokens;
    QStringList posted, objects;
};

TEST_F(PaymentHub, ASuccessConfirmsOnlyThePaidOrderOfItsKindWithItsNumberOnce)
{
    const std::pair<const char *, const char *> kinds[] = {
        {"OrderTableNow", "PayOrderTableSuccess"},    {"ACTQuanKuanOrder", "PayActQuanKuanSuccess"},
        {"ACTDingjingOrder", "PayActDingjinSuccess"}, {"OrderDannerNow", "PayOrderDannerSuccess"},
        {"CHONGZHIREQUEST", "ChongzhiForCardSuccess"}, {"Lingquhuiyuanka", "LingquhuiyuankaSuccess"}};
    for (int i = 0; i < 6; ++i)
        start(kinds[i].first, QString("QO%1").arg(i));
    // Returns in another order than the payments started: each confirms its own order.
    for (int i : {3, 0, 5, 1, 4, 2}) {
        SCOPED_TRACE(i);
        posted.clear();
        objects.clear();
        auto alert = returnPaid(QString("QO%1").arg(i));
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "提示");
        EXPECT_EQ(alert->message(), "支付成功");
        EXPECT_EQ(alert->tag(), AppDelegate::kPaymentResultAlertTag);
        EXPECT_TRUE(posted.isEmpty()); // nothing before the alert is dismissed
        ASSERT_TRUE(tapAlertButton("确定"));
        EXPECT_EQ(posted, QStringList{kinds[i].second});
        EXPECT_EQ(objects, QStringList{QString("QO%1").arg(i)});
    }
    EXPECT_FALSE(anyFlag());

    // A later return with no payment under way changes nothing.
    posted.clear();
    EXPECT_FALSE(app->openURL(QUrl("qorvane://safepay?resultStatus=9000"), "qorvane"));
    finishAnimations();
    EXPECT_FALSE(currentAlert());

    // A repeated return, a made-up order, a paid status without an order: nothing more.
    posted.clear();
    start("Lingquhuiyuanka", "QO9");
    for (const QString &order : {QString("QO5"), QString("QO77")}) {
        ASSERT_TRUE(returnPaid(order));
        ASSERT_TRUE(tapAlertButton("确定"));
    }
    ASSERT_TRUE(returnWith("resultStatus=9000"));
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_TRUE(app->isLingQuHuiYuanKa()); // QO9 is still open
}

TEST_F(PaymentHub, AnOrderNoScreenAnnouncedConfirmsNothing)
{
    app->paymentStarted("QO1");
    EXPECT_FALSE(app->isPaymentUnderway());
    const QString result = R"(out_trade_no="QO1"&total_fee="20.00"&success="true")";
    EXPECT_FALSE(app->openURL(plat::PaymentClient::resultURL("qorvane", "9000", "", result), "qorvane"));
    finishAnimations();
    EXPECT_FALSE(currentAlert());
    EXPECT_TRUE(posted.isEmpty());
}

// Only the app's own scheme reaches the payment client, and only while a payment is under way:
// a forged return, at launch or later, shows nothing and confirms nothing.
TEST_F(PaymentHub, OnlyAnAwaitedReturnOfTheOwnSchemeIsTaken)
{
    struct Case {
        const char *url;
        bool pending;
        bool taken;
    };
    const Case cases[] = {
        {"qorvane://safepay?resultStatus=9000", false, false}, // as right after launch
        {"qorvane://safepay?resultStatus=9000", true, true},
        {"QORVANE://safepay?resultStatus=9000", true, true},
        {"qorvane://safepay?resultStatus=6001", true, true},
        {"http://safepay/?resultStatus=9000", true, false},
        {"https://safepay?resultStatus=9000", true, false},
        {"alipay://safepay?resultStatus=9000", true, false},
        {"file://safepay/?resultStatus=9000", true, false},
        {"//safepay?resultStatus=9000", true, false},
        {"qorvane://share?resultStatus=9000", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        clearRaisedFlags();
        if (c.pending)
            post("OrderTableNow");
        posted.clear();
        // Whether the return is taken shows in what follows, not in the answer (which the share
        // kit's links need).
        app->openURL(QUrl(c.url), "qorvane");
        finishAnimations();
        if (!c.taken) {
            EXPECT_FALSE(currentAlert());
            EXPECT_EQ(app->isOrderTable(), c.pending); // an order under way still waits for its own return
            EXPECT_EQ(app->isPaymentUnderway(), c.pending);
            continue;
        }
        ASSERT_TRUE(currentAlert());
        EXPECT_FALSE(app->isPaymentUnderway());
        // The same return again (a replay) is not taken.
        EXPECT_FALSE(app->openURL(QUrl(c.url), "qorvane"));
        const bool paid = currentAlert()->message() == "支付成功";
        ASSERT_TRUE(tapAlertButton(paid ? "确定" : "取消"));
        finishAnimations();
        EXPECT_FALSE(currentAlert());
        // The return names no order, so nothing is confirmed and nothing stays waiting.
        EXPECT_TRUE(posted.isEmpty());
        EXPECT_FALSE(app->isOrderTable());
    }
}

TEST_F(PaymentHub, AFailedPaymentDropsItsFlagSoALaterSuccessConfirmsOnlyItsOwnOrder)
{
    for (const char *failure : {"resultStatus=6001", "resultStatus=4000", "memo=x"}) {
        SCOPED_TRACE(failure);
        start("ACTDingjingOrder", "QO1");
        auto alert = returnWith(failure);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->message(), "支付失败");
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "取消");
        EXPECT_EQ(alert->numberOfButtons(), 1);
        ASSERT_TRUE(tapAlertButton("取消"));
        EXPECT_FALSE(anyFlag());
    }
    start("OrderTableNow", "QO2");
    ASSERT_TRUE(returnPaid("QO1")); // the failed order, returned again as paid
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_TRUE(posted.isEmpty());
    ASSERT_TRUE(returnPaid("QO2"));
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_EQ(posted, QStringList{"PayOrderTableSuccess"});
}

TEST_F(PaymentHub, APaymentThatCannotStartDropsItsFlag)
{
    post("Lingquhuiyuanka");
    ASSERT_TRUE(app->isLingQuHuiYuanKa());
    EXPECT_FALSE(AllUI::changeZFBWithMoney("not money", "QO1", "卡"));
    EXPECT_FALSE(app->isLingQuHuiYuanKa());
    // Without a usable merchant key either.
    post("CHONGZHIREQUEST");
    EXPECT_FALSE(AllUI::changeZFBWithMoney("20", "QO1", "卡"));
    EXPECT_FALSE(app->isChongZhiForCard());
}

TEST_F(PaymentHub, OtherURLsGoOnlyToTheSharingKit)
{
    post("Lingquhuiyuanka");
    EXPECT_TRUE(app->openURL(QUrl("qorvane://share?x=1"), "qorvane"));
    EXPECT_TRUE(app->handleOpenURL(QUrl("qorvane://safepay?resultStatus=9000")));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_FALSE(currentAlert());
    EXPECT_TRUE(app->isLingQuHuiYuanKa());
}

// The whole road: the card screen orders, the hub raises its flag, the payment client shows
// its sheet, the return comes back through the app's scheme, and "确定" confirms the purchase.
TEST_F(PaymentHub, BuyingACardGoesThroughThePaymentClientAndIsConfirmed)
{
    const auto keys = makeKeys("merchant");
    plat::UserDefaults::standardUserDefaults().setObject(keys.privatePem, "payment/privateKey");
    plat::UserDefaults::standardUserDefaults().setObject(keys.publicPem, "payment/publicKey");

    plat::JsonValue profile;
    Requests requests;
    LQHttpClient::ShareLQHttpClient().loginWithUserName(
        "13800000000", "123456",
        RequestCompletionBlock::acting(requests, [&](const plat::JsonValue &reply) { profile = reply; }, {}));
    ASSERT_TRUE(waitUntil([&] { return !profile.isAbsent(); }));
    UserInfo::SharedUserfo().setUserId(profile["id"].text());
    UserInfo::SharedUserfo().setHasLogin("1");

    auto card = std::make_shared<MemberCardDetailViewController>();
    card->setClientId("3"); // a card of 20 yuan, not yet in the bag
    card->setClientTitle("芙蓉街小吃坊打折卡");
    auto nav = std::static_pointer_cast<plat::NavigationController>(app->mainVC()->selectedViewController());
    nav->pushViewController(card, true);
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(card->title(), "会员卡详情");

    ASSERT_TRUE(waitUntil([&] { return card->getCardButton() != nullptr; }));
    card->getTheCard();
    std::shared_ptr<plat::View> pay;
    ASSERT_TRUE(waitUntil([&] { return (pay = findButton(app->window(), "确认支付")) != nullptr; }));
    EXPECT_TRUE(app->isLingQuHuiYuanKa());
    finishAnimations();
    ASSERT_TRUE(tap(pay));

    ASSERT_TRUE(waitUntil([&] { return currentAlert() && currentAlert()->message() == "支付成功"; }));
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_EQ(posted, QStringList{"LingquhuiyuankaSuccess"});
    ASSERT_TRUE(waitUntil([&] { return server->server().requestsFor("receiveCard").size() == 2; }));
    const auto orders = server->server().requestsFor("receiveCard");
    EXPECT_EQ(orders[0].value("state"), "0");
    EXPECT_EQ(orders[1].value("state"), "1");
    EXPECT_EQ(orders[1].value("tid"), "3");
    EXPECT_EQ(objects, QStringList{orders[1].value("ordernum")});
    EXPECT_FALSE(orders[1].value("ordernum").isEmpty());
    EXPECT_TRUE(card->orderId().isEmpty()); // confirmed once, then forgotten
    EXPECT_FALSE(app->isLingQuHuiYuanKa());
}

} // namespace
