/*
 * Exercises the two-step registration flow that starts from the login screen. Step one checks an
 * 11-digit mobile number, asks the scripted server for an SMS code, runs a one-second count-down
 * on the code button, and accepts only the code last received for that same number. Step two needs
 * two matching passwords and then posts a register request; whatever the server answers, the flow
 * returns to the login screen without signing anyone in. The Registration fixture adds helpers to
 * open each step, tap the code button, drive the count-down by hand and script the code reply, and
 * the tests read the server's recorded requests through requestsFor and sentTarget.
 */
#include "account/ResigteFirstViewController.h"
#include "account/ResigteSecondViewController.h"

#include "platform/core/Timer.h"
#include "platform/view/AlertView.h"
#include "platform/view/Button.h"
#include "tests/account/AccountTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TextTesting.h"
#include "ui/TheWebViewController.h"

#include <QJsonObject>

using namespace testing_support;

namespace {

class Registration : public LoginModal {
protected:
    // Taps the login screen's 注册 button and waits for step one to reach the top; the result may be
    // null, so every caller asserts it before use.
    std::shared_ptr<ResigteFirstViewController> openStepOne()
    {
        EXPECT_TRUE(tap(findButton(login->view(), "注册")));
        auto step = waitForTop<ResigteFirstViewController>();
        EXPECT_TRUE(step);
        return step;
    }
    // Pushes step two directly with a ready phone number, which skips the SMS step, and finishes
    // the push so the view is laid out before any tap.
    std::shared_ptr<ResigteSecondViewController> openStepTwo(const QString &phone)
    {
        auto step = std::make_shared<ResigteSecondViewController>();
        step->setPhoneNumber(phone);
        nav->pushViewController(step, false);
        finishAnimations();
        return step;
    }
    static bool tapCodeButton(const std::shared_ptr<ResigteFirstViewController> &step)
    {
        return tap(step->getTheCodeBtn());
    }
    // Runs the count-down to its end without waiting a minute.
    static QStringList runCountdown(const std::shared_ptr<ResigteFirstViewController> &step)
    {
        QStringList titles;
        // The bound of 100 ends the loop even if the controller never drops its timer. The timer
        // is fetched again on each pass because the controller clears it once the count-down ends,
        // and that stops the loop.
        for (int i = 0; i < 100 && step->timer(); ++i) {
            auto timer = step->timer();
            timer->fire();
            // The title is read after each tick, so the list is the sequence the user would see on
            // the button.
            titles << step->getTheCodeBtn()->currentTitle();
        }
        return titles;
    }
    // Scripts only the next userSendRandomCode reply: status "200" with the code as text.
    void scriptCode(const QString &code)
    {
        (*server)->script("userSendRandomCode", sample::Reply::json({{"status", "200"}, {"randomCode", code}}));
    }
};

TEST_F(Registration, RegistersWithTheSmsCodeAndThenLogsIn)
{
    auto one = openStepOne();
    ASSERT_TRUE(one);
    EXPECT_EQ(one->title(), "注册");
    EXPECT_EQ(one->textField1()->placeholder(), "请输填写大陆手机号");
    EXPECT_EQ(one->textField2()->placeholder(), "验证码");
    EXPECT_TRUE(findLabel(one->view(), "我已阅读并同意  使用条款和隐私政策"));
    // A non-empty artifact path shows that the screen rendered.
    EXPECT_FALSE(renderToArtifact(window, "registration-step-one.png").isEmpty());

    typeText(one->textField1(), "13912345678");
    ASSERT_TRUE(tapCodeButton(one));
    ASSERT_TRUE(server->waitForRequests(1));
    ASSERT_EQ(requestsFor("userSendRandomCode").size(), 1u);
    EXPECT_EQ(sentTarget(requestsFor("userSendRandomCode")[0]), "/mobile.do?act=userSendRandomCode&mobilePhone=13912345678");
    // The code is stored when the reply is handled, so the test waits for it instead of reading it
    // at once.
    ASSERT_TRUE(waitUntil([&] { return !one->theRightCode().isEmpty(); }));
    EXPECT_EQ(one->codePhone(), "13912345678");

    typeText(one->textField2(), one->theRightCode());
    ASSERT_TRUE(tap(findButton(one->view(), "提交")));
    auto two = waitForTop<ResigteSecondViewController>();
    ASSERT_TRUE(two);
    EXPECT_EQ(two->phoneNumber(), "13912345678");
    EXPECT_TRUE(two->textField1()->isSecureTextEntry());
    EXPECT_TRUE(two->textField2()->isSecureTextEntry());
    EXPECT_EQ(two->textField1()->placeholder(), "请输入密码");
    EXPECT_EQ(two->textField2()->placeholder(), "请再次输入密码");
    EXPECT_FALSE(renderToArtifact(window, "registration-step-two.png").isEmpty());

    typeText(two->textField1(), "s3cret");
    typeText(two->textField2(), "s3cret");
    ASSERT_TRUE(tap(findButton(two->view(), "提交")));
    ASSERT_TRUE(waitToast(two->view(), "注册成功"));
    ASSERT_EQ(requestsFor("register").size(), 1u);
    EXPECT_EQ(sentTarget(requestsFor("register")[0]), "/mobile.do?act=register&username=13912345678&password=s3cret");
    // Typing into the login table before its transition ends could miss the fields, so the test
    // waits for both the top screen and idle transitions.
    ASSERT_TRUE(waitUntil([&] { return top<QORLoginViewController>() && !transitionsBusy(); }));

    // Registration signs nobody in; the new account logs in from the login screen.
    EXPECT_TRUE(loggedIn.isEmpty());
    // Row 0 of the login table is the phone field and row 1 the password field.
    typeText(rowField(login->loginTable(), 0), "13912345678");
    typeText(rowField(login->loginTable(), 1), "s3cret");
    ASSERT_TRUE(tap(findButton(login->view(), "登录")));
    ASSERT_TRUE(waitUntil([&] { return !loggedIn.isEmpty(); }));
    // Exactly one entry, true, is expected after the single login.
    EXPECT_EQ(loggedIn, QList<bool>{true});
}

TEST_F(Registration, ANumberThatFailsTheCheckStartsNothing)
{
    auto one = openStepOne();
    ASSERT_TRUE(one);
    // The inputs are 10 digits, a leading 2, 12 digits, a letter, and empty; each one must raise
    // the alert and start no timer.
    for (const char *number : {"1391234567", "23912345678", "139123456789", "1391234567a", ""}) {
        SCOPED_TRACE(number);
        one->textField1()->setText(number);
        ASSERT_TRUE(tapCodeButton(one));
        ASSERT_TRUE(currentAlert());
        EXPECT_EQ(currentAlert()->message(), "请输入正确的11位手机号码");
        ASSERT_TRUE(tapAlertButton("确认"));
        EXPECT_FALSE(one->timer());
    }
    // No request operation was ever created, and after the quiet wait the server has seen no code
    // request.
    EXPECT_FALSE(one->requestOperation());
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(requestsFor("userSendRandomCode").empty());
}

TEST_F(Registration, TheCountdownRunsOneTimerAtATime)
{
    auto one = openStepOne();
    ASSERT_TRUE(one);
    // The count is taken before the tap, so the later checks show that exactly one timer was added
    // and then removed.
    const int timersBefore = plat::Timer::scheduledCount();
    one->textField1()->setText("13912345678");
    ASSERT_TRUE(tapCodeButton(one));
    auto timer = one->timer();
    ASSERT_TRUE(timer);
    EXPECT_DOUBLE_EQ(timer->timeInterval(), 1.0);
    // Until the first tick the button still reads and takes touches; a second tap asks nothing.
    EXPECT_EQ(one->getTheCodeBtn()->currentTitle(), "获取验证码");
    const auto operation = one->requestOperation();
    ASSERT_TRUE(operation);
    // The tap is delivered, but the timer and the request operation must stay the same objects.
    ASSERT_TRUE(tapCodeButton(one));
    EXPECT_EQ(one->timer(), timer);
    EXPECT_EQ(one->requestOperation(), operation);
    EXPECT_EQ(plat::Timer::scheduledCount(), timersBefore + 1);

    // The ticks are fired by hand before the event loop runs again, so the timer's own tick a
    // second after the tap cannot slip in between, however slow the machine.
    timer->fire();
    EXPECT_EQ(one->getTheCodeBtn()->currentTitle(), "59s后重新获取");
    EXPECT_FALSE(one->getTheCodeBtn()->isUserInteractionEnabled());
    const QStringList titles = runCountdown(one);
    // The first manual fire shows 59s. runCountdown then records 58s down to 2s, which is 57
    // titles, plus the restored title, for 58 in all.
    ASSERT_EQ(titles.size(), 58);
    EXPECT_EQ(titles.first(), "58s后重新获取");
    EXPECT_EQ(titles[titles.size() - 2], "2s后重新获取");
    EXPECT_EQ(titles.last(), "获取验证码"); // the title with 1 is replaced at once
    EXPECT_FALSE(titles.contains("1s后重新获取"));
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(one->timer());
    // The count is back at its start of 59, ready for the next run.
    EXPECT_EQ(one->count(), 59);
    EXPECT_TRUE(one->getTheCodeBtn()->isUserInteractionEnabled());
    EXPECT_EQ(plat::Timer::scheduledCount(), timersBefore);
    ASSERT_TRUE(server->waitForRequests(1));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(requestsFor("userSendRandomCode").size(), 1u);

    // Once the count-down is over the button sends a second request and starts a new timer.
    ASSERT_TRUE(tapCodeButton(one));
    ASSERT_TRUE(server->waitForRequests(2));
    EXPECT_TRUE(one->timer());
}

TEST_F(Registration, TheCountdownStopsWhenTheScreenGoes)
{
    std::weak_ptr<ResigteFirstViewController> weak;
    std::shared_ptr<plat::Timer> timer;
    const int timersBefore = plat::Timer::scheduledCount();
    {
        auto one = openStepOne();
        ASSERT_TRUE(one);
        weak = one;
        one->textField1()->setText("13912345678");
        ASSERT_TRUE(tapCodeButton(one));
        timer = one->timer();
        ASSERT_TRUE(timer);
        timer->fire();
    }
    ASSERT_TRUE(server->waitForRequests(1));
    ASSERT_TRUE(tapBackButton(nav));
    ASSERT_TRUE(finishAnimations());
    // Expiry shows that nothing, including the running timer, keeps the controller alive after it
    // is popped.
    ASSERT_TRUE(waitUntil([&] { return weak.expired(); }));
    EXPECT_FALSE(timer->isValid());
    EXPECT_EQ(plat::Timer::scheduledCount(), timersBefore);
    EXPECT_TRUE(top<QORLoginViewController>());
}

TEST_F(Registration, ACodeHoldsOnlyForTheNumberItWasSentToAndUntilTheNextOne)
{
    auto one = openStepOne();
    ASSERT_TRUE(one);
    const auto submit = [&] { return tap(findButton(one->view(), "提交")); };
    // The toast is ended so it cannot take the next tap, and the controller must still be on top
    // to count as a refusal.
    const auto refused = [&] {
        const bool shown = waitToast(one->view(), "请填写正确的验证码");
        endToasts(one->view());
        return shown && top<ResigteFirstViewController>() == one;
    };

    // No code received: an empty code field does not pass.
    ASSERT_TRUE(submit());
    EXPECT_TRUE(refused());

    scriptCode("111111");
    one->textField1()->setText("13912345678");
    ASSERT_TRUE(tapCodeButton(one));
    ASSERT_TRUE(waitUntil([&] { return one->theRightCode() == "111111"; }));
    // A code has been received, but an empty field still fails.
    one->textField2()->setText("");
    ASSERT_TRUE(submit());
    EXPECT_TRUE(refused());

    // Another number needs a code of its own.
    one->textField1()->setText("13700000001");
    one->textField2()->setText("111111");
    ASSERT_TRUE(submit());
    EXPECT_TRUE(refused());

    // A new code replaces the old one.
    runCountdown(one);
    scriptCode("222222");
    one->textField1()->setText("13912345678");
    ASSERT_TRUE(tapCodeButton(one));
    ASSERT_TRUE(waitUntil([&] { return one->theRightCode() == "222222"; }));
    ASSERT_TRUE(submit());
    EXPECT_TRUE(refused());

    one->textField2()->setText("222222");
    ASSERT_TRUE(submit());
    auto two = waitForTop<ResigteSecondViewController>();
    ASSERT_TRUE(two);
    EXPECT_EQ(two->phoneNumber(), "13912345678");
}

TEST_F(Registration, CodeRepliesOtherThan200KeepTheOldCode)
{
    auto one = openStepOne();
    ASSERT_TRUE(one);
    // A code sent as a number compares as its text.
    (*server)->script("userSendRandomCode", sample::Reply::json({{"status", "200"}, {"randomCode", 345678}}));
    one->textField1()->setText("13912345678");
    ASSERT_TRUE(tapCodeButton(one));
    ASSERT_TRUE(waitUntil([&] { return one->theRightCode() == "345678"; }));
    // The count-down is run out so the button accepts the next tap.
    runCountdown(one);

    (*server)->script("userSendRandomCode", sample::Reply::json({{"status", "500"}}));
    ASSERT_TRUE(tapCodeButton(one));
    // A status other than "200" shows the retry toast, keeps the earlier code, and still leaves a
    // count-down running.
    ASSERT_TRUE(waitToast(one->view(), "请重新获取验证码"));
    EXPECT_EQ(one->theRightCode(), "345678");
    EXPECT_TRUE(one->timer()) << "the count-down goes on";
}

TEST_F(Registration, ThePasswordsMustMatchBeforeAnythingIsSent)
{
    auto two = openStepTwo("13912345678");
    // The cases are both empty, either one empty, and two different values; each is refused before
    // any request.
    const std::pair<const char *, const char *> cases[] = {{"", ""}, {"abc", ""}, {"", "abc"}, {"abc", "abd"}};
    for (const auto &[first, second] : cases) {
        SCOPED_TRACE(std::string(first) + "/" + second);
        two->textField1()->setText(first);
        two->textField2()->setText(second);
        ASSERT_TRUE(tap(findButton(two->view(), "提交")));
        EXPECT_TRUE(waitToast(two->view(), "两次密码要一致！"));
        endToasts(two->view()); // it takes the next tap while it shows
    }
    // No register operation exists, and after the quiet wait the server has recorded no register
    // request.
    EXPECT_FALSE(two->registeOperation());
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(requestsFor("register").empty());
    EXPECT_EQ(top<ResigteSecondViewController>(), two);
}

TEST_F(Registration, EveryAnswerEndsOnTheLoginScreen)
{
    struct Case {
        const char *phone;
        const char *script; // null: the seed server's own answer
        const char *toast;
    };
    const Case cases[] = {
        {"13800000000", nullptr, "已经注册,请直接登录"},  // the seed account
        {"13912345678", "500", "注册失败,请重新注册"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.toast);
        // A null script leaves the seed server's own answer for that phone; 13800000000 is the
        // seed account, which is already registered.
        if (c.script)
            (*server)->script("register", sample::Reply::json({{"status", c.script}}));
        auto two = openStepTwo(c.phone);
        two->textField1()->setText("pw");
        two->textField2()->setText("pw");
        ASSERT_TRUE(tap(findButton(two->view(), "提交")));
        ASSERT_TRUE(waitToast(two->view(), c.toast));
        // Only that toast.
        int toasts = 0;
        // Every HUD in the view is counted, so any second toast fails the check.
        for (auto &hud : findAll<plat::ProgressHUD>(two->view()))
            toasts += hud->isToast() ? 1 : 0;
        EXPECT_EQ(toasts, 1);
        ASSERT_TRUE(waitUntil([&] { return top<QORLoginViewController>() && !transitionsBusy(); }));
    }
    // No case signs anyone in, not even the case where the account already exists.
    EXPECT_TRUE(loggedIn.isEmpty());
}

TEST_F(Registration, TheTermsOpenThePrivacyPage)
{
    auto one = openStepOne();
    ASSERT_TRUE(one);
    // Tapping the terms label opens the web page, which the test expects to have type "5" and to
    // send a pabout request with state "5".
    ASSERT_TRUE(tap(findLabel(one->view(), "我已阅读并同意  使用条款和隐私政策")));
    auto page = waitForTop<TheWebViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->type(), "5");
    EXPECT_EQ(page->title(), "隐私条款");
    ASSERT_TRUE(waitUntil([&] { return !page->webView()->isLoading() && !page->webView()->plainText().isEmpty(); }));
    ASSERT_EQ(requestsFor("pabout").size(), 1u);
    EXPECT_EQ(requestsFor("pabout")[0].value("state"), "5");
}

} // namespace
