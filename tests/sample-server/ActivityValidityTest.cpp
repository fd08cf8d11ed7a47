// The seed's activities are valid for a time counted from the day the state was made, so a state
// made any day has them running; once one has ended it takes no new order (refused with a message
// the app shows, nothing stored), while a paid order of it is still confirmed.
#include "tests/sample-server/Client.h"
#include "tools/sample-server/SeedActions.h"
#include "tools/sample-server/ServerState.h"
#include "tools/sample-server/SqliteDb.h"

#include <QDate>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ActivityValidity : public SeededStateTest {
protected:
    void SetUp() override
    {
        start();
        ASSERT_TRUE(db.open(dir.path() + "/state.sqlite"));
        uid = client->act("plogin", {{"username", "13800000000"}, {"password", "123456"}}).value("id").toString();
        ASSERT_FALSE(uid.isEmpty());
    }
    Fetched order(const QString &activity, const QString &ordernum = {})
    {
        return client->get(client->actionUrl("actOrder", {{"state", ordernum.isEmpty() ? "0" : "1"},
                                                          {"status", "0"},
                                                          {"id", activity},
                                                          {"uid", uid},
                                                          {"ordernum", ordernum}}));
    }
    int orders() { return db.scalar("SELECT COUNT(*) FROM orders WHERE kind = 'activity'").toInt(); }

    sample::SqliteDb db;
    QString uid;
};

TEST_F(ActivityValidity, AFreshStatesActivitiesRunAndTakeOrders)
{
    const QDate today = QDate::currentDate();
    ASSERT_FALSE(state->activities.isEmpty());
    for (const QJsonValue &v : state->activities) {
        const QString id = v.toObject().value("id").toString();
        SCOPED_TRACE(id.toStdString());
        const QJsonObject shown = client->act("cardORActDetail", {{"id", id}, {"state", "1"}}).value("activity").toObject();
        const QDate expire = QDate::fromString(shown.value("expire").toString(), "yyyy-MM-dd");
        ASSERT_TRUE(expire.isValid()) << qPrintable(shown.value("expire").toString());
        EXPECT_GE(today.daysTo(expire), 300) << "valid for the demo's months from the day the state was made";
        const Fetched made = order(id);
        EXPECT_EQ(made.status, 200);
        EXPECT_EQ(made.json().value("status").toString(), "200") << made.body.constData();
    }
}

TEST_F(ActivityValidity, AnEndedActivityTakesNoOrderButItsPaidOrderIsConfirmed)
{
    const Fetched made = order("101"); // while it runs
    const QString ordernum = made.json().value("ordernum").toString();
    ASSERT_FALSE(ordernum.isEmpty()) << made.body.constData();

    // The same state 400 days on: every seed activity has ended.
    const QDate madeOn = QDate::currentDate().addDays(-400);
    ASSERT_TRUE(db.exec("UPDATE made SET day = ?", {madeOn.toString("yyyy-MM-dd")}));
    restart();
    const QString expire = state->activity("101").value("expire").toString();
    EXPECT_EQ(expire, madeOn.addDays(365).toString("yyyy-MM-dd"));
    EXPECT_EQ(client->act("cardORActDetail", {{"id", "101"}, {"state", "1"}}).value("activity").toObject().value("expire"),
              expire);

    const int before = orders();
    for (const char *status : {"0", "1"}) { // a deposit, the full price
        SCOPED_TRACE(status);
        const Fetched refused = client->get(client->actionUrl(
            "actOrder", {{"state", "0"}, {"status", status}, {"id", "101"}, {"uid", uid}, {"ordernum", ""}}));
        EXPECT_EQ(refused.status, 409);
        EXPECT_EQ(refused.json().value("msg").toString(), QStringLiteral("活动已于 %1 结束，不能再下单").arg(expire));
        EXPECT_TRUE(refused.json().value("ordernum").toString().isEmpty());
    }
    EXPECT_EQ(orders(), before) << "nothing stored";

    // Paid while it ran: its confirm is still honoured.
    const Fetched confirmed = order("101", ordernum);
    EXPECT_EQ(confirmed.status, 200);
    EXPECT_EQ(confirmed.json().value("status").toString(), "200") << confirmed.body.constData();
    EXPECT_EQ(db.scalar("SELECT paid FROM orders WHERE ordernum = ?", {ordernum}).toInt(), 1);
}

} // namespace
