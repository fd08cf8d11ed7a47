/*
 * Drives the older card screens through the sample server and checks what they show and send: the
 * points history with its balance line and entry cells, the local card box with its search, pin,
 * unpin and delete, and the swipe cell's three-stage slide. The OlderCardScreens fixture builds on
 * CardScreens and shortens the list pager's indicator time for each test, then sets it back. Each
 * test pushes a controller and polls with waitUntil until rows arrive and the loading overlay is
 * gone. It then compares requestsFor and sentTarget with the expected queries. Screens are also
 * rendered to artifacts, and pixels, frames and label text are compared.
 */
#include "cards/CardView.h"
#include "cards/JIfenShopViewController.h"
#include "cards/MyCardBoxViewController.h"
#include "cards/MyJiFenViewController.h"
#include "cards/MyLocalCardDetailViewController.h"

#include "platform/view/AttributedString.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "tests/cards/CardsTesting.h"
#include "ui/ListPager.h"
#include "tests/support/HudTesting.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace cards_testing;

namespace {

// Fixture for this file: CardScreens' setup and teardown with a faster pager indicator, a pull-up
// helper, and tab 0's navigation controller as the place pushed screens are looked up.
class OlderCardScreens : public CardScreens {
protected:
    void SetUp() override
    {
        CardScreens::SetUp();
        // The indicator time is set through a static on ListPager, so it applies to every pager.
        // It is lowered here and put back to 1.0 in TearDown so no later test keeps the short
        // value.
        ListPager::setIndicatorSeconds(0.05);
    }
    void TearDown() override
    {
        ListPager::setIndicatorSeconds(1.0);
        // The pager setting is restored first, and the base teardown runs after it.
        CardScreens::TearDown();
    }
    // Waits for any refresh still running to end before starting another. A pull made while the
    // footer is still refreshing could be absorbed by the running refresh and never send its page
    // request.
    void pullUp(const std::shared_ptr<plat::RefreshFooter> &footer)
    {
        ASSERT_TRUE(waitUntil([&] { return !footer->isRefreshing(); }));
        footer->beginRefreshing();
    }
    // Tab 0's navigation controller: the tests here push without a tab index and read the
    // resulting top controller from it.
    std::shared_ptr<plat::NavigationController> nav() { return tabNav(0); }
};

// The history asks page 1 of 15 rows with state=1 and the user's id. The server reports two pages
// in all, so pulling up twice must send exactly one more request, for page 2. It also checks that
// rows scrolled under the bars are blurred past reading, and that tapping the header opens the
// shop.
TEST_F(OlderCardScreens, ThePointsHistoryListsGainsAndSpendsUnderTheBalanceAndPagesToTheLast)
{
    auto points = push(std::make_shared<MyJiFenViewController>());
    EXPECT_EQ(points->title(), "我的积分");
    // Both conditions are needed: 15 rows show the reply was applied, and the missing overlay
    // shows the loading indicator has been taken down before the counts and the render.
    ASSERT_TRUE(waitUntil([&] { return points->dataArray().size() == 15 && !overlayShown(points->view()); }));
    ASSERT_EQ(requestsFor("integral").size(), 1u);
    EXPECT_EQ(sentTarget(requestsFor("integral")[0]),
              "/mobile.do?act=integral&state=1&id=" + userId.toUtf8() + "&currentPage=1&rowCountPerPage=15");
    // With totalPage 2, page 2 is the last page, which is why the later pulls may add only one
    // request.
    EXPECT_EQ(points->pager()->totalPage(), 2);

    // No stored balance: the user record's default "0".
    ASSERT_NE(points->balanceLabel(), nullptr);
    EXPECT_EQ(points->balanceLabel()->text(), "当前积分:0分");
    EXPECT_FALSE(renderToArtifact(app->window(), "points-history.png").isEmpty());

    // The footer asks page 2, the last, once.
    pullUp(points->pager()->footer());
    ASSERT_TRUE(waitUntil([&] { return points->dataArray().size() > 15 && !overlayShown(points->view()); }));
    // A second pull at the last page; it must end without asking anything, so the collected pages
    // stay "1", "2" and no "3" appears.
    pullUp(points->pager()->footer());
    ASSERT_TRUE(waitUntil([&] { return !points->pager()->footer()->isRefreshing(); }));
    QStringList pages;
    for (const auto &r : requestsFor("integral"))
        pages << r.value("currentPage");
    EXPECT_EQ(pages, QStringList({"1", "2"}));

    // Rows scrolled up past the header pass under the bars, which let them be sensed, never read.
    auto table = points->tableView();
    // The offset is counted from the inset, so 400 minus the top inset scrolls the content 400
    // points past its resting place, far enough for rows to pass under the navigation bar.
    table->setContentOffset(QPointF(0, 400 - table->contentInset().top));
    app->window()->layoutIfNeeded();
    EXPECT_FALSE(renderToArtifact(app->window(), "points-history-scrolled.png").isEmpty());
    {
        // Left of the title, where a row's title and time pass under the bar: the bar's grey alone.
        const QImage shot = app->window()->renderToImage(1);
        const QRgb bar = shot.pixel(60, 8);
        int farthest = 0;
        for (int y = 0; y < 63; ++y) // above the bar's bottom line
            for (int x = 45; x < 120; ++x)
                farthest = std::max(farthest, std::abs(qGray(shot.pixel(x, y)) - qGray(bar)));
        EXPECT_LE(farthest, 1);
    }
    // Scrolls back to the top so the header, and the balance label in it, is on screen again for
    // the tap.
    table->setContentOffset(QPointF(0, -table->contentInset().top));

    // A tap anywhere on the header, the balance line too, opens the points shop.
    ASSERT_TRUE(tap(points->balanceLabel()));
    // The push is animated; finishing it makes the shop the navigation controller's top before the
    // cast.
    finishAnimations();
    EXPECT_NE(std::dynamic_pointer_cast<JIfenShopViewController>(nav()->topViewController()), nullptr);
}

// showColorLabelWithNum builds the balance line as a prefix, the number and a unit. Only the
// number's characters get the red passed in; the rest are grey.
TEST_F(OlderCardScreens, TheBalanceLineColoursOnlyTheNumber)
{
    plat::Label label(QRectF(0, 0, 320, 50));
    const QColor red(254, 101, 104), grey(164, 164, 164);
    // Two numbers of different length move the red range. The prefix is 5 characters, so for "0"
    // the text is 7 long, index 5 is red and 6 is grey. For "1250" it is 10 long, indices 5–8 are
    // red and 9 is grey.
    for (const QString &num : {QStringLiteral("0"), QStringLiteral("1250")}) {
        MyJiFenViewController::showColorLabelWithNum(num, label, red);
        const auto text = label.attributedText();
        ASSERT_TRUE(text.has_value());
        EXPECT_EQ(text->text(), "当前积分:" + num + "分");
        EXPECT_EQ(label.textColor(), red);
        // The colour each character ends with.
        const int n = text->length();
        // Every slot starts as an invalid QColor, which equals neither grey nor red. A character
        // left uncovered by the runs therefore fails the check below.
        std::vector<QColor> colours(static_cast<std::size_t>(n), QColor());
        // Runs are applied in order, so where two overlap the later run's colour wins. The i < n
        // bound keeps a run that reaches past the text from writing outside the vector.
        for (const auto &run : text->runs())
            if (run.color)
                for (int i = run.start; i < run.start + run.length && i < n; ++i)
                    colours[std::size_t(i)] = *run.color;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(colours[std::size_t(i)], i < 5 || i == n - 1 ? grey : red) << num.toStdString() << " " << i;
    }
}

// One cell shows five entries in turn. State "1" gives "+" and the credit in green, state "0"
// gives "-" in red, and any other state, empty included, blanks the amount. The second "1" follows
// a blank to show the reused cell fills its amount again.
TEST_F(OlderCardScreens, EntriesShowTheirAmountByStateAlsoInAReusedCell)
{
    auto cell = MyJIFenCell::initWithStyle(plat::TableViewCellStyle::Default, "cell");
    const struct {
        QString state, amount;
        QColor colour;
    } cases[] = {{"1", "+5", QColor(54, 171, 142)}, {"0", "-50", QColor(254, 101, 104)}, {"7", "", QColor()},
                 {"1", "+5", QColor(54, 171, 142)}, {"", "", QColor()}};
    for (const auto &c : cases) {
        // The credit is "50" only for state "0", which is where the "-50" case expects it; every
        // other state carries "5".
        cell->showEntry(plat::JsonValue(QJsonObject{{"title", "每日签到"}, {"createtime", "2014-09-28 09:00"},
                                                    {"state", c.state}, {"credit", c.state == "0" ? "50" : "5"}}));
        EXPECT_EQ(cell->leftUpLabel()->text(), "每日签到");
        EXPECT_EQ(cell->leftDownLabel()->text(), "2014-09-28 09:00");
        EXPECT_EQ(cell->rightUpLabel()->text(), c.amount) << c.state.toStdString();
        // Cases with a blank amount set no colour, so the colour left over from an earlier entry
        // is not checked for them.
        if (c.colour.isValid()) {
            EXPECT_EQ(cell->rightUpLabel()->textColor(), c.colour);
        }
    }
    // 320 − 20 − 140 = 160: the 140-wide amount label ends 20 points from the right edge of a
    // 320-wide cell, 15 down and 30 tall.
    EXPECT_EQ(cell->rightUpLabel()->frame(), QRectF(320 - 20 - 140, 15, 140, 30));
}

TEST_F(OlderCardScreens, AHistoryWithoutEntriesSaysSo)
{
    // Status "202" with an empty list is the "no entries" reply; the screen shows a toast and
    // keeps no rows.
    server->script("integral", sample::Reply::json({{"status", "202"}, {"dataList", QJsonArray()}}));
    auto points = push(std::make_shared<MyJiFenViewController>());
    ASSERT_TRUE(waitToast(points->view(), "暂无兑换记录"));
    EXPECT_TRUE(points->dataArray().isEmpty());
}

// The box loads every local card with an empty title parameter. A keyword narrows the list, a
// search that finds nothing keeps the shown cards, and an empty keyword loads every card again.
TEST_F(OlderCardScreens, TheLocalCardBoxLoadsSearchesAndSaysWhenThereIsNoCard)
{
    auto box = push(std::make_shared<MyCardBoxViewController>());
    EXPECT_EQ(box->title(), "本地卡包");
    // The card view starts at y 119 and fills the rest of a 568-tall screen, 449 points.
    EXPECT_EQ(box->cardBoxView()->frame(), QRectF(0, 119, 320, 568 - 119));
    ASSERT_TRUE(waitUntil([&] { return box->cardBoxView()->dataArray().size() == 2 && !overlayShown(box->view()); }));
    EXPECT_EQ(sentTarget(requestsFor("myCards")[0]), "/mobile.do?act=myCards&id=" + userId.toUtf8() + "&title=");
    // Card pictures are fetched separately, so the render waits for them to avoid capturing
    // placeholders.
    ASSERT_TRUE(waitForPictures(box->view()));
    EXPECT_FALSE(renderToArtifact(app->window(), "local-card-box.png").isEmpty());

    // The cancel button reacts only while the field is edited.
    EXPECT_FALSE(box->cancleButton()->isUserInteractionEnabled());
    box->textFieldDidBeginEditing(*box->seachText());
    EXPECT_TRUE(box->cancleButton()->isUserInteractionEnabled());
    box->cancleTheSearch();
    EXPECT_FALSE(box->cancleButton()->isUserInteractionEnabled());

    // A keyword, then nothing found ("501"): the toast, the box keeps its card.
    box->seachText()->setText("云岫");
    box->textFieldShouldReturn(*box->seachText());
    ASSERT_TRUE(waitUntil([&] { return box->cardBoxView()->dataArray().size() == 1 && !overlayShown(box->view()); }));
    box->seachText()->setText("不存在的卡");
    box->textFieldShouldReturn(*box->seachText());
    ASSERT_TRUE(waitToast(box->view(), "暂无卡片"));
    // The "nothing found" reply leaves the previous search's single card in place rather than
    // emptying the list.
    EXPECT_EQ(box->cardBoxView()->dataArray().size(), 1u);
    // An empty keyword loads every local card again.
    box->seachText()->setText("");
    box->textFieldShouldReturn(*box->seachText());
    ASSERT_TRUE(waitUntil([&] { return box->cardBoxView()->dataArray().size() == 2 && !overlayShown(box->view()); }));
    EXPECT_EQ(requestsFor("myCards").back().value("title"), "");
    // Besides its empty value, the title key itself must be present in the request.
    EXPECT_TRUE(requestsFor("myCards").back().has("title"));

    // A card opens the local card detail, the tab bar left as it was.
    box->jumpToTheMemberCardDetailView(box->cardBoxView()->dataArray()[0]);
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<MyLocalCardDetailViewController>(nav()->topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->cardId(), box->cardBoxView()->dataArray()[0]["id"].string());
    EXPECT_FALSE(detail->hidesBottomBarWhenPushed());
}

TEST_F(OlderCardScreens, PinUnpinAndDeleteSendTheirRequestsWithTypeZero)
{
    auto box = push(std::make_shared<MyCardBoxViewController>());
    ASSERT_TRUE(waitUntil([&] { return box->cardBoxView()->dataArray().size() == 2 && !overlayShown(box->view()); }));
    // The seeded box lists a pinned card first and an unpinned one second; the asserts stop the
    // test if the seed order ever changes.
    const plat::JsonValue pinned = box->cardBoxView()->dataArray()[0];
    const plat::JsonValue plain = box->cardBoxView()->dataArray()[1];
    ASSERT_EQ(pinned["top"].string(), "1");
    ASSERT_EQ(plain["top"].string(), "0");

    const struct {
        plat::JsonValue record;
        QString act, state, toast;
    } cases[] = {{plain, "myCardTopOrDel", "0", "置顶成功"},
                 {pinned, "cancelOperate", "0", "取消置顶成功"},
                 {plat::JsonValue(QJsonObject{{"id", "1"}, {"top", "2"}}), "", "", ""}};
    for (const auto &c : cases) {
        // Requests are cleared for each case so the single-request counts, and the one reload,
        // belong to that case alone.
        server->clearRequests();
        box->upTheCard(c.record, nullptr);
        if (c.act.isEmpty()) {
            // Waiting for quiet gives a stray request time to arrive before the empty check,
            // including a list reload.
            ASSERT_TRUE(waitForQuiet());
            EXPECT_TRUE(server->requests().empty());
            continue;
        }
        ASSERT_TRUE(waitToast(box->view(), c.toast)) << c.act.toStdString();
        ASSERT_EQ(requestsFor(c.act).size(), 1u);
        EXPECT_EQ(requestsFor(c.act)[0].value("id"), c.record["id"].string());
        EXPECT_EQ(requestsFor(c.act)[0].value("state"), c.state);
        EXPECT_EQ(requestsFor(c.act)[0].value("type"), "0");
        // When the toast has gone the list is asked again, with no keyword.
        ASSERT_TRUE(waitUntil([&] { return requestsFor("myCards").size() == 1; }));
        EXPECT_EQ(requestsFor("myCards")[0].value("title"), "");
        // The reload's overlay must be gone before the next case starts, or its toast wait would
        // overlap it.
        ASSERT_TRUE(waitUntil([&] { return !overlayShown(box->view()); }));
    }

    server->clearRequests();
    // Delete uses myCardTopOrDel with state "1" and type "0". The reload check runs as soon as the
    // toast appears, which is before the point where the pin cases' reload was sent.
    box->deleteTheCard(plain);
    ASSERT_TRUE(waitToast(box->view(), "删除成功"));
    ASSERT_EQ(requestsFor("myCardTopOrDel").size(), 1u);
    EXPECT_EQ(requestsFor("myCardTopOrDel")[0].value("state"), "1");
    EXPECT_EQ(requestsFor("myCardTopOrDel")[0].value("type"), "0");
    EXPECT_TRUE(requestsFor("myCards").empty());
}

// Of two deletes that fail both cards come back, each at its place; a list shown since a delete
// went out stays when it fails.
TEST_F(OlderCardScreens, TheLocalCardBoxPutsBackOnlyWhatAFailedDeleteTook)
{
    auto box = push(std::make_shared<MyCardBoxViewController>());
    ASSERT_TRUE(waitUntil([&] { return box->cardBoxView()->dataArray().size() == 2 && !overlayShown(box->view()); }));
    ASSERT_TRUE(finishAnimations());
    const QStringList before = boxTitles(*box->cardBoxView());
    // From here deletes are answered with failures, and the first delete is held until
    // releaseHeld.
    failInTurn("myCardTopOrDel");
    tapTileLabel(box->cardBoxView(), 1, false);
    ASSERT_TRUE(waitUntil([&] { return requestsFor("myCardTopOrDel").size() == 1; }));
    ASSERT_TRUE(finishAnimations());
    // The second delete is tapped without waiting, so both deletes are outstanding at once and
    // both removed cards must return.
    tapTileLabelNow(box->cardBoxView(), 0, false); // while the first is held
    ASSERT_TRUE(waitToast(box->view(), requestFailedText())); // the first one, failed meanwhile
    server->releaseHeld();
    ASSERT_TRUE(waitToast(box->view(), requestFailedText()));
    ASSERT_TRUE(finishAnimations());
    // Both titles back in their first order, and the stored card array back to two entries, show
    // each card was reinserted at its own index.
    EXPECT_EQ(boxTitles(*box->cardBoxView()), before);
    EXPECT_EQ(box->cardBoxView()->cunCarArray().size(), 2u);
    // Clears the failure toasts so the next toast wait cannot be met by one already on screen.
    endToasts(box->view());

    tapTileLabel(box->cardBoxView(), 1, false);
    ASSERT_TRUE(waitUntil([&] { return requestsFor("myCardTopOrDel").size() == 3; }));
    // While the third delete is held, a search replaces the list with one card. The failed delete
    // must then leave that list as it is, not add back the card it took from the earlier list.
    box->seachText()->setText("云岫");
    box->textFieldShouldReturn(*box->seachText());
    ASSERT_TRUE(waitUntil([&] { return requestsFor("myCards").size() == 2 && !overlayShown(box->view()); }));
    ASSERT_TRUE(finishAnimations());
    ASSERT_EQ(boxTitles(*box->cardBoxView()), QStringList{"云岫商城购物卡"});
    server->releaseHeld();
    ASSERT_TRUE(waitToast(box->view(), requestFailedText()));
    // Quiet means no late reload or reinsertion can change the list after the check.
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(boxTitles(*box->cardBoxView()), QStringList{"云岫商城购物卡"});
}

TEST_F(OlderCardScreens, TheSwipeCellSlidesItsCardInThreeStages)
{
    auto cell = AddCardCell::initWithStyle(plat::TableViewCellStyle::Default, "add");
    auto card = cell->cardView();
    // The card starts at x 30 with height 100, and no left image is set.
    EXPECT_EQ(card->frame(), QRectF(30, 5, 260, 100));
    EXPECT_EQ(cell->leftImg(), nullptr);
    // Each slide passes through three x positions in order, and the two directions mirror each
    // other. For example, a left slide reaches −35, springs back to −25 and settles at −30, ending
    // 146 tall.
    for (const auto &[left, stages] : std::vector<std::pair<bool, std::vector<double>>>{{true, {-35, -25, -30}}, {false, {35, 25, 30}}}) {
        cell->slide(left);
        for (double x : stages)
            ASSERT_TRUE(waitUntil([&] { return card->frame().x() == x; })) << x;
        ASSERT_TRUE(finishAnimations());
        EXPECT_EQ(card->frame(), QRectF(stages.back(), 5, 260, 146));
    }
    // A recogniser other than a swipe moves nothing.
    plat::TapGestureRecognizer tapRecognizer;
    // Only a swipe recogniser moves the card. After the tap, x must still be 30, where the right
    // slide left it.
    cell->swipeTheCar(tapRecognizer);
    finishAnimations();
    EXPECT_EQ(card->frame().x(), 30);
}

} // namespace
