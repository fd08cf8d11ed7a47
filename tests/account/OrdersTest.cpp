/*
 * Exercises the account list screen and the order detail screen against the test server. The
 * fixture helpers use `client` to seed paid orders, card payments and refunds for `userId`, push
 * the controllers onto `nav`, and poll until they settle. Tests then check the list requests the
 * screens send, paging, how rows and the detail's refund button look, and how malformed replies
 * are handled. `server->script` replaces real replies for one action until `clearScripts`, and
 * `clearRequests` resets what `requestsFor` reports, so tests that reuse a screen clear them
 * first.
 */
#include "net/Intents.h"
#include "platform/net/HttpClient.h"
#include "account/MyAccountListViewController.h"
#include "account/OrderDetailViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/view/WebView.h"
#include "platform/widgets/WebImage.h"
#include "tests/account/AccountListTesting.h"
#include "ui/MemCarCell.h"
#include "tests/support/HudTesting.h"

#include <QJsonArray>

using namespace account_testing;

namespace {

// Fixture on top of SignedInList; the seeding helpers act as `userId`, while the screen helpers
// return the pushed controller so a test can poll it.
class Orders : public SignedInList {
protected:
    // Paid meal orders of the signed-in user, each one seeded dish priced `money`.
    void makeOrders(int count, const QString &money = "12.5")
    {
        // restaurant, dish of that price
        const QHash<QString, std::pair<QString, QString>> dishes{{"12.5", {"R101", "300005"}},
                                                                 {"26.5", {"R103", "300201"}},
                                                                 {"9.9", {"R104", "300305"}},
                                                                 {"88.8", {"R105", "300407"}}};
        // An ASSERT in a void helper returns only from the helper, so an unknown price leaves no
        // orders and the test fails later on its own counts.
        ASSERT_TRUE(dishes.contains(money));
        const auto [restaurant, dish] = dishes.value(money);
        for (int i = 0; i < count; ++i) {
            // Each order takes two calls. State "0" creates it and returns `ordernum`; state "1"
            // with the same content, money and that `ordernum` then pays it. A content of `dish +
            // "@1,"` asks for one of that dish.
            const QJsonObject made = client.act("otherOrder", {{"state", "0"}, {"status", "0"}, {"id", restaurant},
                                                               {"uid", userId}, {"content", dish + "@1,"}, {"money", money}});
            // Without a "200" status there is no `ordernum` to pay with, so the helper stops here.
            ASSERT_EQ(made.value("status").toString(), "200");
            ASSERT_EQ(client.status("otherOrder", {{"state", "1"}, {"status", "0"}, {"id", restaurant}, {"uid", userId},
                                                   {"content", dish + "@1,"}, {"money", money},
                                                   {"ordernum", made.value("ordernum").toString()}}),
                      "200");
        }
    }
    // Payments with the account's stored-value card: consumption records.
    void makeConsumption(int count, const QString &money)
    {
        // Lists the user's cards; the payments below all go to the first card listed.
        const QJsonObject cards = client.act("userCards", {{"id", userId}, {"classId", "1"}});
        const QString bag = cards.value("dataList").toArray().first().toObject().value("id").toString();
        // An empty id stops the helper before any payment is sent.
        ASSERT_FALSE(bag.isEmpty());
        for (int i = 0; i < count; ++i)
            ASSERT_EQ(client.status("useCard", {{"id", bag}, {"money", money}}), "200");
    }
    // The ids of the user's list of that kind, newest first.
    QStringList orderIds(const QString &kind)
    {
        QStringList ids;
        // `status` carries the list kind. One page of 100 rows covers every test's seeding, and
        // the 100 also keeps these look-ups out of `pagesAsked`.
        const QJsonObject list = client.act("orderlist", {{"id", userId}, {"state", "0"}, {"status", kind},
                                                          {"currentPage", "1"}, {"rowCountPerPage", "100"}});
        for (const QJsonValue &row : list.value("dataList").toArray())
            ids << row.toObject().value("id").toString();
        return ids;
    }
    void refund(const QString &orderId)
    {
        // Sends the same `cancelOperate` query as the detail's refund button (compare the target
        // checked in the end-to-end test), so the order moves to the refund records.
        ASSERT_EQ(client.status("cancelOperate", {{"id", orderId}, {"state", ""}, {"type", "2"}}), "200");
    }

    // The kind is set before the push, so the screen's first request already carries it.
    std::shared_ptr<MyAccountListViewController> openList(const QString &kind)
    {
        auto list = std::make_shared<MyAccountListViewController>();
        list->setState(kind);
        push(list);
        return list;
    }
    // Waits until the pager has no request out and no overlay covers the view. It returns false on
    // timeout, which is why callers wrap it in ASSERT_TRUE.
    bool settled(const std::shared_ptr<MyAccountListViewController> &list)
    {
        return waitUntil([&] { return !list->pager()->isAsking() && !overlayShown(list->view()); });
    }
    QStringList pagesAsked()
    {
        // Only the list screen's own page requests count. It asks state "0" with 15 rows a page,
        // while `orderIds` asks 100 rows and the detail screen asks state "1".
        QStringList pages;
        for (const auto &r : requestsFor("orderlist"))
            if (r.value("state") == "0" && r.value("rowCountPerPage") == "15") // not the test's own look-ups
                pages << r.value("currentPage");
        return pages;
    }
    std::shared_ptr<OrderDetailViewController> openDetail(const QString &kind, const QString &orderId)
    {
        // The kind and order id must be set before the push; the detail request sends the id as
        // `id` and the kind as `status`.
        auto detail = std::make_shared<OrderDetailViewController>();
        detail->setState(kind);
        detail->setDId(orderId);
        push(detail);
        return detail;
    }
    bool loaded(const std::shared_ptr<OrderDetailViewController> &detail)
    {
        // A button exists only once a detail reply has built the content. A failed or empty detail
        // never creates one, so those tests wait on the request count instead.
        return waitUntil([&] { return detail->button() != nullptr && !overlayShown(detail->view()); });
    }
    sample::Reply detailReply(const QString &status)
    {
        // A canned detail whose only varying field is the refund `status`; its id "5" matches the
        // id the button test opens.
        return sample::Reply::json({{"status", "200"},
                                    {"orderlist", QJsonObject{{"id", "5"}, {"title", "烤鱼双人餐"}, {"image", "upload/none.png"},
                                                              {"iosContent", "page/none.html"}, {"status", status}}}});
    }
};

} // namespace

TEST_F(Orders, EachListSendsItsKindAndPagesUpToItsLastPage)
{
    // Worked numbers: 20 orders, newest first, with the first 16 refunded, leave 4 orders and 16
    // refund records; 16 card payments give 16 consumption records. At 15 rows a page, 16 rows
    // need pages 1 and 2 (15 + 1), while 4 rows fit page 1.
    makeOrders(20);
    const QStringList ids = orderIds("0");
    ASSERT_EQ(ids.size(), 20);
    for (int i = 0; i < 16; ++i)
        refund(ids[i]);
    makeConsumption(16, "2.35");

    struct Case {
        const char *kind, *title;
        int rows;
    };
    const Case cases[] = {{"0", "订单列表", 4}, {"1", "消费记录", 16}, {"2", "退款流水", 16}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // Cleared per case, so the counts below see only the screen opened in this case.
        server->clearRequests();
        auto list = openList(c.kind);
        EXPECT_EQ(list->title(), c.title);
        ASSERT_TRUE(settled(list));
        ASSERT_EQ(requestsFor("orderlist").size(), 1u);
        EXPECT_EQ(sentTarget(requestsFor("orderlist")[0]),
                  "/mobile.do?act=orderlist&id=" + userId.toLatin1() + "&state=0&status=" + c.kind
                      + "&currentPage=1&rowCountPerPage=15");
        // The first page holds at most 15 rows.
        EXPECT_EQ(list->dataArray().size(), std::min(c.rows, 15));
        EXPECT_EQ(list->listView()->numberOfRowsInSection(0), std::min(c.rows, 15));

        // The footer asks the next page while there is one, then nothing.
        for (int pull = 0; pull < 3; ++pull) {
            // Three pulls are more than any kind has pages, so the extra pulls must ask for
            // nothing once the last page is in.
            pullUp(list->listView(), list->pager()->footer());
            ASSERT_TRUE(settled(list));
        }
        EXPECT_EQ(pagesAsked(), c.rows > 15 ? QStringList({"1", "2"}) : QStringList({"1"}));
        EXPECT_EQ(list->dataArray().size(), c.rows);
        // Pulling down later does not reload.
        pullDown(list->listView(), list->pager()->header());
        ASSERT_TRUE(settled(list));
        EXPECT_EQ(list->dataArray().size(), c.rows);
        EXPECT_EQ(pagesAsked().size(), c.rows > 15 ? 2 : 1);

        // Popped without animation and finished before the next case, so the next list is pushed
        // onto the root.
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(Orders, RowsShowTheTitleQuantityAndPriceWithCents)
{
    // Scripted rows cover a string price, a number price with no `num`, and a whole price.
    // Expected text: a missing `num` reads 0, and prices get two decimals, so "12.5" gives 12.50,
    // 0.99 stays 0.99 and "76" gives 76.00.
    server->script("orderlist",
                   sample::Reply::json({{"status", "200"}, {"totalPage", "1"},
                                        {"dataList", QJsonArray{QJsonObject{{"id", "3"}, {"title", "烤鱼双人餐"},
                                                                            {"image", "upload/a.png"}, {"num", "3"},
                                                                            {"price", "12.5"}},
                                                                QJsonObject{{"id", "4"}, {"title", "洗车"},
                                                                            {"price", 0.99}},
                                                                QJsonObject{{"id", "5"}, {"title", "整数价"},
                                                                            {"num", 2}, {"price", "76"}}}}}));
    auto list = openList("0");
    ASSERT_TRUE(settled(list));
    ASSERT_EQ(list->dataArray().size(), 3);
    auto table = list->listView();
    const std::tuple<const char *, const char *, const char *> rows[] = {
        {"烤鱼双人餐", "数量:3", "￥12.50"}, {"洗车", "数量:0", "￥0.99"}, {"整数价", "数量:2", "￥76.00"}};
    for (int i = 0; i < 3; ++i) {
        auto cell = table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(i, 0));
        ASSERT_TRUE(cell);
        const auto &[title, number, price] = rows[i];
        EXPECT_TRUE(findLabel(cell, title)) << title;
        EXPECT_TRUE(findLabel(cell, number)) << number;
        EXPECT_TRUE(findLabel(cell, price)) << price;
        // Every row is 100 points high whatever it holds.
        EXPECT_EQ(table->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(i, 0)).height(), 100);
    }
    auto first = std::dynamic_pointer_cast<MemCarCell>(table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->reuseIdentifier(), "youLikeCell");
    // The relative `image` path is resolved against the server's base URL.
    EXPECT_EQ(plat::imageURL(*first->cardImgView()), server.baseUrl() + "upload/a.png");
    EXPECT_TRUE(first->hotFlagImgView()->isHidden());
    EXPECT_TRUE(first->actFlagImgView()->isHidden());
    EXPECT_EQ(first->titleLabel()->text(), "烤鱼双人餐");
    EXPECT_EQ(first->contentLabel()->text(), "数量:3");
    EXPECT_EQ(first->numberLabel()->text(), "￥12.50");
}

TEST_F(Orders, ASecondPullWhileAPageIsOnItsWaySendsNoSecondRequest)
{
    makeOrders(17);
    // The replies keep the server's data but come slowly, so pulls can land while a page is still
    // on its way.
    server->script("orderlist", sample::Reply::slow(500));
    auto list = openList("0");
    // Waits for the request to be sent, not answered.
    ASSERT_TRUE(waitUntil([&] { return pagesAsked().size() == 1; }));
    // Page 1 is on its way: pulling down again asks nothing.
    pullDown(list->listView(), list->pager()->header());
    EXPECT_TRUE(list->pager()->isAsking());
    // No rows yet; they arrive only with the slow reply.
    EXPECT_EQ(list->dataArray().size(), 0);
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(pagesAsked(), QStringList({"1"}));
    EXPECT_EQ(list->dataArray().size(), 15);

    // Page 2: two pulls while it is on its way.
    pullUp(list->listView(), list->pager()->footer());
    // 17 orders: page 2 brings the last 2 rows, 15 + 2 = 17.
    ASSERT_TRUE(waitUntil([&] { return pagesAsked().size() == 2; }));
    pullUp(list->listView(), list->pager()->footer());
    EXPECT_TRUE(list->pager()->isAsking());
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2"}));
    // The pull made while page 2 was on its way added neither a request nor duplicate rows.
    EXPECT_EQ(list->dataArray().size(), 17);
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 17);
}

TEST_F(Orders, NoDataShowsTheToastAndPullingDownAsksAgain)
{
    // Kind "2" has no refund records here, so the first page comes back without data.
    auto list = openList("2");
    ASSERT_TRUE(waitToast(list->view(), "暂无数据"));
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(list->dataArray().size(), 0);
    // The toast takes touches while it shows.
    ASSERT_TRUE(waitUntil([&] { return !toastShown(list->view(), "暂无数据"); }));
    // Once the toast is gone, a pull up on an empty list asks for nothing, and `pagesAsked` stays
    // at the single first page.
    pullUp(list->listView(), list->pager()->footer());
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(pagesAsked(), QStringList({"1"}));

    // An order is refunded meanwhile: the next pull down asks page 1 again and shows it.
    makeOrders(1);
    // The new order is refunded, so it appears among the refund records this screen shows.
    refund(orderIds("0").value(0));
    pullDown(list->listView(), list->pager()->header());
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 1; }));
    // Page 1 is asked twice because a pull down always starts again from the first page.
    EXPECT_EQ(pagesAsked(), QStringList({"1", "1"}));
}

TEST_F(Orders, OtherStatusesAreSilentAndAskAgain)
{
    // The 500 is a status inside the JSON body; the list keeps no rows from it.
    server->script("orderlist", sample::Reply::json({{"status", "500"}}));
    auto list = openList("0");
    ASSERT_TRUE(waitUntil([&] { return pagesAsked().size() == 1; }));
    ASSERT_TRUE(settled(list));
    // Unlike an empty list, this status brings no no-data toast.
    EXPECT_FALSE(takeToast(list->view(), "暂无数据"));
    server->clearScripts();
    makeOrders(2);
    // With the script cleared, a pull down asks again and receives the two real orders.
    pullDown(list->listView(), list->pager()->header());
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 2; }));
}

TEST_F(Orders, RefundRecordsOpenNothingOrdersAndConsumptionOpenTheirDetail)
{
    // Two orders with one refunded, plus one payment, leave exactly one row in each of the three
    // kinds.
    makeOrders(2);
    refund(orderIds("0").value(0));
    makeConsumption(1, "3");
    const std::tuple<const char *, const char *> cases[] = {{"0", "订单详情"}, {"1", "消费详情"}, {"2", nullptr}};
    for (const auto &[kind, title] : cases) {
        SCOPED_TRACE(kind);
        auto list = openList(kind);
        ASSERT_TRUE(settled(list));
        ASSERT_EQ(list->dataArray().size(), 1);
        auto cell = list->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0));
        ASSERT_TRUE(tap(cell));
        finishAnimations();
        // The tapped row does not stay selected.
        EXPECT_FALSE(list->listView()->indexPathForSelectedRow());
        if (!title) {
            // A refund record pushes nothing, so the list stays on top.
            EXPECT_EQ(nav->topViewController(), list);
        } else {
            auto detail = std::dynamic_pointer_cast<OrderDetailViewController>(nav->topViewController());
            ASSERT_TRUE(detail);
            EXPECT_EQ(detail->title(), title);
            EXPECT_EQ(detail->state(), kind);
            // The detail opens on the tapped row's id.
            EXPECT_EQ(detail->dId(), list->dataArray()[0].toObject().value("id").toString());
            EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
            // Pops the detail here; the pop below then removes the list.
            nav->popViewControllerAnimated(false);
        }
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(Orders, RequestingARefundEndToEnd)
{
    // The 88.8 dish makes the refund row read ￥88.80 further down.
    makeOrders(1, "88.8");
    const QString orderId = orderIds("0").value(0);
    auto list = openList("0");
    ASSERT_TRUE(settled(list));
    ASSERT_TRUE(tap(list->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0))));
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<OrderDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(loaded(detail));
    // The detail's request is the last `orderlist` one, sent after the list's.
    const auto detailRequest = requestsFor("orderlist").back();
    EXPECT_EQ(sentTarget(detailRequest),
              "/mobile.do?act=orderlist&id=" + orderId.toLatin1() + "&state=1&status=0&currentPage=&rowCountPerPage=15");
    EXPECT_TRUE(findLabel(detail->mainScrollView(), detail->dic()["title"].string()));

    // The page fits the web view and the content is 185 points taller.
    auto web = detail->webView();
    ASSERT_TRUE(web);
    ASSERT_TRUE(waitUntil([&] { return !web->url().isEmpty(); })); // the load starts on the next turn
    // The page URL is built from the server base and the order id.
    EXPECT_EQ(web->url().toString(), server.baseUrl() + "page/order/" + orderId + ".html");
    ASSERT_TRUE(waitUntil([&] { return detail->mainScrollView()->contentSize().height() > 0; }));
    // The web view sits 170 points down, and the scroll content is 320 wide.
    EXPECT_EQ(web->frame().y(), 170);
    EXPECT_GT(web->frame().height(), 0);
    EXPECT_EQ(detail->mainScrollView()->contentSize(), QSizeF(320, web->frame().height() + 185));

    auto button = detail->button();
    EXPECT_EQ(button->currentTitle(), "退款");
    EXPECT_EQ(button->backgroundColor(), QColor(250, 101, 103));
    EXPECT_TRUE(button->isUserInteractionEnabled());
    EXPECT_EQ(button->frame(), QRectF(25, 15, 270, 30));

    // The tap sends the refund; the direct `tuiKuan` call right after must not send a second one.
    ASSERT_TRUE(tap(button));
    // A second request while the first is on its way is not sent.
    detail->tuiKuan();
    ASSERT_TRUE(waitToast(detail->view(), "退款申请中"));
    detail->tuiKuan();
    // Neither the direct call nor the call after the toast added a request.
    ASSERT_EQ(requestsFor("cancelOperate").size(), 1u);
    EXPECT_EQ(sentTarget(requestsFor("cancelOperate")[0]), "/mobile.do?act=cancelOperate&id=" + orderId.toLatin1() + "&state=&type=2");
    // A granted refund turns the button grey and stops it from taking taps.
    ASSERT_TRUE(waitUntil([&] { return button->currentTitle() == "退款申请中"; }));
    EXPECT_FALSE(button->isUserInteractionEnabled());
    EXPECT_EQ(button->backgroundColor(), plat::Color::white(0.5, 1));
    // Checks only that a render was produced.
    EXPECT_FALSE(renderToArtifact(window, "order-detail-refund.png").isEmpty());

    // The order has moved to the refund records.
    nav->popToRootViewControllerAnimated(false);
    // Back at the root, reopening the refund records must list the refunded order.
    finishAnimations();
    auto refunds = openList("2");
    ASSERT_TRUE(settled(refunds));
    ASSERT_EQ(refunds->dataArray().size(), 1);
    EXPECT_EQ(refunds->dataArray()[0].toObject().value("id").toString(), orderId);
    // The rows come with the table's next layout.
    EXPECT_TRUE(waitUntil([&] { return findLabel(refunds->view(), "￥88.80") != nullptr; }));
    // Reopening the list sent no further refund.
    EXPECT_EQ(requestsFor("cancelOperate").size(), 1u);
}

TEST_F(Orders, ARefusedRefundLeavesTheButtonReady)
{
    makeOrders(1);
    const QString orderId = orderIds("0").value(0);
    auto refused = sample::Reply::json({{"status", "500"}});
    // A held reply stays with the server until `releaseHeld`, which keeps the refund on its way.
    refused.held = true;
    server->script("cancelOperate", refused);
    auto detail = openDetail("0", orderId);
    ASSERT_TRUE(loaded(detail));
    ASSERT_TRUE(tap(detail->button()));
    ASSERT_TRUE(waitUntil([&] { return requestsFor("cancelOperate").size() == 1; }));
    // The page's load ending meanwhile leaves the refund's overlay up, and the button takes no tap.
    ASSERT_TRUE(waitUntil([&] { return detail->mainScrollView()->contentSize().height() > 0; }));
    // Runs the load-finished callback again while the refund is out; it must not take the refund's
    // overlay down.
    detail->webViewDidFinishLoad(*detail->webView());
    finishAnimations();
    EXPECT_TRUE(overlayShown(detail->view()));
    // With the overlay up, this call sends nothing: the count is still 1 after release.
    detail->tuiKuan();
    server->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(detail->view()); }));
    finishAnimations();
    EXPECT_EQ(requestsFor("cancelOperate").size(), 1u);
    // A refused refund brings no pending toast and leaves the button as it was.
    EXPECT_FALSE(takeToast(detail->view(), "退款申请中"));
    EXPECT_EQ(detail->button()->currentTitle(), "退款");
    EXPECT_TRUE(detail->button()->isUserInteractionEnabled());
    // Not held this time, so the second tap gets its refusal at once.
    server->script("cancelOperate", sample::Reply::json({{"status", "500"}}));
    ASSERT_TRUE(tap(detail->button()));
    ASSERT_TRUE(waitUntil([&] { return requestsFor("cancelOperate").size() == 2; }));

    // A refund whose connection drops is asked again with its key, then kept to be settled: it
    // says so and gives the button back as well. Healthy again, the next tap settles it (the
    // server did nothing of it) and the one after asks for the refund.
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(detail->view()); }));
    server->script("cancelOperate", sample::Reply::drop());
    ASSERT_TRUE(tap(detail->button()));
    ASSERT_TRUE(waitToast(detail->view(), intentPendingText()));
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(detail->view()); }));
    // Worked count: 2 earlier refunds, plus 1 for the dropped tap and 1 more for each retry delay
    // of the HTTP client.
    EXPECT_EQ(requestsFor("cancelOperate").size(), 3u + plat::HttpClient::answerRetryDelays().size());
    endToasts(detail->view());
    EXPECT_EQ(detail->button()->currentTitle(), "退款");
    // Snapshot of the count, so the last step can be checked against it.
    const auto sent = requestsFor("cancelOperate").size();
    server->clearScripts();
    // Against the real server, this tap first settles the kept refund, sent with `settle` = "1".
    ASSERT_TRUE(tap(detail->button()));
    ASSERT_TRUE(waitToast(detail->view(), intentNotDoneText(false)));
    EXPECT_EQ(requestsFor("cancelOperate").back().value("settle"), "1");
    endToasts(detail->view());
    ASSERT_TRUE(tap(detail->button()));
    // The tap after settling sends a fresh refund: the settle request plus this one make `sent +
    // 2`.
    ASSERT_TRUE(waitUntil([&] { return requestsFor("cancelOperate").size() == sent + 2; }));
}

TEST_F(Orders, TheButtonFollowsTheRefundStatus)
{
    const QColor grey = plat::Color::white(0.5, 1);
    struct Case {
        const char *status, *title;
        QColor background;
        bool reacts;
    };
    // Each refund status sets the button's title, colour and whether it takes taps.
    const Case cases[] = {{"0", "不支持退款", grey, false},
                          {"1", "退款", QColor(250, 101, 103), true},
                          {"2", "退款申请中", grey, false},
                          {"3", "退款失败", grey, false},
                          {"4", "退款成功", grey, false},
                          // Not shown: untitled, transparent, and it cannot be tapped.
                          {"9", "", plat::Color::clearColor(), false}};
    // A refusal script, so the one tappable status cannot refund anything real.
    server->script("cancelOperate", sample::Reply::json({{"status", "500"}}));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        server->script("orderlist", detailReply(c.status));
        server->clearRequests();
        // Kind "1" gives the consumption detail title whatever the refund status.
        auto detail = openDetail("1", "5");
        ASSERT_TRUE(loaded(detail));
        auto button = detail->button();
        EXPECT_EQ(button->currentTitle(), c.title);
        EXPECT_EQ(button->backgroundColor(), c.background);
        EXPECT_EQ(button->isUserInteractionEnabled(), c.reacts);
        EXPECT_EQ(detail->title(), "消费详情");
        // Every button is tapped; only the one that takes taps may send a request.
        tap(button);
        ASSERT_TRUE(waitUntil([&] { return !overlayShown(detail->view()); }));
        // Waiting for quiet rules out a refund sent late by a disabled button.
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(requestsFor("cancelOperate").size(), c.reacts ? 1u : 0u);
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(Orders, AFailedDetailLeavesTheScreenWithoutContent)
{
    server->script("orderlist", sample::Reply::json({{"status", "500"}}));
    auto detail = openDetail("0", "42");
    // `loaded` would never succeed here, so the wait uses the request count and the overlay.
    ASSERT_TRUE(waitUntil([&] { return requestsFor("orderlist").size() == 1 && !overlayShown(detail->view()); }));
    finishAnimations();
    // The title comes from the kind even when the detail fails.
    EXPECT_EQ(detail->title(), "订单详情");
    EXPECT_FALSE(detail->button());
    // Either the scroll view has no subviews or none of them is a label.
    EXPECT_TRUE(detail->mainScrollView()->subviews().empty() ||
                findAll<plat::Label>(detail->mainScrollView()).empty());
    EXPECT_FALSE(findFirst<plat::Button>(detail->view()) && findButton(detail->view(), "退款"));
}

TEST_F(Orders, RendersTheOrderList)
{
    // Five orders at two prices fill the picture that is rendered.
    makeOrders(3, "26.5");
    makeOrders(2, "9.9");
    auto list = openList("0");
    ASSERT_TRUE(settled(list));
    // The render waits for both refresh controls to stop, so neither is drawn mid-animation.
    ASSERT_TRUE(waitUntil([&] { return !list->pager()->header()->isRefreshing() && !list->pager()->footer()->isRefreshing(); }));
    auto cell = std::dynamic_pointer_cast<MemCarCell>(list->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    auto picture = cell->cardImgView();
    // Waits until the row's picture is no longer the image named "moren".
    EXPECT_TRUE(waitUntil([&] { return picture->image() != plat::Image::named("moren"); }));
    finishAnimations();
    EXPECT_FALSE(renderToArtifact(window, "order-list.png").isEmpty());
}

TEST_F(Orders, AMealAndATableBookingAtOneRestaurantReadApartAndAMealCountsItsDishes)
{
    // Four dishes (two of each) at 明湖居酒楼, then a table booking there.
    const QString meal = "300101@2,300102@2,";
    // A meal of two dishes, two of each, created and then paid like `makeOrders` does.
    const QJsonObject made = client.act("otherOrder", {{"state", "0"}, {"status", "0"}, {"id", "R102"}, {"uid", userId},
                                                       {"content", meal}, {"money", "93.58"}});
    ASSERT_EQ(made.value("status").toString(), "200");
    ASSERT_EQ(client.status("otherOrder", {{"state", "1"}, {"status", "0"}, {"id", "R102"}, {"uid", userId},
                                           {"content", meal}, {"money", "93.58"},
                                           {"ordernum", made.value("ordernum").toString()}}),
              "200");
    const QString booking = "0,4,2026-12-14 18:00,张三@男@13800000000";
    // A table booking at the same restaurant: status "1" marks it, and it is paid the same way.
    const QJsonObject table = client.act("otherOrder", {{"state", "0"}, {"status", "1"}, {"id", "R102"}, {"uid", userId},
                                                        {"content", booking}, {"money", "12.35"}});
    ASSERT_EQ(table.value("status").toString(), "200");
    ASSERT_EQ(client.status("otherOrder", {{"state", "1"}, {"status", "1"}, {"id", "R102"}, {"uid", userId},
                                           {"content", booking}, {"money", "12.35"},
                                           {"ordernum", table.value("ordernum").toString()}}),
              "200");

    auto list = openList("0");
    ASSERT_TRUE(settled(list));
    ASSERT_EQ(list->dataArray().size(), 2);
    struct Row {
        const char *title, *number, *price;
    };
    // Newest first, so the booking leads. The booking counts 1, while the meal adds up its dishes,
    // 2 + 2 = 4.
    const Row rows[] = {{"订座·明湖居酒楼", "数量:1", "￥12.35"}, {"订餐·明湖居酒楼", "数量:4", "￥93.58"}};
    for (int i = 0; i < 2; ++i) {
        auto cell = std::dynamic_pointer_cast<MemCarCell>(
            list->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(i, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleLabel()->text(), rows[i].title);
        EXPECT_EQ(cell->contentLabel()->text(), rows[i].number);
        EXPECT_EQ(cell->numberLabel()->text(), rows[i].price);
        // The title takes the line the row leaves free (no likes, no flag) and shows whole.
        EXPECT_EQ(cell->titleLabel()->frame(), QRectF(134, 12, 320 - 154, 15));
        EXPECT_EQ(cell->titleLabel()->visibleLines(), QStringList{rows[i].title});
    }
    ASSERT_TRUE(waitForPictures(list->view()));
    EXPECT_FALSE(renderToArtifact(window, "order-list-reservations.png").isEmpty());
}

// An activity's title is longer than the row's line: its kind comes first, so the line keeps it.
TEST_F(Orders, TheDepositAndTheFullPriceOfOneActivityReadApart)
{
    // Activity 101 is booked with status "0" and then "1", each created and paid with its
    // `ordernum`.
    for (const QString status : {"0", "1"}) {
        const QJsonObject made = client.act("actOrder", {{"state", "0"}, {"status", status}, {"id", "101"}, {"uid", userId}});
        ASSERT_EQ(made.value("status").toString(), "200");
        ASSERT_EQ(client.status("actOrder", {{"state", "1"}, {"status", status}, {"id", "101"}, {"uid", userId},
                                             {"ordernum", made.value("ordernum").toString()}}),
                  "200");
    }
    auto list = openList("0");
    ASSERT_TRUE(settled(list));
    ASSERT_EQ(list->dataArray().size(), 2);
    // Status "1" was made last, so it is first and carries the first prefix.
    const QString kinds[] = {"全款·", "定金·"}; // newest first
    for (int i = 0; i < 2; ++i) {
        auto cell = std::dynamic_pointer_cast<MemCarCell>(
            list->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(i, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleLabel()->text(), kinds[i] + "泉城老菜馆周末狂欢");
        const QStringList shown = cell->titleLabel()->visibleLines();
        // The long title fits on one line only when cut, and the cut must keep its kind prefix.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().startsWith(kinds[i])) << shown.first().toStdString();
    }
    ASSERT_TRUE(waitForPictures(list->view()));
    EXPECT_FALSE(renderToArtifact(window, "order-list-activities.png").isEmpty());
}

TEST_F(Orders, ConsumptionRecordsShowWhetherTheyTopUpOrPay)
{
    // One card payment of 20 makes the only consumption record.
    makeConsumption(1, "20");
    auto list = openList("1");
    ASSERT_TRUE(settled(list));
    ASSERT_FALSE(list->dataArray().isEmpty());
    auto cell = std::dynamic_pointer_cast<MemCarCell>(list->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    const QString title = cell->titleLabel()->text();
    // The record's title ends with " 消费" and fits whole on one line.
    ASSERT_TRUE(title.endsWith(" 消费")) << title.toStdString();
    EXPECT_EQ(cell->titleLabel()->visibleLines(), QStringList{title});
    ASSERT_TRUE(waitForPictures(list->view()));
    EXPECT_FALSE(renderToArtifact(window, "consumption-list.png").isEmpty());
}

TEST_F(Orders, RepliesOfTheWrongShapeNeverBreakTheListOrTheDetail)
{
    // Every value of the wrong type: the list becomes an object and gives no rows.
    makeOrders(2);
    // Every value in the reply has the wrong type; the list then holds no rows.
    server->script("orderlist", sample::Reply::wrongTypes());
    auto list = openList("0");
    ASSERT_TRUE(waitUntil([&] { return pagesAsked().size() == 1; }));
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(list->dataArray().size(), 0);
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 0);
    nav->popViewControllerAnimated(false);
    finishAnimations();

    // A row that is not a record and a row of values of the wrong type still show.
    server->script("orderlist", sample::Reply::json({{"status", "200"}, {"totalPage", QJsonArray{}},
                                                     {"dataList", QJsonArray{7, QJsonObject{{"title", 5},
                                                                                            {"num", QJsonArray{}},
                                                                                            {"price", QJsonObject{}}}}}}));
    // `totalPage` is an array and row 0 is the number 7; both rows must still be shown.
    list = openList("1");
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 2; }));
    ASSERT_TRUE(settled(list));
    // A `totalPage` of the wrong type reads as 0.
    EXPECT_EQ(list->pager()->totalPage(), 0);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        auto cell = list->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0));
        ASSERT_TRUE(cell);
        // A `num` or `price` of the wrong type shows as 0 and 0.00.
        EXPECT_TRUE(findLabel(cell, "数量:0"));
        EXPECT_TRUE(findLabel(cell, "￥0.00"));
    }
    // A numeric title is shown as its text, "5".
    EXPECT_TRUE(findLabel(list->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(1, 0)), "5"));
    nav->popViewControllerAnimated(false);
    finishAnimations();

    // A detail whose order is not a record shows an untitled button that takes no taps; an empty
    // body leaves the screen without content.
    server->script("orderlist", sample::Reply::json({{"status", "200"}, {"orderlist", 5}}));
    // An `orderlist` that is a number, not an object, still builds an untitled button that takes
    // no taps.
    auto detail = openDetail("0", "1");
    ASSERT_TRUE(loaded(detail));
    EXPECT_TRUE(detail->button()->currentTitle().isEmpty());
    EXPECT_FALSE(detail->button()->isUserInteractionEnabled());
    nav->popViewControllerAnimated(false);
    finishAnimations();

    // An empty JSON body builds no content and no button.
    server->script("orderlist", sample::Reply::raw("", "application/json"));
    server->clearRequests();
    detail = openDetail("0", "1");
    // `loaded` would time out with no button, so this waits on the request count and the overlay.
    ASSERT_TRUE(waitUntil([&] { return requestsFor("orderlist").size() == 1 && !overlayShown(detail->view()); }));
    finishAnimations();
    EXPECT_FALSE(detail->button());
}
