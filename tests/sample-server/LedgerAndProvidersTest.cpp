/*
 * Runs the seeded sample server against a client to check the ledger and the provider list. The
 * fixture starts a seeded server and points the client at its base URL. month() asks for one month
 * of ledger entries, and states() flattens the reply's day groups into their entry states. The
 * ledger tests add entries with string amounts and read back totals whose JSON text must be exact.
 * The provider test walks every page of the list, checking the order by distance and the page
 * counts, and that the linked picture and page are served.
 */
#include "tests/sample-server/Client.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

#include <QDate>
#include <QJsonArray>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using testing_support::TestServer;

namespace {

class LedgerAndProviders : public ::testing::Test {
protected:
    // Declared before client, so it is built first: client's initializer reads server->baseUrl(),
    // which needs server to exist already.
    std::unique_ptr<TestServer> server = TestServer::withSeed();
    Client client{server->baseUrl()};

    // Entries for one account and one "yyyy-MM" month. As DemoAccountHasTwoMonthsOfAllKinds
    // checks, state "0" brings entries of states 0 and 1, and state "1" brings states 3 and 4.
    QJsonObject month(const QString &uid, const QString &time, const char *state)
    {
        return client.act("userBillList", {{"id", uid}, {"time", time}, {"state", state}});
    }
    // Walks dataList, whose groups each hold a secondList of entries, and collects every entry's
    // state in order; a reply without those lists yields an empty result.
    static QStringList states(const QJsonObject &reply)
    {
        QStringList out;
        for (const QJsonValue &s : reply.value("dataList").toArray())
            for (const QJsonValue &e : s.toObject().value("secondList").toArray())
                out << e.toObject().value("state").toString();
        return out;
    }
};

TEST_F(LedgerAndProviders, LedgerAmountsAreExactCents)
{
    // The demo account (id 1) with a fresh month far from its seeded ones.
    const auto add = [&](const char *state, const char *money) {
        // Every entry is dated 2020-02-29, so the totals read back below hold only the four
        // accepted amounts of that month.
        return client.status("userBillAdd",
                             {{"id", "1"}, {"content", "测试"}, {"money", money}, {"time", "2020-02-29"}, {"state", state}});
    };
    EXPECT_EQ(add("1", "1000000.50"), "200");
    EXPECT_EQ(add("1", "234567.39"), "200");
    EXPECT_EQ(add("0", "0.1"), "200");
    EXPECT_EQ(add("0", "0.2"), "200");
    // Each of these must be refused with "500": more than two decimals, a negative, zero in either
    // spelling, exponent notation, non-numbers, empty text, and ten million, which lies above the
    // accepted 1000000.50.
    for (const char *refused : {"1.234", "-3", "0", "0.00", "1e3", "abc", "", "10000000"})
        EXPECT_EQ(add("1", refused), "500") << refused;

    // Reads the raw body instead of parsed JSON, since parsing to double would hide how the server
    // printed the numbers. The two state-1 amounts sum to 1000000.50 + 234567.39 = 1234567.89
    // under zc, and the two state-0 ones to 0.1 + 0.2 = 0.3 under sr.
    const QByteArray body = client.get(client.actionUrl("userBillList", {{"id", "1"}, {"time", "2020-02"}, {"state", "0"}})).body;
    // The totals' own text is exact: 1234567.89 and 0.3, never 1234567.8900000001 or 0.30000000000000004.
    EXPECT_TRUE(body.contains("\"zc\":1234567.89")) << body.toStdString();
    EXPECT_TRUE(body.contains("\"sr\":0.3")) << body.toStdString();
    EXPECT_FALSE(body.contains("0.30000")) << body.toStdString();
}

TEST_F(LedgerAndProviders, DemoAccountHasTwoMonthsOfAllKinds)
{
    const QDate now = QDate::currentDate();
    // Checks the current and the previous month, the two the seed fills; SCOPED_TRACE names the
    // month that failed.
    for (const QDate &m : {now, now.addMonths(-1)}) {
        SCOPED_TRACE(m.toString("yyyy-MM").toStdString());
        const QJsonObject flow = month("1", m.toString("yyyy-MM"), "0");
        const QJsonObject debts = month("1", m.toString("yyyy-MM"), "1");
        ASSERT_EQ(flow.value("status").toString(), "200");
        ASSERT_EQ(debts.value("status").toString(), "200");
        EXPECT_TRUE(states(flow).contains("0") && states(flow).contains("1"));
        EXPECT_TRUE(states(debts).contains("3") && states(debts).contains("4"));
        // The totals sit one level deeper, under data.data, and both must be positive for a seeded
        // month.
        const QJsonObject totals = flow.value("data").toObject().value("data").toObject();
        EXPECT_GT(totals.value("zc").toDouble(), 0);
        EXPECT_GT(totals.value("sr").toDouble(), 0);
        for (const QJsonValue &s : flow.value("dataList").toArray())
            EXPECT_TRUE(s.toObject().value("time").toString().startsWith(m.toString("yyyy-MM")));
    }
    // One amount with cents in the current month.
    bool cents = false;
    for (const QJsonValue &s : month("1", now.toString("yyyy-MM"), "0").value("dataList").toArray())
        for (const QJsonValue &e : s.toObject().value("secondList").toArray())
            cents = cents || std::fmod(e.toObject().value("money").toDouble() * 100, 100) != 0;
    EXPECT_TRUE(cents);
    // Two months back the seed has nothing, and such a month answers "202" instead of "200".
    EXPECT_EQ(month("1", now.addMonths(-2).toString("yyyy-MM"), "0").value("status").toString(), "202");
}

TEST_F(LedgerAndProviders, ProvidersPageNearestFirstWithPicturesAndPages)
{
    struct Case {
        const char *state;
        int pages;
    };
    // Gives the expected page count for each list state. The loop asks for one page beyond the
    // last to check that it answers "202".
    for (const Case c : {Case{"1", 3}, Case{"0", 2}}) {
        SCOPED_TRACE(c.state);
        QJsonArray all;
        for (int page = 1; page <= c.pages + 1; ++page) {
            const QJsonObject reply = client.act("moreList", {{"mapx", "36.067100"}, {"mapy", "120.382600"},
                                                              {"state", c.state}, {"currentPage", QString::number(page)},
                                                              {"rowCountPerPage", "15"}});
            // totalPage arrives as text, so it is converted before comparing; every page, the
            // extra one included, must report the same count.
            EXPECT_EQ(reply.value("totalPage").toString().toInt(), c.pages);
            EXPECT_EQ(reply.value("status").toString(), page <= c.pages ? "200" : "202");
            for (const QJsonValue &v : reply.value("dataList").toArray())
                all.append(v);
        }
        // More rows than all pages but the last can hold shows that the last page is not empty;
        // for example, three pages need more than 30 rows.
        EXPECT_GT(all.size(), 15 * (c.pages - 1));
        // 青岛 first when asked from 青岛, distances growing; both cities listed.
        double last = -1;
        QSet<QString> cities;
        for (const QJsonValue &v : all) {
            const QJsonObject o = v.toObject();
            cities << o.value("city").toString();
            const double km = o.value("range").toString().toDouble();
            EXPECT_GE(km, last);
            last = km;
        }
        EXPECT_EQ(all.at(0).toObject().value("city").toString(), "青岛");
        EXPECT_EQ(cities, QSet<QString>({"济南", "青岛"}));
        const QJsonObject first = all.at(0).toObject();
        EXPECT_EQ(client.get(server->baseUrl() + first.value("image").toString()).contentType, "image/png");
        const Fetched page = client.get(server->baseUrl() + first.value("iosContent").toString());
        EXPECT_EQ(page.status, 200);
        // The intro's first clause, up to the full-width comma, must appear in the served page,
        // which ties that page to this provider.
        const QString phrase = first.value("intro").toString().section(QStringLiteral("，"), 0, 0);
        EXPECT_FALSE(phrase.isEmpty());
        EXPECT_TRUE(QString::fromUtf8(page.body).contains(phrase));
    }
    // Without a position the seed order; one legal provider has no number.
    const QJsonArray seedOrder = client.act("moreList", {{"state", "1"}, {"currentPage", "1"}}).value("dataList").toArray();
    EXPECT_EQ(seedOrder.at(0).toObject().value("city").toString(), "济南");
    // Counts rows without a tel key over the first three pages asked without a position; exactly
    // one such row is expected.
    int withoutTel = 0;
    for (int page = 1; page <= 3; ++page)
        for (const QJsonValue &v : client.act("moreList", {{"state", "1"}, {"currentPage", QString::number(page)}})
                                       .value("dataList")
                                       .toArray())
            withoutTel += v.toObject().contains("tel") ? 0 : 1;
    EXPECT_EQ(withoutTel, 1);
}

} // namespace
