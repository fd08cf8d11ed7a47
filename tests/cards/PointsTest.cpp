// The daily sign-in, the points shop and redeeming points, over the seeded sample server.
#include "cards/DuiHuanViewController.h"
#include "cards/JIfenShopViewController.h"
#include "cards/TodaySignViewController.h"

#include "account/QORLoginViewController.h"
#include "home/QORFourViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TableView.h"
#include "platform/view/WebView.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "tests/cards/CardsTesting.h"
#include "ui/JButton.h"
#include "ui/ListPager.h"
#include "tests/support/HudTesting.h"

#include <QDate>
#include <QJsonArray>

namespace {

using namespace cards_testing;

// Fixture for the points screens: every test's screens are pushed on tab 3, the pager indicator is
// shortened, and any test date is cleared afterwards.
class Points : public CardScreens {
protected:
    void SetUp() override
    {
        CardScreens::SetUp();
        ListPager::setIndicatorSeconds(0.05);
    }
    void TearDown() override
    {
        // setTodayForTesting is static, so a fixed date would carry into later tests unless
        // cleared here.
        JLeadPlanViewController::setTodayForTesting(std::nullopt);
        CardScreens::TearDown();
    }
    std::shared_ptr<TodaySignViewController> openSignIn()
    {
        auto screen = push(std::make_shared<TodaySignViewController>(), 3);
        // The calendar is built only after the month's record arrives. A timeout here is an
        // EXPECT, so the screen still comes back and callers assert on the calendar themselves.
        EXPECT_TRUE(waitUntil([&] { return screen->jLeadPlanView() != nullptr; }));
        return screen;
    }
    // The days the calendar shows marked.
    static QList<int> markedDays(const std::shared_ptr<JLeadPlanViewController> &calendar)
    {
        QList<int> days;
        const auto mark = plat::Image::named("sign_mark");
        for (int tag = calendar->firstTag(); tag <= calendar->lastTag(); ++tag)
            if (auto cell = calendar->cellWithTag(tag); cell && cell->backgroundImageForState(plat::ControlStateNormal) == mark)
                days.append(tag - calendar->firstTag() + 1);
        return days;
    }
    std::shared_ptr<JIfenShopViewController> openShop()
    {
        auto screen = push(std::make_shared<JIfenShopViewController>(), 3);
        // Waits for the first page of items, then finishes the push animation so cells and the top
        // controller are settled.
        EXPECT_TRUE(waitUntil([&] { return !screen->dataArray().isEmpty(); }));
        finishAnimations();
        return screen;
    }
    std::shared_ptr<DuiHuanViewController> openRedeem(const QString &id, const QString &title)
    {
        auto screen = std::make_shared<DuiHuanViewController>();
        // The id and title are set before the push because loading the screen sends the item's id
        // in its detail request.
        screen->setCId(id);
        screen->setSTitle(title);
        push(screen, 3);
        // A JSON object in dic() means the detail reply arrived. The HUD must also be gone before
        // taps, or the confirmation could be covered.
        EXPECT_TRUE(waitUntil([&] { return screen->dic().isObject(); }));
        EXPECT_TRUE(waitUntil([&] { return !plat::ProgressHUD::HUDForView(screen->view()); }));
        finishAnimations();
        return screen;
    }
    // Redeems the 50-point coffee voucher in the shop, pushed on the discover tab, and goes back.
    void redeemTheCoffee()
    {
        // Item "4" costs 50 points, so the seeded 120 drops to 70. Later tests depend on that
        // figure.
        auto redeem = openRedeem("4", "泉城路咖啡兑换券");
        confirm(redeem, "确定");
        ASSERT_TRUE(waitToast(redeem->view(), "兑换成功"));
        // Toasts are ended before the pop so none is left over the next screen.
        endToasts(redeem->view());
        tabNav(3)->popViewControllerAnimated(false);
        finishAnimations();
    }
    void confirm(const std::shared_ptr<DuiHuanViewController> &screen, const QString &button)
    {
        // The redeem button opens the confirmation view, and the named button inside it is tapped
        // next. Asserts here end only this helper, so the callers' following waits fail rather
        // than continue.
        ASSERT_TRUE(tap(screen->button()));
        ASSERT_TRUE(screen->inputBackgroundView());
        ASSERT_TRUE(tap(findButton(screen->inputBackgroundView(), button)));
    }
    bool loginShown()
    {
        // The login gate counts as shown when a navigation controller is presented modally with
        // the login screen on top.
        auto modal = std::dynamic_pointer_cast<plat::NavigationController>(app->mainVC()->presentedViewController());
        return modal && std::dynamic_pointer_cast<QORLoginViewController>(modal->topViewController());
    }
};

// The record's days and points, whatever their type; points that are not a whole number leave the
// stored figure.
TEST_F(Points, SignInMarksTheListedDaysWhateverTheirType)
{
    const QDate today = QDate::currentDate();
    // Today is fixed on the 20th of the current month, so days 1, 5 and 9 fall before today.
    JLeadPlanViewController::setTodayForTesting(QDate(today.year(), today.month(), 20));
    struct Case {
        const char *name;
        QJsonObject reply;
        QList<int> marked;
        const char *points;
    };
    // Numeric and text days both mark 1, 5 and 9 and set 125 points. A "202" with score 0 sets 0.
    // A day field that is not a list marks nothing, and a score that is missing, fractional,
    // non-numeric or an object leaves the stored 135 unchanged.
    const Case cases[] = {
        {"numbers", {{"status", "200"}, {"dataList", QJsonArray{1, 5, 9}}, {"score", 125}}, {1, 5, 9}, "125"},
        {"texts", {{"status", "200"}, {"dataList", QJsonArray{"1", "5", "9"}}, {"score", "125"}}, {1, 5, 9}, "125"},
        {"none", {{"status", "202"}, {"score", 0}}, {}, "0"},
        {"not a list", {{"status", "200"}, {"dataList", "1,5"}}, {}, "135"},
        {"points not whole", {{"status", "202"}, {"score", 12.5}}, {}, "135"},
        {"points not a number", {{"status", "202"}, {"score", "12x"}}, {}, "135"},
        {"points an object", {{"status", "202"}, {"score", QJsonObject{{"n", 3}}}}, {}, "135"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The stored score is reset to 135 before each case, so a case that must keep the old
        // figure shows exactly 135.
        UserInfo::SharedUserfo().setMyselfScore("135");
        server->script("daysignList", sample::Reply::json(c.reply));
        auto screen = openSignIn();
        ASSERT_TRUE(screen->jLeadPlanView());
        EXPECT_EQ(markedDays(screen->jLeadPlanView()), c.marked);
        EXPECT_EQ(screen->scoreLabel()->text(), QString("积分:") + c.points);
        EXPECT_EQ(UserInfo::SharedUserfo().myselfScore(), c.points);
        EXPECT_EQ(screen->jLeadPlanView()->type(), "0");
        EXPECT_FALSE(screen->jLeadPlanView()->view()->isUserInteractionEnabled());
        // The calendar sits at y 176 and is 392 tall, reaching the bottom of the 568-point screen:
        // 176 + 392 = 568.
        EXPECT_EQ(screen->jLeadPlanView()->view()->frame(), QRectF(0, 176, 320, 392));
        EXPECT_EQ(screen->mainScrollView()->contentSize(), QSizeF(320, 568));
        tabNav(3)->popViewControllerAnimated(false);
        finishAnimations();
    }
    // One month read per case, seven in all, so no case sent an extra read.
    EXPECT_EQ(requestsFor("daysignList").size(), std::size(cases));
    EXPECT_TRUE(lastQuery("daysignList").endsWith("act=daysignList&id=" + userId));
}

TEST_F(Points, SignInStampsOnceThenRefusesASecondSignIn)
{
    auto screen = openSignIn();
    // The seeded account holds 120 points.
    EXPECT_EQ(screen->scoreLabel()->text(), "积分:120");
    // The seed account signed in on earlier days of this month, never today.
    const QDate today = QDate::currentDate();
    EXPECT_EQ(markedDays(screen->jLeadPlanView()).contains(today.day()), false);
    // The check for earlier marks is skipped on the 1st and 2nd of the month.
    if (today.day() > 2) {
        EXPECT_FALSE(markedDays(screen->jLeadPlanView()).isEmpty());
    }
    EXPECT_FALSE(renderToArtifact(app->window(), "sign-in.png").isEmpty());

    // The first button in the scroll view is the sign-in button.
    ASSERT_TRUE(tap(findFirst<plat::Button>(screen->mainScrollView())));
    // The three stages: 257 x 188, 237 x 168, 247 x 178 (the model frame takes each at its start).
    ASSERT_TRUE(waitUntil([&] { return screen->img()->frame().size() == QSizeF(257, 188); }));
    ASSERT_TRUE(waitUntil([&] { return screen->img()->frame().size() == QSizeF(237, 168); }));
    EXPECT_FALSE(renderToArtifact(app->window(), "sign-in-stamp.png").isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !screen->img()->superview(); }));
    EXPECT_EQ(screen->img()->frame().size(), QSizeF(247, 178));
    EXPECT_EQ(screen->img()->center(), screen->view()->bounds().center());
    // A sign-in adds 5 points: 120 becomes 125.
    EXPECT_EQ(screen->scoreLabel()->text(), "积分:125");

    ASSERT_TRUE(tap(findFirst<plat::Button>(screen->mainScrollView())));
    EXPECT_TRUE(waitToast(screen->view(), "不可重复签到"));
    // The second tap still sends a request; the refusal and its toast come from the server's
    // reply.
    EXPECT_EQ(requestsFor("daysign").size(), 2u);
    EXPECT_TRUE(lastQuery("daysign").endsWith("act=daysign&id=" + userId));
}

// The screen shows the server's points and record: points spent in the shop show when it opens;
// a sign-in shows the new points and ticks today; reopened, today stays ticked with the earlier
// days.
TEST_F(Points, SignInShowsThePointsAndTheRecordTheServerHolds)
{
    // After the 50-point redemption the seeded 120 reads 70 when sign-in opens.
    ASSERT_NO_FATAL_FAILURE(redeemTheCoffee());

    const int today = QDate::currentDate().day();
    const auto todayTicked = [&](const std::shared_ptr<TodaySignViewController> &screen) {
        return markedDays(screen->jLeadPlanView()).contains(today);
    };
    auto screen = openSignIn();
    EXPECT_EQ(screen->scoreLabel()->text(), "积分:70");
    EXPECT_FALSE(todayTicked(screen));
    QList<int> earlier = markedDays(screen->jLeadPlanView());

    ASSERT_TRUE(tap(findFirst<plat::Button>(screen->mainScrollView())));
    ASSERT_TRUE(waitUntil([&] { return todayTicked(screen); }));
    EXPECT_EQ(screen->scoreLabel()->text(), "积分:75");
    EXPECT_EQ(UserInfo::SharedUserfo().myselfScore(), "75");
    ASSERT_TRUE(waitUntil([&] { return !screen->img()->superview(); }));
    EXPECT_EQ(screen->img()->frame().size(), QSizeF(247, 178)); // the stamp played
    // Two month reads: one on opening and one after the sign-in, which is where today's tick comes
    // from.
    EXPECT_EQ(requestsFor("daysignList").size(), 2u);
    tabNav(3)->popViewControllerAnimated(false);
    finishAnimations();

    screen = openSignIn();
    EXPECT_EQ(requestsFor("daysignList").size(), 3u);
    // Today is after every earlier marked day, so appending it keeps the ascending order that
    // markedDays returns.
    earlier.append(today);
    EXPECT_EQ(markedDays(screen->jLeadPlanView()), earlier);
    EXPECT_EQ(screen->scoreLabel()->text(), "积分:75");
    auto todayCell = screen->jLeadPlanView()->cellWithTag(screen->jLeadPlanView()->firstTag() + today - 1);
    ASSERT_TRUE(todayCell);
    // Today's cell title is drawn in pure blue, (0, 0, 255).
    EXPECT_EQ(todayCell->titleColorForState(plat::ControlStateNormal), QColor(0, 0, 255));
    EXPECT_FALSE(renderToArtifact(app->window(), "sign-in-reopened.png").isEmpty());
}

// Shown again, the screen reads the server's points and month anew, whatever covered it; a read
// on its way is not doubled, on the first show or later.
TEST_F(Points, SignInReadsThePointsAgainEachTimeItShowsAgain)
{
    auto screen = openSignIn();
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(requestsFor("daysignList").size(), 1u);
    EXPECT_EQ(screen->scoreLabel()->text(), "积分:120");

    // A redemption in the shop, pushed over it.
    ASSERT_NO_FATAL_FAILURE(redeemTheCoffee());
    // Popping the shop shows the sign-in screen again, and it reads the points anew: 120 − 50 =
    // 70.
    EXPECT_TRUE(waitUntil([&] { return screen->scoreLabel()->text() == "积分:70"; }));
    EXPECT_EQ(UserInfo::SharedUserfo().myselfScore(), "70");
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(requestsFor("daysignList").size(), 2u);

    // A sign-in elsewhere while another tab is shown.
    const int today = QDate::currentDate().day();
    EXPECT_FALSE(markedDays(screen->jLeadPlanView()).contains(today));
    app->mainVC()->setSelectedIndex(0);
    finishAnimations();
    // The sign-in goes straight to the server through the client while tab 0 is shown, so only the
    // re-read on returning can bring in 75 and today's mark.
    ASSERT_EQ(client.act("daysign", {{"id", userId}}).value("status").toString(), "200");
    app->mainVC()->setSelectedIndex(3);
    finishAnimations();
    EXPECT_TRUE(waitUntil([&] { return screen->scoreLabel()->text() == "积分:75"; }));
    EXPECT_TRUE(markedDays(screen->jLeadPlanView()).contains(today));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(requestsFor("daysignList").size(), 3u);

    // Covered and shown again twice while the read the first return sent is held: one read.
    sample::Reply held;
    held.kind = sample::Reply::Kind::Normal;
    held.held = true;
    server->script("daysignList", held);
    for (int i = 0; i < 2; ++i) {
        push(std::make_shared<JIfenShopViewController>(), 3);
        tabNav(3)->popViewControllerAnimated(false);
        finishAnimations();
    }
    ASSERT_TRUE(waitUntil([&] { return server->requestsForNow("daysignList").size() >= 4; }));
    server->releaseHeld();
    // Scripts are cleared after the release so any later read gets the seed's normal reply.
    server->clearScripts();
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(requestsFor("daysignList").size(), 4u);
    EXPECT_EQ(screen->scoreLabel()->text(), "积分:75");
}

TEST_F(Points, SignInLabelDefaultsToZeroAndTheShopOpensOnTop)
{
    // Without a stored score and with no score in the reply, the label falls back to 0.
    plat::UserDefaults::standardUserDefaults().removeObjectForKey("score");
    server->script("daysignList", sample::Reply::json({{"status", "202"}})); // no points in it
    auto screen = openSignIn();
    EXPECT_EQ(screen->scoreLabel()->text(), "积分:0");
    auto item = screen->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(item && item->customView());
    ASSERT_TRUE(tap(item->customView()));
    finishAnimations();
    EXPECT_TRUE(std::dynamic_pointer_cast<JIfenShopViewController>(tabNav(3)->topViewController()));
    // Three controllers: the discover root, sign-in, and the shop pushed on top of it.
    EXPECT_EQ(tabNav(3)->viewControllers().size(), 3u);
}

TEST_F(Points, DiscoverEntriesOpenSignInBehindTheGateAndTheShopAtOnce)
{
    // Signed out, the sign-in entry (tag 1) shows the login modal and pushes nothing. Signed in,
    // it pushes sign-in. The shop entry (tag 2) opens even while signed out and hides the tab bar.
    UserInfo::SharedUserfo().setHasLogin("0");
    app->mainVC()->setSelectedIndex(3);
    finishAnimations();
    auto discover = tabNav(3)->topViewController();
    ASSERT_TRUE(tap(findTag(discover->view(), 1)));
    finishAnimations();
    EXPECT_TRUE(loginShown());
    app->mainVC()->dismissViewControllerAnimated(false);
    finishAnimations();
    EXPECT_EQ(tabNav(3)->viewControllers().size(), 1u);

    UserInfo::SharedUserfo().setHasLogin("1");
    ASSERT_TRUE(tap(findTag(discover->view(), 1)));
    finishAnimations();
    EXPECT_TRUE(std::dynamic_pointer_cast<TodaySignViewController>(tabNav(3)->topViewController()));
    tabNav(3)->popViewControllerAnimated(false);
    finishAnimations();

    UserInfo::SharedUserfo().setHasLogin("0");
    ASSERT_TRUE(tap(findTag(discover->view(), 2)));
    finishAnimations();
    EXPECT_TRUE(std::dynamic_pointer_cast<JIfenShopViewController>(tabNav(3)->topViewController()));
    EXPECT_TRUE(tabNav(3)->topViewController()->hidesBottomBarWhenPushed());
}

TEST_F(Points, ShopPagesUpToTheLastPageOnceEach)
{
    auto screen = openShop();
    EXPECT_EQ(screen->dataArray().size(), 15);
    EXPECT_EQ(requestsFor("integral").size(), 1u);
    // The shop asks state=0 with an empty id, unlike the history's state=1 with the user's id.
    EXPECT_TRUE(lastQuery("integral").endsWith("act=integral&state=0&id=&currentPage=1&rowCountPerPage=15"));
    auto cell = std::dynamic_pointer_cast<JifenCell>(screen->listView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), "保温杯");
    EXPECT_EQ(cell->scroeLabel()->text(), "300积分");
    EXPECT_EQ(screen->listView()->rectForRowAtIndexPath({0, 0}).height(), 75);
    // The visible rows' pictures have come before the shot.
    for (int row = 0; row < 7; ++row) {
        auto shown = std::dynamic_pointer_cast<JifenCell>(screen->listView()->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(shown);
        EXPECT_TRUE(waitUntil([&] { return shown->picImg()->image() != plat::Image::named("moren"); }));
    }
    EXPECT_FALSE(renderToArtifact(app->window(), "points-shop.png").isEmpty());
    // Scrolling down and back reuses cells and downloads each picture once.
    screen->listView()->setContentOffset(QPointF(0, 600));
    finishAnimations();
    screen->listView()->setContentOffset(QPointF(0, -64));
    finishAnimations();
    ASSERT_TRUE(waitForQuiet());
    std::map<QByteArray, int> downloads;
    for (const sample::Request &r : server->requests())
        if (sentTarget(r).contains("upload/points/"))
            ++downloads[sentTarget(r)];
    EXPECT_GE(downloads.size(), 7u);
    for (const auto &[target, count] : downloads)
        EXPECT_EQ(count, 1) << target.constData();

    // The footer asks page 2, the last one (totalPage 2), and then nothing more.
    for (int i = 0; i < 3; ++i) {
        screen->pager()->footer()->beginRefreshing();
        waitUntil([&] { return !screen->pager()->isAsking(); });
        waitUntil([&] { return !plat::ProgressHUD::HUDForView(screen->view()); });
    }
    EXPECT_EQ(screen->dataArray().size(), 24);
    ASSERT_EQ(requestsFor("integral").size(), 2u);
    EXPECT_TRUE(lastQuery("integral").contains("currentPage=2&"));
    QSet<QString> ids;
    for (const QJsonValue &v : screen->dataArray())
        ids.insert(v.toObject().value("id").toString());
    EXPECT_EQ(ids.size(), 24);
}

TEST_F(Points, ShopRowsWithoutCreditCostZeroAndOnlyTheButtonOpensAnItem)
{
    // One page only: an item without credit shows 0 points, and one with a numeric credit of 12
    // shows 12.
    server->script("integral", sample::Reply::json({{"status", "200"}, {"totalPage", "1"},
                                                   {"dataList", QJsonArray{QJsonObject{{"id", "7"}, {"title", "帆布袋"}},
                                                                           QJsonObject{{"id", "8"}, {"title", "雨伞"}, {"credit", 12}}}}}));
    auto screen = openShop();
    auto cell = std::dynamic_pointer_cast<JifenCell>(screen->listView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->scroeLabel()->text(), "0积分");
    EXPECT_EQ(std::dynamic_pointer_cast<JifenCell>(screen->listView()->cellForRowAtIndexPath({0, 1}))->scroeLabel()->text(),
              "12积分");
    // A tap on the row beside the button opens nothing.
    ASSERT_TRUE(tap(cell->titleLabel()));
    finishAnimations();
    EXPECT_EQ(tabNav(3)->topViewController(), screen);
    ASSERT_TRUE(tap(cell->detailButton()));
    finishAnimations();
    auto redeem = std::dynamic_pointer_cast<DuiHuanViewController>(tabNav(3)->topViewController());
    ASSERT_TRUE(redeem);
    EXPECT_EQ(redeem->cId(), "7");
    EXPECT_EQ(redeem->sTitle(), "帆布袋");
}

TEST_F(Points, ShopWithoutItemsSaysSoAndAsksTheFirstPageAgain)
{
    // A "202" reply empties the shop with a toast. Pulling the header afterwards asks page 1
    // again, the second request in all.
    server->script("integral", sample::Reply::json({{"status", "202"}}));
    auto screen = push(std::make_shared<JIfenShopViewController>(), 3);
    ASSERT_TRUE(waitToast(screen->view(), "暂无数据"));
    EXPECT_TRUE(screen->dataArray().isEmpty());
    waitUntil([&] { return !screen->pager()->isAsking(); });
    screen->pager()->header()->beginRefreshing();
    ASSERT_TRUE(waitUntil([&] { return requestsFor("integral").size() == 2; }));
    EXPECT_TRUE(lastQuery("integral").contains("currentPage=1&"));
}

TEST_F(Points, RedeemShowsTheItemAndFitsALongDescription)
{
    auto screen = openRedeem("5", "青岛啤酒博物馆门票");
    // Opening sends the detail read with state=1, the item id and the user's id as uid.
    EXPECT_TRUE(lastQuery("integralOrder").endsWith("act=integralOrder&state=1&id=5&uid=" + userId));
    // The web view starts 100 tall and grows to its content. The scroll view's content is 170
    // above it plus 15 below, e.g. h = 400 gives 585.
    ASSERT_TRUE(waitUntil([&] { return screen->webView()->frame().height() != 100; }));
    finishAnimations();
    const double h = screen->webView()->frame().height();
    EXPECT_GT(h, 300);
    EXPECT_EQ(screen->webView()->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").toDouble(), h);
    EXPECT_EQ(screen->mainScrollView()->contentSize(), QSizeF(320, 170 + h + 15));
    EXPECT_TRUE(waitUntil([&] { return screen->picture()->image() != plat::Image::named("moren"); }));
    EXPECT_FALSE(renderToArtifact(app->window(), "redeem.png").isEmpty());
    ASSERT_TRUE(tap(screen->button()));
    finishAnimations();
    EXPECT_FALSE(renderToArtifact(app->window(), "redeem-confirm.png").isEmpty());
    // Cancel closes the confirmation without an order; the one integralOrder request is the detail
    // read.
    ASSERT_TRUE(tap(findButton(screen->inputBackgroundView(), "取消")));
    EXPECT_FALSE(screen->inputBackgroundView());
    EXPECT_EQ(requestsFor("integralOrder").size(), 1u);
}

TEST_F(Points, RedeemReportsEachStatus)
{
    struct Case {
        const char *status;
        const char *toast;
        bool redeemed;
    };
    for (const Case &c : {Case{"200", "兑换成功", true}, Case{"503", "兑换积分不足", false}, Case{"500", "兑换失败", false},
                          Case{"", "兑换失败", false}}) {
        SCOPED_TRACE(c.status);
        auto screen = openRedeem("3", "十元代金券");
        // The reply is scripted after opening so the detail read still gets the seed's data and
        // only the order gets this status.
        server->script("integralOrder", sample::Reply::json({{"status", c.status}}));
        confirm(screen, "确定");
        ASSERT_TRUE(waitToast(screen->view(), c.toast));
        EXPECT_TRUE(lastQuery("integralOrder").endsWith("act=integralOrder&state=0&id=3&uid=" + userId));
        // Only status "200" relabels the button and disables it. A shortage ("503"), "500" and an
        // empty status keep it enabled with a failure toast.
        EXPECT_EQ(screen->button()->currentTitle(), c.redeemed ? "已兑换" : "兑换");
        EXPECT_EQ(screen->button()->isUserInteractionEnabled(), !c.redeemed);
        endToasts(screen->view());
        // Scripts are cleared before the next case's opening read.
        server->clearScripts();
        tabNav(3)->popViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(Points, RedeemedOnceAtMostWhateverTheTaps)
{
    auto screen = openRedeem("4", "泉城路咖啡兑换券");
    // A 300 ms reply keeps the order in flight while duihuan is called again.
    server->script("integralOrder", sample::Reply::slow(300));
    confirm(screen, "确定");
    // On its way: the button opens no second confirmation.
    screen->duihuan();
    EXPECT_FALSE(screen->inputBackgroundView());
    ASSERT_TRUE(waitToast(screen->view(), "兑换成功"));
    // Disabled before the toast has gone.
    EXPECT_EQ(screen->button()->currentTitle(), "已兑换");
    screen->duihuan();
    EXPECT_FALSE(screen->inputBackgroundView());
    finishAnimations();
    // Two requests: the detail read and a single order.
    EXPECT_EQ(requestsFor("integralOrder").size(), 2u);
    // Logging in again reports 70, a single 50-point deduction from the seeded 120.
    EXPECT_EQ(client.act("plogin", {{"username", "13800000000"}, {"password", "123456"}}).value("score").toString(), "70");
}

// Signed out, both confirmation buttons open the login gate and leave the confirmation up, sending
// no order. Signed in again, confirming sends the order, and the server's shortage reply shows its
// toast.
TEST_F(Points, SignedOutEitherConfirmationButtonOpensTheLoginGate)
{
    auto screen = openRedeem("2", "电影票一张");
    UserInfo::SharedUserfo().setHasLogin("0");
    for (const char *button : {"取消", "确定"}) {
        SCOPED_TRACE(button);
        if (!screen->inputBackgroundView()) {
            ASSERT_TRUE(tap(screen->button()));
        }
        ASSERT_TRUE(tap(findButton(screen->inputBackgroundView(), button)));
        finishAnimations();
        EXPECT_TRUE(loginShown());
        // The confirmation must still be there, since the next loop pass and the final tap use it
        // without reopening it.
        EXPECT_TRUE(screen->inputBackgroundView()); // the confirmation stays
        app->mainVC()->dismissViewControllerAnimated(false);
        finishAnimations();
    }
    // Only the detail read went out while signed out.
    EXPECT_EQ(requestsFor("integralOrder").size(), 1u);
    UserInfo::SharedUserfo().setHasLogin("1");
    ASSERT_TRUE(tap(findButton(screen->inputBackgroundView(), "确定")));
    ASSERT_TRUE(waitToast(screen->view(), "兑换积分不足"));
}

} // namespace
