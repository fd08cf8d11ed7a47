/*
 * Test fixture and reply builder for the ledger screens. SetUp marks the shared user as signed in
 * with id "1", then shows a navigation controller with an empty root screen in a window. A test
 * points the shared HTTP client at its TestServer with useServer, then push<Screen>() puts a fresh
 * screen on that stack without animation. billReply assembles the JSON body such a server returns
 * for the bill list.
 */
#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/Window.h"
#include "platform/widgets/ProgressHUD.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

// The ledger screens' fixture: the demo account signed in, a navigation stack in a window.
namespace ledger_testing {

using namespace testing_support;

// No overlay and no toast left on the view.
inline bool quiet(const std::shared_ptr<plat::View> &view) { return findAll<plat::ProgressHUD>(view).empty(); }

// Formats the current date as a four-digit year, a dash and a two-digit month.
inline QString thisMonth() { return QDate::currentDate().toString("yyyy-MM"); }

// A userBillList reply: sections of {day, [(state, content, money)]} and the totals.
struct Entry {
    const char *state;
    QString content;
    // A QJsonValue, so a test can send a number, a string or null as the amount.
    QJsonValue money;
};
struct Section {
    const char *day;
    std::vector<Entry> entries;
};
// A status that is left out is sent as the string "200", not as a number. The totals are nested as
// data.data.{zc, sr}.
inline QJsonObject billReply(const std::vector<Section> &sections, const QJsonValue &zc, const QJsonValue &sr,
                             const char *status = "200")
{
    QJsonArray list;
    for (const Section &s : sections) {
        QJsonArray entries;
        for (const Entry &e : s.entries)
            entries.append(QJsonObject{{"state", e.state}, {"content", e.content}, {"money", e.money}});
        list.append(QJsonObject{{"time", s.day}, {"secondList", entries}});
    }
    QJsonObject totals;
    // Only an Undefined value leaves a total out. A default QJsonValue() is Null, so it is still
    // inserted as null.
    if (!zc.isUndefined())
        totals.insert("zc", zc);
    if (!sr.isUndefined())
        totals.insert("sr", sr);
    return {{"status", status}, {"dataList", list}, {"data", QJsonObject{{"data", totals}}}};
}

class LedgerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserInfo &user = UserInfo::SharedUserfo();
        // The user is signed in before any screen exists, so the screens that are pushed later
        // find a logged-in user.
        user.setHasLogin("1");
        user.setUserId("1");
        host = FuNavigationViewController::initWithRootViewController(std::make_shared<plat::ViewController>());
        window = showInWindow(host);
    }
    // Call this before pushing a screen whose requests should reach s.
    void useServer(TestServer &s) { LQHttpClient::ShareLQHttpClient().setServerRoot(s.baseUrl()); }
    template <class Screen>
    std::shared_ptr<Screen> push()
    {
        auto screen = std::make_shared<Screen>();
        host->pushViewController(screen, false);
        // EXPECT instead of ASSERT, because an ASSERT cannot sit in a function that returns a
        // value; the screen is returned either way.
        EXPECT_TRUE(finishAnimations());
        return screen;
    }

    std::shared_ptr<FuNavigationViewController> host;
    // Held for the fixture's lifetime so the navigation stack stays on screen.
    std::shared_ptr<plat::Window> window;
};

} // namespace ledger_testing
