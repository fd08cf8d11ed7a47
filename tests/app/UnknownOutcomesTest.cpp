// Every action that moves money or points, its request gone out and no answer come: the server
// did it and answered past the stall bound, or did it and dropped the connection; or the request
// never reached it (its port refused the connection). One request per intent; the screen says
// the outcome is not known, reads the state again and ends showing what the server holds; it
// says the tap failed only when nothing was done.
#include "cards/TodaySignViewController.h"
#include "tests/app/TapTesting.h"

#include <QDate>
#include <QHostAddress>
#include <QTcpServer>

#include <cstdio>

namespace {

using namespace tap_testing;

enum class NoAnswer { AnsweredPastTheStallBound, DroppedOnceDone, RefusedBeforeSending };

const char *noAnswerName(NoAnswer n)
{
    switch (n) {
    case NoAnswer::AnsweredPastTheStallBound:
        return "done, answered past the stall bound";
    case NoAnswer::DroppedOnceDone:
        return "done, then the connection dropped";
    case NoAnswer::RefusedBeforeSending:
        return "refused before anything was sent";
    }
    return "";
}

struct Opened {
    std::shared_ptr<plat::View> button, outcomeView;
    std::shared_ptr<plat::ViewController> screen;
};

struct MoneyAction {
    const char *name;
    // The request that moves the money or points: its action, and the parameter that tells it
    // from the same action's other requests (an order's confirm, a redeeming).
    QString act, key, value;
    std::function<Opened(PayingTaps &)> open;
    bool pays; // the payment sheet comes between the tap and the request
    // What the server holds once the action is done; whether the screen shows what the server
    // holds, done or not.
    std::function<bool(PayingTaps &)> done;
    std::function<bool(PayingTaps &, const Opened &, bool done)> showsServer;
    // The line the screen says once its read found the action done (an order's success).
    QString doneLine = {};
};

QString bagBalance(PayingTaps &t)
{
    QString code;
    t.bagIdOf("22", &code);
    return t.client.act("pCardDetail", {{"code", code}, {"state", "1"}}).value("card").toObject().value("balance").toString();
}

int score(PayingTaps &t) { return storedCount(t, "SELECT score FROM users WHERE id = ?", {t.userId}); }

int paidOrders(PayingTaps &t, const QString &kind)
{
    return storedCount(t, "SELECT COUNT(*) FROM orders WHERE uid = ? AND kind = ? AND paid = 1", {t.userId, kind});
}

Opened myCardPanel(PayingTaps &t, int way)
{
    auto s = t.openMyCard("22");
    t.subject = bagBalance(t);
    return {t.panelConfirm(s, way, "1"), s->view(), s};
}

bool cardShowsServerBalance(PayingTaps &t, const Opened &o, bool)
{
    auto s = std::static_pointer_cast<MyCardDetailViewController>(o.screen);
    return s->dic()["dialog"].text().contains(bagBalance(t));
}

const std::vector<MoneyAction> &moneyActions()
{
    static const std::vector<MoneyAction> actions = {
        {"我要付款", "useCard", "", "", [](PayingTaps &t) { return myCardPanel(t, 0); }, false,
         [](PayingTaps &t) { return bagBalance(t) != t.subject; }, cardShowsServerBalance},
        {"我要充值", "recharge", "", "", [](PayingTaps &t) { return myCardPanel(t, 1); }, true,
         [](PayingTaps &t) { return bagBalance(t) != t.subject; }, cardShowsServerBalance, "充值成功"},
        {"购买会员卡", "receiveCard", "state", "1",
         [](PayingTaps &t) {
             auto s = t.push(cardScreen("3"));
             EXPECT_TRUE(waitUntil([&] { return s->getCardButton() && !overlayShown(s->view()); }));
             finishAnimations();
             return Opened{s->getCardButton(), s->view(), s};
         },
         true, [](PayingTaps &t) { return storedCount(t, "SELECT COUNT(*) FROM bag WHERE uid = ? AND card = '3'", {t.userId}) == 1; },
         {}, "领取成功"},
        {"交定金", "actOrder", "state", "1",
         [](PayingTaps &t) {
             auto s = actScreen(t, "102");
             return Opened{findButton(s->bottomView(), "交定金"), s->view(), s};
         },
         true, [](PayingTaps &t) { return paidOrders(t, "activity") == 1; }, {}, "订金账单生成成功！"},
        {"支付 立即购买", "otherOrder", "state", "1",
         [](PayingTaps &t) {
             const QJsonObject made = t.client.act("otherOrder", {{"state", "0"}, {"status", "0"}, {"id", "R101"},
                                                                  {"uid", t.userId}, {"content", "300001@1,"}, {"money", "38"}});
             auto s = std::make_shared<OrderDannerViewController>();
             s->setOrderId(made.value("ordernum").toString());
             s->setSumPrice(made.value("money").toString());
             s->setDannerTitle("双人精品套餐");
             s->setClientId("R101");
             s->setContent("300001@1,");
             t.push(s);
             tap(s->selectCellArray().at(1)->selectImg());
             return Opened{s->buyButton(), s->view(), s};
         },
         true, [](PayingTaps &t) { return paidOrders(t, "meal") == 1; }, {}, "订餐成功"},
        {"在线订座 提交", "otherOrder", "state", "1",
         [](PayingTaps &t) {
             auto s = std::make_shared<OrderTableDetailViewController>();
             s->setClientId("R102");
             s->setTableTitle("明湖居酒楼");
             s->setMoney("12.35");
             t.push(s);
             s->didSelectRow(*s->picker(), 4, 0);
             s->theOrderTabelTimeToHouse("2014-8-5 18:30");
             s->selfXTextField()->setText("王");
             s->selfPhoneField()->setText("13912345678");
             return Opened{s->submitButton(), s->view(), s};
         },
         true, [](PayingTaps &t) { return paidOrders(t, "table") == 1; }, {}, "订座成功"},
        {"兑换 确定", "integralOrder", "state", "0",
         [](PayingTaps &t) {
             t.subject = QString::number(score(t));
             auto s = std::make_shared<DuiHuanViewController>();
             s->setCId("3");
             s->setSTitle("十元代金券");
             t.push(s);
             EXPECT_TRUE(waitUntil([&] { return s->dic().isObject() && !overlayShown(s->view()); }));
             finishAnimations();
             EXPECT_TRUE(tap(s->button()));
             finishAnimations();
             return Opened{findButton(s->inputBackgroundView(), "确定"), s->view(), s};
         },
         false, [](PayingTaps &t) { return score(t) < t.subject.toInt(); },
         [](PayingTaps &, const Opened &o, bool done) {
             return (std::static_pointer_cast<DuiHuanViewController>(o.screen)->button()->currentTitle() == "已兑换") == done;
         }},
        {"签到", "daysign", "", "",
         [](PayingTaps &t) {
             auto s = t.push(std::make_shared<TodaySignViewController>());
             EXPECT_TRUE(waitUntil([&] { return s->jLeadPlanView() && !overlayShown(s->view()); }));
             finishAnimations();
             auto buttons = findAll<plat::Button>(s->mainScrollView());
             return Opened{buttons.empty() ? nullptr : buttons.front(), s->view(), s};
         },
         false, signedInToday,
         [](PayingTaps &, const Opened &o, bool done) {
             auto calendar = std::static_pointer_cast<TodaySignViewController>(o.screen)->jLeadPlanView();
             return calendar && calendar->ay().contains(QDate::currentDate().day()) == done;
         }},
    };
    return actions;
}

class UnknownOutcomes : public PayingTaps, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(UnknownOutcomes, TheScreenShowsWhatTheServerHoldsAndSaysFailedOnlyWhenNothingWasDone)
{
    const MoneyAction &a = moneyActions().at(std::size_t(std::get<0>(GetParam())));
    const auto noAnswer = NoAnswer(std::get<1>(GetParam()));
    SCOPED_TRACE(QString("%1, %2").arg(a.name, noAnswerName(noAnswer)).toStdString());
    Opened o = a.open(*this);
    ASSERT_TRUE(o.button && o.outcomeView);
    LQHttpClient &lq = LQHttpClient::ShareLQHttpClient();
    const double stall = lq.http().stallInterval();
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    const auto moving = [&] { return a.key.isEmpty() ? count(a.act) : count(a.act, a.key, a.value); };
    std::size_t before = 0;
    const qsizetype toastsBefore = toastsShown(o.outcomeView).size();
    // The fault meets the one request that moves (an order's confirm, once it is made); the
    // screen's reads that follow are answered.
    const auto arrange = [&] {
        before = moving();
        sample::Reply fault;
        switch (noAnswer) {
        case NoAnswer::AnsweredPastTheStallBound:
            lq.http().setStallInterval(0.5);
            fault = sample::Reply::slow(2500);
            fault.once = true;
            server->script(a.act, fault);
            break;
        case NoAnswer::DroppedOnceDone:
            fault = sample::Reply::doneThenDropped();
            fault.once = true;
            server->script(a.act, fault);
            break;
        case NoAnswer::RefusedBeforeSending:
            lq.setServerRoot(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort));
            break;
        }
    };
    if (a.pays) {
        taps(o.button, 2, 100);
        ASSERT_TRUE(waitUntil([&] { return sheetShown(); }));
        arrange(); // the order is made; its confirm meets the fault
        ASSERT_TRUE(pay());
    } else {
        arrange();
        taps(o.button, 2, 100);
    }
    ASSERT_TRUE(waitUntil([&] { return toastsShown(o.outcomeView).size() > toastsBefore; }));
    ASSERT_TRUE(waitForQuiet()); // the read of the state, and room for a late line
    finishAnimations();
    const bool done = noAnswer != NoAnswer::RefusedBeforeSending;
    const QStringList said = toastsShown(o.outcomeView).mid(toastsBefore);
    lq.setServerRoot(server.baseUrl());
    lq.http().setStallInterval(stall);
    server->clearScripts();

    EXPECT_EQ(moving() - before, done ? 1u : 0u) << "one request for the intent (none reached the server when refused)";
    EXPECT_EQ(a.done(*this), done) << "what the server holds";
    if (done) {
        QStringList lines{requestUnknownText()};
        if (!a.doneLine.isEmpty())
            lines << a.doneLine;
        EXPECT_EQ(said, lines);
    } else {
        EXPECT_EQ(said, QStringList{requestFailedText()});
    }
    if (a.showsServer) {
        EXPECT_TRUE(waitUntil([&] { return a.showsServer(*this, o, done); })) << "the screen shows the server's state";
    }
    EXPECT_FALSE(overlayShown(o.outcomeView));
    std::printf("[unknown] %s | %s | %zu request(s) | server %s | said: %s\n", a.name, noAnswerName(noAnswer),
                std::size_t(moving() - before), done ? "did it" : "did nothing", qPrintable(said.join(", ")));
    endToasts(o.outcomeView);
}

INSTANTIATE_TEST_SUITE_P(EveryMoneyAction, UnknownOutcomes,
                         ::testing::Combine(::testing::Range(0, int(moneyActions().size())), ::testing::Range(0, 3)));

} // namespace

namespace {

// A top-up whose confirm got no answer and whose look among the paid orders failed too: the next
// tap looks again before anything else, and confirms only an order that is not there.
TEST_F(PayingTaps, AnUnknownConfirmIsLookedForAgainBeforeItIsConfirmedAgain)
{
    for (const bool serverDidIt : {true, false}) {
        SCOPED_TRACE(serverDidIt ? "the confirm was done" : "the confirm was not done");
        auto s = openMyCard("22");
        const QString balanceBefore = bagBalance(*this);
        taps(panelConfirm(s, 1, "1"), 1, 0);
        ASSERT_TRUE(waitUntil([&] { return sheetShown(); }));
        sample::Reply confirm = serverDidIt ? sample::Reply::doneThenDropped() : sample::Reply::drop();
        confirm.once = true;
        server->script("recharge", confirm);
        sample::Reply look = sample::Reply::raw("busy", "text/plain", 500); // a read would be sent again on a drop
        look.once = true;
        server->script("orderlist", look);
        const std::size_t confirms = count("recharge");
        const qsizetype toastsBefore = toastsShown(s->view()).size();
        ASSERT_TRUE(pay());
        ASSERT_TRUE(waitUntil([&] { return !toastsShown(s->view()).mid(toastsBefore).isEmpty(); }));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(toastsShown(s->view()).mid(toastsBefore), QStringList{requestUnknownText()});
        EXPECT_EQ(s->order().step(), PaidOrder::Step::Unknown);
        endToasts(s->view());

        const qsizetype toastsAgain = toastsShown(s->view()).size();
        taps(panelConfirm(s, 1, "1"), 1, 0);
        ASSERT_TRUE(waitUntil([&] { return !toastsShown(s->view()).mid(toastsAgain).isEmpty(); }));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(toastsShown(s->view()).mid(toastsAgain), QStringList{"充值成功"});
        EXPECT_FALSE(sheetShown()) << "the paid order is not paid again";
        EXPECT_EQ(count("recharge") - confirms, serverDidIt ? 1u : 2u) << "confirmed again only when not done";
        EXPECT_EQ(bagBalance(*this), QString::number(balanceBefore.toDouble() + 1, 'f', 2));
        endToasts(s->view());
        tabNav(2)->popViewControllerAnimated(false);
        finishAnimations();
    }
}

} // namespace
