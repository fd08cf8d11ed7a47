#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/ScrollView.h"
#include "platform/view/Window.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

// A classified screen pushed on a navigation stack in a window, against the seeded sample
// server, with the log lines it writes.
class ClassifiedScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lines().clear();
        previousHandler_ = qInstallMessageHandler(record);
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        root = std::make_shared<plat::ViewController>();
        nav = FuNavigationViewController::initWithRootViewController(root);
        window = testing_support::showInWindow(nav);
    }
    void TearDown() override { qInstallMessageHandler(previousHandler_); }

    template <class T>
    std::shared_ptr<T> push(std::shared_ptr<T> screen = std::make_shared<T>())
    {
        nav->pushViewController(screen, false);
        testing_support::finishAnimations();
        window->layoutIfNeeded();
        return screen;
    }
    template <class T>
    std::shared_ptr<T> top() const
    {
        return std::dynamic_pointer_cast<T>(nav->topViewController());
    }
    // The log lines that contain `text`.
    static QStringList logged(const QString &text) { return lines().filter(text); }

    // Whether the view can be scrolled into sight inside its scroll view (its bottom within the
    // content height).
    static bool reachable(const plat::ScrollView &scroll, const plat::View &view)
    {
        return view.frame().bottom() <= scroll.contentSize().height() + 0.01;
    }

    std::unique_ptr<testing_support::TestServer> server = testing_support::TestServer::withSeed();
    std::shared_ptr<plat::ViewController> root;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;

private:
    static QStringList &lines()
    {
        static QStringList all;
        return all;
    }
    static void record(QtMsgType, const QMessageLogContext &, const QString &message) { lines() << message; }
    QtMessageHandler previousHandler_ = nullptr;
};
