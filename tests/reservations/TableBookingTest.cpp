/*
 * Tests the table booking form: its layout and picker, the order of its validation alerts and the
 * content string it builds, and how orders are created and confirmed through otherOrder and the
 * payment sheet. It also covers refused or unreadable replies, repeated taps, payment
 * notifications that belong to other orders, and the signed-out gate. The fixture counts
 * OrderTableNow notifications in pending. openForm pushes a form with a client id, a title and an
 * amount onto the home tab. fill drives the form's own handlers to set diners, time, name and
 * phone. In the otherOrder requests read back from the server, state "0" creates an order and
 * state "1" confirms it. Loop tests clear scripts and requests and pop to root after each case.
 */
#include "reservations/OrderTableDetailViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/PickerView.h"
#include "platform/view/ScrollView.h"
#include "platform/view/Switch.h"
#include "platform/view/TextField.h"
#include "tests/reservations/ReservationTesting.h"
#include "ui/AllUI.h"
#include "tests/support/HudTesting.h"

#include <QJsonObject>

namespace {

using namespace reservation_testing;

class TableBooking : public ReservationScreens {
protected:
    // The observer is added after the base setup and its token kept, so TearDown can remove it
    // before the captured fixture is destroyed.
    void SetUp() override
    {
        ReservationScreens::SetUp();
        tokens.push_back(plat::NotificationCenter::defaultCenter().addObserverForName(
            "OrderTableNow", {}, [this](const plat::Notification &) { ++pending; }));
    }
    void TearDown() override
    {
        for (auto &t : tokens)
            plat::NotificationCenter::defaultCenter().removeObserver(t);
        ReservationScreens::TearDown();
    }
    std::shared_ptr<OrderTableDetailViewController> openForm(const QString &clientId = "R102",
                                                             const QString &money = "12.35")
    {
        auto form = std::make_shared<OrderTableDetailViewController>();
        form->setClientId(clientId);
        form->setTableTitle("明湖居酒楼");
        form->setMoney(money);
        return push(form);
    }
    // A negative diners value skips the picker and an empty time skips the time, while name and
    // phone are always set. The picker result goes through didSelectRow, as the picker delegate
    // would receive it.
    static void fill(const std::shared_ptr<OrderTableDetailViewController> &form, int diners = 4,
                     const QString &time = "2014-8-5 18:30", const QString &name = "王",
                     const QString &phone = "13912345678")
    {
        if (diners >= 0)
            form->didSelectRow(*form->picker(), diners, 0);
        if (!time.isEmpty())
            form->theOrderTabelTimeToHouse(time);
        form->selfXTextField()->setText(name);
        form->selfPhoneField()->setText(phone);
    }
    // Taps "提交" and answers every alert it raised; their messages in order.
    QStringList submitAndCollectAlerts(const std::shared_ptr<OrderTableDetailViewController> &form)
    {
        // Animations finish first so that any alert the submit raised is current.
        tap(form->submitButton());
        finishAnimations();
        QStringList messages;
        // Answers each alert with its first button until none is left. It stops if a tap fails so
        // it cannot loop forever. A short phone, for example, yields the checker message and then
        // 请填写正确的手机号.
        while (auto alert = currentAlert()) {
            messages << alert->message();
            if (!tapAlertButton(alert->buttonTitleAtIndex(0)))
                break;
        }
        return messages;
    }
    // Counts confirmations: otherOrder requests whose state is "1".
    std::size_t confirms()
    {
        const auto all = requestsFor("otherOrder");
        return std::size_t(std::count_if(all.begin(), all.end(), [](const sample::Request &r) { return r.value("state") == "1"; }));
    }

    // Count of OrderTableNow notifications posted during the test.
    int pending = 0;
    std::vector<plat::ObserverToken> tokens;
};

TEST_F(TableBooking, TheFormIsLaidOutAndItsPickerOpens)
{
    auto form = openForm();
    EXPECT_EQ(form->title(), "在线订座");
    // The content is 510 high, so the form scrolls on a 568-high screen.
    EXPECT_EQ(form->mainScrollView()->contentSize(), QSizeF(320, 510));
    EXPECT_EQ(form->numberRightLabel()->text(), "0");
    EXPECT_EQ(form->timeRightLabel()->text(), " ");
    EXPECT_EQ(form->selfXTextField()->frame(), QRectF(15, 168, 150, 44));
    EXPECT_EQ(form->otherPhoneField()->frame(), QRectF(15, 379, 305, 44));
    EXPECT_FALSE(form->otherXTextField()->isEnabled());
    EXPECT_EQ(form->submitButton()->frame(), QRectF(22.5, 449, 275, 46));
    EXPECT_EQ(form->upSelctSexArray().size(), 2);
    // The picker waits off screen, starting at y 568, the screen's height.
    EXPECT_EQ(form->picker()->frame(), QRectF(0, 568, 320, 300));
    EXPECT_EQ(form->picker()->numberOfRowsInComponent(0), 100);

    ASSERT_TRUE(tap(form->numberRightLabel()));
    finishAnimations();
    EXPECT_EQ(form->pickerBgView()->frame(), QRectF(0, 0, 320, 568));
    // The header's 324 + 44 = 368 puts it directly above the raised picker.
    EXPECT_EQ(form->headPickerView()->frame(), QRectF(0, 324, 320, 44));
    EXPECT_EQ(form->picker()->frame(), QRectF(0, 368, 320, 300));
    // selectRow only moves the wheel; didSelectRow is called as the delegate would be, and that
    // updates the label.
    form->picker()->selectRow(6, 0, false);
    form->didSelectRow(*form->picker(), 6, 0);
    EXPECT_EQ(form->numberRightLabel()->text(), "6");
    form->theOrderTabelTimeToHouse("2014-12-31 18:30");
    form->selfXTextField()->setText("王");
    form->selfPhoneField()->setText("13912345678");
    finishAnimations();
    EXPECT_FALSE(renderToArtifact(app->window(), "reservation-table-form-picker.png").isEmpty());
    ASSERT_TRUE(tap(findButton(form->headPickerView(), "确定")));
    finishAnimations();
    // Tapping 确定 drops the picker back off screen and keeps the chosen 6.
    EXPECT_EQ(form->picker()->frame(), QRectF(0, 568, 320, 300));
    EXPECT_EQ(form->numberRightLabel()->text(), "6");

    // The time row opens the chooser; its result fills the row.
    ASSERT_TRUE(tap(form->timeRightLabel()));
    finishAnimations();
    auto chooser = top<TimeViewController>();
    ASSERT_TRUE(chooser);
    // The form is the chooser's delegate, which is how the chosen time reaches the time row.
    EXPECT_EQ(chooser->delegate().lock(), form);
}

// The validation chain, in its order, and the content it builds.
TEST_F(TableBooking, ValidatesInOrderAndBuildsTheContent)
{
    struct Case {
        const char *name;
        std::function<void(const std::shared_ptr<OrderTableDetailViewController> &)> set;
        QStringList alerts;
        const char *content; // built when no alert
    };
    const QString checker = "请输入正确的11位手机号码";
    // Fills the booker with the defaults, then turns the switch on and runs its handler before
    // typing the other person's name and phone.
    const auto other = [](const QString &name, const QString &phone) {
        return [name, phone](const std::shared_ptr<OrderTableDetailViewController> &f) {
            fill(f);
            f->switchVC()->setOn(true);
            f->theSwitchChange();
            f->otherXTextField()->setText(name);
            f->otherPhoneField()->setText(phone);
        };
    };
    // Content is flag,diners,time,name@sex@phone, with a second name@sex@phone when booking for
    // another person. Flag 0 means for oneself and 1 means for another; sex starts as 女. Commas
    // and @ in names are refused because they are the separators.
    const Case cases[] = {
        {"untouched", [](const auto &) {}, {"请选择订座人数"}, ""},
        {"no time", [](const auto &f) { fill(f, 4, QString()); }, {"请选择订座时间"}, ""},
        {"no name", [](const auto &f) { fill(f, 4, "2014-8-5 18:30", ""); }, {"请填写您的姓和手机号"}, ""},
        {"name with a comma", [](const auto &f) { fill(f, 4, "2014-8-5 18:30", "王,1"); }, {"请填写您的姓和手机号"}, ""},
        {"name with an at", [](const auto &f) { fill(f, 4, "2014-8-5 18:30", "王@男"); }, {"请填写您的姓和手机号"}, ""},
        {"short phone", [](const auto &f) { fill(f, 4, "2014-8-5 18:30", "王", "12345"); }, {checker, "请填写正确的手机号"}, ""},
        {"diners back to 0", [](const auto &f) { fill(f); f->didSelectRow(*f->picker(), 0, 0); }, {"请选择订座人数"}, ""},
        {"self", [](const auto &f) { fill(f); }, {}, "0,4,2014-8-5 18:30,王@女@13912345678"},
        {"self, 男士",
         [](const auto &f) {
             fill(f);
             // Index 1 of the booker's sex choices is 男, as the expected content shows.
             tap(f->upSelctSexArray()[1].first);
         },
         {},
         "0,4,2014-8-5 18:30,王@男@13912345678"},
        {"other without a name", other("", "13800000001"), {"请填写必要的姓和手机号"}, ""},
        {"other with a separator", other("李,2", "13800000001"), {"请填写必要的姓和手机号"}, ""},
        {"other with a bad phone", other("李", "1380000"), {checker, "请填写必要的姓和手机号"}, ""},
        {"other", other("李", "13800000001"), {}, "1,4,2014-8-5 18:30,王@女@13912345678,李@女@13800000001"},
        {"other, 男士",
         [other](const auto &f) {
             other("李", "13800000001")(f);
             tap(f->downSelctSexArray()[1].first);
         },
         {},
         "1,4,2014-8-5 18:30,王@女@13912345678,李@男@13800000001"},
        {"other typed, switch off",
         [other](const auto &f) {
             other("李", "13800000001")(f);
             // With the switch off again, the typed other person is left out and the flag returns
             // to 0.
             f->switchVC()->setOn(false);
             f->theSwitchChange();
         },
         {},
         "0,4,2014-8-5 18:30,王@女@13912345678"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto form = openForm();
        c.set(form);
        // Blocked by the server so the content is seen once and nothing is created.
        server->script("otherOrder", sample::Reply::json({{"status", "500"}}));
        EXPECT_EQ(submitAndCollectAlerts(form), c.alerts);
        const auto sent = requestsFor("otherOrder");
        // Without alerts a create must be sent, and its content is read from the first request.
        // The scripted 500 then shows the failure toast.
        if (c.alerts.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return !requestsFor("otherOrder").empty(); }));
            EXPECT_EQ(requestsFor("otherOrder")[0].value("content"), c.content);
            ASSERT_TRUE(waitToast(form->view(), "订座订单号生成失败"));
        } else {
            ASSERT_TRUE(waitForQuiet());
            EXPECT_TRUE(requestsFor("otherOrder").empty());
            // No overlay may remain once validation has refused the submit.
            EXPECT_TRUE(!overlayShown(form->view()));
        }
        // Clearing scripts and requests lets the next case count its otherOrder requests from
        // zero.
        server->clearScripts();
        server->clearRequests();
        nav()->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

// Paid through the sheet; edits while paying change nothing of the booking confirmed.
TEST_F(TableBooking, APaidBookingConfirmsTheBookingItCreated)
{
    auto form = openForm("R102", "12.35");
    fill(form);
    ASSERT_TRUE(tap(form->submitButton()));
    // The sheet opening during the tap shows the created order's amount.
    EXPECT_EQ(sheetAmount(), "¥12.35");
    const auto created = requestsFor("otherOrder").at(0);
    // A create has state "0", status "1" and an empty ordernum; the server supplies the number in
    // its reply.
    EXPECT_EQ(created.value("state"), "0");
    EXPECT_EQ(created.value("status"), "1");
    EXPECT_EQ(created.value("id"), "R102");
    EXPECT_EQ(created.value("uid"), userId);
    EXPECT_EQ(created.value("money"), "12.35");
    EXPECT_EQ(created.value("ordernum"), "");
    // Exactly one OrderTableNow was posted, once the create succeeded and payment began.
    EXPECT_EQ(pending, 1);
    EXPECT_FALSE(form->orderNumber().isEmpty());

    // Edited (even made invalid) while paying; another tap sends nothing.
    form->selfXTextField()->setText("");
    form->didSelectRow(*form->picker(), 9, 0);
    form->submite();
    EXPECT_FALSE(currentAlert());
    EXPECT_EQ(requestsFor("otherOrder").size(), 1u);
    ASSERT_TRUE(answerSheet(true));
    ASSERT_TRUE(tapAlertButton("确定"));
    ASSERT_TRUE(waitToast(form->view(), "订座成功"));
    const auto confirm = requestsFor("otherOrder").back();
    EXPECT_EQ(confirm.value("state"), "1");
    // The confirmation repeats the created content, so edits made during payment are not sent.
    EXPECT_EQ(confirm.value("content"), created.value("content"));
    EXPECT_EQ(confirm.value("money"), "12.35");
    EXPECT_EQ(confirm.value("ordernum"), form->orderNumber());
    EXPECT_TRUE(paidOnServer(form->orderNumber()));
    // The app no longer marks a booking as in progress after the confirmation.
    EXPECT_FALSE(app->isOrderTable());
}

TEST_F(TableBooking, AFreeBookingIsConfirmedAtOnceWithNothingLeftPending)
{
    auto form = openForm("R104", "0.00");
    fill(form);
    ASSERT_TRUE(tap(form->submitButton()));
    ASSERT_TRUE(waitToast(form->view(), "订座成功"));
    EXPECT_EQ(pending, 0);
    EXPECT_FALSE(app->isOrderTable());
    EXPECT_FALSE(sheetShown());
    // A 0.00 booking skips the sheet and sends the create and then its confirmation, two requests
    // in all.
    ASSERT_EQ(requestsFor("otherOrder").size(), 2u);
    EXPECT_EQ(requestsFor("otherOrder")[1].value("ordernum"), form->orderNumber());
    EXPECT_EQ(requestsFor("otherOrder")[1].value("money"), "0.00");
    EXPECT_TRUE(paidOnServer(form->orderNumber()));
}

// A create refused, or a reply whose amount is missing or not a number, books nothing.
TEST_F(TableBooking, ARefusedOrUnreadableCreateBooksNothing)
{
    struct Case {
        const char *name;
        std::optional<QJsonObject> reply; // none: the seeded server
        const char *money;
    };
    // Each reply below is refused: an amount that is missing, not a number, or an object, or a
    // missing order number. Against the seeded server, a form amount of 30.00 for R102 is refused
    // in the same way.
    const Case cases[] = {
        {"another money", std::nullopt, "30.00"},
        {"missing money", QJsonObject{{"status", "200"}, {"ordernum", "T1"}}, "12.35"},
        {"money not a number", QJsonObject{{"status", "200"}, {"ordernum", "T2"}, {"money", "免费"}}, "12.35"},
        {"money an object", QJsonObject{{"status", "200"}, {"ordernum", "T3"}, {"money", QJsonObject{}}}, "12.35"},
        {"no order number", QJsonObject{{"status", "200"}, {"money", "12.35"}}, "12.35"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply)
            server->script("otherOrder", sample::Reply::json(*c.reply));
        auto form = openForm("R102", c.money);
        fill(form);
        ASSERT_TRUE(tap(form->submitButton()));
        ASSERT_TRUE(waitToast(form->view(), "订座订单号生成失败"));
        ASSERT_TRUE(waitForQuiet());
        // Only the create was sent: no confirmation, no sheet, nothing pending.
        EXPECT_EQ(requestsFor("otherOrder").size(), 1u);
        EXPECT_EQ(pending, 0);
        EXPECT_FALSE(sheetShown());
        EXPECT_FALSE(app->isOrderTable());
        server->clearScripts();
        server->clearRequests();
        nav()->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(TableBooking, TheRepliesAmountReachesThePaymentWithItsCents)
{
    // A number and a numeric string must both reach the sheet as ¥25.55.
    for (const QJsonValue &money : {QJsonValue(25.55), QJsonValue("25.55")}) {
        SCOPED_TRACE(money.toVariant().toString().toStdString());
        server->script("otherOrder", sample::Reply::json({{"status", "200"}, {"ordernum", "T9"}, {"money", money}}));
        auto form = openForm("R103", "25.55");
        fill(form);
        ASSERT_TRUE(tap(form->submitButton()));
        EXPECT_EQ(sheetAmount(), "¥25.55");
        // Payment is cancelled and the following 取消 alert is dismissed, so the form is left as it
        // was before the next case.
        ASSERT_TRUE(answerSheet(false));
        ASSERT_TRUE(tapAlertButton("取消"));
        server->clearScripts();
        nav()->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

// One booking at a time; a cancelled payment leaves the form to be submitted again; another
// payment's success confirms nothing.
TEST_F(TableBooking, DoubleTapsAndOtherPaymentsChangeNothing)
{
    auto form = openForm("R101", "30.00");
    fill(form);
    server->setAction("otherOrder", [](const sample::Request &r) {
        // Replies with ordernum "T" plus the request's state, so the form's create gets T0. The
        // 300 ms delay keeps the create in flight while submite is called twice more.
        auto reply = sample::Reply::json({{"status", "200"}, {"ordernum", "T" + r.value("state")}, {"money", "30.00"}});
        reply.delayMs = 300;
        return reply;
    });
    ASSERT_TRUE(tap(form->submitButton()));
    form->submite();
    form->submite();
    ASSERT_TRUE(waitUntil([&] { return sheetShown(); }));
    // The two extra submits sent nothing.
    EXPECT_EQ(requestsFor("otherOrder").size(), 1u);
    auto &center = plat::NotificationCenter::defaultCenter();
    // A payment success naming another order number must not confirm this booking.
    center.postNotificationName("PayOrderTableSuccess", QString("T-other"));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(confirms(), 0u);
    ASSERT_TRUE(answerSheet(false));
    ASSERT_TRUE(tapAlertButton("取消"));
    ASSERT_TRUE(waitForQuiet());
    // A cancelled payment confirms nothing and frees the form to be submitted again.
    EXPECT_EQ(confirms(), 0u);

    // A card top-up paid while the form lives.
    center.postNotificationName("CHONGZHIREQUEST");
    // A card top-up paid through the same sheet while the form is open must not confirm the
    // booking.
    ASSERT_TRUE(AllUI::changeZFBWithMoney("50", "TOPUP1", "储值卡充值"));
    ASSERT_TRUE(answerSheet(true));
    ASSERT_TRUE(tapAlertButton("确定"));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(confirms(), 0u);

    // The cancelled booking may be submitted again: a new order.
    ASSERT_TRUE(tap(form->submitButton()));
    ASSERT_TRUE(waitUntil([&] { return sheetShown(); }));
    // Resubmitting creates a second order instead of reusing the cancelled one.
    EXPECT_EQ(requestsFor("otherOrder").size(), 2u);
    ASSERT_TRUE(answerSheet(true));
    ASSERT_TRUE(tapAlertButton("确定"));
    ASSERT_TRUE(waitUntil([&] { return confirms() == 1; }));
    ASSERT_TRUE(waitToast(form->view(), "订座成功"));
}

TEST_F(TableBooking, SignedOutTheGateOpensAndNothingIsSent)
{
    // Signed out, a submit presents a screen instead of raising an alert or sending a request.
    signIn(false);
    auto form = openForm();
    fill(form);
    ASSERT_TRUE(tap(form->submitButton()));
    finishAnimations();
    ASSERT_TRUE(nav()->presentedViewController());
    EXPECT_FALSE(currentAlert());
    nav()->dismissViewControllerAnimated(false);
    finishAnimations();
    EXPECT_TRUE(requestsFor("otherOrder").empty());
    // After that screen is dismissed, the form keeps what was typed and picked.
    EXPECT_EQ(form->selfXTextField()->text(), "王");
    EXPECT_EQ(form->numberRightLabel()->text(), "4");
}

} // namespace
