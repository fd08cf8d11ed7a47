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

struct MoneyAction {
    // The way to its button: a paying case's name (tests/app/TapTesting.h), or an opening of its own.
    const char *name;
    std::function<std::pair<std::shared_ptr<plat::View>, std::shared_ptr<plat::View>>(PayingTaps &)> open;
    // The request that moves the money or points: its action, and the parameter that tells it
    // from the same action's reads (the item's detail).
    QString act, key = {}, value = {};
    bool pays = true; // the payment sheet comes between the tap and the request
    // A confirmation the button opens, whose "确定" sends.
    bool confirms = false;
    // What the server holds once the action is done (against the value `before` noted first).
    std::function<QString(PayingTaps &)> before;
    std::function<bool(PayingTaps &)> done;
    // Whether the screen shows what the server holds, done or not.
    std::function<bool(PayingTaps &, const std::shared_ptr<plat::ViewController> &, bool done)> showsServer = {};
    // The line the screen says once its read found the action done (an order's success).
    QString doneLine = {};
};

QString bagBalance(PayingTaps &t)
{
    QString code;
    t.bagIdOf("22", &code);
    return t.client.act("pCardDetail", {{"code", code}, {"state", "1"}}).value("card").toObject().value("balance").toString();
}

QString score(PayingTaps &t) { return stored(t, "SELECT score FROM users WHERE id = ?", {t.userId}).toString(); }

int paidOrders(PayingTaps &t, const QString &kind)
{
    return storedCount(t, "SELECT COUNT(*) FROM orders WHERE uid = ? AND kind = ? AND paid = 1", {t.userId, kind});
}

bool balanceChanged(PayingTaps &t) { return bagBalance(t) != t.subject; }

bool cardShowsServerBalance(PayingTaps &t, const std::shared_ptr<plat::ViewController> &screen, bool)
{
    auto card = std::dynamic_pointer_cast<MyCardDetailViewController>(screen);
    return card && card->dic()["dialog"].text().contains(bagBalance(t));
}

const std::vector<MoneyAction> &moneyActions()
{
    static const std::vector<MoneyAction> actions = {
        {"我要付款 确定", {}, "useCard", "", "", false, false, bagBalance, balanceChanged, cardShowsServerBalance},
        {"我要充值 确定", {}, "recharge", "", "", true, false, bagBalance, balanceChanged, cardShowsServerBalance, "充值成功"},
        {"购买会员卡", {}, "receiveCard", "", "", true, false, {},
         [](PayingTaps &t) { return storedCount(t, "SELECT COUNT(*) FROM bag WHERE uid = ? AND card = '3'", {t.userId}) == 1; },
         {}, "领取成功"},
        {"交定金", {}, "actOrder", "", "", true, false, {}, [](PayingTaps &t) { return paidOrders(t, "activity") == 1; },
         {}, "订金账单生成成功！"},
        {"支付 立即购买", {}, "otherOrder", "", "", true, false, {}, [](PayingTaps &t) { return paidOrders(t, "meal") == 1; },
         {}, "订餐成功"},
        {"在线订座 提交", {}, "otherOrder", "", "", true, false, {}, [](PayingTaps &t) { return paidOrders(t, "table") == 1; },
         {}, "订座成功"},
        {"兑换 确定", openRedeem, "integralOrder", "state", "0", false, true, score,
         [](PayingTaps &t) { return score(t).toInt() < t.subject.toInt(); },
         [](PayingTaps &, const std::shared_ptr<plat::ViewController> &screen, bool done) {
             auto item = std::dynamic_pointer_cast<DuiHuanViewController>(screen);
             return item && (item->button()->currentTitle() == "已兑换") == done;
         }},
        {"签到", openSignIn, "daysign", "", "", false, false, {}, signedInToday,
         [](PayingTaps &, const std::shared_ptr<plat::ViewController> &screen, bool done) {
             auto sign = std::dynamic_pointer_cast<TodaySignViewController>(screen);
             auto calendar = sign ? sign->jLeadPlanView() : nullptr;
             return calendar && calendar->ay().contains(QDate::currentDate().day()) == done;
         }},
    };
    return actions;
}

// The screen on a tab's stack whose view is `view`.
std::shared_ptr<plat::ViewController> screenOf(PayingTaps &t, const std::shared_ptr<plat::View> &view)
{
    for (int tab = 0; tab < 4; ++tab)
        for (const auto &screen : t.tabNav(tab)->viewControllers())
            if (screen->isViewLoaded() && screen->view() == view)
                return screen;
    return nullptr;
}

class UnknownOutcomes : public PayingTaps, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(UnknownOutcomes, TheScreenShowsWhatTheServerHoldsAndSaysFailedOnlyWhenNothingWasDone)
{
    const MoneyAction &a = moneyActions().at(std::size_t(std::get<0>(GetParam())));
    const auto noAnswer = NoAnswer(std::get<1>(GetParam()));
    SCOPED_TRACE(QString("%1, %2").arg(a.name, noAnswerName(noAnswer)).toStdString());
    std::shared_ptr<plat::View> button, outcomeView;
    if (a.open) {
        std::tie(button, outcomeView) = a.open(*this);
    } else {
        const auto &cases = payingCases();
        const auto c = std::find_if(cases.begin(), cases.end(), [&](const Case &c) { return QLatin1String(c.name) == QLatin1String(a.name); });
        ASSERT_NE(c, cases.end());
        std::tie(button, outcomeView) = openButton(*this, *c);
    }
    ASSERT_TRUE(button && outcomeView);
    const auto screen = screenOf(*this, outcomeView);
    ASSERT_TRUE(screen);
    if (a.before)
        subject = a.before(*this);
    if (a.confirms) { // its "确定" sends
        ASSERT_TRUE(tap(button));
        finishAnimations();
        auto item = std::dynamic_pointer_cast<DuiHuanViewController>(screen);
        button = item ? findButton(item->inputBackgroundView(), "确定") : nullptr;
        ASSERT_TRUE(button);
    }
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
    const qsizetype toastsBefore = toastsShown(outcomeView).size();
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
        taps(button, 2, 100);
        ASSERT_TRUE(waitUntil([&] { return sheetShown(); }));
        arrange(); // the order is made; its confirm meets the fault
        ASSERT_TRUE(pay());
    } else {
        arrange();
        taps(button, 2, 100);
    }
    ASSERT_TRUE(waitUntil([&] { return toastsShown(outcomeView).size() > toastsBefore; }));
    ASSERT_TRUE(waitForQuiet()); // the read of the state, and room for a late line
    finishAnimations();
    const bool done = noAnswer != NoAnswer::RefusedBeforeSending;
    const QStringList said = toastsShown(outcomeView).mid(toastsBefore);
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
        EXPECT_TRUE(waitUntil([&] { return a.showsServer(*this, screen, done); })) << "the screen shows the server's state";
    }
    EXPECT_FALSE(overlayShown(outcomeView));
    std::printf("[unknown] %s | %s | %zu request(s) | server %s | said: %s\n", a.name, noAnswerName(noAnswer),
                std::size_t(moving() - before), done ? "did it" : "did nothing", qPrintable(said.join(", ")));
    endToasts(outcomeView);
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
