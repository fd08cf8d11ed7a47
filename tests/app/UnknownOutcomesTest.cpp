// Every action that moves money or points, its request gone out and no answer come: the server
// did it and answered past the stall bound, did it and dropped the connection, did it and a
// gateway in front of it answered 502, or dropped it before doing it; or the request never reached
// it (its port refused the connection: a paid order's confirm is then kept and sent once the server
// answers); or no send of it was ever answered until the server healed, and then the user tapped
// again, or had left the screen before and opened it again, or started the app again (also with
// the server having let the key go meanwhile); or the app was closed at a paid order's 支付成功
// alert. The intent is done once, whatever the number of sends (all of one key); the app says its
// usual words once, naming what it settles, or says the tap failed only when nothing was done, or
// that the outcome cannot be told, and ends showing what the server holds.
#include "cards/TodaySignViewController.h"
#include "net/Intents.h"
#include "platform/core/AppFolders.h"
#include "platform/view/Window.h"
#include "ui/IntentSettler.h"
#include "tests/app/TapTesting.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QHostAddress>
#include <QTcpServer>

#include <cstdio>

namespace {

using namespace tap_testing;

enum class NoAnswer {
    AnsweredPastTheStallBound,
    DroppedOnceDone,
    DroppedBeforeDone,
    RefusedBeforeSending,
    NeverAnsweredThenTappedAgain,
    NeverAnsweredThenLeftAndOpenedAgain,
    NeverAnsweredThenStartedAgain,
    GatewayErrorOnceDone,
    ClosedAtThePaidAlert,
    KeyLetGoThenStartedAgain,
};
constexpr int kNoAnswers = 10;

const char *noAnswerName(NoAnswer n)
{
    switch (n) {
    case NoAnswer::AnsweredPastTheStallBound:
        return "done, answered past the stall bound";
    case NoAnswer::DroppedOnceDone:
        return "done, then the connection dropped";
    case NoAnswer::DroppedBeforeDone:
        return "dropped before it was done";
    case NoAnswer::RefusedBeforeSending:
        return "refused before anything was sent";
    case NoAnswer::NeverAnsweredThenTappedAgain:
        return "done, no send answered, tapped again once healed";
    case NoAnswer::NeverAnsweredThenLeftAndOpenedAgain:
        return "done, no send answered, the screen left at once, opened again once healed";
    case NoAnswer::NeverAnsweredThenStartedAgain:
        return "done, no send answered, the app started again once healed";
    case NoAnswer::GatewayErrorOnceDone:
        return "done, then a gateway answered 502";
    case NoAnswer::ClosedAtThePaidAlert:
        return "paid, the app closed at the paid alert";
    case NoAnswer::KeyLetGoThenStartedAgain:
        return "done, no send answered, the key let go by the server, the app started again";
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
    // The lines the screen says when the action is done (none for the sign-in, which shows its stamp).
    QStringList doneLines = {};
    // The change a done intent makes to `before` (an amount), when there is one.
    double moves = 0;
    // What its lines name it by (none for the sign-in), and the line said when a kept intent of it
    // is found done: its name, its done text and its amount.
    QString title = {}, settledLine = {};
};

// The lines the app says of an intent, as they read.
const QString kPendingLine = QStringLiteral("结果暂未确认，稍后将自动查询");
const QString kFailedLine = QStringLiteral("网络不给力，请稍后再试");
const QString kCannotTellLine = QStringLiteral("上次操作的结果无法确认，请以记录为准");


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
        {"我要付款 确定", {}, "useCard", "", "", false, false, bagBalance, balanceChanged, cardShowsServerBalance, {"支付成功"}, -10,
         "台东步行街火锅储值卡", "台东步行街火锅储值卡 支付成功 ¥10.00"},
        {"我要充值 确定", {}, "recharge", "", "", true, false, bagBalance, balanceChanged, cardShowsServerBalance, {"充值成功"}, 10,
         "台东步行街火锅储值卡", "台东步行街火锅储值卡 充值成功 ¥10.00"},
        {"购买会员卡", {}, "receiveCard", "", "", true, false, {},
         [](PayingTaps &t) { return storedCount(t, "SELECT COUNT(*) FROM bag WHERE uid = ? AND card = '3'", {t.userId}) == 1; },
         {}, {"领取成功"}, 0, "芙蓉街小吃坊打折卡", "芙蓉街小吃坊打折卡 领取成功 ¥20.00"},
        {"交定金", {}, "actOrder", "", "", true, false, {}, [](PayingTaps &t) { return paidOrders(t, "activity") == 1; },
         {}, {"订金账单生成成功！"}, 0, "趵突泉美发沙龙周末狂欢", "趵突泉美发沙龙周末狂欢 订金账单生成成功！ ¥50.50"},
        {"支付 立即购买", {}, "otherOrder", "", "", true, false, {}, [](PayingTaps &t) { return paidOrders(t, "meal") == 1; },
         {}, {"订餐成功"}, 0, "双人精品套餐", "双人精品套餐 订餐成功 ¥38.00"},
        {"在线订座 提交", {}, "otherOrder", "", "", true, false, {}, [](PayingTaps &t) { return paidOrders(t, "table") == 1; },
         {}, {"订座成功"}, 0, "明湖居酒楼", "明湖居酒楼 订座成功 ¥12.35"},
        {"兑换 确定", openRedeem, "integralOrder", "state", "0", false, true, score,
         [](PayingTaps &t) { return score(t).toInt() < t.subject.toInt(); },
         [](PayingTaps &, const std::shared_ptr<plat::ViewController> &screen, bool done) {
             auto item = std::dynamic_pointer_cast<DuiHuanViewController>(screen);
             return item && (item->button()->currentTitle() == "已兑换") == done;
         },
         {"兑换成功"}, 0, "十元代金券", "十元代金券 兑换成功"},
        {"签到", openSignIn, "daysign", "", "", false, false, {}, signedInToday,
         [](PayingTaps &, const std::shared_ptr<plat::ViewController> &screen, bool done) {
             auto sign = std::dynamic_pointer_cast<TodaySignViewController>(screen);
             auto calendar = sign ? sign->jLeadPlanView() : nullptr;
             return calendar && calendar->ay().contains(QDate::currentDate().day()) == done;
         },
         {}, 0, "", "签到成功"},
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

// The pending line, alone, naming what the action moves ("<title> ¥<amount> ") when it moves money.
// A line after what it names: the title, and the amount its settled line gives, when it gives one.
QString namedAs(const MoneyAction &a, const QString &line)
{
    const qsizetype yuan = a.settledLine.lastIndexOf(u'¥');
    const QString name = (a.title + ' ' + (yuan < 0 ? QString() : a.settledLine.mid(yuan))).trimmed();
    return name.isEmpty() ? line : name + ' ' + line;
}

class UnknownOutcomes : public PayingTaps, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(UnknownOutcomes, TheIntentIsDoneOnceAndSaidInItsUsualWords)
{
    const MoneyAction &a = moneyActions().at(std::size_t(std::get<0>(GetParam())));
    const auto noAnswer = NoAnswer(std::get<1>(GetParam()));
    SCOPED_TRACE(QString("%1, %2").arg(a.name, noAnswerName(noAnswer)).toStdString());
    if (a.confirms && noAnswer == NoAnswer::NeverAnsweredThenTappedAgain)
        GTEST_SKIP() << "the item's read is the same action as its redeeming, and meets the same fault";
    const bool closedAtAlert = noAnswer == NoAnswer::ClosedAtThePaidAlert;
    if (closedAtAlert && !a.pays)
        GTEST_SKIP() << "nothing is paid on a payment sheet";
    const bool left = noAnswer == NoAnswer::NeverAnsweredThenLeftAndOpenedAgain;
    const bool letGo = noAnswer == NoAnswer::KeyLetGoThenStartedAgain;
    const bool restarted = noAnswer == NoAnswer::NeverAnsweredThenStartedAgain || letGo || closedAtAlert;
    // Its screen opened: the button and the view its lines go to.
    const auto openScreen = [&]() -> std::pair<std::shared_ptr<plat::View>, std::shared_ptr<plat::View>> {
        if (a.open)
            return a.open(*this);
        const auto &cases = payingCases();
        const auto c = std::find_if(cases.begin(), cases.end(), [&](const Case &c) { return QLatin1String(c.name) == QLatin1String(a.name); });
        return c == cases.end() ? std::pair<std::shared_ptr<plat::View>, std::shared_ptr<plat::View>>{} : openButton(*this, *c);
    };
    auto [button, outcomeView] = openScreen();
    ASSERT_TRUE(button && outcomeView);
    auto screen = screenOf(*this, outcomeView);
    ASSERT_TRUE(screen);
    if (a.before)
        subject = a.before(*this);
    const auto confirmation = [&]() -> std::shared_ptr<plat::View> { // its "确定" sends
        if (!tap(button))
            return nullptr;
        finishAnimations();
        auto item = std::dynamic_pointer_cast<DuiHuanViewController>(screen);
        return item ? findButton(item->inputBackgroundView(), "确定") : nullptr;
    };
    std::shared_ptr<plat::View> opening = button;
    if (a.confirms) {
        button = confirmation();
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
    std::size_t firstMoving = 0;
    const auto arrange = [&] {
        before = moving();
        firstMoving = server->requestsFor(a.act).size();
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
        case NoAnswer::DroppedBeforeDone:
            fault = sample::Reply::drop();
            fault.once = true;
            server->script(a.act, fault);
            break;
        case NoAnswer::GatewayErrorOnceDone:
            fault = sample::Reply::doneThenGatewayError(502);
            fault.once = true;
            server->script(a.act, fault);
            break;
        case NoAnswer::NeverAnsweredThenTappedAgain:
        case NoAnswer::NeverAnsweredThenLeftAndOpenedAgain:
        case NoAnswer::NeverAnsweredThenStartedAgain:
        case NoAnswer::KeyLetGoThenStartedAgain:
            server->script(a.act, sample::Reply::doneThenDropped());
            break;
        case NoAnswer::ClosedAtThePaidAlert:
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
        if (closedAtAlert) {
            // Paid, the alert up, and the app closed before its 确定: the confirm is on disk, and
            // whatever runs the settler meanwhile (a read answered, its timer) leaves it to 确定.
            ASSERT_TRUE(answerSheet(true));
            IntentSettler::settleNow();
            ASSERT_TRUE(waitForQuiet());
            EXPECT_EQ(moving() - before, 0u) << "nothing is sent while the paid alert is up";
            PendingIntents::reload();
            const auto kept = PendingIntents::ofAccount(userId);
            ASSERT_EQ(kept.size(), 1u) << "a paid order is on disk from the moment it is paid";
            EXPECT_EQ(kept.front().title, a.title);
        } else {
            ASSERT_TRUE(pay());
        }
    } else {
        arrange();
        taps(button, 2, 100);
    }
    qsizetype saidFrom = toastsBefore;
    const auto window = plat::Window::keyWindow();
    const qsizetype windowToasts = toastsShown(window).size();
    if (left) {
        // The user leaves as soon as the intent's first send has reached the server.
        ASSERT_TRUE(waitUntil([&] { return moving() > before; }));
        for (int tab = 0; tab < 4; ++tab) {
            const auto stack = tabNav(tab)->viewControllers();
            if (std::find(stack.begin(), stack.end(), screen) != stack.end())
                tabNav(tab)->popToRootViewControllerAnimated(false);
        }
        // The app holds a screen no longer once it is left, and neither does the test.
        const std::weak_ptr<plat::ViewController> leftScreen = screen;
        screen.reset();
        button.reset();
        opening.reset();
        outcomeView.reset();
        ASSERT_TRUE(waitUntil([&] { return leftScreen.expired(); })) << "a screen left is let go";
    }
    const auto ended = [&] {
        return (left || waitUntil([&] { return !overlayShown(outcomeView); })) && waitForQuiet();
    };
    ASSERT_TRUE(ended()); // every send of the intent, the reads of the state, and room for a late line
    finishAnimations();
    const auto keys = [&] {
        QSet<QString> seen;
        const auto sent = server->requestsFor(a.act);
        for (std::size_t i = firstMoving; i < sent.size(); ++i)
            if (a.key.isEmpty() || sent[i].value(a.key) == a.value)
                seen.insert(sent[i].value("intent"));
        return seen;
    };
    if (left || restarted) {
        EXPECT_EQ(a.done(*this), !closedAtAlert) << "the server did it on the first send";
        ASSERT_EQ(PendingIntents::ofAccount(userId).size(), 1u) << "kept until the server answers";
        const PendingIntent kept = PendingIntents::ofAccount(userId).front();
        if (!closedAtAlert) {
            EXPECT_EQ(keys(), QSet<QString>{kept.key}) << "every send of the intent carries the kept key";
        }
        // Named by what it acts on and what it moves.
        if (a.moves != 0 || a.pays) {
            EXPECT_EQ(kept.title, a.title);
            EXPECT_FALSE(kept.amount.isEmpty());
        }
        // While the server heals the app's own tries settle nothing: the start, or the screen
        // opened again, does.
        auto held = IntentSettler::hold();
        const std::size_t healedAt = server->requestsFor(a.act).size();
        server->clearScripts();
        if (letGo) {
            // The server lets the key go (its bound of keys), noting that it did.
            sample::SqliteDb db;
            ASSERT_TRUE(db.open(server.dataDir() + "/state.sqlite"));
            const QVariant bucket = db.scalar("SELECT bucket FROM intents WHERE key = ?", {kept.key});
            ASSERT_TRUE(bucket.isValid()) << "kept by the server with its account";
            ASSERT_TRUE(db.exec("INSERT INTO intent_gone (bucket, upto) SELECT bucket, created FROM intents WHERE key = ? "
                                "ON CONFLICT (bucket) DO UPDATE SET upto = excluded.upto",
                                {kept.key}));
            ASSERT_TRUE(db.exec("DELETE FROM intents WHERE key = ?", {kept.key}));
        }
        if (outcomeView)
            endToasts(outcomeView);
        endToasts(window);
        // Healed: the reads of the screen opened again, or of the app's start, settle it, and the
        // top screen says it once.
        std::shared_ptr<plat::View> againView;
        if (restarted) {
            held.reset();
            relaunch();
        }
        const auto shownOn = plat::Window::keyWindow();
        const qsizetype from = restarted ? 0 : toastsShown(shownOn).size();
        held.reset();
        if (left) {
            againView = openScreen().second;
            // A screen that reads nothing as it opens (an order's form): the next read settles it.
            ASSERT_TRUE(waitForQuiet());
            if (!PendingIntents::ofAccount(userId).empty())
                app->mainVC()->setSelectedIndex(2);
        }
        ASSERT_TRUE(waitUntil([&] { return PendingIntents::ofAccount(userId).empty(); }) && waitForQuiet())
            << "nothing left pending once the server answers";
        const QStringList lines = toastsShown(shownOn).mid(from);
        // Its title, its action's done text and its amount; or, the key let go, that the outcome
        // cannot be told, except of a paid order's confirm, which the server answers by its order.
        EXPECT_EQ(lines, QStringList{letGo && !a.pays ? namedAs(a, kCannotTellLine) : a.settledLine});
        // Opened anew, a points item shows the item, which may be redeemed again: nothing to see.
        const bool showsServer = a.showsServer && !a.confirms;
        if (restarted && showsServer)
            againView = openScreen().second;
        if (showsServer) {
            ASSERT_TRUE(againView);
            const auto again = screenOf(*this, againView);
            EXPECT_TRUE(waitUntil([&] { return a.showsServer(*this, again, true); })) << "the screen shows the server's state";
        }
        EXPECT_TRUE(a.done(*this)) << "what the server holds, told or not";
        if (a.moves != 0) {
            EXPECT_DOUBLE_EQ(a.before(*this).toDouble() - subject.toDouble(), a.moves) << "done once";
        }
        // Settled with the same key (an order made anew by the test carries none): a paid order's
        // confirm sent again as it went (or would have gone), anything else asked of its key.
        const auto sent = server->requestsFor(a.act);
        std::size_t settles = 0;
        for (std::size_t i = healedAt; i < sent.size(); ++i)
            if (!sent[i].value("intent").isEmpty()) {
                ++settles;
                EXPECT_EQ(sent[i].value("intent"), kept.key);
                if (!a.pays) {
                    EXPECT_EQ(sent[i].value("settle"), "1") << "asked of its key, never done anew";
                } else if (closedAtAlert) {
                    EXPECT_FALSE(sent[i].has("settle")) << "the paid order's confirm, never sent before";
                    EXPECT_FALSE(sent[i].value("ordernum").isEmpty());
                } else {
                    ASSERT_GT(sent.size(), firstMoving);
                    EXPECT_EQ(sent[i].query, sent[firstMoving].query) << "the paid order's confirm, as it went";
                }
            }
        EXPECT_EQ(settles, 1u);
        EXPECT_FALSE(sheetShown()) << "a paid order is not paid again";
        std::printf("[unknown] %s | %s | %zu request(s) | said once healed: %s\n", a.name, noAnswerName(noAnswer),
                    std::size_t(moving() - before), qPrintable(lines.join(", ")));
        lq.http().setStallInterval(stall);
        if (againView)
            endToasts(againView);
        return;
    }
    if (noAnswer == NoAnswer::NeverAnsweredThenTappedAgain) {
        EXPECT_EQ(toastsShown(outcomeView).mid(toastsBefore), QStringList{namedAs(a, kPendingLine)});
        EXPECT_TRUE(a.done(*this)) << "the server did it on the first send";
        server->clearScripts();
        endToasts(outcomeView);
        endToasts(plat::Window::keyWindow()); // the line that the intent is being confirmed
        const qsizetype toastsHealed = toastsShown(outcomeView).size();
        // The same button settles the intent before anything new (opened anew where its panel
        // closed with the payment).
        std::shared_ptr<plat::View> again = opening, againView = outcomeView;
        if (!again->window()) {
            std::tie(again, againView) = openScreen();
            ASSERT_TRUE(waitForQuiet());
        }
        if (PendingIntents::ofAccount(userId).empty()) {
            // Settled as the screen opened and its reads were answered: said on the top screen,
            // with the order's own amount.
            const QStringList lines = toastsShown(window).mid(windowToasts);
            EXPECT_EQ(lines.count(a.settledLine), 1) << qPrintable(lines.join(", "));
        } else {
            if (a.confirms && !(again = confirmation())) {
                // The item read again shows it redeemed: nothing to tap.
                EXPECT_TRUE(a.showsServer(*this, screen, true));
            } else {
                ASSERT_TRUE(again);
                const qsizetype toastsAgain = toastsShown(againView).size();
                taps(again, 1, 0);
                ASSERT_TRUE(waitUntil([&] { return !overlayShown(againView); }) && waitForQuiet());
                finishAnimations();
                EXPECT_FALSE(sheetShown()) << "a paid order is not paid again";
                const QStringList lines = toastsShown(againView).mid(toastsAgain);
                ASSERT_FALSE(lines.isEmpty() && !a.doneLines.isEmpty());
                if (!a.doneLines.isEmpty()) {
                    EXPECT_EQ(lines.first(), a.doneLines.first());
                }
                if (a.pays) {
                    // Said again with the order's own amount.
                    ASSERT_EQ(lines.size(), 2);
                    EXPECT_EQ(lines.last(), a.settledLine);
                } else {
                    EXPECT_EQ(lines, a.doneLines);
                }
                EXPECT_TRUE(PendingIntents::ofAccount(userId).empty()) << "nothing left pending once answered";
            }
        }
        endToasts(againView);
        saidFrom = toastsHealed;
    }
    if (noAnswer == NoAnswer::RefusedBeforeSending && a.pays) {
        // Paid, and its confirm could not go out: kept, said so, and sent once the server answers,
        // with nothing read or tapped meanwhile.
        EXPECT_EQ(toastsShown(outcomeView).mid(saidFrom), QStringList{namedAs(a, kPendingLine)});
        EXPECT_FALSE(a.done(*this));
        ASSERT_EQ(PendingIntents::ofAccount(userId).size(), 1u) << "a paid order's confirm is kept";
        const PendingIntent kept = PendingIntents::ofAccount(userId).front();
        endToasts(outcomeView);
        const qsizetype from = toastsShown(outcomeView).size();
        lq.setServerRoot(server.baseUrl());
        ASSERT_TRUE(waitUntil([&] { return PendingIntents::ofAccount(userId).empty(); }, 30000) && waitForQuiet())
            << "confirmed once the server answers";
        EXPECT_TRUE(a.done(*this)) << "what the server holds";
        if (a.moves != 0) {
            EXPECT_DOUBLE_EQ(a.before(*this).toDouble() - subject.toDouble(), a.moves) << "done once";
        }
        EXPECT_EQ(toastsShown(outcomeView).mid(from), QStringList{a.settledLine});
        EXPECT_EQ(keys(), QSet<QString>{kept.key}) << "every send of the confirm carries the kept key";
        EXPECT_FALSE(sheetShown()) << "a paid order is not paid again";
        lq.http().setStallInterval(stall);
        endToasts(outcomeView);
        return;
    }
    const bool done = noAnswer != NoAnswer::RefusedBeforeSending;
    const QStringList said = toastsShown(outcomeView).mid(saidFrom);
    lq.setServerRoot(server.baseUrl());
    lq.http().setStallInterval(stall);
    server->clearScripts();

    EXPECT_EQ(a.done(*this), done) << "what the server holds";
    if (a.moves != 0 && done) {
        EXPECT_DOUBLE_EQ(a.before(*this).toDouble() - subject.toDouble(), a.moves) << "done once";
    }
    if (done) {
        EXPECT_GE(moving() - before, 2u) << "asked again";
        EXPECT_EQ(keys().size(), 1u) << "every send of the intent carries one key";
        if (noAnswer != NoAnswer::NeverAnsweredThenTappedAgain) {
            EXPECT_EQ(said, a.doneLines);
        }
    } else {
        EXPECT_EQ(moving() - before, 0u) << "nothing reached the server";
        EXPECT_EQ(said, QStringList{kFailedLine});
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
                         ::testing::Combine(::testing::Range(0, int(moneyActions().size())), ::testing::Range(0, kNoAnswers)));

} // namespace


namespace {

using namespace tap_testing;

// The kept intents read back from a file someone else wrote: what the app sends is built from a
// kept action's data, for the app's own server, never from an address or a mode in the file; a row
// that is not such data is set aside with one line and blocks nothing.
class KeptFile : public PayingTaps {};

TEST_F(KeptFile, IsDataForTheAppsOwnServerAndABadRowBlocksNothing)
{
    QTcpServer elsewhere; // another host's port: nothing may reach it
    ASSERT_TRUE(elsewhere.listen(QHostAddress::LocalHost));
    const QString other = QStringLiteral("127.0.0.1:%1").arg(elsewhere.serverPort());
    QString code;
    const QString bag = bagIdOf("22", &code);
    ASSERT_FALSE(bag.isEmpty());
    const QString balance = client.act("pCardDetail", {{"code", code}, {"state", "1"}}).value("card").toObject().value("balance").toString();
    // An honest intent the server did, whose answer got lost: a favourite.
    const QString honest = newIntentKey();
    ASSERT_EQ(client.act("addCollect", {{"id", "3"}, {"uid", userId}, {"state", "0"}, {"intent", honest}}).value("status").toString(), "200");
    const auto row = [&](const QString &key, const QJsonObject &fields) {
        QJsonObject o = fields;
        o.insert("key", key);
        o.insert("account", userId);
        o.insert("made", double(QDateTime::currentMSecsSinceEpoch()));
        return o;
    };
    const QString oldAddress = QStringLiteral("http://%1/mobile.do?act=addCollect&id=5&uid=%2&state=1&intent=OLDROW1").arg(other, userId);
    const QJsonArray rows{
        // An earlier version's row, naming another host: its action and parameters, sent here.
        row("OLDROW1", {{"url", oldAddress}, {"mode", "settle"}, {"done", "充值成功"}}),
        // Addresses of other schemes and with a login: nothing but their query is data.
        row("OLDROW2", {{"url", "https://user:pw@" + other + "/mobile.do?act=addCollect&id=6&uid=" + userId + "&state=1&intent=OLDROW2"}}),
        row("OLDROW3", {{"url", QStringLiteral("file:///etc/passwd")}}),
        // A payment marked to be redone, with a line of its own: settled, never paid.
        row("REDOPAY1", {{"act", "useCard"}, {"params", QJsonArray{QJsonArray{"id", bag}, QJsonArray{"money", "7.00"}}},
                         {"mode", "redo"}, {"done", "充值成功"}, {"title", "会员卡"}, {"amount", "7.00"}}),
        // A value with a line break, an action that is not kept, a made-up one, a bad key, a bad name.
        row("CRLF1", {{"act", "addCollect"}, {"params", QJsonArray{QJsonArray{"id", "7\r\nX-Evil: 1"}, QJsonArray{"uid", userId}, QJsonArray{"state", "1"}}}}),
        row("LOGIN1", {{"act", "plogin"}, {"params", QJsonArray{QJsonArray{"username", "a"}}}}),
        row("MADEUP1", {{"act", "../../admin"}, {"params", QJsonArray{}}}),
        row("bad key/1", {{"act", "addCollect"}, {"params", QJsonArray{QJsonArray{"id", "8"}}}}),
        row("BADNAME1", {{"act", "addCollect"}, {"params", QJsonArray{QJsonArray{"intent", "x"}}}}),
        row(honest, {{"act", "addCollect"}, {"params", QJsonArray{QJsonArray{"id", "3"}, QJsonArray{"uid", userId}, QJsonArray{"state", "0"}}}}),
    };
    quit(); // the file is written while the app is closed
    QFile file(plat::AppFolders::documentPath(QStringLiteral("pending-intents.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(rows).toJson());
    file.close();

    const std::size_t useCards = server->requestsFor("useCard").size();
    const std::size_t collects = server->requestsFor("addCollect").size();
    relaunch();
    const auto window = plat::Window::keyWindow();
    ASSERT_TRUE(waitUntil([&] { return PendingIntents::ofAccount(userId).empty(); }, 30000) && waitForQuiet())
        << "every row settled or set aside";
    EXPECT_FALSE(elsewhere.hasPendingConnections()) << "nothing went to another host";
    // Every kept action went here, once, as a settle of its key (the old rows included).
    const auto collected = server->requestsFor("addCollect");
    QStringList settledKeys;
    for (std::size_t i = collects; i < collected.size(); ++i) {
        EXPECT_EQ(collected[i].value("settle"), "1");
        settledKeys << collected[i].value("intent");
    }
    QStringList expected{"CRLF1", "OLDROW1", "OLDROW2", honest};
    settledKeys.sort();
    expected.sort();
    EXPECT_EQ(settledKeys, expected);
    const auto paid = server->requestsFor("useCard");
    ASSERT_EQ(paid.size(), useCards + 1);
    EXPECT_EQ(paid.back().value("settle"), "1") << "a kept payment is settled, never redone";
    EXPECT_EQ(client.act("pCardDetail", {{"code", code}, {"state", "1"}}).value("card").toObject().value("balance").toString(), balance);
    const QStringList said = toastsShown(window);
    EXPECT_FALSE(said.contains("充值成功")) << "no line comes from the file";
    EXPECT_EQ(said.filter("无法读取").size(), 1) << qPrintable(said.join(", "));
    EXPECT_EQ(said.filter(QRegularExpression(QStringLiteral("^上次操作未完成，未扣款或积分$"))).size(), 1) << qPrintable(said.join(", "));
    EXPECT_EQ(said.filter("操作成功").size(), 1) << "the honest row settled: " << qPrintable(said.join(", "));
    // What could not be read is set aside, not lost.
    QFile aside(plat::AppFolders::documentPath(QStringLiteral("pending-intents-set-aside.json")));
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(aside.readAll()).array().size(), 5);
}

// A file that is not the app's list at all is moved aside whole, said once, and what is kept next
// is kept as ever.
TEST_F(KeptFile, ThatCannotBeReadIsMovedAsideAndBlocksNothing)
{
    const QString path = plat::AppFolders::documentPath(QStringLiteral("pending-intents.json"));
    quit(); // the file is written while the app is closed
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"url\": \"http://elsewhere/\"}\r\nnot a list");
    file.close();
    relaunch();
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(toastsShown(plat::Window::keyWindow()).filter("无法读取").size(), 1);
    EXPECT_TRUE(QFile::exists(plat::AppFolders::documentPath(QStringLiteral("pending-intents-unreadable.json"))));
    const QString key = newIntentKey();
    PendingIntents::keep(PendingIntent{key, userId, "addCollect", {{"id", "3"}, {"uid", userId}, {"state", "0"}}, {}, {}});
    PendingIntents::reload();
    const auto kept = PendingIntents::ofAccount(userId);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().key, key);
    PendingIntents::strike(key);
}

} // namespace
