// The seed account's points on the sample server: this month's earlier sign-ins, the shop's two
// pages and a redemption the balance cannot pay.
#include "tests/sample-server/Client.h"
#include "tests/support/TestServer.h"

#include <QDate>
#include <QJsonArray>
#include <QSet>

#include <gtest/gtest.h>

using testing_support::TestServer;

namespace {

TEST(SeededPoints, EarlierSignInsOfTheMonthLeaveTodayFree)
{
    auto server = TestServer::withSeed();
    Client client{server->baseUrl()};
    // Logging in with the seed phone number returns the account id used below.
    const QString uid = client.act("plogin", {{"username", "13800000000"}, {"password", "123456"}}).value("id").toString();
    const QJsonArray days = client.act("daysignList", {{"id", uid}}).value("dataList").toArray();
    const int today = QDate::currentDate().day();
    // Each recorded day is a day-of-month string and must be earlier than today, so today's
    // sign-in is still open.
    for (const QJsonValue &d : days)
        EXPECT_LT(d.toString().toInt(), today);
    // Earlier sign-ins are required only from the third day of the month on; on days 1 and 2 the
    // list may be empty.
    if (today > 2) {
        EXPECT_FALSE(days.isEmpty());
    }
    EXPECT_EQ(client.status("daysign", {{"id", uid}}), "200");
    // A second sign-in on the same day is refused with "504".
    EXPECT_EQ(client.status("daysign", {{"id", uid}}), "504");
}

// The record of the month carries the account's points as they stand.
TEST(SeededPoints, TheMonthsRecordCarriesThePoints)
{
    auto server = TestServer::withSeed();
    Client client{server->baseUrl()};
    const auto record = [&] { return client.act("daysignList", {{"id", "1"}}); };
    // Redeeming item 4 takes the score from 120 to 70, so the item costs 50 points. The sign-in
    // then adds 5, giving 75, and the record must list today's day.
    EXPECT_EQ(record().value("score").toString(), "120");
    EXPECT_EQ(client.status("integralOrder", {{"state", "0"}, {"id", "4"}, {"uid", "1"}}), "200");
    EXPECT_EQ(record().value("score").toString(), "70");
    EXPECT_EQ(client.status("daysign", {{"id", "1"}}), "200");
    const QJsonObject after = record();
    EXPECT_EQ(after.value("score").toString(), "75");
    EXPECT_TRUE(after.value("dataList").toArray().contains(QString::number(QDate::currentDate().day())));
    // An unknown account gets a reply without a score key.
    EXPECT_FALSE(client.act("daysignList", {{"id", "999"}}).contains("score"));
}

TEST(SeededPoints, TheShopFillsTwoPagesAndHoldsItemsTheBalanceCannotPay)
{
    auto server = TestServer::withSeed();
    Client client{server->baseUrl()};
    QSet<QString> ids;
    int dearer = 0;
    // Items are gathered from both pages into a set of ids, which checks that the two pages
    // together hold more than 15 distinct items.
    for (int page = 1; page <= 2; ++page) {
        const QJsonObject reply =
            client.act("integral", {{"state", "0"}, {"id", ""}, {"currentPage", QString::number(page)}, {"rowCountPerPage", "15"}});
        EXPECT_EQ(reply.value("status").toString(), "200");
        EXPECT_EQ(reply.value("totalPage").toString(), "2");
        for (const QJsonValue &v : reply.value("dataList").toArray()) {
            const QJsonObject item = v.toObject();
            ids << item.value("id").toString();
            EXPECT_FALSE(item.value("title").toString().isEmpty());
            EXPECT_TRUE(item.value("image").toString().startsWith("upload/points/"));
            // The comparison yields a bool, added as 0 or 1, which counts the items whose credit
            // exceeds the seed balance of 120.
            dearer += item.value("credit").toString().toInt() > 120;
        }
    }
    EXPECT_GT(ids.size(), 15);
    EXPECT_GT(dearer, 0);
    // A page past totalPage answers "202".
    EXPECT_EQ(client.act("integral", {{"state", "0"}, {"id", ""}, {"currentPage", "3"}, {"rowCountPerPage", "15"}})
                  .value("status").toString(),
              "202");
    // The seed account's 120 points do not buy the 300-point flask.
    EXPECT_EQ(client.status("integralOrder", {{"state", "0"}, {"id", "1"}, {"uid", "1"}}), "503");
}

} // namespace
