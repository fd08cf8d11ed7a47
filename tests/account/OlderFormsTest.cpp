// The earlier login and registration forms, which nothing in the app opens: their layout, the
// check mark, the push to registration, and that nothing else happens.
#include "account/LoginViewController.h"
#include "account/RegisteViewController.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TextField.h"
#include "platform/view/Window.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"

#include <gtest/gtest.h>

using namespace testing_support;
using plat::IndexPath;

namespace {

class OlderForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shared client is pointed at the test server before the form is built, so any request
        // the forms send would show up in server->requests().
        LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
        // A plain root controller puts the login form second on the stack, giving it a back
        // button. Going back from registration then leaves two controllers.
        nav = FuNavigationViewController::initWithRootViewController(std::make_shared<plat::ViewController>());
        window = showInWindow(nav);
        login = LoginViewController::initWithNibName();
        nav->pushViewController(login, true);
        ASSERT_TRUE(finishAnimations());
        // Lays out the window so the frames read by the tests are final.
        window->layoutIfNeeded();
    }

    static std::shared_ptr<EditeTableViewCell> row(const std::shared_ptr<plat::TableView> &table, int row)
    {
        // Null when there is no cell or it is not an EditeTableViewCell; indexPathForRow takes the
        // row first, then the section.
        return std::dynamic_pointer_cast<EditeTableViewCell>(
            table->cellForRowAtIndexPath(IndexPath::indexPathForRow(row, 0)));
    }
    // Caption and placeholder of every row.
    static QStringList rows(const std::shared_ptr<plat::TableView> &table)
    {
        QStringList out;
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
            auto cell = row(table, r);
            // Builds entries like "账户名/请输入账户名". A missing cell gives "?", so the list comparison
            // shows the gap instead of crashing.
            out << (cell ? cell->leftLabel()->text() + "/" + cell->rightTextField()->placeholder() : QString("?"));
        }
        return out;
    }
    static void checkFormRows(const std::shared_ptr<plat::TableView> &table)
    {
        for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
            auto cell = row(table, r);
            // The ASSERT returns only from this helper; the test body continues.
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->reuseIdentifier(), "editeCell");
            EXPECT_TRUE(cell->tmrCheckBox()->isHidden());
            EXPECT_EQ(cell->rightTextField()->textAlignment(), plat::TextAlignment::Left);
        }
    }
    std::shared_ptr<RegisteViewController> openRegistration()
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value. A failed push shows up as a null return.
        EXPECT_TRUE(tap(findButton(nav->navigationBar(), "注册")));
        EXPECT_TRUE(finishAnimations());
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<RegisteViewController>(nav->topViewController());
    }

    TestServer server;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<LoginViewController> login;
};

} // namespace

TEST_F(OlderForms, LoginFormLayout)
{
    EXPECT_EQ(login->title(), "登录");
    auto table = login->listView();
    ASSERT_TRUE(table);
    // 304 wide at x 8 leaves 8 on each side of 320; the height is 568 − 64 = 504.
    EXPECT_EQ(table->frame(), QRectF(8, 0, 304, 568 - 64));
    EXPECT_EQ(table->style(), plat::TableViewStyle::Grouped);
    EXPECT_EQ(login->view()->backgroundColor(), QColor(225, 230, 233));
    EXPECT_EQ(table->separatorInset(), plat::EdgeInsets{});
    EXPECT_EQ(rows(table), (QStringList{"账户名/请输入账户名", "密码/请输入密码"}));
    checkFormRows(table);
    EXPECT_FALSE(row(table, 0)->rightTextField()->isSecureTextEntry());
    EXPECT_TRUE(row(table, 1)->rightTextField()->isSecureTextEntry());

    // The footer is 58 high; its view is 90 high, so the login button reaches below it.
    const QRectF footer = table->rectForFooterInSection(0);
    EXPECT_EQ(footer.height(), 58);
    auto loginButton = findButton(table, "登录");
    ASSERT_TRUE(loginButton);
    EXPECT_EQ(loginButton->frame(), QRectF(0, 50, 304, 38.5));
    // The button ends at 50 + 38.5 = 88.5, so in table coordinates it reaches below the 58-high
    // footer.
    EXPECT_GT(loginButton->convertRectToView(loginButton->bounds(), table.get()).bottom(), footer.bottom());
    EXPECT_EQ(std::static_pointer_cast<plat::Button>(loginButton)->backgroundImageForState(plat::ControlStateNormal),
              plat::Image::named("qiuzu_button_fabu.jpg"));
    auto forget = findLabel(table, "忘记密码？");
    ASSERT_TRUE(forget);
    // The label is flush with the right edge of the 304-wide table: 304 − 100 = 204.
    EXPECT_EQ(forget->frame(), QRectF(304 - 100, 8, 100, 25));
    EXPECT_TRUE(findLabel(table, "记住密码"));
    EXPECT_EQ(login->checkBox()->frame(), QRectF(0, 8, 25, 25));
    // The form starts checked, showing "zfz_fxk".
    EXPECT_TRUE(login->isCheck());
    EXPECT_EQ(login->checkBox()->image(), plat::Image::named("zfz_fxk"));
    EXPECT_FALSE(renderToArtifact(window, "older-login-form.png").isEmpty());
}

TEST_F(OlderForms, CheckMarkAlternatesFromItsFirstLook)
{
    // The first tap from the checked state shows "zfz_fxkw", and the looks alternate after that;
    // check tracks the expected isCheck.
    const char *looks[] = {"zfz_fxkw", "zfz_fxk", "zfz_fxkw", "zfz_fxk"};
    bool check = true;
    for (const char *look : looks) {
        ASSERT_TRUE(tap(login->checkBox()));
        check = !check;
        EXPECT_EQ(login->checkBox()->image(), plat::Image::named(look));
        EXPECT_EQ(login->isCheck(), check);
    }
}

TEST_F(OlderForms, LoginFormButtonsSendAndStoreNothing)
{
    typeText(row(login->listView(), 0)->rightTextField(), "13800000000");
    typeText(row(login->listView(), 1)->rightTextField(), "secret");
    ASSERT_TRUE(tap(findButton(login->listView(), "登录")));
    ASSERT_TRUE(tap(findLabel(login->listView(), "忘记密码？")));
    // Tapping the caption selects its row, which then must not stay selected.
    ASSERT_TRUE(tap(row(login->listView(), 1)->leftLabel())); // selecting a row only deselects it
    // Waits for pending work before checking that nothing was sent, pushed, presented or alerted.
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(finishAnimations());
    EXPECT_EQ(nav->topViewController(), login);
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_FALSE(currentAlert());
    EXPECT_FALSE(login->listView()->indexPathForSelectedRow());
    EXPECT_TRUE(server->requests().empty());
    // Compared as a string: anything other than "1" means not logged in.
    EXPECT_TRUE(UserInfo::SharedUserfo().hasLogin() != "1");
}

TEST_F(OlderForms, RegisterPushesTheRegistrationForm)
{
    auto registe = openRegistration();
    ASSERT_TRUE(registe);
    EXPECT_EQ(registe->title(), "快速注册");
    auto table = registe->listView();
    EXPECT_EQ(table->frame(), QRectF(8, 0, 304, 568 - 64));
    EXPECT_EQ(registe->view()->backgroundColor(), QColor(225, 230, 233));
    EXPECT_EQ(rows(table), (QStringList{"用户名/4-20个字符", "邮箱/请输入常用邮箱", "密码/请输入密码",
                                        "确认密码/请输入密码", "选择区域/请选择区域", "关注小区/请选择关注的小区"}));
    checkFormRows(table);
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(row(table, r)->accessoryType(), r >= 4 ? plat::TableViewCellAccessoryType::DisclosureIndicator
                                                         : plat::TableViewCellAccessoryType::None)
            << r;
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(row(table, r)->rightTextField()->isSecureTextEntry(), r == 2 || r == 3) << r;
    EXPECT_EQ(table->rectForFooterInSection(0).height(), 58);
    auto button = findButton(table, "注册");
    ASSERT_TRUE(button);
    // Here the button sits at y 20, while on the login form it sits at y 50.
    EXPECT_EQ(button->frame(), QRectF(0, 20, 304, 38.5));
    EXPECT_FALSE(renderToArtifact(window, "older-registration-form.png").isEmpty());

    // Choosing an area, typing and registering do nothing.
    ASSERT_TRUE(tap(row(table, 4)->leftLabel()));
    typeText(row(table, 0)->rightTextField(), "小王");
    ASSERT_TRUE(tap(button));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(finishAnimations());
    EXPECT_EQ(nav->topViewController(), registe);
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_TRUE(server->requests().empty());

    // Back to the login form, which kept its state.
    ASSERT_TRUE(tapBackButton(nav));
    EXPECT_EQ(nav->topViewController(), login);
    // The root controller and the login form remain.
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}
