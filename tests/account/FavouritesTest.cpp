/*
 * Tests the favourites list screen against one of two servers. One is a seeded server on which
 * addSeedFavourites first marks a card, an activity and a merchant through the app's own client.
 * The other is an empty scripted server fed favRow and favPage replies. Each test opens the list
 * on the fixture's navigation stack and waits for dataArray to fill and for settled. It then
 * checks the collectList requests, the MemCarCell rows, the detail screen a tap opens, swipe
 * deletion with its cancelOperate request and toasts, paging, and replies of the wrong shape.
 */
#include "net/Intents.h"
#include "account/MyFavListViewController.h"

#include "cards/ActDetailViewController.h"
#include "cards/MemberCardDetailViewController.h"
#include "merchants/QORClientDetailViewController.h"
#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/widgets/WebImage.h"
#include "store/UserInfo.h"
#include "tests/account/ListScreenTesting.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"
#include "ui/MemCarCell.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace testing_support;
using namespace list_testing;

namespace {

QJsonObject favRow(const QString &cid, const QString &id, const QString &state, const QString &range)
{
    // cid and id are separate fields: the swipe test shows a delete sends cid. state picks the
    // row's flag and the detail screen it opens, and range becomes the distance text.
    return {{"cid", cid},         {"id", id},          {"state", state},           {"title", "收藏" + cid},
            {"image", "upload/card/1.png"}, {"summary", "简介" + cid}, {"positive", "5"}, {"receive", "6"},
            {"range", range}};
}

sample::Reply favPage(const QJsonArray &rows, int totalPage, int delayMs = 0)
{
    // totalPage tells the pager how many pages exist. delayMs holds the reply back, so a test can
    // act while the page is on its way.
    auto reply = sample::Reply::json({{"status", "200"}, {"totalPage", totalPage}, {"dataList", rows}});
    reply.delayMs = delayMs;
    return reply;
}

class Favourites : public ListScreenTest<MyFavListViewController> {
protected:
    void SetUp() override
    {
        // Every collectList the tests expect carries id=1, so the shared record is signed in as
        // user 1.
        UserInfo &user = UserInfo::SharedUserfo();
        user.setHasLogin("1");
        user.setUserId("1");
        ListScreenTest::SetUp();
    }
    // Marks favourites on the server as the detail screens do: card 1, activity 101, merchant 1.
    void addSeedFavourites()
    {
        int done = 0;
        Requests owner;
        // Pairs of id and state: card 1 with state 0, activity 101 with state 1, and merchant 1
        // with state 5. Id 1 is marked twice, under two states.
        const std::pair<const char *, const char *> items[] = {{"1", "0"}, {"101", "1"}, {"1", "5"}};
        for (const auto &[id, state] : items) {
            LQHttpClient::ShareLQHttpClient().favSomeThingWithUserId(
                "1", id, state, RequestCompletionBlock::acting(owner, [&](const plat::JsonValue &reply) {
                    EXPECT_EQ(reply["status"].string(), "200");
                    ++done;
                }, [] { ADD_FAILURE() << "addCollect failed"; }));
            // Each reply is awaited before the next request, so the server stores the three in
            // this order; the list tests expect them in the reverse of it.
            ASSERT_TRUE(waitUntil([&] { return done == 1; }));
            // Reset so the next item's wait counts only its own reply.
            done = 0;
        }
    }
    void openList() { show(std::make_shared<MyFavListViewController>()); }
    // rowCell scrolls the row into view first, so rows below the fold still give a cell. The
    // result is null if the cell is not a MemCarCell.
    std::shared_ptr<MemCarCell> cell(int row) { return std::dynamic_pointer_cast<MemCarCell>(rowCell(list->listView(), row)); }
    QStringList titles() const
    {
        QStringList out;
        for (const auto &row : list->dataArray())
            out << row["title"].string();
        return out;
    }
    // For example {"1", "2"} after the first page and one footer pull.
    static QStringList pagesAsked(TestServer &s) { return list_testing::pagesAsked(s, "collectList"); }
    plat::ViewControllerPtr openRow(int row)
    {
        // The progress overlay covers the rows, so the tap waits for it to go. Null is returned if
        // the wait, the tap or the animations fail.
        if (!waitUntil([&] { return findAll<plat::ProgressHUD>(window).empty(); }) || !tap(cell(row))
            || !finishAnimations())
            return nullptr;
        // After a tap that opened nothing, this is the list itself, and the caller's cast to a
        // detail screen fails.
        return host->topViewController();
    }
    void back()
    {
        ASSERT_TRUE(tapBackButton(host));
        ASSERT_TRUE(finishAnimations());
    }
};

TEST_F(Favourites, ListsTheServersFavouritesInTheCardRowAndRendersThem)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    addSeedFavourites();
    openList();
    EXPECT_EQ(list->title(), "我的收藏");
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 3; }));
    ASSERT_TRUE(settled());
    ASSERT_EQ(server->requestsFor("collectList").size(), 1u);
    // The first ask is page 1 of 15 rows for user 1.
    EXPECT_EQ(target(server->requestsFor("collectList")[0]), "/mobile.do?act=collectList&id=1&currentPage=1&rowCountPerPage=15");
    EXPECT_EQ(list->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)).height(), 100);

    // Newest first: the merchant, the activity, the card.
    auto merchant = cell(0), activity = cell(1), card = cell(2);
    ASSERT_TRUE(merchant && activity && card);
    // Merchant and activity rows leave likes, claims, distance and flag empty; only the card row
    // fills them.
    for (const auto &c : {merchant, activity}) {
        EXPECT_TRUE(c->commentPercentLabel()->text().isEmpty());
        EXPECT_TRUE(c->numberLabel()->text().isEmpty());
        EXPECT_TRUE(c->distanceLabel()->text().isEmpty());
        EXPECT_FALSE(c->actFlagImgView()->image());
    }
    EXPECT_EQ(activity->titleLabel()->text(), "泉城老菜馆周末狂欢");
    EXPECT_EQ(card->titleLabel()->text(), "泉城老菜馆优惠卡");
    EXPECT_EQ(card->commentPercentLabel()->text(), "182人喜欢");
    EXPECT_EQ(card->numberLabel()->text(), "11人已领取");
    EXPECT_EQ(card->actFlagImgView()->image(), plat::Image::named("ic_group"));
    EXPECT_EQ(plat::imageURL(*card->cardImgView()), server.baseUrl() + "upload/card/1.png");
    // The web image starts on the "moren" placeholder, so a change proves the card picture arrived
    // before the render.
    ASSERT_TRUE(waitUntil([&] { return card->cardImgView()->image() != plat::Image::named("moren"); }));
    EXPECT_TRUE(waitForPictures(window));
    EXPECT_FALSE(renderToArtifact(window, "favourites-list.png").isEmpty());
}

TEST_F(Favourites, ATapOpensTheMerchantActivityOrCardDetail)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    addSeedFavourites();
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 3; }));
    ASSERT_TRUE(settled());

    // Rows follow the server's order: 0 merchant, 1 activity, 2 card.
    auto merchant = std::dynamic_pointer_cast<QORClientDetailViewController>(openRow(0));
    ASSERT_TRUE(merchant);
    EXPECT_EQ(merchant->clientId(), "1");
    EXPECT_EQ(merchant->title(), "商家详情");
    ASSERT_TRUE(waitUntil([&] { return !merchant->dic().isAbsent(); }));
    EXPECT_EQ(target(server->requestsFor("partnerDetail").back()), "/mobile.do?act=partnerDetail&id=1");
    back();

    auto activity = std::dynamic_pointer_cast<ActDetailViewController>(openRow(1));
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->actId(), "101");
    EXPECT_EQ(activity->actTitle(), "泉城老菜馆周末狂欢");
    EXPECT_EQ(activity->imgUrl(), "upload/activity/101.png");
    back();

    auto card = std::dynamic_pointer_cast<MemberCardDetailViewController>(openRow(2));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->clientId(), "1");
    EXPECT_EQ(card->clientTitle(), "泉城老菜馆优惠卡");
    EXPECT_EQ(card->imgUrl(), "upload/card/1.png");
    back();
    // Popping back to the list must not send a second collectList.
    EXPECT_EQ(server->requestsFor("collectList").size(), 1u) << "coming back does not reload";
}

TEST_F(Favourites, SwipeDeletesTheFavouriteByItsOwnId)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    addSeedFavourites();
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 3; }));
    ASSERT_TRUE(settled());
    const QString cid = list->dataArray()[1]["cid"].string();
    // cid and id must differ for the target below to show which one the delete sends.
    ASSERT_NE(cid, list->dataArray()[1]["id"].string());

    // A 300 ms delay leaves time to see the row gone before the answer arrives.
    server->script("cancelOperate", sample::Reply::slow(300));
    ASSERT_TRUE(swipeDelete(window, list->listView(), 1));
    EXPECT_EQ(titles(), QStringList({"泉城老菜馆", "泉城老菜馆优惠卡"})) << "gone before the reply";
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 2);
    ASSERT_TRUE(waitUntil([&] { return server->requestsFor("cancelOperate").size() == 1; }));
    // The request carries the row's cid, an empty state and type 1.
    EXPECT_EQ(target(server->requestsFor("cancelOperate")[0]),
              "/mobile.do?act=cancelOperate&id=" + cid.toStdString() + "&state=&type=1");
    ASSERT_TRUE(waitToast(list->view(), "删除成功"));

    // A refused delete puts the row back where it was; so does a failed one, with the failure line.
    server->script("cancelOperate", sample::Reply::json({{"status", "500"}}));
    ASSERT_TRUE(swipeDelete(window, list->listView(), 0));
    ASSERT_TRUE(waitToast(list->view(), "删除失败"));
    EXPECT_EQ(titles(), QStringList({"泉城老菜馆", "泉城老菜馆优惠卡"}));
    server->script("cancelOperate", sample::Reply::drop()); // asked again, then kept to be settled
    ASSERT_TRUE(swipeDelete(window, list->listView(), 0));
    // The pending text comes from intentPendingText with the row's title; the row is back
    // afterwards, as the next lines check.
    ASSERT_TRUE(waitToast(list->view(), intentPendingText("泉城老菜馆"))); // named by its row
    EXPECT_EQ(titles(), QStringList({"泉城老菜馆", "泉城老菜馆优惠卡"}));
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 2);
    server->clearScripts();

    // The server kept the merchant (its delete failed) and forgot the activity.
    host->popViewControllerAnimated(false);
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 2; }));
    EXPECT_EQ(titles(), QStringList({"泉城老菜馆", "泉城老菜馆优惠卡"}));
}

TEST_F(Favourites, DistancesKeepTheirDecimalsAndKindsPickTheFlagAndScreen)
{
    TestServer server;
    useServer(server);
    // States 0, 3, 9, 5 and 2 with ranges "2.7", "0.4", "12", "3.5" and "" give the five rows
    // checked against shown.
    server->script("collectList", favPage({favRow("11", "1", "0", "2.7"), favRow("12", "2", "3", "0.4"),
                                           favRow("13", "3", "9", "12"), favRow("14", "4", "5", "3.5"),
                                           favRow("15", "5", "2", "")},
                                          1));
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 5; }));
    ASSERT_TRUE(settled());
    const std::pair<const char *, const char *> shown[] = {
        {"2.7km", "ic_group"}, {"0.4km", "ic_gold"}, {"12km", nullptr}, {"", nullptr}, {"", "ic_time"}};
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        auto c = cell(row);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->distanceLabel()->text(), QString(shown[row].first));
        EXPECT_EQ(c->actFlagImgView()->image(), shown[row].second ? plat::Image::named(shown[row].second) : nullptr);
    }
    // A kind outside 0 to 5 opens the card detail.
    auto card = std::dynamic_pointer_cast<MemberCardDetailViewController>(openRow(2));
    ASSERT_TRUE(card);
    // The card detail takes the row's id "3", not its cid "13"; the merchant below likewise gets
    // id "4".
    EXPECT_EQ(card->clientId(), "3");
    back();
    auto merchant = std::dynamic_pointer_cast<QORClientDetailViewController>(openRow(3));
    ASSERT_TRUE(merchant);
    EXPECT_EQ(merchant->clientId(), "4");
}

TEST_F(Favourites, PagesOnceEachUpToTheLastEvenWhenPulledWhileAsking)
{
    TestServer server;
    useServer(server);
    // Page 1 returns 15 rows and every other page returns 3, each reply 200 ms late and claiming 2
    // pages. The full list is therefore 15 + 3 = 18.
    server->setAction("collectList", [](const sample::Request &r) {
        const QString page = r.value("currentPage");
        QJsonArray rows;
        for (int i = 0; i < (page == "1" ? 15 : 3); ++i)
            rows.append(favRow(page + "-" + QString::number(i), "1", "0", "1.5"));
        return favPage(rows, 2, 200);
    });
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(list->totalPage(), 2);

    ASSERT_TRUE(pull(window, list->pager(), true));
    // Waiting for the second request makes the refires below land while page 2 is in flight.
    ASSERT_TRUE(server.waitForRequests(2));
    refire(list->pager(), true); // pulls while page 2 is on its way
    refire(list->pager(), true);
    // A header refire during the footer's ask must not ask page 1 again: pagesAsked stays {"1",
    // "2"}.
    refire(list->pager(), false);
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 18; }));
    ASSERT_TRUE(settled());
    // With page 2 of 2 loaded, neither a pull up nor a pull down sends another request.
    ASSERT_TRUE(pull(window, list->pager(), true));
    ASSERT_TRUE(pull(window, list->pager(), false));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(pagesAsked(server), QStringList({"1", "2"}));
    EXPECT_EQ(list->dataArray().size(), 18);
    // currentPage names the next page to ask, 3 after pages 1 and 2.
    EXPECT_EQ(list->currentPage(), 3);
}

TEST_F(Favourites, NoFavouritesShowTheToastOtherCodesShowNothing)
{
    TestServer server;
    useServer(server);
    // Status "202" means no favourites: a toast, an empty list, and currentPage left at 1.
    server->script("collectList", sample::Reply::json({{"status", "202"}}));
    openList();
    ASSERT_TRUE(waitToast(list->view(), "暂无数据"));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(list->dataArray().isEmpty());
    EXPECT_EQ(list->currentPage(), 1);

    // Page 1 is still what the header asks; another code shows nothing and changes nothing.
    server->script("collectList", sample::Reply::json({{"status", "500"}}));
    ASSERT_TRUE(pull(window, list->pager(), false));
    ASSERT_TRUE(waitUntil([&] { return server->requestsFor("collectList").size() == 2; }));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(findAll<plat::ProgressHUD>(list->view()).empty());
    // Both requests asked page 1.
    EXPECT_EQ(pagesAsked(server), QStringList({"1", "1"}));
    EXPECT_EQ(list->currentPage(), 1);
    // totalPage stays 0, since neither reply carried one.
    EXPECT_EQ(list->totalPage(), 0);
}

} // namespace

namespace {

TEST_F(Favourites, RepliesOfTheWrongShapeNeverBreakTheList)
{
    auto seeded = TestServer::withSeed();
    TestServer &server = *seeded;
    useServer(server);
    addSeedFavourites();
    // Every value of the wrong type: the status reads "200" still, the list is an object.
    server->script("collectList", sample::Reply::wrongTypes());
    openList();
    // Four requests: the three from addSeedFavourites plus this collectList.
    ASSERT_TRUE(server.waitForRequests(4));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(list->dataArray().isEmpty());
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 0);

    // Rows whose values are not texts, and a row that is not a record.
    host->popViewControllerAnimated(false);
    server->script("collectList",
                   favPage({QJsonObject{{"state", QJsonArray{}}, {"title", 5}, {"range", 2.5}, {"positive", 3}}, 7}, 1));
    openList();
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 2; }));
    ASSERT_TRUE(settled());
    auto odd = cell(0);
    ASSERT_TRUE(odd);
    // Numbers are shown as their text, so title 5 reads "5" and range 2.5 reads "2.5km".
    EXPECT_EQ(odd->titleLabel()->text(), "5");
    EXPECT_EQ(odd->distanceLabel()->text(), "2.5km");
    EXPECT_EQ(odd->commentPercentLabel()->text(), "3人喜欢");
    EXPECT_EQ(cell(1)->distanceLabel()->text(), ""); // no distance: no number, no unit
    auto card = std::dynamic_pointer_cast<MemberCardDetailViewController>(openRow(1));
    ASSERT_TRUE(card);
    // The non-record row carries no id, so the card detail gets a null client id.
    EXPECT_TRUE(card->clientId().isNull());
}

} // namespace
