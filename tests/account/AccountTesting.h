/*
 * Presents the login modal over an empty host navigation stack, against a freshly seeded server.
 * SetUp keeps the presented navigation controller and its root login screen for the test. Each
 * login callback result is appended to loggedIn, and the host then dismisses the modal, as a
 * caller does. top and waitForTop find the screen a flow has pushed, and rowField reads the text
 * field of a LoginInputrCell row.
 */
#pragma once

#include "account/LoginInputrCell.h"
#include "account/QORLoginViewController.h"
#include "net/LQHttpClient.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TableView.h"
#include "platform/view/TextField.h"
#include "platform/view/Window.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"

#include <gtest/gtest.h>

// The login modal over a plain host screen, against a seeded sample server: the frame the
// registration and recovery flows run in.
class LoginModal : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = testing_support::TestServer::withSeed();
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        host = FuNavigationViewController::initWithRootViewController(std::make_shared<plat::ViewController>());
        window = testing_support::showInWindow(host);
        // Recording and dismissing in one callback gives one loggedIn entry per completed login,
        // with the modal gone afterwards.
        presentLoginScreen(host, [this](bool ok) {
            loggedIn << ok;
            host->dismissViewControllerAnimated(true);
        });
        ASSERT_TRUE(testing_support::finishAnimations());
        // The modal is cast to a plain NavigationController; if presentation did not finish, the
        // cast yields null and SetUp stops.
        nav = std::dynamic_pointer_cast<plat::NavigationController>(host->presentedViewController());
        ASSERT_TRUE(nav);
        login = std::dynamic_pointer_cast<QORLoginViewController>(nav->topViewController());
        ASSERT_TRUE(login);
    }

    template <class T>
    std::shared_ptr<T> top() const
    {
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    // Waits for a screen of type T on top of the login modal.
    template <class T>
    std::shared_ptr<T> waitForTop() const
    {
        std::shared_ptr<T> screen;
        // The wait ends only when a T is on top and no transition is in flight. The assignment
        // inside the lambda keeps the last screen found, which is null if nothing matched before
        // the wait gave up.
        waitUntil([&] { return (screen = top<T>()) && plat::ViewController::transitionsInFlight() == 0; });
        testing_support::finishAnimations();
        return screen;
    }
    static bool transitionsBusy() { return plat::ViewController::transitionsInFlight() != 0; }
    static std::shared_ptr<plat::TextField> rowField(const std::shared_ptr<plat::TableView> &table, int row)
    {
        auto cell = std::dynamic_pointer_cast<LoginInputrCell>(
            table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)));
        // Null when the row has no cell on screen or its cell is not a LoginInputrCell.
        return cell ? cell->inputTextField() : nullptr;
    }
    std::vector<sample::Request> requestsFor(const QString &act) { return (*server)->requestsFor(act); }

    std::unique_ptr<testing_support::TestServer> server;
    std::shared_ptr<FuNavigationViewController> host;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<plat::NavigationController> nav;
    std::shared_ptr<QORLoginViewController> login;
    QList<bool> loggedIn;
};
