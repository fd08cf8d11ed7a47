/*
 * Tests the login screen presented through presentLoginScreen over a host navigation stack, each
 * test with its own server. openGate presents the screen and records every callback result in
 * calls while dismissing, as callers do. fill and tapLogin drive the two LoginInputrCell fields
 * and the login button. The tests cover the form's looks and empty-field alerts that send nothing.
 * They also cover success copying the reply into the shared UserInfo record, failure toasts,
 * replies that arrive late or after the screen closed, and the remember-me toggle. The last tests
 * cover the input cell's return key and replies with no usable id or values of the wrong types.
 */
#include "account/LoginInputrCell.h"
#include "account/QORLoginViewController.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/view/AlertView.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TextField.h"
#include "platform/view/Window.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

sample::Reply loginReply(int delayMs = 0)
{
    // A successful plogin reply for user 7; score "12.7" and growing "88.5" are later read as "12"
    // and "88".
    auto reply = sample::Reply::json({{"status", "200"}, {"id", "7"}, {"realname", "小王"}, {"image", "u/7.png"},
                                      {"sex", "M"}, {"birth", "1991-03-04"}, {"score", "12.7"}, {"growing", "88.5"},
                                      {"share", "1"}});
    // A delay lets a test change the fields while the reply is on its way.
    reply.delayMs = delayMs;
    return reply;
}

class LoginScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
        host = FuNavigationViewController::initWithRootViewController(std::make_shared<plat::ViewController>());
        window = showInWindow(host);
    }
    // Presents the gate over the host; the callback counts and dismisses as callers do.
    void openGate()
    {
        presentLoginScreen(host, [this](bool ok) {
            calls << ok;
            host->dismissViewControllerAnimated(true);
        });
        ASSERT_TRUE(finishAnimations());
        // Unlike LoginModal, the presented controller is cast to FuNavigationViewController here.
        auto nav = std::dynamic_pointer_cast<FuNavigationViewController>(host->presentedViewController());
        ASSERT_TRUE(nav);
        login = std::dynamic_pointer_cast<QORLoginViewController>(nav->topViewController());
        ASSERT_TRUE(login);
    }
    std::shared_ptr<plat::TextField> field(int row) const
    {
        auto cell = std::dynamic_pointer_cast<LoginInputrCell>(
            login->loginTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)));
        // Null when the row has no cell or its cell is not a LoginInputrCell.
        return cell ? cell->inputTextField() : nullptr;
    }
    void fill(const QString &name, const QString &password)
    {
        typeText(field(0), name);
        typeText(field(1), password);
    }
    bool tapLogin() { return tap(findButton(login->view(), "登录")); }
    bool hasToast(const QString &text) const { return takeToast(login->view(), text); }

    TestServer server;
    std::shared_ptr<FuNavigationViewController> host;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<QORLoginViewController> login;
    QList<bool> calls;
};

TEST_F(LoginScreen, ShowsTheFormAndRendersIt)
{
    openGate();
    EXPECT_EQ(login->title(), "登录");
    EXPECT_EQ(field(0)->placeholder(), "用户名");
    EXPECT_EQ(field(1)->placeholder(), "密码");
    EXPECT_TRUE(field(1)->isSecureTextEntry());
    EXPECT_TRUE(findLabel(login->view(), "忘记密码?"));
    EXPECT_TRUE(findLabel(login->view(), "还没有账号？马上注册"));
    EXPECT_TRUE(findButton(login->view(), "注册"));
    EXPECT_EQ(login->rememberImg()->image(), plat::Image::named("quan"));
    EXPECT_FALSE(renderToArtifact(window, "login-screen.png").isEmpty());
}

TEST_F(LoginScreen, NoPresenterPresentsNothing)
{
    bool called = false;
    // A null presenter must neither present anything nor call back.
    presentLoginScreen(nullptr, [&](bool) { called = true; });
    finishAnimations();
    EXPECT_FALSE(called);
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(LoginScreen, EmptyFieldsAlertAndSendNothing)
{
    openGate();
    // Both empty, then name empty, then password empty. A missing name is reported before the
    // password, so only the last case names the password.
    const std::pair<const char *, const char *> cases[] = {{"", ""}, {"", "123456"}, {"13800000000", ""}};
    for (const auto &[name, password] : cases) {
        SCOPED_TRACE(std::string(name) + "/" + password);
        field(0)->setText(name);
        field(1)->setText(password);
        ASSERT_TRUE(tapLogin());
        ASSERT_TRUE(currentAlert());
        EXPECT_EQ(currentAlert()->title(), "提示");
        EXPECT_EQ(currentAlert()->message(), QString(*name ? "密码不可为空" : "用户名不可为空"));
        // One alert is pending per tap, and it is closed before the next case.
        EXPECT_EQ(plat::AlertView::pendingAlertCount(), 1);
        ASSERT_TRUE(tapAlertButton("确定"));
    }
    // None of the three taps reached the server.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(LoginScreen, SuccessStoresTheRecordAndCallsBackOnce)
{
    server->script("plogin", loginReply());
    openGate();
    fill("13800000000", "123456");
    ASSERT_TRUE(tapLogin());
    ASSERT_TRUE(waitUntil([&] { return !calls.isEmpty(); }));
    finishAnimations();
    EXPECT_EQ(calls, QList<bool>{true});
    EXPECT_FALSE(host->presentedViewController());
    UserInfo &user = UserInfo::SharedUserfo();
    EXPECT_EQ(user.hasLogin(), "1");
    EXPECT_EQ(user.userId(), "7");
    EXPECT_EQ(user.nikename(), "小王");
    EXPECT_EQ(user.userheadIcon(), "u/7.png");
    // growing "88.5" gives level "88" and score "12.7" gives "12".
    EXPECT_EQ(user.userLevel(), "88");
    EXPECT_EQ(user.myselfScore(), "12");
    EXPECT_EQ(user.birthday(), "1991-03-04");
    // nowPhone holds the typed user name.
    EXPECT_EQ(user.nowPhone(), "13800000000");
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests()[0].value("password"), "123456");
}

TEST_F(LoginScreen, FailureShowsTheToastAndKeepsTheScreen)
{
    server->script("plogin", sample::Reply::json({{"status", "500"}}));
    openGate();
    fill("13800000000", "bad");
    ASSERT_TRUE(tapLogin());
    ASSERT_TRUE(waitUntil([&] { return hasToast("登录失败请重新登录"); }));
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(UserInfo::SharedUserfo().hasLogin(), "0");
    EXPECT_EQ(field(0)->text(), "13800000000");
    EXPECT_TRUE(host->presentedViewController());
}

TEST_F(LoginScreen, NowPhoneIsTheNumberThatWasSent)
{
    server->script("plogin", loginReply(400));
    openGate();
    fill("13800000000", "123456");
    ASSERT_TRUE(tapLogin());
    // The field changes while the 400 ms reply is pending, yet nowPhone must keep the number that
    // was sent.
    field(0)->setText("13911112222");
    ASSERT_TRUE(waitUntil([&] { return !calls.isEmpty(); }));
    EXPECT_EQ(UserInfo::SharedUserfo().nowPhone(), "13800000000");
}

TEST_F(LoginScreen, AReplyAfterTheScreenClosedChangesNothing)
{
    sample::Reply held = loginReply();
    // A held reply waits for releaseHeld, so the screen can close first.
    held.held = true;
    server->script("plogin", held);
    openGate();
    fill("13800000000", "123456");
    ASSERT_TRUE(tapLogin());
    ASSERT_TRUE(tapBackButtonNow(login->navigationController())); // while the reply is held
    EXPECT_FALSE(host->presentedViewController());
    ASSERT_TRUE(server.waitForRequests(1));
    server->releaseHeld();
    ASSERT_TRUE(waitForQuiet()); // the reply has come and gone
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(UserInfo::SharedUserfo().hasLogin(), "0");
    // The late reply leaves no trace: no callback and no user id stored.
    EXPECT_TRUE(UserInfo::SharedUserfo().userId().isNull());
}

TEST_F(LoginScreen, BackButtonClosesWithoutCallingBack)
{
    openGate();
    ASSERT_TRUE(tapBackButton(login->navigationController()));
    EXPECT_FALSE(host->presentedViewController());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(LoginScreen, RememberMeShowsAndTogglesTheStoredChoice)
{
    UserInfo &user = UserInfo::SharedUserfo();
    user.setAutoLogin("0");
    openGate();
    auto mark = login->rememberImg();
    // "zfz_fxkw" goes with autoLogin "0" and "quan" with "1"; each tap flips both the stored value
    // and the image.
    EXPECT_EQ(mark->image(), plat::Image::named("zfz_fxkw"));
    ASSERT_TRUE(tap(mark));
    EXPECT_EQ(user.autoLogin(), "1");
    EXPECT_EQ(mark->image(), plat::Image::named("quan"));
    ASSERT_TRUE(tap(mark));
    EXPECT_EQ(user.autoLogin(), "0");
    EXPECT_EQ(mark->image(), plat::Image::named("zfz_fxkw"));
}

class RecordingDelegate : public LoginInputrCellDelegate {
public:
    void getTheTextfieldString(const QString &text) override { texts << text; }
    bool respondsToGetTheTextfieldString() const override { return true; }
    QStringList texts;
};

TEST(LoginInputrCellTest, ReturnKeyHandsTheTextOrAlertsWhenEmpty)
{
    auto cell = LoginInputrCell::initWithStyle(plat::TableViewCellStyle::Default, "loginCell");
    auto window = std::make_shared<plat::Window>();
    window->makeKeyAndVisible();
    window->addSubview(cell);
    auto delegate = std::make_shared<RecordingDelegate>();
    // The cell's field sits 30 points in, 260 wide and 44 tall.
    EXPECT_EQ(cell->inputTextField()->frame(), QRectF(30, 0, 260, 44));

    // No delegate: nothing.
    pressReturn(cell->inputTextField());
    EXPECT_FALSE(currentAlert());

    cell->setDelegate(delegate);
    // With a delegate, return on an empty field alerts and hands nothing on.
    pressReturn(cell->inputTextField());
    ASSERT_TRUE(currentAlert());
    EXPECT_EQ(currentAlert()->message(), "此处不可为空");
    ASSERT_TRUE(tapAlertButton("确定"));
    EXPECT_TRUE(delegate->texts.isEmpty());

    typeText(cell->inputTextField(), "新昵称");
    pressReturn(cell->inputTextField());
    // Non-empty text reaches the delegate once, without an alert.
    EXPECT_EQ(delegate->texts, QStringList{"新昵称"});
    EXPECT_FALSE(currentAlert());
}

} // namespace

// A "200" is a login only with a user id; values of the wrong type are read as the record reads
// its values (text of numbers, defaults for what cannot be read), never as garbage.
TEST_F(LoginScreen, RepliesWithoutAUserIdOrWithWrongTypesNeverSpoilTheRecord)
{
    UserInfo &user = UserInfo::SharedUserfo();
    // Runs before every case: user 41 with hasLogin "0" is saved, so a refused case can be checked
    // against unchanged.
    const auto storeOldRecord = [&] {
        user.setUserId("41");
        user.setNikename("老用户");
        user.setUserheadIcon("u/41.png");
        user.setUserLevel("60");
        user.setMyselfScore("5");
        user.setHasLogin("0");
        user.save();
    };
    // A finite double far outside any integer range, used for ids and values that cannot be read
    // as numbers.
    const QJsonValue huge(-1e308);
    struct Case {
        const char *name;
        QJsonObject reply;
        bool logsIn;
        QStringList record; // userId, nikename, userheadIcon, userLevel, myselfScore, sex, birthday, isShare
    };
    // sex "F", birthday "1990-01-01" and isShare "0" are how those fields read here; the
    // successful cases keep them wherever the reply gives nothing readable.
    const QStringList unchanged = {"41", "老用户", "u/41.png", "60", "5", "F", "1990-01-01", "0"};
    // A numeric status 200 counts as "200" and a numeric id 9 as "9". A missing realname gives
    // "昵称", a missing image "", and missing levels "0". In "numbers as text", growing "3.9" gives
    // level "3", score 2.5e9 gives "0" and share 1 gives "1".
    const Case cases[] = {
        {"status alone", {{"status", "200"}}, false, unchanged},
        {"empty id", {{"status", "200"}, {"id", ""}, {"realname", "x"}}, false, unchanged},
        {"blank id", {{"status", "200"}, {"id", "  "}}, false, unchanged},
        {"null id", {{"status", "200"}, {"id", QJsonValue::Null}}, false, unchanged},
        {"object id", {{"status", "200"}, {"id", QJsonObject{{"id", "7"}}}}, false, unchanged},
        {"huge number id", {{"status", "200"}, {"id", huge}}, false, unchanged},
        {"status as a number", {{"status", 200}, {"id", 9}}, true, {"9", "昵称", "", "0", "0", "F", "1990-01-01", "0"}},
        {"wrong types",
         {{"status", "200"}, {"id", 7}, {"realname", 12345}, {"image", QJsonObject()}, {"sex", QJsonArray{"M"}},
          {"birth", huge}, {"growing", huge}, {"score", "99999999999999999999"}, {"share", QJsonValue::Null}},
         true,
         {"7", "12345", "", "0", "0", "F", "1990-01-01", "0"}},
        {"numbers as text", {{"status", "200"}, {"id", "8"}, {"growing", "3.9"}, {"score", 2.5e9}, {"share", 1}},
         true,
         {"8", "昵称", "", "3", "0", "F", "1990-01-01", "1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeOldRecord();
        calls.clear();
        server->script("plogin", sample::Reply::json(c.reply));
        openGate();
        fill("13800000000", "123456");
        ASSERT_TRUE(tapLogin());
        // Each case ends with either the callback or the failure toast.
        ASSERT_TRUE(waitUntil([&] { return !calls.isEmpty() || hasToast("登录失败请重新登录"); }));
        finishAnimations();
        EXPECT_EQ(calls, c.logsIn ? QList<bool>{true} : QList<bool>{});
        EXPECT_EQ(user.hasLogin(), c.logsIn ? "1" : "0");
        EXPECT_EQ((QStringList{user.userId(), user.nikename(), user.userheadIcon(), user.userLevel(), user.myselfScore(),
                               user.sex(), user.birthday(), user.isShare()}),
                  c.record);
        // A successful case has already dismissed the gate, while a refused one leaves it up. It
        // is closed here so the next openGate can present.
        if (host->presentedViewController()) {
            host->dismissViewControllerAnimated(false);
            finishAnimations();
        }
    }
}
