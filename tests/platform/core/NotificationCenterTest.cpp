/*
 * Checks the notification center. A post calls observers at once, in the order they were added. An
 * object filter limits which posts reach an observer. Observers can be removed by token, by
 * observer and name, or by observer alone. An observer held weakly that has gone is dropped.
 * Handlers may add or remove observers, or release their own observer, while a post is running.
 */
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

using plat::Notification;
using plat::NotificationCenter;

namespace {
// Records each call as "listener:notification:object" into a shared log, so the tests can check
// who was called, in what order and with which object.
struct Listener {
    std::vector<QString> *log;
    QString name;
    void onNote(const Notification &n) { log->push_back(name + ":" + n.name + ":" + n.object.toString()); }
};
} // namespace

TEST(NotificationCenter, PostsSynchronouslyInRegistrationOrderWithObjectAndUserInfo)
{
    NotificationCenter center;
    std::vector<QString> log;
    auto a = std::make_shared<Listener>(Listener{&log, "a"});
    auto b = std::make_shared<Listener>(Listener{&log, "b"});
    // b is added before a, so b must appear first in the log.
    center.addObserver(b, "ChangeCityNow", &Listener::onNote);
    center.addObserver(a, "ChangeCityNow", &Listener::onNote);
    QVariantMap seen;
    center.addObserverForName("ChangeCityNow", {}, [&](const Notification &n) { seen = n.userInfo; });
    // a's observer for "Other" must not be called by the "ChangeCityNow" post.
    center.addObserver(a, "Other", &Listener::onNote);

    center.postNotificationName("ChangeCityNow", QString("济南"), {{"k", 1}});
    EXPECT_EQ(log, (std::vector<QString>{"b:ChangeCityNow:济南", "a:ChangeCityNow:济南"}));
    EXPECT_EQ(seen.value("k").toInt(), 1);
}

TEST(NotificationCenter, ObjectFilterMatchesOnlyThatObject)
{
    NotificationCenter center;
    int calls = 0;
    center.addObserverForName("N", QString("x"), [&](const Notification &) { ++calls; });
    center.postNotificationName("N", QString("y"));
    // A post with no object does not match an observer filtered on "x", and neither does "y". Only
    // the third post counts.
    center.postNotificationName("N");
    center.postNotificationName("N", QString("x"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, RemovalByTokenObserverAndName)
{
    NotificationCenter center;
    std::vector<QString> log;
    auto a = std::make_shared<Listener>(Listener{&log, "a"});
    auto token = center.addObserverForName("N", {}, [&](const Notification &) { log.push_back("block"); });
    center.addObserver(a, "N", &Listener::onNote);
    center.addObserver(a, "M", &Listener::onNote);

    center.removeObserver(token);
    EXPECT_FALSE(token.isValid());
    // Removes a only from "M". Its "N" observer stays and gives the single "a:N:" entry.
    center.removeObserver(a.get(), "M");
    center.postNotificationName("N");
    center.postNotificationName("M");
    EXPECT_EQ(log, (std::vector<QString>{"a:N:"}));

    center.removeObserver(a.get());
    center.postNotificationName("N");
    EXPECT_EQ(log.size(), 1u);
    // Both the token's block and a's observers are gone, so nothing is left.
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenter, ObserverThatIsGoneIsNeverCalled)
{
    NotificationCenter center;
    std::vector<QString> log;
    auto a = std::make_shared<Listener>(Listener{&log, "a"});
    center.addObserver(a, "N", &Listener::onNote);
    a.reset();
    center.postNotificationName("N");
    EXPECT_TRUE(log.empty());
    // The post finds the observer gone and drops it, so the count falls to zero.
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenter, HandlersMayAddAndRemoveDuringAPost)
{
    NotificationCenter center;
    std::vector<QString> log;
    plat::ObserverToken second;
    center.addObserverForName("N", {}, [&](const Notification &) {
        log.push_back("first");
        center.removeObserver(second); // removed before its turn: not called
        // Added during the post, so it is first called on the next post, after "first".
        center.addObserverForName("N", {}, [&](const Notification &) { log.push_back("late"); });
    });
    second = center.addObserverForName("N", {}, [&](const Notification &) { log.push_back("second"); });
    center.postNotificationName("N");
    EXPECT_EQ(log, (std::vector<QString>{"first"}));
    log.clear();
    center.postNotificationName("N");
    EXPECT_EQ(log.front(), "first");
    EXPECT_EQ(log.at(1), "late");
}

TEST(NotificationCenter, ObserverReleasedByItsOwnHandlerIsSafe)
{
    NotificationCenter center;
    std::vector<QString> log;
    auto a = std::make_shared<Listener>(Listener{&log, "a"});
    std::weak_ptr<Listener> weak = a;
    center.addObserver(a, "N", [&](const Notification &) {
        // Dropping the last outside reference here must not free the listener while its handler
        // still runs.
        a.reset(); // the post keeps it alive for the rest of the call
        EXPECT_FALSE(weak.expired());
    });
    center.postNotificationName("N");
    EXPECT_TRUE(weak.expired());
}
