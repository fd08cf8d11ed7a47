/*
 * Drives the password-recovery flow through the navigation stack and checks the requests the
 * sample server receives. The flow starts at the login screen's forgot-password label and passes
 * through the phone, SMS-code and new-password steps back to login. PasswordRecovery builds on
 * LoginModal, whose nav, login, window and request log every test shares. Its helpers push the
 * code or password step directly onto nav, so a test can start in the middle of the flow. The
 * tests cover a bad phone number, submitting before any code has arrived, repeated code requests
 * where only the latest reply counts, mismatched new passwords, an unknown number and the
 * instruction screen.
 */
#include "account/LookPassWordFirstViewController.h"
#include "account/LookPassWordFourViewController.h"
#include "account/LookPassWordSecondViewController.h"
#include "account/LookPassWordThirdViewController.h"

#include "platform/view/AlertView.h"
#include "platform/view/Label.h"
#include "store/UserInfo.h"
#include "tests/account/AccountTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TextTesting.h"

#include <QJsonObject>

using namespace testing_support;

namespace {

// Each open helper pushes a step without animation and finishes animations before returning, so
// the step is on top and laid out when the test first touches it.
class PasswordRecovery : public LoginModal {
protected:
    std::shared_ptr<LookPassWordThirdViewController> openCodeStep(const QString &phone)
    {
        auto step = std::make_shared<LookPassWordThirdViewController>();
        // The phone is set before the push because showing the code step already asks the server
        // for a code, and the tests expect that request to carry this number.
        step->setPhone(phone);
        nav->pushViewController(step, false);
        finishAnimations();
        return step;
    }
    std::shared_ptr<LookPassWordFourViewController> openPasswordStep(const QString &phone)
    {
        auto step = std::make_shared<LookPassWordFourViewController>();
        step->setPhone(phone);
        nav->pushViewController(step, false);
        finishAnimations();
        return step;
    }
    bool logIn(const QString &phone, const QString &password)
    {
        // Row 0 of the login table takes the phone and row 1 the password; the result says only
        // whether the login button was found and tapped, not whether login worked.
        rowField(login->loginTable(), 0)->setText(phone);
        rowField(login->loginTable(), 1)->setText(password);
        return tap(findButton(login->view(), "登录"));
    }
};

TEST_F(PasswordRecovery, SetsANewPasswordWithTheSmsCode)
{
    ASSERT_TRUE(tap(findLabel(login->view(), "忘记密码?")));
    auto phoneStep = waitForTop<LookPassWordSecondViewController>();
    ASSERT_TRUE(phoneStep);
    EXPECT_EQ(phoneStep->title(), "找回密码");
    EXPECT_EQ(rowField(phoneStep->loginTable(), 0)->placeholder(), "请输入您的手机号");
    EXPECT_TRUE(findLabel(phoneStep->view(), "该手机号仅用于确认您的身份，以确保账号安全"));
    EXPECT_FALSE(renderToArtifact(window, "recovery-phone.png").isEmpty());

    typeText(rowField(phoneStep->loginTable(), 0), "13800000000");
    ASSERT_TRUE(tap(findButton(phoneStep->view(), "获取短信验证码")));
    auto codeStep = waitForTop<LookPassWordThirdViewController>();
    ASSERT_TRUE(codeStep);
    EXPECT_EQ(codeStep->phone(), "13800000000");
    // The code arrives with the server's reply, so the test waits for the step to hold it before
    // typing it back.
    ASSERT_TRUE(waitUntil([&] { return !codeStep->theRightCode().isEmpty(); }));
    ASSERT_EQ(requestsFor("userSendRandomCode").size(), 1u);
    // The query carries the number typed on the first step, handed on to the code step.
    EXPECT_EQ(sentTarget(requestsFor("userSendRandomCode")[0]), "/mobile.do?act=userSendRandomCode&mobilePhone=13800000000");
    EXPECT_FALSE(renderToArtifact(window, "recovery-code.png").isEmpty());

    typeText(rowField(codeStep->loginTable(), 0), codeStep->theRightCode());
    ASSERT_TRUE(tap(findButton(codeStep->view(), "提交")));
    auto passwordStep = waitForTop<LookPassWordFourViewController>();
    ASSERT_TRUE(passwordStep);
    EXPECT_EQ(passwordStep->phone(), "13800000000");
    auto first = rowField(passwordStep->loginTable(), 0);
    auto second = rowField(passwordStep->loginTable(), 1);
    EXPECT_EQ(first->placeholder(), "请输入新密码");
    EXPECT_EQ(second->placeholder(), "请再次输入新密码");
    // New passwords are not shown on the screen.
    EXPECT_TRUE(first->isSecureTextEntry());
    EXPECT_TRUE(second->isSecureTextEntry());
    typeText(first, "n3w&pw");
    typeText(second, "n3w&pw");
    EXPECT_FALSE(renderToArtifact(window, "recovery-password.png").isEmpty());

    ASSERT_TRUE(tap(findButton(passwordStep->view(), "提交")));
    ASSERT_TRUE(waitToast(passwordStep->view(), "找回成功，请重新登录"));
    ASSERT_EQ(requestsFor("updatePwd").size(), 1u);
    // The ampersand in the new password reaches the query as %26, so it cannot split the
    // parameters; id carries the phone and state is 3 for this flow.
    EXPECT_EQ(sentTarget(requestsFor("updatePwd")[0]), "/mobile.do?act=updatePwd&state=3&npwd=n3w%26pw&id=13800000000");
    // A success returns the stack to the login screen; the wait also covers the transition so the
    // login fields can be reached.
    ASSERT_TRUE(waitUntil([&] { return top<QORLoginViewController>() && !transitionsBusy(); }));

    // The old password no longer opens the account; the new one does.
    ASSERT_TRUE(logIn("13800000000", "123456"));
    ASSERT_TRUE(waitToast(login->view(), "登录失败请重新登录"));
    // Ending the failure toast first keeps it from being taken for the outcome of the second
    // login.
    endToasts(login->view());
    ASSERT_TRUE(logIn("13800000000", "n3w&pw"));
    ASSERT_TRUE(waitUntil([&] { return !loggedIn.isEmpty(); }));
    // Login is confirmed twice: the fixture's loggedIn value is filled and the shared record's
    // flag reads 1.
    EXPECT_EQ(UserInfo::SharedUserfo().hasLogin(), "1");
}

// The number has ten digits and starts with 2, so it fails the eleven-digit check: an alert and a
// toast both appear, the phone step stays on top and no code request is sent.
TEST_F(PasswordRecovery, AnInvalidNumberAlertsAndStays)
{
    ASSERT_TRUE(tap(findLabel(login->view(), "忘记密码?")));
    auto phoneStep = waitForTop<LookPassWordSecondViewController>();
    ASSERT_TRUE(phoneStep);
    rowField(phoneStep->loginTable(), 0)->setText("2380000000");
    ASSERT_TRUE(tap(findButton(phoneStep->view(), "获取短信验证码")));
    ASSERT_TRUE(currentAlert());
    EXPECT_EQ(currentAlert()->message(), "请输入正确的11位手机号码");
    EXPECT_TRUE(waitToast(phoneStep->view(), "请输入合法的手机号"));
    ASSERT_TRUE(tapAlertButton("确认"));
    EXPECT_EQ(top<LookPassWordSecondViewController>(), phoneStep);
    EXPECT_TRUE(requestsFor("userSendRandomCode").empty());
}

// The code request is scripted never to be answered, so the step holds no right code; waiting for
// one request makes the submits happen while it is still open. Both an empty entry and a six-digit
// guess are refused, so an empty entry never matches while no code has come.
TEST_F(PasswordRecovery, NoCodeYetPassesNothing)
{
    (*server)->script("userSendRandomCode", sample::Reply::noAnswer());
    auto codeStep = openCodeStep("13800000000");
    ASSERT_TRUE(server->waitForRequests(1));
    for (const char *typed : {"", "123456"}) {
        SCOPED_TRACE(typed);
        rowField(codeStep->loginTable(), 0)->setText(typed);
        ASSERT_TRUE(tapNow(findButton(codeStep->view(), "提交"))); // while the code is asked for
        EXPECT_TRUE(waitToast(codeStep->view(), "验证码错误"));
        endToasts(codeStep->view());
        EXPECT_EQ(top<LookPassWordThirdViewController>(), codeStep);
    }
}

// Showing the code step, coming back to it and tapping resend each send one request, and only the
// code from the latest reply is accepted.
TEST_F(PasswordRecovery, EachShowingAndEachResendAsksForACodeAndTheLastOneCounts)
{
    (*server)->script("userSendRandomCode", sample::Reply::json({{"status", "200"}, {"randomCode", "111111"}}));
    auto codeStep = openCodeStep("13800000000");
    ASSERT_TRUE(waitUntil([&] { return codeStep->theRightCode() == "111111"; }));

    rowField(codeStep->loginTable(), 0)->setText("111111");
    ASSERT_TRUE(tap(findButton(codeStep->view(), "提交")));
    ASSERT_TRUE(waitForTop<LookPassWordFourViewController>());
    (*server)->script("userSendRandomCode", sample::Reply::json({{"status", "200"}, {"randomCode", "222222"}}));
    // The reply was scripted before going back, since returning to the code step sends the
    // request.
    ASSERT_TRUE(tapBackButton(nav));
    ASSERT_TRUE(finishAnimations());
    ASSERT_TRUE(waitUntil([&] { return codeStep->theRightCode() == "222222"; }));
    EXPECT_EQ(requestsFor("userSendRandomCode").size(), 2u);

    (*server)->script("userSendRandomCode", sample::Reply::json({{"status", "200"}, {"randomCode", "333333"}}));
    ASSERT_TRUE(tap(findLabel(codeStep->view(), "重新发送")));
    ASSERT_TRUE(waitUntil([&] { return codeStep->theRightCode() == "333333"; }));
    EXPECT_EQ(requestsFor("userSendRandomCode").size(), 3u);

    // 222222 was current before the resend, so after it the step refuses it.
    rowField(codeStep->loginTable(), 0)->setText("222222");
    ASSERT_TRUE(tap(findButton(codeStep->view(), "提交")));
    EXPECT_TRUE(waitToast(codeStep->view(), "验证码错误"));
    endToasts(codeStep->view());

    // A failed code request keeps the code that came before.
    (*server)->script("userSendRandomCode", sample::Reply::json({{"status", "500"}}));
    ASSERT_TRUE(tap(findLabel(codeStep->view(), "重新发送")));
    ASSERT_TRUE(waitToast(codeStep->view(), "请重新获取验证码"));
    EXPECT_EQ(codeStep->theRightCode(), "333333");
}

// Both empty, second empty, first empty and different entries each raise the same alert; after the
// last one is confirmed no request has been started.
TEST_F(PasswordRecovery, TheNewPasswordMustBeGivenTwice)
{
    auto step = openPasswordStep("13800000000");
    const std::pair<const char *, const char *> cases[] = {{"", ""}, {"abc", ""}, {"", "abc"}, {"abc", "abd"}};
    for (const auto &[first, second] : cases) {
        SCOPED_TRACE(std::string(first) + "/" + second);
        rowField(step->loginTable(), 0)->setText(first);
        rowField(step->loginTable(), 1)->setText(second);
        ASSERT_TRUE(tap(findButton(step->view(), "提交")));
        ASSERT_TRUE(currentAlert());
        EXPECT_EQ(currentAlert()->title(), "提示");
        EXPECT_EQ(currentAlert()->message(), "新密码不可为空且两次输入的要一致");
        ASSERT_TRUE(tapAlertButton("确定"));
    }
    EXPECT_FALSE(step->requestOperation());
    // Waiting for the server to go quiet catches a request that might arrive late.
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(requestsFor("updatePwd").empty());
}

// For this number the step shows the no-such-user toast and the stack still returns to the login
// screen.
TEST_F(PasswordRecovery, AnUnknownNumberIsReportedAndReturnsToLogin)
{
    auto step = openPasswordStep("13999999999");
    rowField(step->loginTable(), 0)->setText("pw");
    rowField(step->loginTable(), 1)->setText("pw");
    ASSERT_TRUE(tap(findButton(step->view(), "提交")));
    ASSERT_TRUE(waitToast(step->view(), "没有此用户请先注册"));
    ASSERT_TRUE(waitUntil([&] { return top<QORLoginViewController>() && !transitionsBusy(); }));
}

TEST_F(PasswordRecovery, TheInstructionScreenOpensThePhoneStep)
{
    auto first = std::make_shared<LookPassWordFirstViewController>();
    nav->pushViewController(first, false);
    finishAnimations();
    EXPECT_EQ(first->title(), "找回密码");
    // The instruction screen's button carries the service number as its title; tapping it pushes
    // the phone step.
    ASSERT_TRUE(tap(findButton(first->view(), LookPassWordFirstViewController::serviceNumber())));
    EXPECT_TRUE(waitForTop<LookPassWordSecondViewController>());
}

} // namespace
