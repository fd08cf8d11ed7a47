#pragma once
// Shared steps of the card screen tests: the launched app (the payment hub, the tab shell), a
// seeded server with the seed account signed in, the merchant's payment keys, and the payment
// sheet driven by taps.

#include "app/AppDelegate.h"
#include "net/LQHttpClient.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/PaymentSheet.h"
#include "platform/view/Label.h"
#include "platform/view/AlertView.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TabBarController.h"
#include "platform/view/Window.h"
#include "store/UserInfo.h"
#include "tests/sample-server/Client.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestKeys.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace cards_testing {

using namespace testing_support;

class CardScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
        const auto keys = makeKeys("merchant");
        plat::UserDefaults::standardUserDefaults().setObject(keys.privatePem, "payment/privateKey");
        plat::UserDefaults::standardUserDefaults().setObject(keys.publicPem, "payment/publicKey");
        const QJsonObject login = client.act("plogin", {{"username", "13800000000"}, {"password", "123456"}});
        ASSERT_EQ(login.value("status").toString(), "200");
        userId = login.value("id").toString();
        UserInfo &user = UserInfo::SharedUserfo();
        user.setUserId(userId);
        user.setHasLogin("1");
        // The position as the launch's own fix stores it (it may arrive during a test).
        user.setMapx("36.651200");
        user.setMapy("117.120100");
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

    std::shared_ptr<plat::NavigationController> tabNav(int index) const
    {
        return std::static_pointer_cast<plat::NavigationController>(app->mainVC()->viewControllers().at(std::size_t(index)));
    }
    // Pushes the screen on a tab's stack (the home tab by default) with the tab bar hidden, as
    // the screens that open it do, and waits for it.
    template <class T>
    std::shared_ptr<T> push(const std::shared_ptr<T> &screen, int tab = 0)
    {
        app->mainVC()->setSelectedIndex(tab);
        finishAnimations();
        screen->setHidesBottomBarWhenPushed(true);
        tabNav(tab)->pushViewController(screen, true);
        finishAnimations();
        return screen;
    }
    std::vector<sample::Request> requestsFor(const QString &act) { return server->requestsFor(act); }
    // A request's query with its escapes decoded.
    static QString queryOf(const sample::Request &r)
    {
        return QUrl::fromPercentEncoding(r.target).section('?', 1);
    }
    // The query of the last request of that action.
    QString lastQuery(const QString &act)
    {
        const auto all = requestsFor(act);
        return all.empty() ? QString() : queryOf(all.back());
    }

    bool sheetShown() { return findButton(app->window(), "确认支付") != nullptr; }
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
    bool pay()
    {
        return answerSheet(true) && tapAlertButton("确定");
    }
    // The amount the sheet shows ("¥20.00").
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
};

} // namespace cards_testing
