#pragma once
// Shared steps of the merchant screen tests: a seeded server, a navigation stack in a window,
// the login gate, toasts and overlays, pulls on a paged list.

#include "account/LoginInputrCell.h"
#include "account/QORLoginViewController.h"
#include "net/LQHttpClient.h"
#include "platform/view/Application.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TableView.h"
#include "platform/view/Window.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "store/UserInfo.h"
#include "tests/sample-server/Client.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"
#include "ui/ListPager.h"

#include <QBuffer>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

namespace merchant_testing {

using namespace testing_support;

inline plat::ImagePtr solidImage(const QColor &colour, int side = 40)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return plat::Image::fromQImage(image);
}

// What a pull does, without the touches: the indicator begins refreshing again at once.
inline void refire(const std::shared_ptr<ListPager> &pager, bool up)
{
    plat::RefreshView &view = up ? static_cast<plat::RefreshView &>(*pager->footer())
                                 : static_cast<plat::RefreshView &>(*pager->header());
    view.endRefreshing();
    view.beginRefreshing();
}

class MerchantScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ListPager::setIndicatorSeconds(0.05);
        LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
        plat::Application::sharedApplication().setURLOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        });
        nav = FuNavigationViewController::initWithRootViewController(std::make_shared<plat::ViewController>());
        window = showInWindow(nav);
    }
    void TearDown() override
    {
        ListPager::setIndicatorSeconds(1.0);
        plat::Application::sharedApplication().setURLOpener({});
    }

    // Signs the seed account in (on the server and in the user record); returns its id.
    QString signIn()
    {
        const QJsonObject login = client.act("plogin", {{"username", "13800000000"}, {"password", "123456"}});
        EXPECT_EQ(login.value("status").toString(), "200");
        userId = login.value("id").toString();
        UserInfo &user = UserInfo::SharedUserfo();
        user.setUserId(userId);
        user.setHasLogin("1");
        return userId;
    }

    void push(const plat::ViewControllerPtr &screen)
    {
        nav->pushViewController(screen, true);
        finishAnimations();
    }
    std::vector<sample::Request> requestsFor(const QString &act) { return server->requestsFor(act); }
    bool settled(const std::shared_ptr<plat::View> &view, const std::shared_ptr<ListPager> &pager = nullptr)
    {
        return waitUntil([&] { return (!pager || !pager->isAsking()) && !overlayShown(view); });
    }

    // Scrolls `scroll` so that `view` (inside it) is on screen.
    void reveal(const std::shared_ptr<plat::ScrollView> &scroll, const std::shared_ptr<plat::View> &view)
    {
        const QPointF origin = view->convertPointToView(QPointF(0, 0), scroll.get());
        scroll->setContentOffset(QPointF(0, std::max(-scroll->contentInset().top, origin.y() - 200)));
        window->layoutIfNeeded();
    }

    // The login screen presented over the stack, if any.
    std::shared_ptr<QORLoginViewController> loginScreen()
    {
        auto presented = std::dynamic_pointer_cast<plat::NavigationController>(nav->presentedViewController());
        return presented ? std::dynamic_pointer_cast<QORLoginViewController>(presented->topViewController()) : nullptr;
    }
    // Logs in on the presented login screen with the seed account.
    bool logInOnScreen()
    {
        auto login = loginScreen();
        if (!login)
            return false;
        auto fieldAt = [&](int row) {
            auto cell = std::dynamic_pointer_cast<LoginInputrCell>(
                login->loginTable()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)));
            return cell->inputTextField();
        };
        typeText(fieldAt(0), "13800000000");
        typeText(fieldAt(1), "123456");
        return tap(findButton(login->view(), "登录"));
    }

    // Pulls the list up past its end (after its footer has ended refreshing), as a finger does.
    void pullUp(const std::shared_ptr<plat::TableView> &table, const std::shared_ptr<plat::RefreshFooter> &footer)
    {
        ASSERT_TRUE(waitUntil([&] { return !footer->isRefreshing() && !table->isDecelerating(); }));
        table->layoutIfNeeded();
        const auto inset = table->contentInset();
        const double end = std::max(-inset.top, table->contentSize().height() + inset.bottom - table->bounds().height());
        table->setContentOffset(QPointF(0, end));
        drag(window, QPointF(160, 450), QPointF(160, 130), 10);
    }
    void pullDown(const std::shared_ptr<plat::TableView> &table, const std::shared_ptr<plat::RefreshHeader> &header)
    {
        ASSERT_TRUE(waitUntil([&] { return !header->isRefreshing() && !table->isDecelerating(); }));
        table->setContentOffset(QPointF(0, -table->contentInset().top));
        drag(window, QPointF(160, 130), QPointF(160, 450), 10);
    }

    TestServer server{TestServer::Mode::Seeded};
    Client client{server.baseUrl()};
    QString userId;
    QList<QUrl> opened;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
};

} // namespace merchant_testing
