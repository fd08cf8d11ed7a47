#pragma once
// Shared steps of the news and community tests: a seeded server and a navigation stack in a
// window, and what a person does on a list.

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "platform/view/Window.h"
#include "platform/widgets/RefreshFooter.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"
#include "ui/ListPager.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace news_testing {

using namespace testing_support;

class NewsScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ListPager::setIndicatorSeconds(0.05);
        LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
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
    // What a pull-up does once the footer has ended: it starts refreshing again.
    void pullUp(const std::shared_ptr<plat::RefreshFooter> &footer)
    {
        ASSERT_TRUE(waitUntil([&] { return !footer->isRefreshing(); }));
        footer->beginRefreshing();
    }
    std::shared_ptr<plat::TableViewCell> rowCell(const std::shared_ptr<plat::TableView> &table, int row)
    {
        table->scrollToRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0), plat::TableViewScrollPosition::None,
                                      false);
        table->layoutIfNeeded();
        return table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0));
    }
    // The screen on top of the stack.
    plat::ViewControllerPtr top() { return nav->topViewController(); }

    TestServer server{TestServer::Mode::Seeded};
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
};

} // namespace news_testing
