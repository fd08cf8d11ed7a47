/*
 * Supports the signed-in account list tests. SetUp shortens the pager indicators, points the
 * shared HTTP client at a seeded test server and logs the seed account in through the sample
 * client. It then stores the returned id in the shared user record and shows a navigation stack in
 * a window. Tests push screens, read what the server received through requestsFor, and drive a
 * list's refresh indicators with pullUp and pullDown, each of which first waits for the previous
 * refresh to end. TearDown puts the class-wide indicator time back to 1.0 so the short time does
 * not carry into other tests.
 */
#pragma once
// Shared steps of the account list tests: a signed-in seeded account and pulls on a list.

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "platform/view/Window.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "store/UserInfo.h"
#include "tests/sample-server/Client.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"
#include "ui/ListPager.h"

#include <QImage>

#include <gtest/gtest.h>

namespace account_testing {

using namespace testing_support;

inline QByteArray pngBytes(const QColor &colour, int side = 16)
{
    // Encodes a square PNG of side by side pixels filled with colour, 16 by 16 by default.
    return testing_support::pngOf(side, side, colour);
}

// A seeded server, the seed account signed in, and a navigation stack in a window.
class SignedInList : public ::testing::Test {
protected:
    void SetUp() override
    {
        ListPager::setIndicatorSeconds(0.05);
        LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
        // The login must come back with status "200" and a non-empty id, or the ASSERTs stop SetUp
        // before any screen is built.
        const QJsonObject login = client.act("plogin", {{"username", "13800000000"}, {"password", "123456"}});
        ASSERT_EQ(login.value("status").toString(), "200");
        userId = login.value("id").toString();
        ASSERT_FALSE(userId.isEmpty());
        UserInfo &user = UserInfo::SharedUserfo();
        user.setUserId(userId);
        user.setHasLogin("1");
        nav = FuNavigationViewController::initWithRootViewController(std::make_shared<plat::ViewController>());
        window = showInWindow(nav);
    }
    void TearDown() override { ListPager::setIndicatorSeconds(1.0); }

    void push(const plat::ViewControllerPtr &screen)
    {
        nav->pushViewController(screen, true);
        finishAnimations();
    }
    std::vector<sample::Request> requestsFor(const QString &act) { return server->requestsFor(act); }

    // Pulls the list up past its end (after its footer has ended refreshing), as a finger does.
    void pullUp(const std::shared_ptr<plat::TableView> &table, const std::shared_ptr<plat::RefreshFooter> &footer)
    {
        ASSERT_TRUE(waitUntil([&] { return !footer->isRefreshing() && !table->isDecelerating(); }));
        table->layoutIfNeeded();
        const auto inset = table->contentInset();
        // Example: with top inset 64, bottom 0, content 900 tall and bounds 568, end is max(-64,
        // 900 - 568) = 332, the bottom edge. A 300-tall list gives max(-64, -268) = -64, its top.
        const double end = std::max(-inset.top, table->contentSize().height() + inset.bottom - table->bounds().height());
        table->setContentOffset(QPointF(0, end));
        // Dragging from y 450 to 130 in 10 steps carries the content 320 points past its end,
        // where the footer sits.
        drag(window, QPointF(160, 450), QPointF(160, 130), 10);
    }
    void pullDown(const std::shared_ptr<plat::TableView> &table, const std::shared_ptr<plat::RefreshHeader> &header)
    {
        ASSERT_TRUE(waitUntil([&] { return !header->isRefreshing() && !table->isDecelerating(); }));
        // Rests at the top so the 320-point downward drag goes past it, where the header sits.
        table->setContentOffset(QPointF(0, -table->contentInset().top));
        drag(window, QPointF(160, 130), QPointF(160, 450), 10);
    }

    TestServer server{TestServer::Mode::Seeded};
    Client client{server.baseUrl()};
    QString userId;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
};

} // namespace account_testing
