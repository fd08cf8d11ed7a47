/*
 * Drives the older merchant screens against the test server: the category grid, the paged merchant
 * list, the older merchant detail, the group-buy list and detail, and the coupon list. Each test
 * pushes a screen onto the fixture's navigation stack and waits until its replies have come and
 * its overlay is gone. It then checks frames, the request targets sent and the screen each tap
 * opens. Some tests first script the server with slow, failing or hand-built replies, and several
 * render the window to an artifact image.
 */
#include "merchants/ClientDetailViewController.h"
#include "merchants/ClientListViewController.h"
#include "merchants/CouponInfoViewController.h"
#include "merchants/GroupDetailViewController.h"
#include "merchants/GroupViewController.h"
#include "merchants/LocalClientViewController.h"
#include "reservations/SubmiteOrderViewController.h"

#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/widgets/ImageViewer.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "tests/news/NewsTesting.h"
#include "ui/ClientBottomView.h"
#include "ui/GroupTableViewCell.h"
#include "ui/HUDHelpers.h"
#include "ui/HeadScrollView.h"
#include "ui/SegListView.h"
#include "tests/support/HudTesting.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace news_testing;

namespace {

// Builds on the news fixture and adds helpers for the merchant list: reading back the pages it
// asked, opening it with chosen sub-categories, and waiting for a given row count.
class OlderMerchants : public NewsScreens {
protected:
    template <class Screen>
    std::shared_ptr<Screen> opened()
    {
        // Lets the push finish first, so the new screen is on top before it is read.
        finishAnimations();
        // dynamic_pointer_cast yields null when the top screen is of another type, so callers can
        // assert on null.
        return std::dynamic_pointer_cast<Screen>(top());
    }
    // Each "partner" request becomes "id:currentPage". For example, page 1 of sub-category 101
    // reads "101:1", so one list shows both the order and the repeats of pages asked.
    QStringList pagesAsked()
    {
        QStringList asked;
        for (const auto &r : requestsFor("partner"))
            asked << r.value("id") + ":" + r.value("currentPage");
        return asked;
    }
    // The sub-category array is set before the push. With an empty array the list builds no strip
    // and asks an empty id (see WithoutSubCategories…).
    std::shared_ptr<ClientListViewController> openList(const QJsonArray &minList)
    {
        auto list = std::make_shared<ClientListViewController>();
        list->setMinCategoryArray(plat::JsonValue(minList));
        push(list);
        return list;
    }
    // Waits both for the exact row count and for the overlay to close, so later asserts don't race
    // a reply still being applied.
    bool settled(const std::shared_ptr<ClientListViewController> &list, qsizetype rows)
    {
        return waitUntil([&] { return list->dataArray().size() == rows && !overlayShown(list->view()); });
    }
    static QJsonArray subCategories()
    {
        // Ids 101, 102 and 103 match the seeded sub-categories whose merchant counts the tests
        // rely on: 24 for 101, 7 for 102, and one page for 103.
        return QJsonArray{QJsonObject{{"id", "101"}, {"name", "鲁菜"}}, QJsonObject{{"id", "102"}, {"name", "火锅"}},
                          QJsonObject{{"id", "103"}, {"name", "海鲜"}}};
    }
};

TEST_F(OlderMerchants, TheCategoryGridOpensTheMerchantListOfItsSubCategories)
{
    auto local = std::make_shared<LocalClientViewController>();
    push(local);
    EXPECT_EQ(local->title(), "本地商家");
    // The scroll view sits under the 35-point search strip and the 150-point banner, so y = 185.
    // Its height is 568 − 64 − 35 − 150 = 319.
    EXPECT_EQ(local->mainScrollView()->frame(), QRectF(0, 185, 320, 568 - 64 - 35 - 150));
    ASSERT_TRUE(waitUntil([&] { return !local->tiles().empty() && !overlayShown(local->view()); }));
    ASSERT_EQ(requestsFor("category").size(), 1u);
    EXPECT_EQ(sentTarget(requestsFor("category")[0]), "/mobile.do?act=category");
    ASSERT_NE(local->banner(), nullptr);
    EXPECT_EQ(local->banner()->frame(), QRectF(0, 35, 320, 150));
    // Three 100-point tiles leave 320 − 300 = 20 points for four gaps, so g = 5.
    const double g = (320 - 300) / 4.0;
    const int n = int(local->tiles().size());
    // Tile i sits in column i % 3 and row i / 3. For example, i = 4 gives x = 5 + 105 = 110 and y
    // = 5 + 36 = 41.
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(local->tiles()[i]->frame(), QRectF(g + (g + 100) * (i % 3), g + (g + 31) * (i / 3), 100, 31)) << i;
    EXPECT_EQ(local->mainScrollView()->contentSize(), QSizeF(320, LocalClientViewController::gridHeight(n, g)));
    // A button's label takes its title when the button is laid out.
    window->layoutIfNeeded();
    EXPECT_EQ(local->tiles()[0]->titleLabel()->text(), "美食");
    // Waits for the pictures so the rendered artifact shows loaded images.
    EXPECT_TRUE(waitForPictures(window));
    EXPECT_FALSE(renderToArtifact(window, "local-merchants.png").isEmpty());

    // Typing a search and pressing "搜索" asks nothing.
    server->clearRequests();
    local->searchField()->setText("火锅");
    local->search();
    EXPECT_TRUE(server->requests().empty());

    // The first tile's sub-categories fill the list's label strip, and the list asks page 0 of the
    // first one, id 101.
    ASSERT_TRUE(tap(local->tiles()[0]));
    auto list = opened<ClientListViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->labelArray().size(), 3u);
    EXPECT_EQ(list->labelArray()[0]->text(), "鲁菜");
    ASSERT_TRUE(settled(list, 15));
    EXPECT_EQ(pagesAsked(), QStringList({"101:0"}));
    EXPECT_NE(list->headView(), nullptr);
    EXPECT_TRUE(waitForPictures(window));
    EXPECT_FALSE(renderToArtifact(window, "merchant-list-subcategories.png").isEmpty());
}

TEST_F(OlderMerchants, SixCategoriesFillTwoRowsAndSevenThree)
{
    const double g = 5;
    // With g = 5, six tiles take two rows, so the height is 5 + 2·36 = 77. Seven need a third row:
    // 5 + 3·36 = 113.
    EXPECT_EQ(LocalClientViewController::gridHeight(6, g), g + 2 * (g + 31));
    EXPECT_EQ(LocalClientViewController::gridHeight(7, g), g + 3 * (g + 31));

    for (int count : {6, 7}) {
        QJsonArray categories;
        for (int i = 0; i < count; ++i)
            categories.append(QJsonObject{{"name", QStringLiteral("类%1").arg(i)}, {"minList", QJsonArray()}});
        // Hand-built categories with empty sub-category lists replace the seeded reply, so only
        // the count varies.
        server->script("category", sample::Reply::json({{"succeed", "000"}, {"maxList", categories}, {"dataList", QJsonArray()}}));
        auto local = std::make_shared<LocalClientViewController>();
        push(local);
        ASSERT_TRUE(waitUntil([&] { return int(local->tiles().size()) == count; }));
        EXPECT_EQ(local->mainScrollView()->contentSize().height(), count == 6 ? g + 2 * (g + 31) : g + 3 * (g + 31));
        // The last tile is index 5 (row 1, y = 41) for six tiles, or index 6 (row 2, y = 77) for
        // seven.
        EXPECT_EQ(local->tiles().back()->frame().y(), count == 6 ? g + g + 31 : g + 2 * (g + 31));
        // The pop is not animated, and animations are finished, so each round starts from the same
        // stack.
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }
    // A refused reply shows nothing.
    server->script("category", sample::Reply::json({{"succeed", "001"}, {"maxList", QJsonArray{QJsonObject{{"name", "x"}}}}}));
    auto local = std::make_shared<LocalClientViewController>();
    push(local);
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(local->view()); }));
    EXPECT_TRUE(local->tiles().empty());
    EXPECT_EQ(local->banner(), nullptr);
}

TEST_F(OlderMerchants, TheFooterAsksEachLaterPageOnceAndNoPageBeyondTheLast)
{
    // Sub-category 101 holds 24 merchants: two pages.
    auto list = openList(subCategories());
    // Pages hold 15 rows (rowCountPerPage=15), so 24 merchants arrive as 15 on page 0 and 9 on
    // page 1.
    ASSERT_TRUE(settled(list, 15));
    EXPECT_EQ(list->pager()->totalPage(), 2);
    pullUp(list->pager()->footer());
    ASSERT_TRUE(settled(list, 24));
    const qsizetype all = 24;
    // With totalPage 2 reached, these two further pulls must send no request. The page list below
    // proves it.
    pullUp(list->pager()->footer());
    pullUp(list->pager()->footer());
    ASSERT_TRUE(waitUntil([&] { return !list->pager()->footer()->isRefreshing(); }));
    EXPECT_EQ(pagesAsked(), QStringList({"101:0", "101:1"}));
    EXPECT_EQ(list->dataArray().size(), all);

    // A pull-down empties the list at once and starts again from page 0.
    list->pager()->header()->beginRefreshing();
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(settled(list, 15));
    EXPECT_EQ(pagesAsked().last(), "101:0");

    // 青岛's seafood: a single page; a pull-up asks nothing.
    server->clearRequests();
    // Tapping another label clears the rows at once. It also recolours the chosen label blue and
    // the others black.
    ASSERT_TRUE(tap(list->labelArray()[2]));
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(list->labelArray()[2]->textColor(), QColor(0, 0, 255));
    EXPECT_EQ(list->labelArray()[0]->textColor(), QColor(0, 0, 0));
    ASSERT_TRUE(waitUntil([&] { return !list->dataArray().isEmpty() && !overlayShown(list->view()); }));
    EXPECT_EQ(list->pager()->totalPage(), 1);
    // Sub-category 103 has a single page, so this pull adds no "partner" request.
    pullUp(list->pager()->footer());
    ASSERT_TRUE(waitUntil([&] { return !list->pager()->footer()->isRefreshing(); }));
    EXPECT_EQ(pagesAsked(), QStringList({"103:0"}));
}

TEST_F(OlderMerchants, ASlowReplyOfAnEarlierSubCategoryIsDroppedAndAFailedPageAskedAgain)
{
    // The first page is held back 700 ms, which leaves time to switch sub-category while it is
    // still pending.
    server->script("partner", sample::Reply::slow(700));
    auto list = openList(subCategories());
    ASSERT_TRUE(server.waitForRequests(1));
    // Only the first request was meant to be slow, so later asks get normal replies.
    server->clearScripts();
    // The overlay takes touches while a page loads: the strip's action is called directly.
    list->refreshTheListView(1);
    // 火锅 has seven merchants; the earlier reply (fifteen of 鲁菜) comes later and is dropped.
    ASSERT_TRUE(settled(list, 7));
    // Waiting for quiet lets the late 鲁菜 reply arrive. The next assert then shows it did not
    // replace the seven 火锅 rows.
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(list->dataArray().size(), 7);
    EXPECT_FALSE(overlayShown(list->view()));

    // Back to 鲁菜; its page 1 is lost on the way, and the next pull asks it again.
    ASSERT_TRUE(tap(list->labelArray()[0]));
    ASSERT_TRUE(settled(list, 15));
    server->clearRequests();
    // The next page ask fails with a 500. The wait below needs both the recorded request and the
    // pager to stop asking, so the retry isn't sent while the failure is still being handled.
    server->script("partner", sample::Reply::raw("busy", "text/plain", 500));
    pullUp(list->pager()->footer());
    ASSERT_TRUE(waitUntil([&] { return requestsFor("partner").size() == 1 && !list->pager()->isAsking(); }));
    server->clearScripts();
    pullUp(list->pager()->footer());
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() > 15; }));
    // Both entries are page 1: the failed page is asked again rather than skipped.
    EXPECT_EQ(pagesAsked(), QStringList({"101:1", "101:1"}));
}

TEST_F(OlderMerchants, WithoutSubCategoriesTheListAsksAnEmptyIdAndARowOpensTheOlderDetail)
{
    auto list = openList(QJsonArray());
    EXPECT_EQ(list->classScrollView(), nullptr);
    // Without a strip the list takes the whole area under the bar: 568 − 64 = 504.
    EXPECT_EQ(list->listView()->frame(), QRectF(0, 0, 320, 568 - 64));
    ASSERT_TRUE(settled(list, 15));
    ASSERT_EQ(requestsFor("partner").size(), 1u);
    EXPECT_EQ(sentTarget(requestsFor("partner")[0]), "/mobile.do?act=partner&id=&currentPage=0&rowCountPerPage=15");
    list->refreshTheListView(0); // no strip: nothing to choose
    EXPECT_EQ(list->dataArray().size(), 15);

    // The delegate is called directly; the row's "id" must become the detail's clientDetailId.
    list->listView()->delegate()->didSelectRowAtIndexPath(*list->listView(), plat::IndexPath::indexPathForRow(0, 0));
    auto detail = opened<ClientDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->clientDetailId(), list->dataArray()[0]["id"].string());
}

TEST_F(OlderMerchants, TheOlderDetailShowsItsFieldsThePageAndThreePicturesUnderIt)
{
    // This local list shadows the fixture's URL record. The opener below captures it by reference,
    // so the opener is cleared at the end, before the list goes out of scope.
    QStringList opened;
    plat::Application::sharedApplication().setURLOpener([&](const QUrl &url) {
        opened << url.toString();
        return true;
    });
    auto detail = std::make_shared<ClientDetailViewController>();
    detail->setClientDetailId("501");
    push(detail);
    EXPECT_EQ(detail->title(), "商家详情");
    ASSERT_TRUE(waitUntil([&] { return detail->pictures().size() == 3 && !overlayShown(detail->view()); }));
    ASSERT_EQ(requestsFor("partnerDetails").size(), 1u);
    EXPECT_EQ(sentTarget(requestsFor("partnerDetails")[0]), "/mobile.do?act=partnerDetails&id=501");
    ASSERT_EQ(detail->labels().size(), 5u);
    EXPECT_EQ(detail->labels()[0]->text(), "老济南把子肉");
    EXPECT_TRUE(detail->labels()[1]->text().startsWith("发布时间:2014-"));
    EXPECT_TRUE(detail->labels()[2]->text().startsWith("地址:泉城路"));
    EXPECT_TRUE(detail->labels()[3]->text().startsWith("电话:13"));
    // The 7.5-point margins leave a width of 305. The height is 568 − 64 − 15 − 50 = 439, with 50
    // left for the bottom bar.
    EXPECT_EQ(detail->scrollView()->frame(), QRectF(7.5, 7.5, 305, 568 - 64 - 15 - 50));
    // The bottom bar starts at 7.5 + 439 + 7.5 = 454 and ends at 504, the bottom of the area under
    // the bar.
    EXPECT_EQ(detail->bottomView()->frame(), QRectF(0, 7.5 + 568 - 64 - 15 - 50 + 7.5, 320, 50));

    const double page = detail->webView()->frame().height();
    EXPECT_GT(page, 568);
    EXPECT_EQ(detail->webView()->frame(), QRectF(8, 143, 305 - 16, page));
    // Three 80-point pictures spread over 305 leave (305 − 240) / 4 = 16.25 per gap, so x = 16.25,
    // then 16.25 + 96.25 = 112.5, then 208.75.
    const double xs[] = {16.25, 112.5, 208.75};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(detail->pictures()[i]->frame(), QRectF(xs[i], page + 143 + 15, 80, 60)) << i;
    // The content height adds 15 above the pictures, 60 for the pictures and 15 below them, so
    // page + 143 + 90.
    EXPECT_EQ(detail->scrollView()->contentSize(), QSizeF(305, page + 143 + 90));
    EXPECT_FALSE(renderToArtifact(window, "older-merchant-detail.png").isEmpty());

    // A picture opens full screen; the right button, the bar's item, does nothing.
    ASSERT_TRUE(detail->navigationItem().rightBarButtonItem());
    EXPECT_EQ(detail->navigationItem().rightBarButtonItem()->customView(), detail->rightButton());
    ASSERT_TRUE(tap(detail->rightButton()));
    // The picture's scaling action is called directly, and the full-screen viewer it shows is
    // found in the window and dismissed without animation.
    detail->scaleTheImg(detail->pictures()[1]);
    auto viewer = findFirst<plat::ImageViewer>(window);
    ASSERT_NE(viewer, nullptr);
    viewer->dismiss(false);
    finishAnimations();

    const QString mobile = detail->bottomView()->mobile();
    EXPECT_TRUE(detail->bottomView()->callThelinkMan());
    EXPECT_TRUE(detail->bottomView()->messageThelinkMan());
    // The call and the message open tel: and sms: URLs for the bottom bar's number, in that order.
    EXPECT_EQ(opened, QStringList({ClientBottomView::phoneURL("tel", mobile).toString(),
                                   ClientBottomView::phoneURL("sms", mobile).toString()}));
    plat::Application::sharedApplication().setURLOpener({});
}

TEST_F(OlderMerchants, ADetailOfAnUnknownMerchantOrAFailedPageStaysBare)
{
    auto detail = std::make_shared<ClientDetailViewController>();
    detail->setClientDetailId("99999");
    push(detail);
    ASSERT_TRUE(waitUntil([&] { return requestsFor("partnerDetails").size() == 1 && !overlayShown(detail->view()); }));
    // An unknown id leaves the detail without its scroll view.
    EXPECT_EQ(detail->scrollView(), nullptr);

    // A 404 on "buyNeedToknow" makes the second detail's page fail. Its web view then ends 15
    // points high, with no pictures beneath.
    server->script("buyNeedToknow", sample::Reply::raw("gone", "text/plain", 404));
    auto second = std::make_shared<ClientDetailViewController>();
    second->setClientDetailId("501");
    push(second);
    ASSERT_TRUE(waitUntil([&] { return second->webView() && !second->webView()->isLoading() && requestsFor("buyNeedToknow").size() >= 1; }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(second->webView()->frame().height(), 15);
    EXPECT_TRUE(second->pictures().empty());
}

TEST_F(OlderMerchants, TheGroupBuyListFiltersNothingAndOpensTheDetailWhoseButtonsPushTheOrder)
{
    const plat::JsonValue first(QJsonArray{QJsonObject{{"name", "美食"}}, QJsonObject{{"name", "娱乐"}}});
    const plat::JsonValue sorts(QJsonArray{QJsonObject{{"name", "离我最近"}}, QJsonObject{{"name", "人气最高"}}});
    auto group = std::make_shared<GroupViewController>();
    group->setFirstArray(first);
    group->setSortArray(sorts);
    push(group);
    EXPECT_EQ(group->title(), "团购");
    // The group-buy rows are there at once. The empty request list checked after the drop-downs
    // shows that no row came from the server.
    ASSERT_EQ(group->listView()->numberOfRowsInSection(0), 50);
    EXPECT_EQ(group->listView()->frame(), QRectF(0, 33, 320, 568 - 64));
    EXPECT_EQ(group->refresh()->header(), nullptr);
    auto cell = std::dynamic_pointer_cast<GroupTableViewCell>(rowCell(group->listView(), 3));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->introduceLabel()->text(), "【6店通用】电影票一张，2D/3D兑换。");
    // a, b and c are the measured text widths that the cell's label frames are checked against.
    const double a = textSizeWithFontSize("12.9元", 13).width();
    const double b = textSizeWithFontSize("129元", 10).width();
    const double c = textSizeWithFontSize("已售123456", 10).width();
    EXPECT_EQ(cell->teamPriceLabel()->frame(), QRectF(71, 36.5, a, 15));
    EXPECT_EQ(cell->marktPriceLabel()->frame(), QRectF(71 + a + b, 36.5, a, 15));
    // The sold-count label is right-aligned, ending at 320 − 1.5 − 7 = 311.5.
    EXPECT_EQ(cell->numberLabel()->frame(), QRectF(320 - 1.5 - 7 - c, 36.5, c, 15));
    EXPECT_FALSE(renderToArtifact(window, "group-buy-list.png").isEmpty());

    // A choice in each drop-down leaves the rows as they were.
    for (int segment : {0, 1}) {
        group->segView()->selectTheLabel(segment);
        ASSERT_NE(group->segView()->tableView(), nullptr);
        ASSERT_EQ(group->segView()->tableView()->numberOfRowsInSection(0), 2);
        if (segment == 0) {
            finishAnimations(); // the drop-down slides open
            EXPECT_FALSE(renderToArtifact(window, "group-buy-dropdown.png").isEmpty());
        }
        group->segView()->tableView()->delegate()->didSelectRowAtIndexPath(*group->segView()->tableView(),
                                                                            plat::IndexPath::indexPathForRow(1, 0));
        finishAnimations();
        EXPECT_EQ(group->listView()->numberOfRowsInSection(0), 50);
    }
    // Neither showing the rows nor the drop-down choices sent any request.
    EXPECT_TRUE(server->requests().empty());

    group->listView()->delegate()->didSelectRowAtIndexPath(*group->listView(), plat::IndexPath::indexPathForRow(7, 0));
    auto detail = opened<GroupDetailViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->type(), "1");
    EXPECT_EQ(detail->title(), "团购详情");
    ASSERT_TRUE(detail->navigationItem().rightBarButtonItem());
    EXPECT_EQ(detail->navigationItem().rightBarButtonItem()->customView(), detail->rightButton());
    // The lower buy button gets its 42-point height only after the page loads, so its frame is
    // read after that.
    ASSERT_TRUE(waitUntil([&] { return detail->buyButton()->frame().height() == 42; }));
    const double page = detail->webView()->frame().height();
    // The button sits 10 below the header part (sumHeight) plus the page. The content adds 42 for
    // the button and a 20 margin.
    EXPECT_EQ(detail->buyButton()->frame(), QRectF(8, detail->sumHeight() + page + 10, 305 - 16, 42));
    EXPECT_EQ(detail->scrollView()->contentSize(), QSizeF(305, detail->sumHeight() + page + 10 + 42 + 20));
    // The header's button is right-aligned inside 305 with an 8 margin: x = 305 − 8 − 119 = 178.
    EXPECT_EQ(detail->headView()->buyButton()->frame(), QRectF(305 - 8 - 119, 141, 119, 36));
    EXPECT_FALSE(renderToArtifact(window, "group-buy-detail.png").isEmpty());

    // Each button must push exactly one order screen. The pop restores the depth before the next
    // button is tried.
    const auto depth = nav->viewControllers().size();
    for (auto button : {detail->headView()->buyButton(), detail->buyButton()}) {
        if (button == detail->buyButton())
            detail->scrollView()->scrollRectToVisible(button->frame(), false);
        ASSERT_TRUE(tap(button));
        auto order = opened<SubmiteOrderViewController>();
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->title(), "下单");
        EXPECT_EQ(order->submiteOrderId(), "");
        // The order id is an empty, non-null string; QString tells the two apart.
        EXPECT_FALSE(order->submiteOrderId().isNull());
        EXPECT_EQ(nav->viewControllers().size(), depth + 1);
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(OlderMerchants, TheDetailTitleFollowsItsType)
{
    const struct {
        QString type, title;
    } cases[] = {{"1", "团购详情"}, {"2", "优惠详情"}, {"3", ""}, {QString(), ""}};
    for (const auto &c : cases) {
        auto detail = std::make_shared<GroupDetailViewController>();
        // A null type means setType is never called, so the screen's own default is checked to
        // give an empty title.
        if (!c.type.isNull())
            detail->setType(c.type);
        push(detail);
        EXPECT_EQ(detail->title(), c.title) << c.type.toStdString();
        EXPECT_NE(detail->headView(), nullptr);
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(OlderMerchants, AGroupBuyListWithoutItsListsShowsEmptyDropDowns)
{
    auto group = std::make_shared<GroupViewController>();
    push(group);
    for (int segment : {0, 1}) {
        group->segView()->selectTheLabel(segment);
        ASSERT_NE(group->segView()->tableView(), nullptr);
        EXPECT_EQ(group->segView()->tableView()->numberOfRowsInSection(0), 0);
        // Each drop-down is closed before the next opens, so the next selectTheLabel starts from a
        // closed strip.
        group->segView()->hideTheList();
        finishAnimations();
    }
    EXPECT_EQ(group->listView()->numberOfRowsInSection(0), 50);
}

TEST_F(OlderMerchants, TheCouponListShowsRowsAtOnceAndItsBarOnceTheTypesHaveCome)
{
    // The coupon types come 500 ms late, so the checks before the wait see the screen before they
    // arrive.
    server->script("mobile_prePreferential", sample::Reply::slow(500));
    auto coupons = std::make_shared<CouponInfoViewController>();
    push(coupons);
    EXPECT_EQ(coupons->title(), "优惠信息");
    EXPECT_EQ(coupons->listView()->numberOfRowsInSection(0), 50);
    EXPECT_EQ(coupons->listView()->frame(), QRectF(0, 183, 320, 568 - 64 - 150 - 35));
    ASSERT_NE(coupons->noticeLabel(), nullptr);
    EXPECT_FALSE(coupons->noticeLabel()->text().isEmpty());
    // Banner and bar appear only with the types reply. The rows and the notice don't wait for it.
    EXPECT_EQ(coupons->banner(), nullptr);
    EXPECT_EQ(coupons->segView(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return coupons->segView() != nullptr; }));
    EXPECT_EQ(sentTarget(requestsFor("mobile_prePreferential")[0]), "/mobile.do?act=mobile_prePreferential");
    EXPECT_EQ(coupons->banner()->frame(), QRectF(0, 0, 320, 150));
    EXPECT_EQ(coupons->segView()->frame(), QRectF(0, 150, 320, 33));
    ASSERT_EQ(coupons->segView()->labelArray().size(), 3u);
    EXPECT_EQ(coupons->segView()->labelArray()[0]->text(), "餐饮券");
    EXPECT_FALSE(renderToArtifact(window, "coupon-list.png").isEmpty());
    // Choosing a type segment leaves the 50 rows unchanged.
    coupons->segView()->selectTheLabel(2);
    EXPECT_EQ(coupons->listView()->numberOfRowsInSection(0), 50);

    coupons->listView()->delegate()->didSelectRowAtIndexPath(*coupons->listView(), plat::IndexPath::indexPathForRow(12, 0));
    auto detail = opened<GroupDetailViewController>();
    ASSERT_NE(detail, nullptr);
    // A coupon row opens the same detail screen with the title that type "2" gives in
    // TheDetailTitleFollowsItsType.
    EXPECT_EQ(detail->title(), "优惠详情");
}

TEST_F(OlderMerchants, ACouponReplyWithoutTypesGivesABarWithoutSegments)
{
    // The reply succeeds but has no type list, and the bar is still built, with no labels.
    server->script("mobile_prePreferential", sample::Reply::json({{"succeed", "000"}}));
    auto coupons = std::make_shared<CouponInfoViewController>();
    push(coupons);
    ASSERT_TRUE(waitUntil([&] { return coupons->segView() != nullptr; }));
    EXPECT_TRUE(coupons->segView()->labelArray().empty());
    EXPECT_EQ(coupons->listView()->numberOfRowsInSection(0), 50);
}

} // namespace
