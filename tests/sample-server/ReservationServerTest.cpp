/*
 * Checks the sample server's restaurant listings and meal orders for the seed account. SetUp signs
 * in and keeps the account id, which order() passes as uid; all() concatenates the first three
 * pages of a listing. The tests read listings, pictures and detail pages, then send otherOrder
 * requests. State "0" creates an order from a content string and a money amount that must match
 * the server's own sum. State "1" confirms an existing order number, and only for the same kind,
 * restaurant and amount.
 */
#include "tests/sample-server/Client.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QSet>

#include <gtest/gtest.h>

using testing_support::TestServer;

namespace {

class ReservationServer : public ::testing::Test {
protected:
    // Runs after the member initializers, so server and client already exist; a failed login
    // aborts the test before any request that needs uid.
    void SetUp() override
    {
        const QJsonObject login = client.act("plogin", {{"username", "13800000000"}, {"password", "123456"}});
        ASSERT_EQ(login.value("status").toString(), "200");
        uid = login.value("id").toString();
    }
    // ordernum defaults to empty, since creating an order needs none; uid comes from SetUp.
    QJsonObject order(const char *state, const char *status, const QString &id, const QString &content,
                      const QString &money, const QString &ordernum = "")
    {
        return client.act("otherOrder", {{"state", state}, {"status", status}, {"id", id}, {"uid", uid},
                                         {"content", content}, {"money", money}, {"ordernum", ordernum}});
    }
    QJsonArray all(const char *state)
    {
        QJsonArray rows;
        // Three pages of 15 reach past the two pages the listings are expected to hold, so every
        // row is gathered.
        for (int page = 1; page <= 3; ++page)
            for (const QJsonValue &v : client.act("partnerList", {{"state", state}, {"currentPage", QString::number(page)},
                                                                  {"rowCountPerPage", "15"}})
                                           .value("dataList")
                                           .toArray())
                rows.append(v);
        return rows;
    }

    std::unique_ptr<TestServer> server = TestServer::withSeed();
    Client client{server->baseUrl()};
    QString uid;
};

TEST_F(ReservationServer, ListsPackagesAndRestaurantsOverTwoPagesWithPicturesAndPages)
{
    for (const char *state : {"0", "1"}) {
        SCOPED_TRACE(state);
        const QJsonObject first = client.act("partnerList", {{"state", state}, {"currentPage", "1"}, {"rowCountPerPage", "15"}});
        EXPECT_EQ(first.value("status").toString(), "200");
        // toVariant() reads totalPage whether it is sent as a number or as text.
        EXPECT_EQ(first.value("totalPage").toVariant().toInt(), 2);
        const QJsonArray rows = all(state);
        EXPECT_GT(rows.size(), 15);
        QSet<QString> cities;
        for (const QJsonValue &v : rows) {
            const QJsonObject row = v.toObject();
            // Every listed row needs a non-empty id, title, image, summary and positive, while
            // deposit only has to be present, since it can be 0.
            for (const char *key : {"id", "title", "image", "summary", "positive"})
                EXPECT_FALSE(row.value(key).toString().isEmpty()) << key;
            EXPECT_TRUE(row.contains("deposit"));
            // The first two characters of summary name the city; only the restaurants of state "1"
            // must cover both seeded cities.
            cities << row.value("summary").toString().left(2);
        }
        if (QLatin1String(state) == "1") {
            EXPECT_EQ(cities, QSet<QString>({"济南", "青岛"}));
        }
        const Fetched picture = client.get(server->baseUrl() + rows.at(0).toObject().value("image").toString());
        EXPECT_EQ(picture.status, 200);
        EXPECT_EQ(picture.contentType, "image/png");
    }
    // Deposits of 0, 30, 12.35 and 25.55 among the restaurants, as numbers and as text.
    QSet<QString> deposits;
    for (const QJsonValue &v : all("1")) {
        const QJsonValue d = v.toObject().value("deposit");
        // A deposit may be a JSON number or text. Numbers go through QString::number, so 30
        // becomes "30" and 12.35 becomes "12.35", letting both forms match the same set.
        deposits << (d.isDouble() ? QString::number(d.toDouble()) : d.toString());
    }
    for (const char *d : {"0", "30", "12.35", "25.55"})
        EXPECT_TRUE(deposits.contains(d)) << d;
    // An unknown listing state answers "202".
    EXPECT_EQ(client.act("partnerList", {{"state", "5"}}).value("status").toString(), "202");

    // Asked with M202, the detail names restaurant R102, with 5 list rows and 3 images; asking
    // with R102 itself is refused.
    const QJsonObject detail = client.act("otherDetail", {{"id", "M202"}, {"state", "0"}});
    EXPECT_EQ(detail.value("id").toString(), "R102");
    EXPECT_EQ(detail.value("dataList").toArray().size(), 5);
    EXPECT_EQ(detail.value("imgs").toArray().size(), 3);
    const Fetched page = client.get(server->baseUrl() + detail.value("iosDetail").toString());
    EXPECT_EQ(page.status, 200);
    // The detail page must show 9.99, the price that makes three of dish 300102 total 29.97 in the
    // order cases below.
    EXPECT_TRUE(QString::fromUtf8(page.body).contains("9.99"));
    EXPECT_EQ(client.status("otherDetail", {{"id", "R102"}, {"state", "0"}}), "500");
}

// The server computes every amount in cents and answers it as two-decimal text.
TEST_F(ReservationServer, CreatesOrdersOnlyForTheAmountItComputes)
{
    // Each case gives the status, restaurant, content and money sent, and the two-decimal amount
    // expected back, or empty for a refusal.
    struct Case {
        const char *status, *id, *content, *money;
        const char *answer; // "" refused
    };
    // Meal content is a list of dish@count entries, each ending in a comma. One 300102 plus two
    // 300105, or three 300102, both make 29.97, and three 300005 make 37.50, so 12.50 each.
    // Booking content starts with comma-separated fields followed by @-separated guest entries,
    // and its money must equal the restaurant's deposit: 12.35, 25.55 or 0.00.
    const Case cases[] = {
        {"0", "R102", "300102@1,300105@2,", "29.97", "29.97"},
        {"0", "R102", "300102@1,300105@2,", "29.970", "29.97"}, // digits past the cents only as zeros
        {"0", "R102", "300102@1,300105@2,", "29.971", ""},
        {"0", "R102", "300102@3,", "29.97", "29.97"},
        {"0", "R101", "300005@3,", "37.5", "37.50"},
        {"0", "R101", "300005@3,", "38", ""},             // another money
        {"0", "R101", "300102@1,", "9.99", ""},           // a dish of another restaurant
        {"0", "R101", "999999@1,", "1", ""},              // an unknown dish
        {"0", "R101", "300005@0,", "0", ""},
        {"0", "R101", "300005@1", "12.5", ""},            // no trailing comma
        {"0", "R101", "", "0", ""},
        {"1", "R102", "0,4,2014-8-5 18:30,王@女@13912345678", "12.35", "12.35"},
        {"1", "R103", "1,2,2014-8-5 18:30,王@男@13912345678,李@女@13800000001", "25.55", "25.55"},
        {"1", "R104", "0,4,2014-8-5 18:30,王@女@13912345678", "0.00", "0.00"},
        {"1", "R102", "0,4,2014-8-5 18:30,王@女@13912345678", "12.3", ""},
        {"1", "R102", "0,0,2014-8-5 18:30,王@女@13912345678", "12.35", ""},
        {"1", "R102", "0,4,2014-8-5 18:30,王@女@123", "12.35", ""},
        {"2", "R102", "0,4,2014-8-5 18:30,王@女@13912345678", "12.35", ""},
        {"1", "R999", "0,4,2014-8-5 18:30,王@女@13912345678", "12.35", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.content + " " + c.money);
        const QJsonObject reply = order("0", c.status, c.id, c.content, c.money);
        // A refusal must answer "500" and nothing else is checked. An accepted order must echo the
        // server's own amount, so "37.5" sent comes back as "37.50", and it must carry a new order
        // number.
        if (QString(c.answer).isEmpty()) {
            EXPECT_EQ(reply.value("status").toString(), "500");
            continue;
        }
        EXPECT_EQ(reply.value("status").toString(), "200");
        EXPECT_EQ(reply.value("money").toString(), c.answer);
        EXPECT_FALSE(reply.value("ordernum").toString().isEmpty());
    }
    // Nobody signed in: refused.
    EXPECT_EQ(client.status("otherOrder", {{"state", "0"}, {"status", "0"}, {"id", "R101"}, {"uid", "999"},
                                           {"content", "300005@1,"}, {"money", "12.5"}}),
              "500");
}

TEST_F(ReservationServer, AnOrderIsConfirmedOnceForItsOwnKindAndAmount)
{
    const QString content = "300005@3,";
    // Creates the meal order whose number the confirmations below refer to.
    const QString n = order("0", "0", "R101", content, "37.50").value("ordernum").toString();
    ASSERT_FALSE(n.isEmpty());
    // Each refused confirmation differs from the created order in one respect: its kind,
    // restaurant, amount or order number.
    EXPECT_EQ(order("1", "1", "R101", content, "37.50", n).value("status").toString(), "500"); // not a booking
    EXPECT_EQ(order("1", "0", "R102", content, "37.50", n).value("status").toString(), "500"); // another restaurant
    EXPECT_EQ(order("1", "0", "R101", content, "30.00", n).value("status").toString(), "500"); // another amount
    EXPECT_EQ(order("1", "0", "R101", content, "37.50", "nope").value("status").toString(), "500");
    // Amounts are compared in cents, so "37.5" confirms an order of 37.50.
    EXPECT_EQ(order("1", "0", "R101", content, "37.5", n).value("status").toString(), "200");
    // A second confirm is answered as the first, and pays nothing again.
    EXPECT_EQ(order("1", "0", "R101", content, "37.50", n), (QJsonObject{{"status", "200"}, {"ordernum", n}}));
    EXPECT_EQ(order("1", "0", "R101", content, "30.00", n).value("status").toString(), "500"); // still its amount only
    // The paid meal is among the user's orders.
    const QJsonObject orders = client.act("orderlist", {{"id", uid}, {"state", "0"}, {"status", "0"}, {"currentPage", "1"},
                                                        {"rowCountPerPage", "15"}});
    // Exactly one meal order is listed for the user, carrying the created number and its price as
    // two-decimal text.
    ASSERT_EQ(orders.value("dataList").toArray().size(), 1);
    EXPECT_EQ(orders.value("dataList").toArray().at(0).toObject().value("ordernum").toString(), n);
    EXPECT_EQ(orders.value("dataList").toArray().at(0).toObject().value("price").toString(), "37.50");
}

} // namespace
