/*
 * Fixture for the paged list screens. SetUp points the shared HTTP client at a seeded test server
 * and fixes the shared user's city and position, and the helpers show a root screen, list the
 * pages the server was asked for, wait for a pager to settle and drive pull gestures. Call
 * showRoot before pullUp or pullDown, because both drag in the window it creates.
 */
#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "platform/view/Window.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"
#include "ui/ListPager.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// A seeded server, 济南 chosen at a known position, short refresh indicators, and a navigation
// controller in a window to push the list screens on.
class HomeListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every pager reads this setting, so TearDown sets it back to 1.0 for the tests that
        // follow.
        ListPager::setIndicatorSeconds(0.05);
        server = testing_support::TestServer::withSeed();
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        UserInfo &user = UserInfo::SharedUserfo();
        user.setSelectCity("济南");
        user.setCityId("370100");
        user.setMapx("36.6638");
        user.setMapy("117.0225");
    }
    void TearDown() override { ListPager::setIndicatorSeconds(1.0); }

    void showRoot(const plat::ViewControllerPtr &root)
    {
        nav = FuNavigationViewController::initWithRootViewController(root);
        window = testing_support::showInWindow(nav);
    }
    QStringList pagesAsked(const QString &act)
    {
        // Collects the currentPage value of each recorded request for act, in the order
        // requestsFor returns them.
        QStringList pages;
        for (const auto &r : (*server)->requestsFor(act))
            pages << r.value("currentPage");
        return pages;
    }
    bool settled(const std::shared_ptr<ListPager> &pager, const std::shared_ptr<plat::View> &view)
    {
        // Returns false when waitUntil gives up. A pager can stop asking while its overlay is
        // still up, so both conditions are checked.
        return waitUntil([&] { return !pager->isAsking() && !overlayShown(view); });
    }
    // Pulls the list up past its end, as a finger does.
    void pullUp(const std::shared_ptr<plat::TableView> &table, const std::shared_ptr<plat::RefreshFooter> &footer)
    {
        ASSERT_TRUE(waitUntil([&] { return !footer->isRefreshing() && !table->isDecelerating(); }));
        // Laying out first makes contentSize count the rows that were just loaded.
        table->layoutIfNeeded();
        const auto inset = table->contentInset();
        // This is the offset of the list's last point. With content 1000 high, bottom inset 50 and
        // bounds 480 it is 570. A list shorter than the view, say 300, gives -130, and max raises
        // that to -inset.top, the resting top.
        const double end = std::max(-inset.top, table->contentSize().height() + inset.bottom - table->bounds().height());
        table->setContentOffset(QPointF(0, end));
        // Starting from that end, the drag moves 250 points upward in ten steps.
        testing_support::drag(window, QPointF(160, 450), QPointF(160, 200), 10);
    }
    void pullDown(const std::shared_ptr<plat::TableView> &table, const std::shared_ptr<plat::RefreshHeader> &header)
    {
        ASSERT_TRUE(waitUntil([&] { return !header->isRefreshing() && !table->isDecelerating(); }));
        // Starting from the resting top lets the 280-point downward drag pull past it.
        table->setContentOffset(QPointF(0, -table->contentInset().top));
        testing_support::drag(window, QPointF(160, 200), QPointF(160, 480), 10);
    }

    // The server is owned by the test. nav and window keep the shown screens alive until the
    // fixture ends.
    std::unique_ptr<testing_support::TestServer> server;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
};
