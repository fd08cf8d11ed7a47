/*
 * Tests the meal-reservation path: the package list, the package detail with per-dish steppers and
 * pictures, order creation over HTTP, the payment screen with its pay-way choice, the payment
 * sheet, and the confirm request. MealOrder builds on ReservationScreens and uses its server,
 * client, nav and sign-in helpers. It counts each "OrderDannerNow" notification in pending.
 * servePackage replaces the server's otherDetail reply. openPayment skips the detail screen: it
 * creates an order through the client and pushes a payment screen for it. A create is an
 * otherOrder request with state "0"; a confirm is one with state "1".
 */
#include "reservations/DannerListViewController.h"
#include "reservations/OrderDannerDetailViewController.h"
#include "reservations/OrderDannerViewController.h"
#include "reservations/OrderTableViewController.h"

#include "account/QORLoginViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TableView.h"
#include "platform/widgets/ImageViewer.h"
#include "tests/reservations/ReservationTesting.h"
#include "ui/AllUI.h"
#include "ui/MemCarCell.h"
#include "tests/support/HudTesting.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonObject>

namespace {

using namespace reservation_testing;

// id and price are QJsonValues so that cases can send either a number or a string, e.g. dish(7,
// ..., 12.5) beside dish("8", ..., "12.35").
QJsonObject dish(const QJsonValue &id, const QString &title, const QJsonValue &price)
{
    return {{"id", id}, {"title", title}, {"price", price}};
}

class MealOrder : public ReservationScreens {
protected:
    void SetUp() override
    {
        ReservationScreens::SetUp();
        // The tests read pending as the number of times the payment screen handed an order over: a
        // double tap must still give 1.
        tokens.push_back(plat::NotificationCenter::defaultCenter().addObserverForName(
            "OrderDannerNow", {}, [this](const plat::Notification &) { ++pending; }));
    }
    void TearDown() override
    {
        // The observers are removed before the base TearDown, so a later post cannot reach the
        // lambda that captured this fixture.
        for (auto &t : tokens)
            plat::NotificationCenter::defaultCenter().removeObserver(t);
        ReservationScreens::TearDown();
    }
    // A package served by the test: its dishes, pictures and the merchant id "R101".
    void servePackage(const QJsonArray &dishes, const QJsonArray &imgs = {})
    {
        // The lambda holds copies of dishes and imgs. Every otherDetail request then gets the same
        // reply, with merchant R101, whatever id it asks for.
        server->setAction("otherDetail", [dishes, imgs](const sample::Request &) {
            return sample::Reply::json({{"status", "200"},
                                        {"id", "R101"},
                                        {"imgs", imgs},
                                        {"dataList", dishes},
                                        {"iosDetail", "page/danner/M201.html"}});
        });
    }
    std::shared_ptr<OrderDannerDetailViewController> openDetail(const QString &id = "M201")
    {
        auto detail = std::make_shared<OrderDannerDetailViewController>();
        detail->setDannerId(id);
        detail->setDannerTitle("双人精品套餐");
        push(detail);
        // A buy button and no overlay mean the package reply was handled. EXPECT is used instead
        // of ASSERT because this function returns a value.
        EXPECT_TRUE(waitUntil([&] { return detail->buyButton() && !overlayShown(detail->view()); }));
        return detail;
    }
    static void plus(const std::shared_ptr<OrderDannerDetailViewController> &detail, int row, int times = 1)
    {
        // row indexes dannerCells in the order the dishes were listed; each pass taps that row's
        // plus once.
        for (int i = 0; i < times; ++i)
            tap(detail->dannerCells().at(std::size_t(row))->plusButton());
    }
    // A payment screen of an order made on the server for one dish of R101 (38.00).
    std::shared_ptr<OrderDannerViewController> openPayment()
    {
        // content is one "id@count," entry: dish 300001, count 1. The payment screen then receives
        // the ordernum and money from the server's reply.
        const QJsonObject made = client.act("otherOrder", {{"state", "0"}, {"status", "0"}, {"id", "R101"},
                                                           {"uid", userId}, {"content", "300001@1,"}, {"money", "38"}});
        EXPECT_EQ(made.value("status").toString(), "200");
        auto payment = std::make_shared<OrderDannerViewController>();
        payment->setOrderId(made.value("ordernum").toString());
        payment->setSumPrice(made.value("money").toString());
        payment->setDannerTitle("双人精品套餐");
        payment->setClientId("R101");
        payment->setContent("300001@1,");
        // The pair's first value is the count, as the MealContent cases show.
        payment->setDannerDetail({{1, plat::JsonValue(dish("300001", "九转大肠", 38))}});
        return push(payment);
    }
    static void choosePayWay(const std::shared_ptr<OrderDannerViewController> &payment, int way)
    {
        // way is 1-based: way 1 taps the select image of selectCellArray()[0].
        tap(payment->selectCellArray().at(std::size_t(way - 1))->selectImg());
    }
    std::size_t confirms() { return confirmsOf(requestsFor("otherOrder")); }
    // Only state "1" requests are counted, so the create (state "0") never counts as a confirm.
    static std::size_t confirmsOf(const std::vector<sample::Request> &requests)
    {
        return std::size_t(std::count_if(requests.begin(), requests.end(),
                                         [](const sample::Request &r) { return r.value("state") == "1"; }));
    }

    int pending = 0;
    std::vector<plat::ObserverToken> tokens;
};

TEST(MealContent, DishesInOrderWithCountsAndTheTrailingComma)
{
    // The count comes first in each pair, followed by the dish holding its id.
    auto d = [](const QJsonValue &id) { return plat::JsonValue(QJsonObject{{"id", id}}); };
    struct Case {
        QList<DannerPair> pairs;
        const char *content;
    };
    // dannerContent writes "id@count," for each pair in list order and skips counts of 0. A
    // numeric id is written like a string one. For example, {0,"1"},{3,7},{0,"9"} gives "7@3,". An
    // empty list or all-zero counts give "".
    const Case cases[] = {
        {{{2, d("12")}, {1, d("15")}}, "12@2,15@1,"},
        {{{0, d("1")}, {3, d(7)}, {0, d("9")}}, "7@3,"},
        {{{1, d("300105")}, {2, d("300102")}}, "300105@1,300102@2,"},
        {{}, ""},
        {{{0, d("1")}}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dannerContent(c.pairs), c.content);
}

// The whole road over HTTP: the list, the package, the stand-in's sheet, the confirm.
TEST_F(MealOrder, FromTheListToAPaidAndConfirmedMeal)
{
    auto list = std::make_shared<OrderTableViewController>();
    list->setType("0");
    push(list);
    // The list of type "0" holds 15 packages once loaded.
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15 && !overlayShown(list->view()); }));
    // Row 1 opens package M202, as the otherDetail id checked below shows.
    ASSERT_TRUE(tap(list->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(1, 0))));
    auto detail = top<OrderDannerDetailViewController>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(waitUntil([&] { return detail->dannerCells().size() == 5; }));
    ASSERT_TRUE(waitForPictures(detail->view()));
    // All five dishes, the web view loaded, and no picture left on the "moren" placeholder:
    // scrolling is only measured on a finished page.
    ASSERT_TRUE(waitUntil([&] {
        return detail->dannerCells().size() == 5 && !detail->webView()->isLoading()
               && std::all_of(detail->pictures().begin(), detail->pictures().end(),
                              [](const auto &p) { return p->image() != plat::Image::named("moren"); });
    }));
    finishAnimations();
    // Scrolling the package through and back takes no long turn of the main thread (sanitizer
    // builds are several times slower than the phone's 16 ms a frame), and each picture came once.
    auto scroll = detail->mainScrollView();
    // 48 ms is three frames of 16 ms.
    EXPECT_LT(testing_support::longestScrollStep(scroll, 25, 3), 48) << "longest scroll step";
    scroll->setContentOffset(scroll->minimumContentOffset());
    // Scrolling through and back must not fetch any picture again: each path was requested exactly
    // once.
    for (const QString picture : {"/upload/reserve/M202-1.png", "/upload/reserve/M202-2.png", "/upload/reserve/M202-3.png"}) {
        const auto all = server->requests();
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [&](const sample::Request &r) { return r.path == picture; }), 1)
            << picture.toStdString();
    }
    EXPECT_EQ(detail->title(), "订餐详情");
    EXPECT_EQ(lastValue("otherDetail", "id"), "M202");
    EXPECT_EQ(detail->dannerCells()[1]->priceLabel()->text(), "9.99元");
    // Three dishes at 9.99, chosen in another order than listed.
    plus(detail, 4, 2);
    plus(detail, 1);
    EXPECT_EQ(detail->sumPriceLabel()->text(), "总价:29.97");
    // Waits for the web view to finish loading and to change its height from 100, so the content
    // size below is final.
    ASSERT_TRUE(waitUntil([&] { return !detail->webView()->isLoading() && detail->webView()->frame().height() != 100; }));
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(detail->pictures().begin(), detail->pictures().end(),
                           [](const auto &p) { return p->image() != plat::Image::named("moren"); });
    }));
    // The scroll content ends 15 below the web view.
    EXPECT_EQ(detail->mainScrollView()->contentSize().height(), detail->webView()->frame().bottom() + 15);
    finishAnimations();
    EXPECT_FALSE(renderToArtifact(app->window(), "reservation-meal-package.png").isEmpty());

    ASSERT_TRUE(tap(detail->buyButton()));
    ASSERT_TRUE(waitUntil([&] { return top<OrderDannerViewController>() != nullptr; }));
    finishAnimations();
    // The create carries merchant R102 from the package reply and no ordernum yet. Its content
    // follows list order (300102 from row 1, then 300105 from row 4), not the order of the taps.
    auto created = requestsFor("otherOrder").back();
    EXPECT_EQ(created.value("state"), "0");
    EXPECT_EQ(created.value("status"), "0");
    EXPECT_EQ(created.value("id"), "R102");
    EXPECT_EQ(created.value("uid"), userId);
    EXPECT_EQ(created.value("content"), "300102@1,300105@2,");
    EXPECT_EQ(created.value("money"), "29.97");
    EXPECT_EQ(created.value("ordernum"), "");

    auto payment = top<OrderDannerViewController>();
    EXPECT_EQ(payment->title(), "支付");
    EXPECT_EQ(payment->sumPrice(), "29.97");
    EXPECT_EQ(payment->timeRightLabel()->text(), "￥29.97");
    EXPECT_EQ(payment->timeRightLabel2()->text(), "￥29.97");
    // No pay way is chosen until a row is tapped.
    EXPECT_EQ(payment->payWay(), OrderDannerViewController::kNoPayWay);
    // No pay way chosen: nothing happens.
    ASSERT_TRUE(tap(payment->buyButton()));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_FALSE(sheetShown());
    EXPECT_EQ(pending, 0);
    choosePayWay(payment, 2);
    EXPECT_EQ(payment->payWay(), 2);
    finishAnimations();
    EXPECT_FALSE(renderToArtifact(app->window(), "reservation-meal-payment.png").isEmpty());

    // The sheet shows the amount with "¥". answerSheet(true) accepts it; the success alert
    // follows.
    ASSERT_TRUE(tap(payment->buyButton()));
    EXPECT_EQ(sheetAmount(), "¥29.97");
    ASSERT_TRUE(answerSheet(true));
    EXPECT_EQ(confirms(), 0u); // not before the success alert is dismissed
    ASSERT_TRUE(tapAlertButton("确定"));
    // After the alert, the confirm uses the payment screen's order id and the same content and
    // money as the create.
    ASSERT_TRUE(waitToast(payment->view(), "订餐成功"));
    auto confirm = requestsFor("otherOrder").back();
    EXPECT_EQ(confirm.value("state"), "1");
    EXPECT_EQ(confirm.value("content"), "300102@1,300105@2,");
    EXPECT_EQ(confirm.value("money"), "29.97");
    EXPECT_EQ(confirm.value("ordernum"), payment->orderId());
    EXPECT_TRUE(paidOnServer(payment->orderId()));
    // Paid and confirmed: never handed over again.
    ASSERT_TRUE(tap(payment->buyButton()));
    ASSERT_TRUE(waitForQuiet());
    // pending stays 1: this tap handed nothing over.
    EXPECT_EQ(pending, 1);
    EXPECT_FALSE(sheetShown());
}

TEST_F(MealOrder, ThePackageLaysOutItsDishesTotalAndPictures)
{
    // Numeric and string ids and prices are mixed on purpose; the price text keeps the string's
    // cents ("12.35元").
    servePackage({dish(7, "把子肉", 12.5), dish("8", "油旋", "12.35"), dish("9", "米饭", 2)},
                 {QJsonObject{{"image", "upload/reserve/M201-1.png"}}, QJsonObject{{"image", "upload/reserve/M201-2.png"}}});
    auto detail = openDetail();
    ASSERT_EQ(detail->dannerCells().size(), 3u);
    // Rows are 30 high, so the third row ends at 226. The total label sits 20 below that, the buy
    // button 10 below, and the web view starts 11 under the button's bottom (276).
    EXPECT_EQ(detail->dannerCells()[2]->frame(), QRectF(0, 196, 320, 30));
    EXPECT_EQ(detail->sumPriceLabel()->frame(), QRectF(15, 246, 100, 20));
    EXPECT_EQ(detail->buyButton()->frame(), QRectF(205, 236, 100, 40));
    EXPECT_EQ(detail->webView()->frame().y(), 287);
    EXPECT_EQ(detail->dannerCells()[1]->priceLabel()->text(), "12.35元");
    EXPECT_TRUE(findLabel(detail->mainScrollView(), "点击图片看大图"));

    // Minus at 0 changes nothing; three times 12.5 is 37.50, not 38.
    tap(detail->dannerCells()[0]->minButton());
    EXPECT_EQ(detail->dannerCells()[0]->numberLabel()->text(), "0");
    EXPECT_EQ(detail->sumPriceLabel()->text(), "总价:0.00");
    plus(detail, 0, 3);
    EXPECT_EQ(detail->dannerCells()[0]->numberLabel()->text(), "3");
    // 3 × 12.5 = 37.50; adding 12.35 gives 49.85; a minus on row 1 takes it back to 37.50.
    // selectArray holds one count per row.
    EXPECT_EQ(detail->sumPriceLabel()->text(), "总价:37.50");
    plus(detail, 1);
    EXPECT_EQ(detail->sumPriceLabel()->text(), "总价:49.85");
    tap(detail->dannerCells()[1]->minButton());
    EXPECT_EQ(detail->sumPriceLabel()->text(), "总价:37.50");
    EXPECT_EQ(detail->selectArray(), QList<int>({3, 0, 0}));

    // A picture opens full screen.
    ASSERT_TRUE(tap(detail->pictures()[0]));
    finishAnimations();
    EXPECT_TRUE(findFirst<plat::ImageViewer>(app->window()));
}

TEST_F(MealOrder, BuyingNeedsALoginAndADishAndCreatesOnceWithTheExactTotal)
{
    servePackage({dish(7, "把子肉", 12.5), dish("8", "油旋", "12.35")});
    auto detail = openDetail();
    // No dish chosen.
    ASSERT_TRUE(tap(detail->buyButton()));
    ASSERT_TRUE(currentAlert());
    EXPECT_EQ(currentAlert()->message(), "请选择您要点的菜品");
    ASSERT_TRUE(tapAlertButton("确定"));
    // Signed out: the login gate, nothing sent, the choice kept.
    plus(detail, 0, 3);
    // Signed out, buying presents a navigation controller instead of sending a create.
    signIn(false);
    ASSERT_TRUE(tap(detail->buyButton()));
    finishAnimations();
    EXPECT_TRUE(std::dynamic_pointer_cast<plat::NavigationController>(nav()->presentedViewController()));
    nav()->dismissViewControllerAnimated(false);
    finishAnimations();
    EXPECT_TRUE(requestsFor("otherOrder").empty());
    EXPECT_EQ(detail->sumPriceLabel()->text(), "总价:37.50");

    // A second tap while the create is on its way sends nothing.
    signIn(true);
    // The 300 ms delay keeps the create open while the buy action is called again twice.
    server->setAction("otherOrder", [](const sample::Request &) {
        auto reply = sample::Reply::json({{"status", "200"}, {"ordernum", "N1"}, {"money", "37.50"}});
        reply.delayMs = 300;
        return reply;
    });
    ASSERT_TRUE(tap(detail->buyButton()));
    // The buy action is called straight, not by a tap, to send the repeats while the create is in
    // flight.
    detail->buyTheDanner();
    detail->buyTheDanner();
    ASSERT_TRUE(waitUntil([&] { return top<OrderDannerViewController>() != nullptr; }));
    ASSERT_EQ(requestsFor("otherOrder").size(), 1u);
    // Only the chosen dish goes out ("7@3,"), and the payment screen holds one dish out of the two
    // listed.
    EXPECT_EQ(requestsFor("otherOrder")[0].value("content"), "7@3,");
    EXPECT_EQ(requestsFor("otherOrder")[0].value("money"), "37.50");
    EXPECT_EQ(top<OrderDannerViewController>()->dannerDetail().size(), 1);
}

// The create reply's amount with every cent, as number or text; an amount that cannot be read
// is a failed create.
TEST_F(MealOrder, TheCreateRepliesAmountReachesThePaymentWithItsCents)
{
    servePackage({dish("7", "把子肉", "25.55")});
    struct Case {
        QJsonObject reply;
        const char *sumPrice; // empty: no payment screen
    };
    // Money as a number or as text gives 25.55. Missing money, money that cannot be read, a
    // missing ordernum, or a status other than "200" each end on the failure toast on the detail
    // screen.
    const Case cases[] = {
        {{{"status", "200"}, {"ordernum", "N1"}, {"money", 25.55}}, "25.55"},
        {{{"status", "200"}, {"ordernum", "N2"}, {"money", "25.55"}}, "25.55"},
        {{{"status", "200"}, {"ordernum", "N3"}}, ""},
        {{{"status", "200"}, {"ordernum", "N4"}, {"money", "abc"}}, ""},
        {{{"status", "200"}, {"money", "25.55"}}, ""},
        {{{"status", "500"}, {"ordernum", "N6"}, {"money", "25.55"}}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QJsonDocument(c.reply).toJson(QJsonDocument::Compact).toStdString());
        // The action is replaced on each pass, so only the current case's reply is served.
        server->setAction("otherOrder", [&](const sample::Request &) { return sample::Reply::json(c.reply); });
        auto detail = openDetail();
        plus(detail, 0);
        ASSERT_TRUE(tap(detail->buyButton()));
        if (QString(c.sumPrice).isEmpty()) {
            ASSERT_TRUE(waitToast(detail->view(), "订单生成失败"));
            EXPECT_EQ(top<OrderDannerDetailViewController>(), detail);
        } else {
            ASSERT_TRUE(waitUntil([&] { return top<OrderDannerViewController>() != nullptr; }));
            finishAnimations();
            auto payment = top<OrderDannerViewController>();
            EXPECT_EQ(payment->sumPrice(), c.sumPrice);
            EXPECT_EQ(payment->timeRightLabel()->text(), "￥25.55");
            choosePayWay(payment, 1);
            ASSERT_TRUE(tap(payment->buyButton()));
            EXPECT_EQ(sheetAmount(), "¥25.55");
            ASSERT_TRUE(answerSheet(true));
            ASSERT_TRUE(tapAlertButton("确定"));
            // clearRequests at the end of each pass resets the count, so exactly one confirm is
            // looked for.
            ASSERT_TRUE(waitUntil([&] { return confirms() == 1; }));
            EXPECT_EQ(requestsFor("otherOrder").back().value("money"), c.sumPrice);
            ASSERT_TRUE(waitUntil([&] { return !overlayShown(payment->view()); }));
        }
        // Pops back and clears the recorded requests so the next case starts from the root with no
        // history.
        nav()->popToRootViewControllerAnimated(false);
        finishAnimations();
        server->clearRequests();
    }
}

// An order the server would never take as paid (zero, or past the largest amount) is refused
// with a message before any payment starts.
TEST_F(MealOrder, AnAmountTheServerRefusesStartsNoPayment)
{
    // Zero, written two ways, and an amount past the largest the server takes.
    for (const QString amount : {"0", "0.00", "10000000"}) {
        SCOPED_TRACE(amount.toStdString());
        auto payment = std::make_shared<OrderDannerViewController>();
        payment->setOrderId("N" + amount);
        payment->setSumPrice(amount);
        payment->setDannerTitle("双人精品套餐");
        payment->setClientId("R101");
        payment->setContent("300001@1,");
        push(payment);
        choosePayWay(payment, 1);
        ASSERT_TRUE(tap(payment->buyButton()));
        ASSERT_TRUE(waitToast(payment->view(), "订单金额不正确，无法支付"));
        EXPECT_FALSE(sheetShown());
        EXPECT_FALSE(app->isOrderDanner());
        nav()->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
    // No otherOrder request went out for any of the amounts.
    EXPECT_TRUE(requestsFor("otherOrder").empty());
}

TEST_F(MealOrder, ACancelledPaymentConfirmsNothingAndMayBeTriedAgain)
{
    auto payment = openPayment();
    choosePayWay(payment, 1);
    ASSERT_TRUE(tap(payment->buyButton()));
    // A double tap hands the order over once.
    payment->submite();
    ASSERT_TRUE(answerSheet(false));
    // A cancelled sheet, then the cancel alert: no confirm, and the server does not take the order
    // as paid.
    ASSERT_TRUE(tapAlertButton("取消"));
    EXPECT_EQ(pending, 1);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(confirms(), 0u);
    EXPECT_FALSE(paidOnServer(payment->orderId()));

    // Tried again: paid and confirmed once.
    ASSERT_TRUE(tap(payment->buyButton()));
    ASSERT_TRUE(answerSheet(true));
    ASSERT_TRUE(tapAlertButton("确定"));
    ASSERT_TRUE(waitToast(payment->view(), "订餐成功"));
    // pending counts both hand-overs, but only the successful one confirmed.
    EXPECT_EQ(pending, 2);
    EXPECT_EQ(confirms(), 1u);
    EXPECT_TRUE(paidOnServer(payment->orderId()));
    // A repeated success notification of this order confirms nothing more.
    plat::NotificationCenter::defaultCenter().postNotificationName("PayOrderDannerSuccess", payment->orderId());
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(confirms(), 1u);
}

// Only the success of this order's own payment confirms it.
TEST_F(MealOrder, AnotherPaymentsSuccessConfirmsNothing)
{
    auto payment = openPayment();
    auto &center = plat::NotificationCenter::defaultCenter();
    // Before anything was handed over, and for another order while this one is being paid.
    center.postNotificationName("PayOrderDannerSuccess", payment->orderId());
    center.postNotificationName("PayOrderDannerSuccess");
    choosePayWay(payment, 2);
    ASSERT_TRUE(tap(payment->buyButton()));
    ASSERT_TRUE(waitUntil([&] { return sheetShown(); }));
    // A success naming another order while this one's sheet is open is ignored as well.
    center.postNotificationName("PayOrderDannerSuccess", QString("20260101000000123456"));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(confirms(), 0u);
    ASSERT_TRUE(answerSheet(false));
    ASSERT_TRUE(tapAlertButton("取消"));

    // A card top-up paid in another tab while the meal screen lives.
    center.postNotificationName("CHONGZHIREQUEST");
    // The top-up goes through its own payment with order TOPUP1; its success leaves the meal order
    // unconfirmed and unpaid.
    ASSERT_TRUE(AllUI::changeZFBWithMoney("50", "TOPUP1", "储值卡充值"));
    ASSERT_TRUE(answerSheet(true));
    ASSERT_TRUE(tapAlertButton("确定"));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(confirms(), 0u);
    EXPECT_FALSE(paidOnServer(payment->orderId()));

    // A hub that names the order paid: this order's own success confirms it, once.
    ASSERT_TRUE(tap(payment->buyButton()));
    ASSERT_TRUE(waitUntil([&] { return sheetShown(); }));
    // Two successes for this order give one confirm. It stays at one even though the sheet is then
    // cancelled.
    center.postNotificationName("PayOrderDannerSuccess", payment->orderId());
    center.postNotificationName("PayOrderDannerSuccess", payment->orderId());
    ASSERT_TRUE(waitUntil([&] { return confirms() == 1; }));
    EXPECT_EQ(requestsFor("otherOrder").back().value("ordernum"), payment->orderId());
    ASSERT_TRUE(answerSheet(false));
    ASSERT_TRUE(tapAlertButton("取消"));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(confirms(), 1u);
}

TEST_F(MealOrder, PayWayTicksAndTheChosenDishes)
{
    auto payment = openPayment();
    auto rows = payment->selectCellArray();
    ASSERT_EQ(rows.size(), 2u);
    // Rows are 60 high with a 1-point gap: 241 + 60 = 301, so the next row starts at 302.
    EXPECT_EQ(rows[0]->frame(), QRectF(0, 241, 320, 60));
    EXPECT_EQ(rows[1]->frame(), QRectF(0, 302, 320, 60));
    // A row counts as ticked when its select image is ic_submit.
    const auto tick = [](const std::shared_ptr<OrderPayCell> &row) {
        return row->selectImg()->image() == plat::Image::named("ic_submit");
    };
    choosePayWay(payment, 1);
    EXPECT_EQ(payment->payWay(), 1);
    EXPECT_TRUE(tick(rows[0]));
    choosePayWay(payment, 2);
    EXPECT_EQ(payment->payWay(), 2);
    EXPECT_FALSE(tick(rows[0]));
    EXPECT_TRUE(tick(rows[1]));
    // Row 1's own flag is still on: the next tap only clears it; the second chooses it.
    choosePayWay(payment, 1);
    EXPECT_EQ(payment->payWay(), 2);
    EXPECT_FALSE(tick(rows[0]));
    choosePayWay(payment, 1);
    EXPECT_EQ(payment->payWay(), 1);
    // Clearing the chosen tick keeps the pay way.
    choosePayWay(payment, 1);
    EXPECT_FALSE(tick(rows[0]));
    EXPECT_EQ(payment->payWay(), 1);

    // Tapping the number label opens the list of dishes passed in through setDannerDetail: one
    // dish, count 1.
    ASSERT_TRUE(tap(payment->numberRightLabel()));
    finishAnimations();
    auto dishes = top<DannerListViewController>();
    ASSERT_TRUE(dishes);
    EXPECT_EQ(dishes->title(), "所选菜品");
    ASSERT_EQ(dishes->cells().size(), 1u);
    EXPECT_EQ(dishes->cells()[0]->frame(), QRectF(0, 10, 320, 30));
    EXPECT_EQ(dishes->cells()[0]->numberLabel()->text(), "1");
    EXPECT_EQ(dishes->cells()[0]->titleLabel()->text(), "九转大肠");
    // The content height of 50 is the 10-point top offset, the 30-high row, and 10 more below it.
    EXPECT_EQ(dishes->scrollView()->contentSize(), QSizeF(320, 50));
}

TEST_F(MealOrder, TitleOnlyScreens)
{
    // Screens checked only for their title and back button, each pushed and popped in turn.
    const std::pair<std::shared_ptr<FuUIViewViewController>, const char *> screens[] = {
        {std::make_shared<PaySuccessViewController>(), "支付成功"},
        {std::make_shared<ConfirmOrderViewController>(), "确认订单"},
        {std::make_shared<SubmitOrderViewController>(), "提交订单"}};
    for (const auto &[screen, title] : screens) {
        push(screen);
        EXPECT_EQ(screen->title(), title);
        EXPECT_TRUE(screen->backButton());
        nav()->popViewControllerAnimated(false);
        finishAnimations();
    }
}

} // namespace
