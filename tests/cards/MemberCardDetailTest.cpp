// The member card detail: the page, collecting and buying through the payment hub, favourite,
// share, the login gate and footprints.
#include "cards/MemberCardDetailViewController.h"

#include "account/QORLoginViewController.h"
#include "cards/BindViewController.h"
#include "cards/CardView.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/view/WebView.h"
#include "platform/sqlite/Database.h"
#include "store/DataBase.h"
#include "tests/cards/CardsTesting.h"
#include "tests/support/CostTesting.h"
#include "tests/support/HudTesting.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using namespace cards_testing;

class CardDetail : public CardScreens {
protected:
    std::shared_ptr<MemberCardDetailViewController> open(const QString &id, int tab = 0, bool waitForPage = true)
    {
        auto screen = std::make_shared<MemberCardDetailViewController>();
        screen->setClientId(id);
        screen->setClientTitle("卡" + id);
        screen->setImgUrl("upload/card/" + id + ".png");
        screen->setType("1");
        push(screen, tab);
        if (waitForPage) {
            EXPECT_TRUE(waitUntil([&] { return screen->getCardButton() != nullptr; }));
        }
        finishAnimations();
        return screen;
    }
    QStringList bagCards()
    {
        QStringList ids;
        const QJsonObject bag = client.act("userCards", {{"id", userId}, {"title", ""}, {"classId", ""}});
        for (const QJsonValue &row : bag.value("dataList").toArray())
            ids << row.toObject().value("cardId").toString();
        return ids;
    }
    QList<DataItem> footprints() { return DataBase::sharedDataBase().selecetItem(nullptr, DataBase::kFootRecord); }
};

TEST_F(CardDetail, AFreeCardIsCollectedAtOnceAndAPaidCardAfterItsPayment)
{
    auto free = open("5");
    EXPECT_EQ(free->title(), "会员卡详情");
    EXPECT_EQ(free->getCardButton()->currentTitle(), "免费领取会员卡");
    EXPECT_EQ(free->cardView()->upLeftLabel()->text(), "大明湖茶社优惠卡");
    ASSERT_TRUE(waitUntil([&] { return free->clientBar()->frame().y() > 345; })); // fitted to its page
    EXPECT_EQ(free->bindButton()->frame().y(), free->clientBar()->frame().bottom() + 10);
    EXPECT_FALSE(renderToArtifact(app->window(), "card-detail-free.png").isEmpty());
    ASSERT_TRUE(tap(free->getCardButton()));
    ASSERT_TRUE(waitToast(free->view(), "领取成功"));
    EXPECT_FALSE(sheetShown());
    EXPECT_FALSE(app->isLingQuHuiYuanKa());

    auto paid = open("3");
    EXPECT_EQ(paid->getCardButton()->currentTitle(), "购买会员卡");
    EXPECT_FALSE(renderToArtifact(app->window(), "card-detail-paid.png").isEmpty());
    ASSERT_TRUE(tap(paid->getCardButton()));
    EXPECT_EQ(sheetAmount(), "¥20.00");
    EXPECT_TRUE(app->isLingQuHuiYuanKa());
    EXPECT_EQ(requestsFor("receiveCard").size(), 3u); // nothing confirmed before the payment
    ASSERT_TRUE(pay());
    ASSERT_TRUE(waitToast(paid->view(), "领取成功"));
    EXPECT_TRUE(paid->orderId().isEmpty());

    const auto orders = requestsFor("receiveCard");
    ASSERT_EQ(orders.size(), 4u);
    struct Row {
        int index;
        QString state, tid;
    };
    for (const Row &r : {Row{0, "0", "5"}, Row{1, "1", "5"}, Row{2, "0", "3"}, Row{3, "1", "3"}}) {
        EXPECT_EQ(orders[r.index].value("state"), r.state);
        EXPECT_EQ(orders[r.index].value("tid"), r.tid);
        EXPECT_EQ(orders[r.index].value("id"), userId);
    }
    EXPECT_TRUE(orders[2].value("ordernum").isEmpty());
    EXPECT_FALSE(orders[3].value("ordernum").isEmpty());
    EXPECT_TRUE(bagCards().contains("5"));
    EXPECT_TRUE(bagCards().contains("3"));
}

TEST_F(CardDetail, RequestsAreSentInTheirOrder)
{
    auto screen = open("3");
    screen->fav();
    ASSERT_TRUE(waitUntil([&] { return !requestsFor("addCollect").empty(); }));
    ASSERT_TRUE(waitToast(screen->view(), "收藏成功"));
    endToasts(screen->view());
    ASSERT_TRUE(tap(screen->getCardButton()));
    ASSERT_TRUE(waitUntil([&] { return sheetShown(); }));
    ASSERT_TRUE(pay());
    ASSERT_TRUE(waitUntil([&] { return requestsFor("receiveCard").size() == 2; }));
    const QString order = requestsFor("receiveCard")[1].value("ordernum");
    const std::pair<QString, QString> expected[] = {
        {"cardORActDetail", "act=cardORActDetail&id=3&state=0"},
        {"addCollect", "act=addCollect&id=3&uid=" + userId + "&state=0"},
    };
    for (const auto &[act, query] : expected)
        EXPECT_EQ(lastQuery(act), query);
    const auto orders = requestsFor("receiveCard");
    EXPECT_EQ(queryOf(orders[0]),
              "act=receiveCard&id=" + userId + "&tid=3&state=0&ordernum=");
    EXPECT_EQ(queryOf(orders[1]),
              "act=receiveCard&id=" + userId + "&tid=3&state=1&ordernum=" + order);
}

TEST_F(CardDetail, ReplyStatusesShowTheirToasts)
{
    auto screen = open("3");
    struct Case {
        const char *act;
        QJsonObject reply;
        QString toast; // empty: none
    };
    const Case cases[] = {
        {"addCollect", {{"status", "200"}}, "收藏成功"},
        {"addCollect", {{"status", "500"}}, "收藏失败"},
        {"addCollect", {{"status", "507"}}, "已经收藏"},
        {"addCollect", {{"status", "202"}}, ""},
        {"receiveCard", {{"status", "506"}}, "此会员卡已经领取"},
        {"receiveCard", {{"status", "202"}}, "购买订单生成失败"},
        // A paid card whose order names no valid amount starts no payment and raises no flag.
        {"receiveCard", {{"status", "200"}, {"ordernum", "QO1"}, {"money", "abc"}}, "购买订单生成失败"},
        {"receiveCard", {{"status", "200"}, {"ordernum", "QO1"}, {"money", "¥20"}}, "购买订单生成失败"},
        {"receiveCard", {{"status", "200"}, {"ordernum", "QO1"}}, "购买订单生成失败"},
        {"receiveCard", {{"status", "200"}, {"ordernum", ""}, {"money", "20"}}, "购买订单生成失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QJsonDocument(c.reply).toJson(QJsonDocument::Compact).toStdString());
        server->script(c.act, sample::Reply::json(c.reply));
        const std::size_t before = requestsFor(c.act).size();
        if (QLatin1String(c.act) == QLatin1String("addCollect"))
            screen->fav();
        else
            screen->getTheCard();
        ASSERT_TRUE(waitUntil([&] { return requestsFor(c.act).size() == before + 1; }));
        ASSERT_TRUE(waitForQuiet());
        ASSERT_TRUE(waitUntil([&] { return !overlayShown(screen->view()); }));
        finishAnimations();
        if (c.toast.isEmpty())
            EXPECT_TRUE(findAll<plat::ProgressHUD>(screen->view()).empty());
        else
            EXPECT_TRUE(waitToast(screen->view(), c.toast)); // shown once the reply is in
        EXPECT_FALSE(sheetShown());
        EXPECT_FALSE(app->isLingQuHuiYuanKa());
        endToasts(screen->view());
    }
}

// Whatever the detail says of the price, the order's own amount decides: a paid card whose
// detail price reads as zero, is missing or cannot be read is paid for, never confirmed unpaid.
TEST_F(CardDetail, ATamperedDetailPriceStillPaysTheOrdersAmount)
{
    struct Case {
        QJsonValue price; // undefined: no price at all
        QString title;
    };
    const Case cases[] = {{"0", "免费领取会员卡"}, {QJsonValue(QJsonValue::Undefined), "免费领取会员卡"},
                          {"¥199", "购买会员卡"}, {0, "免费领取会员卡"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QJsonDocument(QJsonObject{{"price", c.price}}).toJson(QJsonDocument::Compact).toStdString());
        QJsonObject card{{"id", "3"}, {"title", "芙蓉街小吃坊打折卡"}, {"detail", "page/card/3.html"}};
        if (!c.price.isUndefined())
            card.insert("price", c.price);
        server->script("cardORActDetail", sample::Reply::json({{"status", "200"}, {"card", card}}));
        auto screen = open("3");
        EXPECT_EQ(screen->getCardButton()->currentTitle(), c.title);
        const std::size_t before = requestsFor("receiveCard").size();
        ASSERT_TRUE(tap(screen->getCardButton()));
        EXPECT_EQ(sheetAmount(), "¥20.00"); // the order's amount, from the server
        ASSERT_TRUE(answerSheet(false));
        ASSERT_TRUE(tapAlertButton("取消"));
        ASSERT_TRUE(waitForQuiet());
        const auto orders = requestsFor("receiveCard");
        ASSERT_EQ(orders.size(), before + 1);
        EXPECT_EQ(orders.back().value("state"), "0"); // nothing confirmed
        tabNav(0)->popViewControllerAnimated(false);
        finishAnimations();
    }
    EXPECT_FALSE(bagCards().contains("3"));
}

TEST_F(CardDetail, OnlyThePayingScreenConfirmsItsOwnOrderOnce)
{
    auto other = open("4", 0);     // a second live card screen in another tab
    auto paying = open("3", 3);
    ASSERT_TRUE(tap(paying->getCardButton()));
    ASSERT_TRUE(answerSheet(false)); // cancelled: nothing confirmed, nothing left raised
    ASSERT_TRUE(tapAlertButton("取消"));
    EXPECT_FALSE(app->isLingQuHuiYuanKa());
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(requestsFor("receiveCard").size(), 1u);

    // Ordered again and paid: only this screen confirms, with the order just paid.
    const QString cancelledOrder = paying->orderId();
    ASSERT_TRUE(tap(paying->getCardButton()));
    ASSERT_TRUE(waitUntil([&] { return !paying->orderId().isEmpty() && paying->orderId() != cancelledOrder; }));
    const QString paidOrder = paying->orderId();
    ASSERT_TRUE(pay());
    ASSERT_TRUE(waitToast(paying->view(), "领取成功"));
    const auto orders = requestsFor("receiveCard");
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[2].value("ordernum"), paidOrder);
    EXPECT_EQ(orders[2].value("tid"), "3");

    // The same return again is not waited for: it shows and confirms nothing.
    const QString result = "out_trade_no=\"" + paidOrder + "\"&sign=\"c2ln\"&sign_type=\"RSA\"&success=\"true\"";
    EXPECT_FALSE(app->openURL(plat::PaymentClient::resultURL("qorvane", "9000", "", result), "qorvane"));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_FALSE(currentAlert());
    EXPECT_EQ(requestsFor("receiveCard").size(), 3u);
}

TEST_F(CardDetail, SignedOutTheGuardedButtonsOpenTheLoginScreenAndSendNothing)
{
    auto screen = open("3");
    UserInfo::SharedUserfo().setHasLogin("0");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto button = i == 0 ? screen->getCardButton() : screen->bindButton();
        screen->mainScrollView()->scrollRectToVisible(button->frame(), false);
        ASSERT_TRUE(tap(button));
        ASSERT_TRUE(finishAnimations());
        auto modal = std::dynamic_pointer_cast<plat::NavigationController>(app->mainVC()->presentedViewController());
        ASSERT_TRUE(modal);
        EXPECT_TRUE(std::dynamic_pointer_cast<QORLoginViewController>(modal->topViewController()));
        app->mainVC()->dismissViewControllerAnimated(false);
        ASSERT_TRUE(finishAnimations());
    }
    EXPECT_TRUE(requestsFor("receiveCard").empty());
    // The favourite has no gate.
    screen->fav();
    ASSERT_TRUE(waitUntil([&] { return !requestsFor("addCollect").empty(); }));
    ASSERT_TRUE(waitToast(screen->view(), "收藏成功"));
    endToasts(screen->view());

    // Signed in, the bind button opens the form for this card.
    UserInfo::SharedUserfo().setHasLogin("1");
    screen->mainScrollView()->scrollRectToVisible(screen->bindButton()->frame(), false);
    ASSERT_TRUE(tap(screen->bindButton()));
    ASSERT_TRUE(finishAnimations());
    auto bind = std::dynamic_pointer_cast<BindViewController>(tabNav(0)->topViewController());
    ASSERT_TRUE(bind);
    EXPECT_EQ(bind->type(), "0");
    EXPECT_EQ(bind->cId(), "3");
}

TEST_F(CardDetail, ShareTextNamesTheCardAndItsKindNeverNull)
{
    struct Case {
        QString title, type, text;
    };
    for (const Case &c : {Case{"卡3", "1", "卡3,打折卡,欢迎加入Qorvane大家庭！"},
                          Case{"", "", "芙蓉街小吃坊打折卡,打折卡,欢迎加入Qorvane大家庭！"},
                          Case{"卡3", "9", "卡3,打折卡,欢迎加入Qorvane大家庭！"}}) {
        auto screen = std::make_shared<MemberCardDetailViewController>();
        screen->setClientId("3");
        screen->setClientTitle(c.title);
        screen->setType(c.type);
        push(screen);
        ASSERT_TRUE(waitUntil([&] { return screen->getCardButton() != nullptr; }));
        EXPECT_EQ(screen->shareText(), c.text);
        EXPECT_FALSE(screen->shareText().contains("(null)"));
    }
}

TEST_F(CardDetail, FootprintsKeepOneRowPerIdWhateverItsKind)
{
    DataBase::sharedDataBase().insertMsg(DataItem("活动", "101", "upload/a.png", "1"), DataBase::kFootRecord);
    open("101", 0, false); // the same id as the activity's: no second row
    open("3");
    open("3");
    open("4");
    const auto rows = footprints();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].type(), "1");
    EXPECT_EQ(rows[1].detail(), "3");
    EXPECT_EQ(rows[1].title(), "卡3");
    EXPECT_EQ(rows[1].imgUrl(), "upload/card/3.png");
    EXPECT_EQ(rows[1].type(), "0");
    EXPECT_EQ(rows[2].detail(), "4");
}

// A footprint file altered with an endless trigger does not hold the screen: found at its open, it
// is set aside and the log says so in one line; the card opens and works, and its footprint is
// recorded in the new store.
TEST_F(CardDetail, AFootprintFileWithAnEndlessTriggerDoesNotHoldTheScreen)
{
    const auto load = [](const QString &id) {
        auto screen = std::make_shared<MemberCardDetailViewController>();
        screen->setClientId(id);
        screen->setClientTitle("卡" + id);
        screen->view(); // loads it: the footprint is recorded here
        return screen;
    };
    // Each is timed at the least of a few runs, so that one slow write of a busy disk does not
    // count. The control: the same screen loaded over a good file, opened the same way.
    constexpr int runs = 3;
    int good = 0;
    const testing_support::Cost control = testing_support::leastCostOf(runs, [&] { load("4"); }, [&] {
        DataBase::sharedDataBase().createTableOnFirstUse(QStringLiteral("GoodFootData%1").arg(++good));
    });
    // The app's file, altered again before each run (the one before was set aside).
    const auto alter = [] {
        DataBase::sharedDataBase().createTableOnFirstUse("MyFootData");
        plat::Database file(DataBase::sharedDataBase().createDBPath("MyFootData"));
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.executeUpdate("CREATE TABLE IF NOT EXISTS FootRecord (TITLE TEXT,DETAIL TEXT,IMGURL TEXT,TYPE TEXT)"));
        ASSERT_TRUE(file.executeUpdate("CREATE TRIGGER runaway AFTER INSERT ON FootRecord BEGIN SELECT count(*) FROM "
                                       "(WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r) SELECT n FROM r); END"));
    };
    testing_support::CapturedLog log;
    std::shared_ptr<MemberCardDetailViewController> screen;
    const testing_support::Cost cost = testing_support::leastCostOf(runs, [&] { screen = load("5"); }, alter);
    std::printf("[ figures  ] loaded over the altered file: %s; over a good one: %s\n", cost.describe().c_str(),
                control.describe().c_str());
    // Well before the store's time bound: held there, it would take the whole bound.
    EXPECT_TRUE(testing_support::costsAtMost(cost, control, testing_support::Figure::Wall, 2,
                                             DataBase::kStatementTimeLimit.count() / 4.0));
    EXPECT_EQ(log.lines("DataBase").size(), runs) << log.lines().join('\n').toStdString();

    push(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->getCardButton() != nullptr; }));
    finishAnimations();
    ASSERT_TRUE(tap(screen->getCardButton()));
    ASSERT_TRUE(waitToast(screen->view(), "领取成功"));
    ASSERT_EQ(footprints().size(), 1);
    EXPECT_EQ(footprints().front().detail(), "5");
    EXPECT_EQ(log.lines("DataBase").size(), runs);
}

} // namespace
