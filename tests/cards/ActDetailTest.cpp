// The activity detail: its page, the picture header, footprints, and the deposit and full
// price through order, payment and confirmation.
#include "cards/ActDetailViewController.h"

#include "account/QORLoginViewController.h"
#include "cards/ActHeadScrollView.h"
#include "platform/core/Image.h"
#include "platform/view/ImageView.h"
#include "platform/view/Button.h"
#include "platform/view/ScrollView.h"
#include "platform/view/WebView.h"
#include "store/DataBase.h"
#include "tests/cards/CardsTesting.h"
#include "tests/support/HudTesting.h"

#include <QDate>
#include <QJsonArray>

namespace {

using namespace cards_testing;

// Tests drive the activity detail screen against a scripted server: each test opens a screen
// through open(), taps a pay button found by payButton(), and checks the payment sheet, the toasts
// and the actOrder requests the server recorded. For each payment the expected requests are a
// state=0 request that creates the order, then a state=1 request carrying the returned ordernum.
// Failure cases script the next actOrder reply or change the server's stored activity before
// tapping. The last two tests cover the picture header's page line and the footprint rows written
// to the database.
class ActDetail : public CardScreens {
protected:
    // Title "活动"+id and image path "upload/act/"+id+".png" are what the footprint test later
    // expects to find in the database. With waitForPage false it skips waiting for the header,
    // which the failed-detail test needs because no header is ever built.
    std::shared_ptr<ActDetailViewController> open(const QString &id, bool waitForPage = true)
    {
        auto screen = std::make_shared<ActDetailViewController>();
        screen->setActId(id);
        screen->setActTitle("活动" + id);
        screen->setImgUrl("upload/act/" + id + ".png");
        push(screen);
        if (waitForPage) {
            EXPECT_TRUE(waitUntil([&] { return screen->headView() != nullptr; }));
        }
        finishAnimations();
        return screen;
    }
    std::shared_ptr<plat::View> payButton(const std::shared_ptr<ActDetailViewController> &screen, int tag)
    {
        // Tag 0 picks the button labelled 交定金 and any other tag the one labelled 交全款, both found
        // by their text inside the screen's bottom view.
        return findButton(screen->bottomView(), tag == 0 ? "交定金" : "交全款");
    }
};

TEST_F(ActDetail, DepositThenFullPriceAreEachPaidAndConfirmedWithTheirOwnOrder)
{
    auto screen = open("102"); // deposit 50.50, full price 299
    EXPECT_EQ(screen->title(), "活动详情");
    ASSERT_TRUE(waitUntil([&] { return screen->mainScrollView()->contentSize().height() > 250; }));
    ASSERT_TRUE(waitForPictures(screen->headView()));
    // Passes only once no picture in the header still shows the "moren" placeholder, so the saved
    // screenshot has real pictures.
    EXPECT_TRUE(waitUntil([&] {
        for (const auto &picture : findAll<plat::ImageView>(screen->headView()))
            if (picture->image() == plat::Image::named("moren"))
                return false;
        return true;
    }));
    EXPECT_FALSE(renderToArtifact(app->window(), "activity-detail.png").isEmpty());

    struct Step {
        int tag;
        QString amount, status, toast;
    };
    // Deposit first, then full price, on the same screen: each shows its own amount in the sheet,
    // raises its own app flag while paying, and ends with its own toast.
    for (const Step &s : {Step{0, "¥50.50", "0", "订金账单生成成功！"}, Step{1, "¥299.00", "1", "全款账单生成成功"}}) {
        SCOPED_TRACE(s.tag);
        ASSERT_TRUE(tap(payButton(screen, s.tag)));
        EXPECT_EQ(sheetAmount(), s.amount);
        EXPECT_EQ(s.tag == 0 ? app->isActDingjin() : app->isActQuankuan(), true);
        ASSERT_TRUE(pay());
        ASSERT_TRUE(waitToast(screen->view(), s.toast));
        endToasts(screen->view());
    }
    const auto orders = requestsFor("actOrder");
    // Four requests in order: create and confirm for the deposit, then create and confirm for the
    // full price, so indices 1 and 3 carry the two order numbers.
    ASSERT_EQ(orders.size(), 4u);
    const QString deposit = orders[1].value("ordernum"), full = orders[3].value("ordernum");
    EXPECT_FALSE(deposit.isEmpty());
    EXPECT_FALSE(full.isEmpty());
    EXPECT_NE(deposit, full);
    const QString base = "&id=102&uid=" + userId + "&ordernum=";
    // Creating requests end with an empty ordernum and confirming requests append the number;
    // status 0 marks the deposit and status 1 the full price.
    const QString expected[] = {"act=actOrder&state=0&status=0" + base, "act=actOrder&state=1&status=0" + base + deposit,
                                "act=actOrder&state=0&status=1" + base, "act=actOrder&state=1&status=1" + base + full};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(queryOf(orders[std::size_t(i)]), expected[i]);
    EXPECT_EQ(lastQuery("cardORActDetail"), "act=cardORActDetail&id=102&state=1");
    // Both paying flags must be cleared once each payment has been confirmed.
    EXPECT_FALSE(app->isActDingjin() || app->isActQuankuan());
}

TEST_F(ActDetail, OnlyTheScreenHoldingThePaidOrderConfirmsIt)
{
    // A full price left unpaid on one screen, then a deposit paid on another above it.
    auto other = open("101");
    // The full-price order for 101 is created, but the sheet is declined and the alert cancelled,
    // so it is never confirmed.
    ASSERT_TRUE(tap(payButton(other, 1)));
    ASSERT_TRUE(answerSheet(false));
    ASSERT_TRUE(tapAlertButton("取消"));
    auto paying = open("102");
    ASSERT_TRUE(tap(payButton(paying, 0)));
    ASSERT_TRUE(pay());
    ASSERT_TRUE(waitToast(paying->view(), "订金账单生成成功！"));
    const auto orders = requestsFor("actOrder");
    // Three requests: create for 101, create for 102, confirm for 102; the confirmation naming id
    // 102 and status 0 shows screen 101 did not confirm anything.
    ASSERT_EQ(orders.size(), 3u);
    EXPECT_EQ(orders[2].value("state"), "1");
    EXPECT_EQ(orders[2].value("id"), "102");
    EXPECT_EQ(orders[2].value("status"), "0");
}

TEST_F(ActDetail, OrderFailuresAndAmountsThatAreNotAmounts)
{
    auto screen = open("102");
    struct Case {
        int tag;
        QJsonObject reply;
        QString toast;
    };
    // A reply status other than 200, or a money value that is not a number ("五十") or is negative
    // ("-3"), must end in the failure toast for that button, with no sheet and no paying flag.
    const Case cases[] = {
        {0, {{"status", "500"}}, "订金账单号生成失败"},
        {1, {{"status", "202"}}, "全款账单号生成失败"},
        {0, {{"status", "200"}, {"ordernum", "QO1"}, {"money", "五十"}}, "订金账单号生成失败"},
        {1, {{"status", "200"}, {"ordernum", "QO1"}, {"money", "-3"}}, "全款账单号生成失败"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.toast.toStdString());
        server->script("actOrder", sample::Reply::json(c.reply));
        ASSERT_TRUE(tap(payButton(screen, c.tag)));
        ASSERT_TRUE(waitToast(screen->view(), c.toast));
        EXPECT_FALSE(sheetShown());
        EXPECT_FALSE(app->isActDingjin() || app->isActQuankuan());
        endToasts(screen->view());
    }
}

// An activity past its validity takes no deposit: the server refuses the order and the screen says
// why, with nothing to pay; the button works again.
TEST_F(ActDetail, AnEndedActivitySaysWhyAndTakesNoDeposit)
{
    auto screen = open("101");
    const QString ended = QDate::currentDate().addDays(-1).toString("yyyy-MM-dd");
    // The expected toast quotes this same date string, so both are formatted as yyyy-MM-dd.
    server.state()->activityById["101"].insert("expire", ended); // the activity's last day was yesterday
    for (int tag : {0, 1}) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(tap(payButton(screen, tag)));
        ASSERT_TRUE(waitToast(screen->view(), QStringLiteral("活动已于 %1 结束，不能再下单").arg(ended)))
            << qPrintable(toastsShown(screen->view()).join(", "));
        ASSERT_TRUE(waitForQuiet());
        EXPECT_FALSE(sheetShown());
        EXPECT_FALSE(overlayShown(screen->view()));
        endToasts(screen->view());
    }
    // Each of the two taps still sent exactly one order request, and neither led to a
    // confirmation.
    EXPECT_EQ(requestsFor("actOrder").size(), 2u);
}

// The order's amount reaches the payment to the cent, through no binary fraction.
TEST_F(ActDetail, TheOrdersAmountIsPaidExactly)
{
    auto screen = open("102");
    struct Case {
        QJsonValue money;
        QString shown;
    };
    // Long decimal strings, a JSON integer, the double 0.1 and a string with trailing zeros must
    // all show two decimals, e.g. 0.1 as ¥0.10 and "25.000000" as ¥25.00.
    const Case cases[] = {{"150000.01", "¥150000.01"}, {"1234567.89", "¥1234567.89"}, {50, "¥50.00"},
                          {0.1, "¥0.10"}, {"25.000000", "¥25.00"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        server->script("actOrder", sample::Reply::json({{"status", "200"}, {"ordernum", "QO" + c.shown}, {"money", c.money}}));
        ASSERT_TRUE(tap(payButton(screen, 1)));
        EXPECT_EQ(sheetAmount(), c.shown);
        // Declining the sheet and cancelling the alert returns the screen to a state where the
        // next case can tap again.
        ASSERT_TRUE(answerSheet(false));
        ASSERT_TRUE(tapAlertButton("取消"));
    }
}

TEST_F(ActDetail, SignedOutTheButtonsOpenTheLoginScreenAndSendNothing)
{
    auto screen = open("102");
    // Signed out after the page loaded, the tap must present a navigation controller topped by the
    // login screen and send no order.
    UserInfo::SharedUserfo().setHasLogin("0");
    ASSERT_TRUE(tap(payButton(screen, 0)));
    ASSERT_TRUE(finishAnimations());
    auto modal = std::dynamic_pointer_cast<plat::NavigationController>(app->mainVC()->presentedViewController());
    ASSERT_TRUE(modal);
    EXPECT_TRUE(std::dynamic_pointer_cast<QORLoginViewController>(modal->topViewController()));
    EXPECT_TRUE(requestsFor("actOrder").empty());
}

TEST_F(ActDetail, AFailedDetailLeavesAnEmptyPageUnderAWorkingBar)
{
    // Status 202 fails the detail load, so open() is told not to wait for a header.
    server->script("cardORActDetail", sample::Reply::json({{"status", "202"}}));
    auto screen = open("102", false);
    ASSERT_TRUE(waitUntil([&] { return !requestsFor("cardORActDetail").empty(); }));
    ASSERT_TRUE(waitForQuiet());
    // Neither header nor web view is built, yet both pay buttons exist and the full-price one is
    // shown.
    EXPECT_FALSE(screen->headView());
    EXPECT_FALSE(screen->webView());
    ASSERT_TRUE(payButton(screen, 0));
    EXPECT_TRUE(isShown(payButton(screen, 1)));
}

TEST_F(ActDetail, ThePageLineFollowsThePictureInView)
{
    QJsonArray pictures;
    for (int i = 0; i < 3; ++i)
        pictures.append(QJsonObject{{"image", ""}});
    // Three pictures at width 320 give content width 960 and a page line one third wide at y 199;
    // scrolling to offset 320 moves the line to x 320/3, the second page.
    auto header = ActHeadScrollView::initWithFrame(QRectF(0, 0, 320, 200), plat::JsonValue(pictures), false, true);
    EXPECT_EQ(header->mainScrollView()->contentSize(), QSizeF(960, 200));
    ASSERT_TRUE(header->lineView());
    EXPECT_EQ(header->lineView()->frame(), QRectF(0, 199, 320.0 / 3, 1));
    header->mainScrollView()->setContentOffset(QPointF(320, 0));
    header->scrollViewDidEndDecelerating(*header->mainScrollView());
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(header->lineView()->frame(), QRectF(320.0 / 3, 199, 320.0 / 3, 1));
    // No pictures: no line.
    EXPECT_FALSE(ActHeadScrollView::initWithFrame(QRectF(0, 0, 320, 200), plat::JsonValue(QJsonArray()), false, true)
                     ->lineView());
}

TEST_F(ActDetail, FootprintOfTypeOneOncePerId)
{
    // A card row with id 5 already exists, so opening activity 5 adds nothing, and opening 102
    // twice adds one row: two rows, the second of type "1".
    DataBase::sharedDataBase().insertMsg(DataItem("卡", "5", "upload/c.png", "0"), DataBase::kFootRecord);
    open("5", false); // an id already there as a card: no second row
    open("102");
    open("102");
    const auto rows = DataBase::sharedDataBase().selecetItem(nullptr, DataBase::kFootRecord);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].detail(), "102");
    EXPECT_EQ(rows[1].title(), "活动102");
    EXPECT_EQ(rows[1].imgUrl(), "upload/act/102.png");
    EXPECT_EQ(rows[1].type(), "1");
}

} // namespace
