#pragma once
// Shared steps of the card screen tests: the launched app with the seed account signed in
// (tests/support/AppTesting.h), the tabs' stacks, and the queries the card screens send.

#include "cards/CardBoxView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/view/Window.h"
#include "store/UserInfo.h"
#include "tests/support/AppTesting.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"

#include <QUrl>

namespace cards_testing {

using namespace testing_support;

class CardScreens : public SignedInApp {
protected:
    using SignedInApp::SignedInApp;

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
    // A request's query with its escapes decoded, without an intent's key (sentTarget).
    static QString queryOf(const sample::Request &r)
    {
        return QUrl::fromPercentEncoding(sentTarget(r)).section('?', 1);
    }
    // Strokes tile i of a card box to the left, which slides its picture aside over its pin and
    // delete labels; the box is scrolled to show the whole tile first.
    void strokeTile(const std::shared_ptr<CardBoxView> &box, int i)
    {
        auto tile = box->cunCarArray().at(std::size_t(i));
        box->mainScrollView()->scrollRectToVisible(tile->frame(), false);
        const QRectF f = tile->convertRectToView(tile->bounds(), nullptr);
        drag(app->window(), QPointF(f.center().x() + 60, f.y() + 40), QPointF(f.center().x() - 60, f.y() + 40), 4);
    }
    // Opens tile i of a card box with a left stroke and taps its pin or delete label, once the
    // app is quiet; the Now form taps while an earlier pin or delete is still on its way.
    void tapTileLabel(const std::shared_ptr<CardBoxView> &box, int i, bool pin)
    {
        ASSERT_TRUE(waitForQuiet());
        tapTileLabelNow(box, i, pin);
    }
    void tapTileLabelNow(const std::shared_ptr<CardBoxView> &box, int i, bool pin)
    {
        strokeTile(box, i);
        ASSERT_TRUE(finishAnimations());
        auto tile = box->cunCarArray().at(std::size_t(i));
        ASSERT_TRUE(tapNow(pin ? tile->upLable() : tile->deleteLable()));
    }
    // The titles of a card box's cards, in order.
    static QStringList boxTitles(const CardBoxView &box)
    {
        QStringList out;
        for (const auto &r : box.dataArray())
            out << r["title"].text();
        return out;
    }
    // Answers `act` with 500s, each held until the next one arrives: the earlier
    // request then fails first, while the later one is still on its way. releaseHeld ends the last.
    void failInTurn(const QString &act)
    {
        server->setAction(act, [this](const sample::Request &) {
            server->releaseHeld();
            sample::Reply reply = sample::Reply::raw("busy", "text/plain", 400);
            reply.held = true;
            return reply;
        });
    }
    // The query of the last request of that action.
    QString lastQuery(const QString &act)
    {
        const auto all = requestsFor(act);
        return all.empty() ? QString() : queryOf(all.back());
    }
};

} // namespace cards_testing
