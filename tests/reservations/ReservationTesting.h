#pragma once
// Shared steps of the reservation screen tests: the launched app (the payment hub and the tab
// shell), a seeded server with the seed account signed in, the merchant's payment keys, and the
// payment sheet answered by taps.

#include "app/AppDelegate.h"
#include "net/LQHttpClient.h"
#include "platform/core/NotificationCenter.h"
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
#include "tests/support/ViewTesting.h"

#include <QJsonArray>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace reservation_testing {

using namespace testing_support;

class ReservationScreens : public ::testing::Test {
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

    void signIn(bool in)
    {
        UserInfo &user = UserInfo::SharedUserfo();
        user.setUserId(in ? userId : QString());
        user.setHasLogin(in ? "1" : "0");
    }
    std::shared_ptr<plat::NavigationController> nav() const
    {
        return std::static_pointer_cast<plat::NavigationController>(app->mainVC()->viewControllers().at(0));
    }
    template <class T>
    std::shared_ptr<T> push(const std::shared_ptr<T> &screen)
    {
        // As an opener would push it: the tab bar hidden.
        screen->setHidesBottomBarWhenPushed(true);
        nav()->pushViewController(screen, true);
        finishAnimations();
        return screen;
    }
    template <class T>
    std::shared_ptr<T> top() const
    {
        return std::dynamic_pointer_cast<T>(nav()->topViewController());
    }
    std::vector<sample::Request> requestsFor(const QString &act) { return server->requestsFor(act); }
    // The decoded values of the last request of an action.
    QString lastValue(const QString &act, const QString &key)
    {
        const auto all = requestsFor(act);
        return all.empty() ? QString() : all.back().value(key);
    }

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
    // The paid flag of an order on the server.
    bool paidOnServer(const QString &ordernum)
    {
        const QJsonObject list = client.act("orderlist", {{"id", userId}, {"state", "0"}, {"status", "0"},
                                                          {"currentPage", "1"}, {"rowCountPerPage", "100"}});
        for (const QJsonValue &v : list.value("dataList").toArray())
            if (v.toObject().value("ordernum").toString() == ordernum)
                return true;
        return false;
    }

    TestServer server{TestServer::Mode::Seeded};
    Client client{server.baseUrl()};
    QString userId;
    std::shared_ptr<AppDelegate> app;
};

} // namespace reservation_testing
