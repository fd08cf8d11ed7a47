#pragma once
// Shared steps of the card screen tests: the launched app with the seed account signed in
// (tests/support/AppTesting.h), the tabs' stacks, and the queries the card screens send.

#include "store/UserInfo.h"
#include "tests/support/AppTesting.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"

#include <QUrl>

namespace cards_testing {

using namespace testing_support;

class CardScreens : public SignedInApp {
protected:
    void SetUp() override
    {
        // The position as the launch's own fix stores it (it may arrive during a test).
        UserInfo &user = UserInfo::SharedUserfo();
        user.setMapx("36.651200");
        user.setMapy("117.120100");
        SignedInApp::SetUp();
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
};

} // namespace cards_testing
