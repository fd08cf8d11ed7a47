#pragma once
// The launched app (the payment hub, the tab shell) over a seeded server with the seed account
// signed in and the merchant's payment keys set, and the payment sheet answered by taps: the
// base of the fixtures of screens that pay.

#include "account/LoginInputrCell.h"
#include "account/QORLoginViewController.h"
#include "app/AppDelegate.h"
#include "net/Intents.h"
#include "net/LQHttpClient.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/PaymentSheet.h"
#include "platform/view/AlertView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TabBarController.h"
#include "platform/view/Window.h"
#include "store/UserInfo.h"
#include "tests/sample-server/Client.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestKeys.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"
#include "ui/IntentSettler.h"

#include <gtest/gtest.h>

namespace testing_support {

// The login screen presented over the selected tab, or null.
inline std::shared_ptr<QORLoginViewController> presentedLogin(const std::shared_ptr<plat::TabBarController> &tabs)
{
    auto nav = std::dynamic_pointer_cast<FuNavigationViewController>(tabs->selectedViewController()->presentedViewController());
    return nav ? std::dynamic_pointer_cast<QORLoginViewController>(nav->topViewController()) : nullptr;
}
// The login screen's field of `row` (0 the phone, 1 the password).
inline std::shared_ptr<plat::TextField> loginField(const std::shared_ptr<QORLoginViewController> &login, int row)
{
    auto cell = std::dynamic_pointer_cast<LoginInputrCell>(
        login->loginTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)));
    return cell ? cell->inputTextField() : nullptr;
}
// Logs in through the card bag's gate, as a person does; true once the card bag is shown. Its taps
// wait for a quiet app; the Now form's do not (a screen of the last session may still wait).
inline bool logInAtTheCardBag(const std::shared_ptr<plat::TabBarController> &tabs, const QString &phone,
                              const QString &password, bool now = false)
{
    if (!(now ? tapTabNow(tabs, 2) : tapTab(tabs, 2)) || !finishAnimations())
        return false;
    auto login = presentedLogin(tabs);
    if (!login)
        return false;
    typeText(loginField(login, 0), phone);
    typeText(loginField(login, 1), password);
    auto button = findButton(login->view(), "登录");
    return (now ? tapNow(button) : tap(button)) && waitUntil([&] { return tabs->selectedIndex() == 2; })
           && finishAnimations();
}
inline bool logInAtTheCardBagNow(const std::shared_ptr<plat::TabBarController> &tabs, const QString &phone,
                                 const QString &password)
{
    return logInAtTheCardBag(tabs, phone, password, true);
}

class SignedInApp : public ::testing::Test {
protected:
    explicit SignedInApp(TestServer::Mode mode = TestServer::Mode::Seeded) : server(mode) {}

    void SetUp() override
    {
        LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
        const auto keys = makeKeys("merchant");
        plat::UserDefaults::standardUserDefaults().setObject(keys.privatePem, "payment/privateKey");
        plat::UserDefaults::standardUserDefaults().setObject(keys.publicPem, "payment/publicKey");
        const QJsonObject login = client.act("plogin", {{"username", "13800000000"}, {"password", "123456"}});
        ASSERT_EQ(login.value("status").toString(), "200");
        userId = login.value("id").toString();
        signIn(true);
        app = std::make_shared<AppDelegate>();
        plat::setApplicationDelegate(app);
        ASSERT_TRUE(app->didFinishLaunchingWithOptions({}));
        ASSERT_TRUE(finishAnimations());
    }
    void TearDown() override
    {
        while (currentAlert() && currentAlert()->numberOfButtons() > 0)
            if (!tapAlertButton(currentAlert()->buttonTitleAtIndex(0)))
                break;
        plat::setApplicationDelegate(nullptr);
    }

    // Ends the app, as a close does. Until the next launch nothing settles what the test keeps
    // meanwhile (the intents an earlier run left), whatever of the app still runs.
    void quit()
    {
        settlerHeld = IntentSettler::hold();
        plat::setApplicationDelegate(nullptr);
        app.reset();
    }
    // Ends the app (unless quit() did) and launches it anew over what it keeps on disk, as a start
    // after it was closed.
    void relaunch()
    {
        if (app)
            quit();
        PendingIntents::reload();
        settlerHeld.reset();
        app = std::make_shared<AppDelegate>();
        plat::setApplicationDelegate(app);
        ASSERT_TRUE(app->didFinishLaunchingWithOptions({}));
        ASSERT_TRUE(finishAnimations());
    }
    // The seed account in (or out of) the app's user record.
    void signIn(bool in)
    {
        UserInfo &user = UserInfo::SharedUserfo();
        user.setUserId(in ? userId : QString());
        user.setHasLogin(in ? "1" : "0");
    }
    std::shared_ptr<plat::NavigationController> tabNav(int index) const
    {
        return std::static_pointer_cast<plat::NavigationController>(app->mainVC()->viewControllers().at(std::size_t(index)));
    }
    std::vector<sample::Request> requestsFor(const QString &act) { return server->requestsFor(act); }

    bool sheetShown() { return findFirst<plat::PaymentSheet>(app->window()) != nullptr && findButton(app->window(), "确认支付"); }
    // Answers the payment sheet ("确认支付" or "取消") and waits for the hub's result alert.
    bool answerSheet(bool pay)
    {
        if (!waitUntil([&] { return sheetShown(); }))
            return false;
        finishAnimations();
        auto button = findButton(findFirst<plat::PaymentSheet>(app->window()), pay ? "确认支付" : "取消");
        if (!button || !tap(button))
            return false;
        return waitUntil([&] {
            auto alert = currentAlert();
            return alert && alert->message() == (pay ? "支付成功" : "支付失败");
        });
    }
    // Pays through the sheet and dismisses the success alert.
    bool pay() { return answerSheet(true) && tapAlertButton("确定"); }
    // The amount the sheet shows ("¥25.55").
    QString sheetAmount()
    {
        if (!waitUntil([&] { return sheetShown(); }))
            return {};
        for (auto &label : findAll<plat::Label>(findFirst<plat::PaymentSheet>(app->window())))
            if (label->text().startsWith(QStringLiteral("¥")))
                return label->text();
        return {};
    }

    TestServer server{TestServer::Mode::Seeded};
    Client client{server.baseUrl()};
    QString userId;
    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<void> settlerHeld;
};

} // namespace testing_support
