/*
 * Drives the sample mobile-API server end to end over HTTP, covering accounts, cards and orders,
 * stored-value balances in exact cents, points, favourites, messages, uploads, the ledger, paging,
 * city filtering, static pages and pictures, fault modes, logging, connection handling and input
 * bounds. Most tests use the SeededServer fixture: it builds a seeded TestServer and a Client
 * bound to that server's base URL, then sends actions by name and checks the JSON status strings
 * and fields in the replies. Some tests build SampleServer or ServerState directly on a
 * QTemporaryDir, to see what persists across starts or how an older state folder is upgraded.
 * Others speak raw HTTP on a QTcpSocket through rawExchange, so they control exactly which bytes
 * are sent. Within a test the steps depend on their order, because each request changes the state
 * that the next one reads.
 */
#include "tests/sample-server/Client.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tools/sample-server/ActionFields.h"
#include "tools/sample-server/Multipart.h"
#include "tools/sample-server/SeedActions.h"
#include "tools/sample-server/ServerState.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonArray>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::TestServer;

namespace {

// gtest creates a new fixture object for each test, so each test gets its own server from
// TestServer::withSeed() and a client aimed at it.
class SeededServer : public ::testing::Test {
protected:
    // This member must stay declared before client. Members are initialised in declaration order,
    // and client reads server->baseUrl() in its initialiser, so swapping them would dereference an
    // empty unique_ptr.
    std::unique_ptr<TestServer> server = TestServer::withSeed();
    Client client{server->baseUrl()};

    // Registers a new account with its SMS code and logs in; returns the user id.
    QString newUser(const QString &phone = "13912345678", const QString &password = "pw123")
    {
        // The six-character code is only checked here. The register call below sends just the
        // username and password, so the code is never fed back to the server.
        const QJsonObject code = client.act("userSendRandomCode", {{"mobilePhone", phone}});
        EXPECT_EQ(code.value("status").toString(), "200");
        EXPECT_EQ(code.value("randomCode").toString().size(), 6);
        // Registering an existing phone answers 504, so a second call with the same phone in one
        // test fails at this step. Pass another phone, as the avatar test does.
        EXPECT_EQ(client.status("register", {{"username", phone}, {"password", password}}), "200");
        const QJsonObject login =
            client.act("plogin", {{"username", phone}, {"password", password}, {"state", "2"}});
        EXPECT_EQ(login.value("status").toString(), "200");
        // EXPECT failures do not stop the helper, so a failed login returns an empty id and the
        // calling test carries on with it.
        return login.value("id").toString();
    }
};

// Takes one field from each row, "id" unless another key is given. A row without the key adds an
// empty string, so the list length always equals the row count. For example, rows
// [{cardId:1},{cardId:3}] with key "cardId" give ["1","3"].
QStringList ids(const QJsonArray &rows, const char *key = "id")
{
    QStringList out;
    for (const QJsonValue &v : rows)
        out << v.toObject().value(key).toString();
    return out;
}

} // namespace

TEST_F(SeededServer, RegisterLogInAndNewPassword)
{
    const QString uid = newUser();
    EXPECT_FALSE(uid.isEmpty());
    // The same phone again is refused with 504, even though the password differs.
    EXPECT_EQ(client.status("register", {{"username", "13912345678"}, {"password", "x"}}), "504");
    // A wrong password answers 500, the same code the old password gets after the change below.
    EXPECT_EQ(client.status("plogin", {{"username", "13912345678"}, {"password", "wrong"}, {"state", "2"}}), "500");

    // The "&" in the new password checks that form encoding keeps it inside the value rather than
    // starting a new field. Here id carries the phone number, not the user id.
    EXPECT_EQ(client.status("updatePwd", {{"state", "3"}, {"npwd", "new&pw"}, {"id", "13912345678"}}), "200");
    // After the change, the old password no longer logs in.
    EXPECT_EQ(client.status("plogin", {{"username", "13912345678"}, {"password", "pw123"}, {"state", "2"}}), "500");
    const QJsonObject login = client.act("plogin", {{"username", "13912345678"}, {"password", "new&pw"}, {"state", "2"}});
    EXPECT_EQ(login.value("status").toString(), "200");
    // The password change keeps the account: the login answers the same id that newUser returned.
    EXPECT_EQ(login.value("id").toString(), uid);
    // A login reply also carries these profile fields. Each missing key is reported by name.
    for (const char *key : {"share", "realname", "image", "growing", "sex", "score", "birth"})
        EXPECT_TRUE(login.contains(key)) << key;
}

TEST_F(SeededServer, CollectFreeCardAndBuyPaidCard)
{
    const QString uid = newUser();
    // Card 1 is free, card 3 costs 20.
    const QJsonObject free = client.act("receiveCard", {{"id", uid}, {"tid", "1"}, {"state", "0"}, {"ordernum", ""}});
    ASSERT_EQ(free.value("status").toString(), "200");
    // money arrives as a string and is parsed here, so "0" and "0.00" both pass.
    EXPECT_EQ(free.value("money").toString().toDouble(), 0.0);
    // State 1 confirms the claim with the order number issued by the first step.
    EXPECT_EQ(client.status("receiveCard", {{"id", uid}, {"tid", "1"}, {"state", "1"},
                                            {"ordernum", free.value("ordernum").toString()}}),
              "200");
    // A second claim of the same card by the same account is refused with 506.
    EXPECT_EQ(client.status("receiveCard", {{"id", uid}, {"tid", "1"}, {"state", "0"}, {"ordernum", ""}}), "506");

    // For a priced card, the same first step answers the price as the amount due.
    const QJsonObject paid = client.act("receiveCard", {{"id", uid}, {"tid", "3"}, {"state", "0"}, {"ordernum", ""}});
    ASSERT_EQ(paid.value("status").toString(), "200");
    EXPECT_EQ(paid.value("money").toString().toDouble(), 20.0);
    // A made-up order number confirms nothing.
    EXPECT_EQ(client.status("receiveCard", {{"id", uid}, {"tid", "3"}, {"state", "1"}, {"ordernum", "123"}}), "500");
    // Only the order number the server issued confirms the purchase.
    EXPECT_EQ(client.status("receiveCard", {{"id", uid}, {"tid", "3"}, {"state", "1"},
                                            {"ordernum", paid.value("ordernum").toString()}}),
              "200");

    // With empty filters the bag holds both cards, listed by cardId as 1 then 3.
    const QJsonObject bag = client.act("userCards", {{"id", uid}, {"title", ""}, {"classId", ""}, {"mapx", ""}, {"mapy", ""}});
    EXPECT_EQ(ids(bag.value("dataList").toArray(), "cardId"), QStringList({"1", "3"}));
    const QJsonObject orders =
        client.act("orderlist", {{"id", uid}, {"state", "0"}, {"status", "0"}, {"currentPage", "1"}, {"rowCountPerPage", "15"}});
    // Each claimed card made an order, the free one included, so there are two rows.
    ASSERT_EQ(orders.value("dataList").toArray().size(), 2);

    // Refund of the bought card: detail, request, then it moves to the refund records.
    const QString orderId = orders.value("dataList").toArray().at(0).toObject().value("id").toString();
    // The test treats the first row as the bought card's order. Asked with state 1 and that order
    // id, orderlist answers a single order under "orderlist" instead of a page, and its status
    // reads 1.
    EXPECT_EQ(client.act("orderlist", {{"id", orderId}, {"state", "1"}, {"status", "0"}, {"currentPage", ""}})
                  .value("orderlist").toObject().value("status").toString(),
              "1");
    // cancelOperate acts on the id it is given according to type. Type 2 is used here with an
    // order id; type 1 appears with favourites and type 3 with messages.
    EXPECT_EQ(client.status("cancelOperate", {{"id", orderId}, {"state", ""}, {"type", "2"}}), "200");
    // After the request, the status-2 list holds exactly that one order.
    EXPECT_EQ(client.act("orderlist", {{"id", uid}, {"state", "0"}, {"status", "2"}, {"currentPage", "1"}})
                  .value("dataList").toArray().size(),
              1);
}

TEST_F(SeededServer, TopUpAndPayWithBalance)
{
    const QString uid = newUser();
    // Card 2 is a free stored-value card.
    const QJsonObject order = client.act("receiveCard", {{"id", uid}, {"tid", "2"}, {"state", "0"}, {"ordernum", ""}});
    client.act("receiveCard", {{"id", uid}, {"tid", "2"}, {"state", "1"}, {"ordernum", order.value("ordernum").toString()}});
    // classId filters the bag by the card class written in Chinese. The card just claimed is the
    // only one in that class.
    const QJsonObject bag = client.act("userCards", {{"id", uid}, {"title", ""}, {"classId", "储值卡"}});
    ASSERT_EQ(bag.value("dataList").toArray().size(), 1);
    const QJsonObject row = bag.value("dataList").toArray().at(0).toObject();
    // bagId is the id of the bag row, not the card template "2". recharge and useCard both take
    // this id.
    const QString bagId = row.value("id").toString();

    // The order is made for its amount; no amount, no order.
    EXPECT_EQ(client.status("recharge", {{"id", bagId}, {"uid", uid}, {"state", "0"}, {"ordernum", ""}, {"money", ""}}),
              "500");
    // State 0 with an empty ordernum creates a top-up order for 30. The same state 0 with an order
    // number confirms it further down.
    const QJsonObject topUp = client.act("recharge", {{"id", bagId}, {"uid", uid}, {"state", "0"}, {"ordernum", ""}, {"money", "30"}});
    ASSERT_EQ(topUp.value("status").toString(), "200");
    const QString ordernum = topUp.value("ordernum").toString();
    // A confirmation stating another amount credits nothing; the order's own amount is credited once.
    EXPECT_EQ(client.status("recharge", {{"id", bagId}, {"uid", uid}, {"state", "0"}, {"ordernum", ordernum},
                                         {"money", "9999999"}}),
              "500");
    // "30.00" matches the order's 30 because amounts are compared by value in cents, not as text.
    // The confirm then reports a balance of 30.00.
    const QJsonObject done = client.act("recharge", {{"id", bagId}, {"uid", uid}, {"state", "0"},
                                                     {"ordernum", ordernum}, {"money", "30.00"}});
    EXPECT_EQ(done.value("status").toString(), "200");
    EXPECT_EQ(done.value("balance").toString(), "30.00");
    // A second confirm (its key let go, or another key) is answered as the first, crediting nothing.
    EXPECT_EQ(client.act("recharge", {{"id", bagId}, {"uid", uid}, {"state", "0"}, {"ordernum", ordernum}, {"money", "30"}}),
              done);

    // 50 is more than the 30.00 balance, so the answer is 502. A malformed amount gets 500
    // instead.
    EXPECT_EQ(client.status("useCard", {{"id", bagId}, {"money", "50"}}), "502");
    // Paying 20.50 out of 30.00 leaves 9.50, which the card detail below confirms.
    EXPECT_EQ(client.status("useCard", {{"id", bagId}, {"money", "20.5"}}), "200");
    // pCardDetail looks the card up by the code from the bag row, with state 1.
    const QJsonObject card = client.act("pCardDetail", {{"code", row.value("code").toString()}, {"state", "1"}})
                                 .value("card").toObject();
    EXPECT_EQ(card.value("balance").toString(), "9.50");
    EXPECT_EQ(card.value("type").toString(), "CHUZHIKA");
    // Status 1 holds two orders here, although the claim also made an order earlier.
    EXPECT_EQ(client.act("orderlist", {{"id", uid}, {"state", "0"}, {"status", "1"}, {"currentPage", "1"}})
                  .value("dataList").toArray().size(),
              2); // the top-up and the payment
}

TEST_F(SeededServer, MoneyIsExactCentsAndDigitsPastTheCentsAreRefused)
{
    const QString uid = newUser();
    // The same free claim as in the top-up test gives one stored-value card to top up.
    const QJsonObject order = client.act("receiveCard", {{"id", uid}, {"tid", "2"}, {"state", "0"}, {"ordernum", ""}});
    client.act("receiveCard", {{"id", uid}, {"tid", "2"}, {"state", "1"}, {"ordernum", order.value("ordernum").toString()}});
    const QJsonObject row = client.act("userCards", {{"id", uid}, {"title", ""}, {"classId", "储值卡"}})
                                .value("dataList").toArray().at(0).toObject();
    const QString bagId = row.value("id").toString();
    // Each call creates a new top-up order. Only its status and the echoed amount are read, and
    // none of these orders is confirmed.
    const auto makeOrder = [&](const QString &money) {
        return client.act("recharge", {{"id", bagId}, {"uid", uid}, {"state", "0"}, {"ordernum", ""}, {"money", money}});
    };
    // The amount an order is made for, as the server states it back; null: refused.
    const std::pair<const char *, const char *> amounts[] = {
        {"12", "12.00"},         {"12.5", "12.50"},   {"12.50", "12.50"},   {"12.500", "12.50"},
        {" 0.10 ", "0.10"},      {"9999999.99", "9999999.99"},
        {"12.345", nullptr},     {"12.001", nullptr}, {"1e3", nullptr},     {"-5", nullptr},
        {"0", nullptr},          {"10000000", nullptr}, {"12.", "12.00"},   {".5", nullptr},
        {"0x10", nullptr},       {"", nullptr},
    };
    // Worked cases: "12.500" becomes 12.50 because its extra digit is zero, while "12.001" and
    // "12.345" carry value past the cents and are refused. Surrounding spaces are trimmed, and
    // "12." passes while ".5" does not. Zero, negatives, exponents, hex and the empty string are
    // refused. 9999999.99 is taken, and 10000000 is the first amount refused above it.
    for (const auto &[sent, stated] : amounts) {
        SCOPED_TRACE(sent);
        const QJsonObject made = makeOrder(QString::fromUtf8(sent));
        // A null stated amount means a refusal: 500 is expected and the money field is not
        // checked.
        EXPECT_EQ(made.value("status").toString(), stated ? "200" : "500");
        if (stated) {
            EXPECT_EQ(made.value("money").toString(), stated);
        }
    }

    // Tenths add up exactly: 0.10 + 0.20 pays 0.30 and leaves nothing, not a crumb either way.
    for (const QString money : {"0.10", "0.20"}) {
        // In binary floating point 0.1 + 0.2 is 0.30000000000000004, so a balance kept as a double
        // would refuse the 0.30 payment below or leave a remainder. Each top-up is confirmed with
        // its own amount.
        const QString n = makeOrder(money).value("ordernum").toString();
        ASSERT_EQ(client.status("recharge", {{"id", bagId}, {"uid", uid}, {"state", "0"}, {"ordernum", n}, {"money", money}}),
                  "200");
    }
    // 0.301 is refused as malformed (500) before the balance is compared; it is not judged too
    // large (502).
    EXPECT_EQ(client.status("useCard", {{"id", bagId}, {"money", "0.301"}}), "500");
    const QJsonObject paid = client.act("useCard", {{"id", bagId}, {"money", "0.30"}});
    EXPECT_EQ(paid.value("status").toString(), "200");
    // 0.10 + 0.20 − 0.30 is exactly 0.00.
    EXPECT_EQ(paid.value("balance").toString(), "0.00");
    // With nothing left, even one cent is too much: 502.
    EXPECT_EQ(client.status("useCard", {{"id", bagId}, {"money", "0.01"}}), "502");
}

TEST_F(SeededServer, SignInOncePerDayAndRedeemPoints)
{
    const QString uid = newUser();
    // The first sign-in of the day answers 200; a second one the same day answers 504.
    EXPECT_EQ(client.status("daysign", {{"id", uid}}), "200");
    EXPECT_EQ(client.status("daysign", {{"id", uid}}), "504");
    // daysignList answers the signed days as day-of-month strings. After one sign-in it holds only
    // today's number, computed here from the local date.
    const QJsonArray days = client.act("daysignList", {{"id", uid}}).value("dataList").toArray();
    EXPECT_EQ(days, QJsonArray({QString::number(QDate::currentDate().day())}));

    // State 1 lists the point history. The single sign-in entry is worth 5 points.
    const QJsonObject history = client.act("integral", {{"state", "1"}, {"id", uid}, {"currentPage", "1"}});
    ASSERT_EQ(history.value("dataList").toArray().size(), 1);
    EXPECT_EQ(history.value("dataList").toArray().at(0).toObject().value("credit").toString(), "5");

    // Five points buy nothing: product 4 costs 50.
    EXPECT_EQ(client.status("integralOrder", {{"state", "0"}, {"id", "4"}, {"uid", uid}}), "503");
    // The seeded account has 120 points.
    EXPECT_EQ(client.act("integralOrder", {{"state", "1"}, {"id", "4"}, {"uid", "1"}})
                  .value("integral").toObject().value("score").toString(),
              "120");
    // With 120 points, product 4 at 50 points is redeemed. State 0 places the redemption, while
    // state 1 above only read the score.
    EXPECT_EQ(client.status("integralOrder", {{"state", "0"}, {"id", "4"}, {"uid", "1"}}), "200");
    // 120 − 50 leaves 70, read back through a login of the seeded account. This plogin sends no
    // state and still answers the score.
    EXPECT_EQ(client.act("plogin", {{"username", "13800000000"}, {"password", "123456"}}).value("score").toString(), "70");
}

TEST_F(SeededServer, KeepAndDeleteFavourite)
{
    const QString uid = newUser();
    // Favouriting item 5 with state 0 succeeds once; the same item again answers 507.
    EXPECT_EQ(client.status("addCollect", {{"id", "5"}, {"uid", uid}, {"state", "0"}}), "200");
    EXPECT_EQ(client.status("addCollect", {{"id", "5"}, {"uid", uid}, {"state", "0"}}), "507");
    // A different item sent with state 5 is kept too, so the list below has two rows.
    EXPECT_EQ(client.status("addCollect", {{"id", "2"}, {"uid", uid}, {"state", "5"}}), "200");
    const QJsonArray rows = client.act("collectList", {{"id", uid}, {"currentPage", "1"}, {"rowCountPerPage", "15"}})
                                .value("dataList").toArray();
    ASSERT_EQ(rows.size(), 2);
    // The rows come back as 2 then 5, the reverse of the order in which they were added.
    EXPECT_EQ(ids(rows), QStringList({"2", "5"}));
    // Deletion sends each row's cid field, not its id, with type 1.
    for (const QJsonValue &v : rows)
        EXPECT_EQ(client.status("cancelOperate", {{"id", v.toObject().value("cid").toString()}, {"state", ""}, {"type", "1"}}),
                  "200");
    // An emptied list answers 202 rather than 200 with no rows.
    EXPECT_EQ(client.status("collectList", {{"id", uid}, {"currentPage", "1"}}), "202");
}

TEST_F(SeededServer, UploadsReviewProfileAndCardPhotos)
{
    const QString uid = newUser();
    // A 13-byte JPEG-shaped payload. Its length is passed explicitly, so QByteArray takes exactly
    // these bytes.
    const QByteArray jpeg("\xff\xd8\xff\xe0picture\xff\xd9", 13);
    // The text combines "&" and Chinese in a multipart form. The picture goes through fromLatin1,
    // which maps each byte to one QString character of the same code.
    const Fetched review = client.upload("addComment", {{"content", "好吃 & 实惠"}, {"id", "3"}, {"star", "4"}, {"uid", uid}},
                                         {{"image1", QString::fromLatin1(jpeg)}});
    ASSERT_EQ(review.json().value("status").toString(), "200");

    // State 0 lists the reviews of card 3, and the new review is the first row.
    const QJsonObject first = client.act("commentList", {{"id", "3"}, {"currentPage", "1"}, {"state", "0"}})
                                  .value("dataList").toArray().at(0).toObject();
    EXPECT_EQ(first.value("content").toString(), "好吃 & 实惠");
    EXPECT_EQ(first.value("star").toString(), "4");
    // The image field is a path fetched by appending it to the base URL.
    const QString picture = first.value("imageList").toArray().at(0).toObject().value("image").toString();
    const Fetched served = client.get(server->baseUrl() + picture);
    EXPECT_EQ(served.contentType, "image/jpeg");
    // The stored picture is served byte for byte, with the JPEG content type.
    EXPECT_EQ(served.body, jpeg);
    // With state 1 the same action lists an account's own reviews, taking the user id in id.
    EXPECT_EQ(client.act("commentList", {{"id", uid}, {"currentPage", "1"}, {"state", "1"}})
                  .value("dataList").toArray().size(),
              1);

    // updateUserInfo answers the updated profile, so the new realname and image path are read
    // straight from its reply.
    const Fetched profile = client.upload("updateUserInfo", {{"birth", "1990-01-02"}, {"id", uid}, {"realname", "小明"}, {"sex", "F"}},
                                          {{"image", QString::fromLatin1(jpeg)}});
    EXPECT_EQ(profile.json().value("status").toString(), "200");
    EXPECT_EQ(profile.json().value("realname").toString(), "小明");
    EXPECT_TRUE(profile.json().value("image").toString().startsWith("upload/head/"));

    // A card needs both photos.
    EXPECT_EQ(client.upload("uploadCard", {{"code", "8899"}, {"id", uid}, {"remark", ""}, {"title", "书店卡"}},
                            {{"front", QString::fromLatin1(jpeg)}})
                  .json().value("status").toString(),
              "500");
    // With both the front and the side photo sent, the card is kept.
    EXPECT_EQ(client.upload("uploadCard", {{"code", "8899"}, {"id", uid}, {"remark", ""}, {"title", "书店卡"}},
                            {{"front", QString::fromLatin1(jpeg)}, {"side", QString::fromLatin1(jpeg)}})
                  .json().value("status").toString(),
              "200");
    // myCards lists the account's own uploaded cards; an empty title filters nothing out.
    const QJsonArray local = client.act("myCards", {{"id", uid}, {"title", ""}}).value("dataList").toArray();
    ASSERT_EQ(local.size(), 1);
    const QJsonObject detail = client.act("myCardDetail", {{"id", local.at(0).toObject().value("id").toString()}})
                                   .value("card").toObject();
    EXPECT_EQ(detail.value("code").toString(), "8899");
    // The side photo is served back unchanged from the path given in the card detail.
    EXPECT_EQ(client.get(server->baseUrl() + detail.value("side").toString()).body, jpeg);
}

TEST_F(SeededServer, LedgerEntriesReadBackByMonth)
{
    const QString uid = newUser();
    // Each entry carries a state, a text, an amount and a date. The report below groups entries by
    // day within one month.
    const auto add = [&](const char *state, const QString &content, const char *money, const char *day) {
        return client.status("userBillAdd", {{"id", uid}, {"content", content}, {"money", money}, {"time", day}, {"state", state}});
    };
    // The "&" and "=" in the text must survive form encoding as part of the value.
    EXPECT_EQ(add("0", "工资 & 奖金=年终", "5000", "2024-03-01"), "200");
    EXPECT_EQ(add("1", "午饭", "25.5", "2024-03-01"), "200");
    EXPECT_EQ(add("1", "电影", "60", "2024-03-15"), "200");
    EXPECT_EQ(add("3", "借老王", "200", "2024-03-15"), "200");
    // An April entry, which falls outside the month asked for below.
    EXPECT_EQ(add("1", "下个月", "10", "2024-04-01"), "200");

    // State 0 asks for the month's entries grouped by day; 1000 rows per page keeps them all on
    // one page.
    const QJsonObject flow = client.act("userBillList", {{"id", uid}, {"time", "2024-03"}, {"state", "0"},
                                                         {"rowCountPerPage", "1000"}, {"currentPage", "1"}});
    ASSERT_EQ(flow.value("status").toString(), "200");
    const QJsonArray sections = flow.value("dataList").toArray();
    // Two dated sections come back, with 2024-03-15 before 2024-03-01.
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections.at(0).toObject().value("time").toString(), "2024-03-15");
    // The 03-01 section holds the income and the lunch. The income was added first and comes
    // first.
    const QJsonArray firstDay = sections.at(1).toObject().value("secondList").toArray();
    ASSERT_EQ(firstDay.size(), 2);
    EXPECT_EQ(firstDay.at(0).toObject().value("content").toString(), "工资 & 奖金=年终");
    // The totals sit two levels down, under data.data. sr is the income, 5000. zc is the spending,
    // 25.5 + 60 = 85.5. Neither total counts the April 10 or the state-3 entry of 200.
    const QJsonObject totals = flow.value("data").toObject().value("data").toObject();
    EXPECT_DOUBLE_EQ(totals.value("sr").toDouble(), 5000);
    EXPECT_DOUBLE_EQ(totals.value("zc").toDouble(), 85.5);

    // State 1 lists one row, which matches the single March entry added with state 3.
    const QJsonObject debts = client.act("userBillList", {{"id", uid}, {"time", "2024-03"}, {"state", "1"}});
    EXPECT_EQ(debts.value("dataList").toArray().size(), 1);
    // A month with no entries answers 202.
    EXPECT_EQ(client.status("userBillList", {{"id", uid}, {"time", "2024-05"}, {"state", "0"}}), "202");
}

TEST_F(SeededServer, StatusCodesOfErrorCases)
{
    // One request per case: an action, its parameters, and the expected status string.
    struct Case {
        const char *act;
        Params params;
        const char *status;
    };
    // The cases include: an empty password, a known and a too-short phone at register, a
    // non-numeric phone, a password change for an unregistered phone, and the seeded account
    // claiming card 1 again (506). They also cover an unknown user, a balance too small (502) or
    // an amount that is not numeric, too few points (503), searches with no hits (501 for own
    // cards, 202 for the list), an unknown list kind, negative money, month 13, an id of "(null)",
    // unknown records, and an unknown action (404).
    const std::vector<Case> cases = {
        {"plogin", {{"username", "13800000000"}, {"password", ""}}, "500"},
        {"register", {{"username", "13800000000"}, {"password", "x"}}, "504"},
        {"register", {{"username", "12345"}, {"password", "x"}}, "500"},
        {"userSendRandomCode", {{"mobilePhone", "abc"}}, "500"},
        {"updatePwd", {{"state", "3"}, {"npwd", "x"}, {"id", "13700000000"}}, "500"},
        {"receiveCard", {{"id", "1"}, {"tid", "1"}, {"state", "0"}, {"ordernum", ""}}, "506"},
        {"receiveCard", {{"id", "999"}, {"tid", "1"}, {"state", "0"}}, "500"},
        {"addCollect", {{"id", "nope"}, {"uid", "1"}, {"state", "0"}}, "500"},
        {"useCard", {{"id", "2"}, {"money", "1000"}}, "502"},
        {"useCard", {{"id", "2"}, {"money", "abc"}}, "500"},
        {"integralOrder", {{"state", "0"}, {"id", "1"}, {"uid", "1"}}, "503"},
        {"myCards", {{"id", "1"}, {"title", "不存在的卡"}}, "501"},
        {"cardORActList", {{"cityId", "370100"}, {"state", "0"}, {"title", "不存在的卡"}}, "202"},
        {"moreList", {{"state", "9"}}, "500"},
        {"userBillAdd", {{"id", "1"}, {"content", "x"}, {"money", "-3"}, {"time", "2024-03-01"}, {"state", "0"}}, "500"},
        {"userBillAdd", {{"id", "1"}, {"content", "x"}, {"money", "3"}, {"time", "2024-13-01"}, {"state", "0"}}, "500"},
        {"partnerDetail", {{"id", "(null)"}}, "500"},
        {"otherDetail", {{"id", "999"}, {"state", "0"}}, "500"},
        {"myCardTopOrDel", {{"id", "999"}, {"state", "1"}, {"type", "0"}}, "500"},
        {"recommend", {{"state", "1"}, {"id", "1"}, {"uid", "1"}, {"mobile", ""}, {"card", "1"}, {"remark", "r"}}, "500"},
        {"noSuchAction", {}, "404"},
    };
    // The action name follows each failed check so the cases can be told apart.
    for (const Case &c : cases)
        EXPECT_EQ(client.status(c.act, c.params), c.status) << c.act;
    // The portal actions answer `succeed`.
    for (const char *act : {"initProgram", "category", "partner", "news", "preHouse", "preEmploy"})
        EXPECT_EQ(client.act(act, {{"id", "1"}, {"currentPage", "1"}, {"rowCountPerPage", "15"}})
                      .value("succeed").toString(),
                  "000")
            << act;
}

TEST_F(SeededServer, PagingStopsAtTotalPage)
{
    // Ids are collected across pages so their count and order can be checked at the end.
    QStringList seen;
    int totalPage = 0;
    // The loop asks for one page past the last, to see how the server answers beyond the end.
    for (int pageNumber = 1; pageNumber <= 4; ++pageNumber) {
        const QJsonObject reply = client.act("applist", {{"currentPage", QString::number(pageNumber)}, {"rowCountPerPage", "10"}});
        // totalPage arrives as a string and is reread from every reply, including the empty page
        // past the end, which still reports 3.
        totalPage = reply.value("totalPage").toString().toInt();
        // Pages within totalPage answer 200; the page past it answers 202 with an empty list.
        if (pageNumber <= totalPage) {
            EXPECT_EQ(reply.value("status").toString(), "200");
            seen += ids(reply.value("dataList").toArray());
        } else {
            EXPECT_EQ(reply.value("status").toString(), "202");
            EXPECT_TRUE(reply.value("dataList").toArray().isEmpty());
        }
    }
    // 25 rows at 10 per page need 3 pages: 10, 10 and 5.
    EXPECT_EQ(totalPage, 3); // the 25 seeded applications
    ASSERT_EQ(seen.size(), 25);
    // Across the pages the ids run from 1 to 25.
    EXPECT_EQ(seen.first(), "1");
    EXPECT_EQ(seen.last(), "25");
}

TEST_F(SeededServer, CitySwitchChangesHomeAndFilters)
{
    const auto home = [&](const QString &city) {
        // The string "(null)" in id stands for no user here, as the zero info below shows.
        return client.act("index", {{"cityId", city}, {"mapx", "117.02"}, {"mapy", "36.66"}, {"id", "(null)"}});
    };
    const QJsonObject jinan = home("济南"), qingdao = home("青岛");
    EXPECT_FALSE(jinan.value("like").toArray().isEmpty());
    // The two cities give different ps lists, so the city chooses the home content.
    EXPECT_NE(ids(jinan.value("ps").toArray()), ids(qingdao.value("ps").toArray()));
    // info is a number, not a string. It is 0 with no user and 2 for the seeded account in the
    // messages test.
    EXPECT_EQ(jinan.value("info").toInt(), 0); // no user
    // The nearest card first when sorting by distance, with its distance in km.
    const QJsonArray near = client.act("cardList", {{"city", "济南"}, {"state", "0"}, {"currentPage", "1"},
                                                    {"mapx", "117.0225"}, {"mapy", "36.6638"}, {"id", ""}, {"title", ""},
                                                    {"category", ""}, {"city", ""}, {"sort", "1"}, {"rowCountPerPage", "20"}})
                                .value("dataList").toArray();
    // With the duplicate city key, this list is still not empty.
    ASSERT_FALSE(near.isEmpty());
    // Sort 1 orders by distance. At this point the nearest card's range, in km to one decimal,
    // reads 0.0.
    EXPECT_EQ(near.at(0).toObject().value("range").toString(), "0.0");
    // The second `city` of the nearby list is the district.
    const QJsonArray district = client.act("cardList", {{"city", "青岛"}, {"state", "0"}, {"city", "370212"}})
                                    .value("dataList").toArray();
    // A district code in the second city key still finds cards, while the first key names the
    // city.
    ASSERT_FALSE(district.isEmpty());
    const QJsonArray filters = client.act("categorys", {{"city", "青岛"}}).value("dataList").toArray();
    // The second filter group lists the city's districts; for 青岛 the first one is 市南区.
    EXPECT_EQ(filters.at(1).toObject().value("citys").toArray().at(0).toObject().value("name").toString(), "市南区");
}

TEST_F(SeededServer, NearbyListAnswersMerchantGroupsOverTwoPages)
{
    const auto nearby = [&](const QString &page) {
        // Fixed coordinates in 济南 with no sort, paged 20 at a time.
        return client.act("cardList", {{"city", "济南"}, {"state", "0"}, {"currentPage", page}, {"mapx", "117.0225"},
                                       {"mapy", "36.6638"}, {"id", ""}, {"title", ""}, {"category", ""}, {"city", ""},
                                       {"sort", ""}, {"rowCountPerPage", "20"}});
    };
    const QJsonObject first = nearby("1"), second = nearby("2");
    // totalPage is "2": the groups fill one page of 20 and part of a second.
    EXPECT_EQ(first.value("totalPage").toString(), "2");
    const QJsonArray groups = first.value("dataList").toArray();
    // Each row here is a merchant group, not a card, and carries its cards in its own dataList.
    ASSERT_EQ(groups.size(), 20);
    EXPECT_FALSE(second.value("dataList").toArray().isEmpty());
    int opened = 0;
    // Starts below any distance, so the first group passes the ordering check.
    double last = -1;
    for (const QJsonValue &v : groups) {
        const QJsonObject g = v.toObject();
        const int cards = g.value("dataList").toArray().size();
        EXPECT_FALSE(g.value("name").toString().isEmpty());
        // range is compared as a number, and each group must be no nearer than the one before it.
        EXPECT_GE(g.value("range").toString().toDouble(), last); // nearest first
        last = g.value("range").toString().toDouble();
        // A group with more than two cards says how many are left over: five cards give num 3. A
        // group with two or fewer has no num key at all.
        if (cards > 2) {
            EXPECT_EQ(g.value("num").toString().toInt(), cards - 2);
            ++opened;
        } else {
            EXPECT_FALSE(g.contains("num"));
        }
    }
    // At least one group on the first page has more than two cards, so the num branch is
    // exercised.
    EXPECT_GT(opened, 0);
    // A keyword found in most cards runs over several pages.
    const QJsonObject keyword = client.act("cardORActList", {{"cityId", "370100"}, {"state", "0"}, {"currentPage", "1"},
                                                             {"title", "卡"}, {"rowCountPerPage", "20"}});
    // At 20 rows per page, three pages mean more than 40 matches for the keyword.
    EXPECT_GE(keyword.value("totalPage").toString().toInt(), 3);
}

TEST_F(SeededServer, MessagesCountUnread)
{
    // The seeded account 1 starts with three messages.
    const QJsonObject list = client.act("notice", {{"uid", "1"}, {"id", ""}, {"state", "0"}, {"currentPage", "1"}});
    ASSERT_EQ(list.value("dataList").toArray().size(), 3);
    const QString first = list.value("dataList").toArray().at(0).toObject().value("id").toString();
    // State 1 with an id opens one message. Its count reads 2 once one of the three is opened, and
    // the home page's info agrees below.
    const QJsonObject detail = client.act("notice", {{"uid", "1"}, {"id", first}, {"state", "1"}, {"currentPage", ""}});
    EXPECT_EQ(detail.value("notice").toObject().value("count").toString(), "2");
    // iosContent is a path to a page for the message, served with 200.
    EXPECT_EQ(client.get(server->baseUrl() + detail.value("notice").toObject().value("iosContent").toString()).status, 200);
    EXPECT_EQ(client.act("index", {{"cityId", "济南"}, {"id", "1"}}).value("info").toInt(), 2);
    // Type 3 deletes a message by the id the list gave.
    EXPECT_EQ(client.status("cancelOperate", {{"id", first}, {"state", ""}, {"type", "3"}}), "200");
    // The deleted message leaves the list and two remain; this call sends no id at all.
    EXPECT_EQ(client.act("notice", {{"uid", "1"}, {"state", "0"}, {"currentPage", "1"}}).value("dataList").toArray().size(), 2);
}

TEST_F(SeededServer, AmpersandAndChineseRoundTrip)
{
    // The text holds characters a form encoder must escape: "&", "=", "#", "%", spaces and
    // Chinese.
    const QString text = "店面不存在 & 关门了=是#1 100%";
    EXPECT_EQ(client.status("feedback", {{"id", "1"}, {"reason", text}, {"other", "其他"}}), "200");
    // requestsFor answers the requests the server recorded for one action, with their parameters
    // as parsed. The check therefore sees what the server read, not what it answered.
    const auto requests = server->server().requestsFor("feedback");
    ASSERT_EQ(requests.size(), 1u);
    // The value arrives whole: "&" and "=" did not split it, "#" did not end it, and "%" was not
    // decoded a second time.
    EXPECT_EQ(requests.front().value("reason"), text);
    EXPECT_EQ(requests.front().value("other"), "其他");
}

TEST_F(SeededServer, PagesAndPictures)
{
    for (const char *state : {"0", "1", "2", "3", "4", "5", "7", "8"}) {
        // actionUrl only builds the URL. get then exposes the HTTP status and content type
        // directly, not a JSON status.
        const Fetched page = client.get(client.actionUrl("pabout", {{"state", state}}));
        EXPECT_EQ(page.status, 200) << state;
        EXPECT_TRUE(page.contentType.startsWith("text/html")) << state;
        EXPECT_TRUE(page.body.contains("<h1>")) << state;
    }
    // State 6 answers a real HTTP 404.
    EXPECT_EQ(client.get(client.actionUrl("pabout", {{"state", "6"}})).status, 404);

    const QJsonObject partner = client.act("partnerDetail", {{"id", "1"}});
    // shopUrl is a path to the merchant's page, and that page names the merchant.
    const Fetched shop = client.get(server->baseUrl() + partner.value("partner").toObject().value("shopUrl").toString());
    EXPECT_TRUE(shop.body.contains("泉城老菜馆"));
    const QJsonObject card = client.act("cardORActDetail", {{"id", "1"}, {"state", "0"}}).value("card").toObject();
    // The card's detail field is likewise the path of a page that is served.
    EXPECT_EQ(client.get(server->baseUrl() + card.value("detail").toString()).status, 200);
    const Fetched picture = client.get(server->baseUrl() + card.value("image").toString());
    EXPECT_EQ(picture.contentType, "image/png");
    // Pictures start with the PNG signature.
    EXPECT_TRUE(picture.body.startsWith("\x89PNG"));
    // An unknown picture name under upload/card is an HTTP 404.
    EXPECT_EQ(client.get(server->baseUrl() + "upload/card/unknown.png").status, 404);
    // A drawing an older server left in the data folder is not served: seed pictures are drawn.
    const QString stale = server->dataDir() + "/upload/type/1.png";
    // mkpath creates upload/type under the data folder if the server has not already done so.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(stale).absolutePath()));
    QFile staleFile(stale);
    ASSERT_TRUE(staleFile.open(QIODevice::WriteOnly));
    staleFile.write("old drawing");
    staleFile.close();
    // The server answers with a drawn PNG, not the bytes planted on disk.
    const Fetched icon = client.get(server->baseUrl() + "upload/type/1.png");
    EXPECT_TRUE(icon.body.startsWith("\x89PNG"));
    // Decoding the image checks a real 120 by 120 picture, not just the signature.
    EXPECT_EQ(QImage::fromData(icon.body).size(), QSize(120, 120)); // a round category icon

    // Traversal out of the data folders, sent as is on a raw socket.
    for (const QByteArray &target : {QByteArray("/upload/../state.sqlite"), QByteArray("/upload/%2e%2e/state.sqlite"),
                                     QByteArray("/state.sqlite")}) {
        // A new connection for each target; Connection: close lets the server end it after the
        // answer.
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", server->port());
        ASSERT_TRUE(socket.waitForConnected(2000));
        // The request is written as raw bytes, so the dot segments and %2e escapes reach the
        // server unresolved.
        socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        QByteArray answer;
        // Reading stops at the end of the reply head, since only the status line and any trace of
        // the database matter.
        waitUntil([&] {
            answer += socket.readAll();
            return answer.contains("\r\n\r\n");
        });
        // Either refusal passes: 403 or 404.
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 403") || answer.startsWith("HTTP/1.1 404")) << target.constData();
        // An SQLite database file begins with the text "SQLite format 3", so that word in the
        // answer would mean the state file was sent.
        EXPECT_FALSE(answer.contains("SQLite")) << target.constData();
    }
}

TEST(SampleServerState, KeptAcrossStarts)
{
    // Both servers use this folder. The first is destroyed at the end of its block before the
    // second opens the same state.
    QTemporaryDir dir;
    {
        // Built directly, not through TestServer, so the data folder can be chosen.
        sample::SampleServer first;
        // installSeedActions sets up the seeded actions over the state in the given folder and
        // reports whether it succeeded.
        ASSERT_TRUE(sample::installSeedActions(first, dir.path()));
        first.listenLocal();
        Client client(first.baseUrl());
        // A register on the first server, so the second server has something to find.
        ASSERT_EQ(client.status("register", {{"username", "13511112222"}, {"password", "p"}}), "200");
    }
    sample::SampleServer second;
    ASSERT_TRUE(sample::installSeedActions(second, dir.path()));
    second.listenLocal();
    Client client(second.baseUrl());
    // The account registered through the first server logs in on the second, so it was kept in the
    // folder.
    EXPECT_EQ(client.status("plogin", {{"username", "13511112222"}, {"password", "p"}}), "200");
    QString error;
    // A seed folder that does not exist makes installation fail and fills in error.
    EXPECT_FALSE(sample::installSeedActions(second, dir.path(), dir.path() + "/no-seed", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(SeededServer, FaultModes)
{
    // Built once as full URLs, so get can read the raw HTTP status.
    const QString applist = client.actionUrl("applist", {{"currentPage", "1"}});
    const QString apps = client.actionUrl("cates", {});

    // A spec has the form action=mode. This one makes applist answer HTTP 500, while cates is
    // unaffected.
    ASSERT_TRUE(sample::applyFault(server->server(), "applist=500"));
    EXPECT_EQ(client.get(applist).status, 500);
    EXPECT_EQ(client.get(apps).json().value("status").toString(), "200"); // other actions as usual

    // A new spec for the same action replaces the previous one: now applist sends an empty body
    // with HTTP 200.
    ASSERT_TRUE(sample::applyFault(server->server(), "applist=empty"));
    const Fetched empty = client.get(applist);
    EXPECT_EQ(empty.status, 200);
    EXPECT_TRUE(empty.body.isEmpty());

    // wrong-type keeps the keys but changes their JSON types: status becomes a number and dataList
    // an object.
    ASSERT_TRUE(sample::applyFault(server->server(), "applist=wrong-type"));
    const QJsonObject wrong = client.get(applist).json();
    EXPECT_TRUE(wrong.value("status").isDouble());
    EXPECT_TRUE(wrong.value("dataList").isObject());

    // drop ends the connection without a reply, which shows up as a network error.
    ASSERT_TRUE(sample::applyFault(server->server(), "applist=drop"));
    EXPECT_NE(client.get(applist).error, QNetworkReply::NoError);

    // "*" applies to every action, and slow:300 holds each reply back by 300 ms.
    ASSERT_TRUE(sample::applyFault(server->server(), "*=slow:300"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(client.get(apps).json().value("status").toString(), "200");
    // 290 instead of 300 leaves 10 ms for timer granularity.
    EXPECT_GE(timer.elapsed(), 290);

    // Refused specs: no "=", an unknown mode, a non-numeric delay, an empty action name, and a
    // blank one.
    for (const char *bad : {"applist", "applist=fast", "applist=slow:x", "=500", " =slow"})
        EXPECT_FALSE(sample::applyFault(server->server(), bad)) << bad;
}

TEST(TestServerDefault, ScriptedOnlyHasNoActions)
{
    // A TestServer built without a seed.
    TestServer server;
    Client client(server.baseUrl());
    // Without a seed no action is registered, so index is an unknown action (404).
    EXPECT_EQ(client.status("index"), "404");
    // script sets a fixed reply for one action name, and the next request for that action receives
    // it.
    server->script("index", sample::Reply::json({{"status", "200"}}));
    EXPECT_EQ(client.status("index"), "200");
    // No seed means no data folder, so dataDir is empty.
    EXPECT_TRUE(server.dataDir().isEmpty());
}

TEST_F(SeededServer, TheSmsCodeIsWrittenToTheLogInPlaceOfAnSms)
{
    // The log goes into a temporary folder of its own, not the data folder.
    QTemporaryDir dir;
    const QString logPath = dir.filePath("server.log");
    server->server().setLogPath(logPath);
    const QString code = client.act("userSendRandomCode", {{"mobilePhone", "13912345678"}}).value("randomCode").toString();
    ASSERT_EQ(code.size(), 6);
    // A three-digit number is refused and gets no code.
    EXPECT_NE(client.act("userSendRandomCode", {{"mobilePhone", "139"}}).value("status").toString(), "200");
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
    // Only the accepted number produces an SMS line, and that line carries the phone and the code.
    EXPECT_EQ(lines.filter("SMS"), QStringList({"SMS to 13912345678: code " + code})) << "one line, none for a refused number";
    // Three lines: one for each of the two requests, plus the SMS line.
    EXPECT_EQ(lines.size(), 3) << "beside the line of each request";
}

TEST(SampleServerState, TheProgramsDemoAccountHasSomethingInEveryList)
{
    QTemporaryDir dir;
    // The state stays in dir between the two runs, so the second run checks that the demo activity
    // is not added twice.
    for (int run = 0; run < 2; ++run) { // a second start on the same state adds nothing
        SCOPED_TRACE(run);
        sample::SampleServer server;
        // The last argument turns on the demo activity for the seeded account; passing nullptr for
        // error leaves failures unreported.
        ASSERT_TRUE(sample::installSeedActions(server, dir.path(), sample::defaultSeedDir(), nullptr, true));
        server.listenLocal();
        Client client(server.baseUrl());
        // Logs in as the seeded demo account and keeps its id for each list below.
        const QString uid = client.act("plogin", {{"username", "13800000000"}, {"password", "123456"}}).value("id").toString();
        ASSERT_FALSE(uid.isEmpty());
        // Appends paging to a copy of the parameters: the given page, 1 by default, and 15 rows
        // per page.
        auto list = [&](const QString &act, Params params, const QString &page = "1") {
            params.insert(params.end(), {{"currentPage", page}, {"rowCountPerPage", "15"}});
            return client.act(act, params);
        };
        // Orders fill more than one page; every other list shows at least a row.
        const QJsonObject orders = list("orderlist", {{"id", uid}, {"state", "0"}, {"status", "0"}});
        // totalPage is read through toVariant, so a number or a string both parse. Two pages of 15
        // rows mean 16 to 30 orders.
        EXPECT_EQ(orders.value("totalPage").toVariant().toInt(), 2);
        // The second page holds 2 rows, so there are 15 + 2 = 17 orders in all. The same count on
        // the second run shows nothing was added.
        EXPECT_EQ(list("orderlist", {{"id", uid}, {"state", "0"}, {"status", "0"}}, "2").value("dataList").toArray().size(), 2);
        // The other lists the account has: orders in status 1 and 2, favourites, its own reviews,
        // and messages.
        const std::pair<QString, Params> others[] = {{"orderlist", {{"id", uid}, {"state", "0"}, {"status", "1"}}},
                                                     {"orderlist", {{"id", uid}, {"state", "0"}, {"status", "2"}}},
                                                     {"collectList", {{"id", uid}}},
                                                     {"commentList", {{"id", uid}, {"state", "1"}}},
                                                     {"notice", {{"uid", uid}, {"id", ""}, {"state", "0"}}}};
        for (const auto &[act, params] : others) {
            const QJsonObject reply = list(act, params);
            EXPECT_EQ(reply.value("status").toString(), "200") << act.toStdString();
            EXPECT_FALSE(reply.value("dataList").toArray().isEmpty()) << act.toStdString();
        }
        // The first order row has a title and a picture path that the server serves.
        const QJsonObject first = orders.value("dataList").toArray().at(0).toObject();
        EXPECT_FALSE(first.value("title").toString().isEmpty());
        EXPECT_EQ(client.get(server.baseUrl() + first.value("image").toString()).status, 200) << "its picture is served";
    }

    // Without the demo activity (as the tests start the server) the account has no orders.
    QTemporaryDir plain;
    // Without the demo flag the same account has no orders, so the list answers 202.
    sample::SampleServer server;
    ASSERT_TRUE(sample::installSeedActions(server, plain.path()));
    server.listenLocal();
    Client client(server.baseUrl());
    EXPECT_EQ(client.status("orderlist", {{"id", "1"}, {"state", "0"}, {"status", "0"}, {"currentPage", "1"}}), "202");
}

namespace {

// True when the file exists and no group or other permission bit is set. The owner's bits are not
// checked.
bool ownerOnly(const QString &path)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    // The exists check stops a missing file, whose permissions come back empty, from passing as
    // owner-only.
    return QFileInfo::exists(path) && (QFile::permissions(path) & others) == 0;
}

// A raw client on one connection: sends a request as written and reads one reply.
struct RawReply {
    // head holds the status line and headers without the blank line. body holds the bytes counted
    // by Content-Length.
    QByteArray head, body;
    // Stays false if the reply did not arrive whole before the timeout.
    bool complete = false;
};

RawReply rawExchange(QTcpSocket &socket, const QByteArray &request, int timeoutMs = 5000)
{
    // An empty request writes nothing, so a call can simply read the reply to bytes already sent.
    socket.write(request);
    RawReply r;
    QByteArray data;
    // Keeps reading until a full head and the body it announces have arrived; waitUntil gives up
    // after timeoutMs.
    waitUntil([&] {
        data += socket.readAll();
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        r.head = data.left(end);
        // The header is searched in a lowercased copy, so any capitalisation matches. 15 is the
        // length of "content-length:".
        const qsizetype at = r.head.toLower().indexOf("content-length:");
        // Without Content-Length the body is taken as empty; otherwise the value runs to the end
        // of its line.
        const qsizetype length = at < 0 ? 0 : r.head.mid(at + 15).split('\r').first().trimmed().toLongLong();
        // Keeps waiting while fewer body bytes than announced are in: the data size minus the head
        // and its four-byte blank line.
        if (data.size() - end - 4 < length)
            return false;
        // Bytes beyond the announced length are not kept in the reply.
        r.body = data.mid(end + 4, length);
        r.complete = true;
        return true;
    }, timeoutMs);
    return r;
}

} // namespace

TEST_F(SeededServer, UploadsArePicturesOfBoundedSize)
{
    const QString uid = newUser();
    const QByteArray jpeg("\xff\xd8\xff\xe0picture\xff\xd9", 13);
    const QByteArray png("\x89PNG\r\n\x1a\nrest", 12);
    // Four JPEG-looking bytes plus 4 MiB of filler, just over the 4 MB bound.
    const QByteArray tooBig = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(4 * 1024 * 1024, 'j');
    struct Upload {
        const char *act;
        Params fields;
        QStringList pictures; // every picture part gets the payload
    };
    // Each upload action with its picture parts. uploadCard has two parts, so each payload is sent
    // in both.
    const Upload uploads[] = {
        {"updateUserInfo", {{"id", uid}}, {"image"}},
        {"addComment", {{"content", "好"}, {"id", "3"}, {"star", "4"}, {"uid", uid}}, {"image1"}},
        {"uploadCard", {{"code", "1"}, {"id", uid}, {"remark", ""}, {"title", "卡"}}, {"front", "side"}},
    };
    struct Payload {
        QByteArray bytes;
        QString refusal; // in the message
        int httpStatus;
        const char *status;
    };
    // JPEG and PNG are accepted. GIF and script text are refused with 500 and a message naming
    // JPEG. The oversized file is refused with HTTP 413 and a message naming 4 MB.
    const Payload payloads[] = {{jpeg, "", 200, "200"},
                                {png, "", 200, "200"},
                                {"GIF89a-not-allowed", "JPEG", 200, "500"},
                                {"<?php echo 1; ?>", "JPEG", 200, "500"},
                                {tooBig, "4 MB", 413, "413"}};
    for (const Upload &u : uploads)
        for (const Payload &p : payloads) {
            // The trace names the action and the first eight bytes in hex, so each of the fifteen
            // combinations can be told apart.
            SCOPED_TRACE(std::string(u.act) + " " + p.bytes.left(8).toHex().toStdString());
            Params files;
            for (const QString &part : u.pictures)
                files.push_back({part, QString::fromLatin1(p.bytes)});
            const Fetched fetched = client.upload(u.act, u.fields, files);
            const QJsonObject reply = fetched.json();
            EXPECT_EQ(fetched.status, p.httpStatus);
            EXPECT_EQ(reply.value("status").toString(), p.status);
            // An empty refusal string is contained in any message, so accepted payloads pass this
            // check.
            EXPECT_TRUE(reply.value("msg").toString().contains(p.refusal)) << reply.value("msg").toString().toStdString();
        }
    // Nothing refused was stored: only the accepted pictures are in the data folder.
    int stored = 0;
    // Counts the files in every subfolder of upload.
    for (QDirIterator it(server->dataDir() + "/upload", QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++stored;
    // Avatars replace each other and leave one file. JPEG and PNG each leave a comment picture
    // plus a card front and side, so 1 + 6 = 7.
    EXPECT_EQ(stored, 1 + 2 * 3); // the latest avatar; of each accepted payload, comment, card front and side
}

TEST(SampleServerState, AnOlderFolderHasItsYuanMovedToCents)
{
    // This folder gets an older state file built by hand.
    QTemporaryDir dir;
    {
        // Closed at the end of its block, before ServerState opens the same file.
        sample::SqliteDb old;
        ASSERT_TRUE(old.open(dir.path() + "/state.sqlite"));
        // In this old layout the money columns hold REAL yuan; opening the folder below must turn
        // them into integer cents.
        ASSERT_TRUE(old.script(
            "CREATE TABLE bag (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, card TEXT NOT NULL, code TEXT UNIQUE,"
            " balance REAL NOT NULL DEFAULT 0, top INTEGER NOT NULL DEFAULT 0, created TEXT, UNIQUE (uid, card));"
            "CREATE TABLE orders (id INTEGER PRIMARY KEY, ordernum TEXT UNIQUE NOT NULL, uid INTEGER NOT NULL,"
            " kind TEXT NOT NULL, item TEXT, title TEXT, image TEXT, money REAL NOT NULL DEFAULT 0,"
            " num INTEGER NOT NULL DEFAULT 1, paid INTEGER NOT NULL DEFAULT 0, refund TEXT NOT NULL DEFAULT '1',"
            " content TEXT, created TEXT);"
            "INSERT INTO bag (uid, card, code, balance) VALUES (1, '2', 'QV1', 128.5), (1, '3', 'QV2', 0.29);"
            "INSERT INTO orders (ordernum, uid, kind, money) VALUES ('n1', 1, 'card', 19.99), ('n2', 1, 'use', 0.07);"));
    }
    // Opened twice: the second opening must leave the cents as they are. Converting again would
    // turn 12850 into 1285000.
    for (int opening = 0; opening < 2; ++opening) {
        sample::ServerState state;
        QString error;
        // ServerState::open takes the old folder to the current layout and fills in error on
        // failure.
        ASSERT_TRUE(state.open(dir.path(), sample::defaultSeedDir(), &error)) << error.toStdString();
        // 128.5 yuan is 12850 cents and 0.29 is 29. In double arithmetic 0.29 × 100 is
        // 28.999999999999996, so truncating would give 28.
        EXPECT_EQ(state.db.scalar("SELECT group_concat(cents) FROM (SELECT cents FROM bag ORDER BY id)").toString(),
                  "12850,29");
        // Likewise 19.99 × 100 is 1998.9999999999998 in double arithmetic, so 1999 needs rounding;
        // 0.07 gives 7.
        EXPECT_EQ(state.db.scalar("SELECT group_concat(cents) FROM (SELECT cents FROM orders ORDER BY id)").toString(),
                  "1999,7");
    }
}

TEST_F(SeededServer, FormsAreReadWhateverPiecesTheyArriveIn)
{
    const QString uid = newUser();
    // Sets the realname and sex the cases start from. sex is never sent again, so every read below
    // must still show F.
    client.upload("updateUserInfo", {{"id", uid}, {"realname", "小明"}, {"sex", "F"}});
    // Builds one multipart part with the boundary XyZ. Given a file name, it also adds the
    // filename and a JPEG content type.
    const auto part = [](const QByteArray &name, const QByteArray &value, const QByteArray &file = {}) {
        return "--XyZ\r\nContent-Disposition: form-data; name=\"" + name + "\""
               + (file.isEmpty() ? QByteArray() : "; filename=\"" + file + "\"\r\nContent-Type: image/jpeg") + "\r\n\r\n"
               + value + "\r\n";
    };
    // 100 000 carriage returns end right before "--XyZ", one line feed short of a real delimiter.
    // The picture therefore holds a near match of the boundary that must not end it.
    const QByteArray jpeg = QByteArray("\xff\xd8\xff\xe0", 4) + QByteArray(100000, '\r') + "--XyZ" + QByteArray("\xff\xd9", 2);
    struct Case {
        const char *name;
        QByteArray body;
        int piece; // bytes per write
        const char *status;
        const char *realname; // after the request
    };
    // The cases run in order, and each starts from the realname the previous one left. The empty
    // field clears it, the picture case sets 小红, each refused case must leave 小红, and the last
    // case sets 小刚.
    const Case cases[] = {
        // An empty field is sent and clears; a field left out keeps its value.
        {"an empty field", part("id", uid.toUtf8()) + part("realname", "") + "--XyZ--\r\n", 1, "200", ""},
        {"a picture whose bytes look like the boundary, a byte at a time",
         part("id", uid.toUtf8()) + part("realname", "小红") + part("image", jpeg, "a.jpg") + "--XyZ--\r\n", 4096, "200",
         "小红"},
        // A malformed form is answered 400 and changes nothing.
        {"no closing boundary", part("id", uid.toUtf8()) + part("realname", "小刚"), 7, "400", "小红"},
        {"no boundary at all", "id=" + uid.toUtf8(), 100, "400", "小红"},
        {"a part's head line without a colon",
         part("id", uid.toUtf8()) + "--XyZ\r\nContent-Disposition: form-data; name=\"realname\"\r\nbroken\r\n\r\n小刚\r\n--XyZ--\r\n",
         100, "400", "小红"},
        {"a part without a name",
         part("id", uid.toUtf8()) + "--XyZ\r\nContent-Disposition: form-data\r\n\r\n小刚\r\n--XyZ--\r\n", 100, "400", "小红"},
        {"a part's head past its bound",
         part("id", uid.toUtf8()) + "--XyZ\r\nContent-Disposition: form-data; name=\"realname\"\r\nX-Pad: "
             + QByteArray(sample::kMaxPartHeadBytes, 'p') + "\r\n\r\n小刚\r\n--XyZ--\r\n",
         100, "400", "小红"},
        {"a part cut short", part("id", uid.toUtf8()) + "--XyZ\r\nContent-Disposition: form-da", 100, "400", "小红"},
        {"more parts than a form holds", part("id", uid.toUtf8()) + part("realname", "小刚").repeated(sample::kMaxFormParts) + "--XyZ--\r\n",
         4096, "413", "小红"},
        // The most parts a form holds are read.
        {"as many parts as a form holds",
         part("id", uid.toUtf8()) + part("realname", "小刚").repeated(sample::kMaxFormParts - 1) + "--XyZ--\r\n", 4096, "200",
         "小刚"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection for each case, so a refused form cannot disturb the next one.
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", server->port());
        ASSERT_TRUE(socket.waitForConnected(2000));
        // The head states the full body length up front; the body follows in pieces.
        socket.write("POST /mobile.do?act=updateUserInfo HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; "
                     "boundary=XyZ\r\nContent-Length: " + QByteArray::number(c.body.size()) + "\r\n\r\n");
        // Writes c.piece bytes at a time and flushes after each, so the server reads the form in
        // fragments.
        for (qsizetype at = 0; at < c.body.size(); at += c.piece) {
            socket.write(c.body.mid(at, c.piece));
            socket.flush();
        }
        // An empty request only reads the reply; 30 seconds leaves room for the large body.
        const RawReply reply = rawExchange(socket, QByteArray(), 30000);
        ASSERT_TRUE(reply.complete);
        const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
        EXPECT_EQ(answer.value("status").toString(), c.status);
        // The HTTP status line carries the same code as the JSON status.
        EXPECT_TRUE(reply.head.startsWith("HTTP/1.1 " + QByteArray(c.status))) << reply.head.constData();
        // An upload carrying only id changes nothing and answers the profile, so it reads the
        // current realname.
        const QJsonObject now = client.upload("updateUserInfo", {{"id", uid}}).json();
        EXPECT_EQ(now.value("realname").toString(), QString::fromUtf8(c.realname));
        EXPECT_EQ(now.value("sex").toString(), "F");
    }
    // The picture came whole.
    const QString image = client.upload("updateUserInfo", {{"id", uid}}).json().value("image").toString();
    ASSERT_FALSE(image.isEmpty());
    // The picture from the second case survived the refused cases and comes back byte for byte.
    EXPECT_EQ(client.get(server->baseUrl() + image).body, jpeg);
}

// Every query value and form field is bounded by what its action keeps: one at its bound is taken,
// one past it refused with 413 and a message naming the field in the user's words (never its name
// on the wire, which `field` gives), and nothing of it is stored. A name counts UTF-16 units as the
// app does, whatever its bytes.
TEST_F(SeededServer, EveryFieldIsBoundedByWhatItsActionKeeps)
{
    const QString uid = newUser();
    // Today's date keeps the ledger entry valid, so only its content length decides the answer.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    // The bounds the server promises (docs/architecture.md), in UTF-16 units.
    constexpr qsizetype name = 64, text = 10000, phone = 32, id = 64, other = 256;
    struct Case {
        const char *what;
        const char *act;
        bool form;
        Params fields;      // besides the one bounded
        QString field;
        QString atBound;    // taken
        QString pastBound;  // refused
        QString said;       // the refusal's message
    };
    const QString emoji = QString::fromUtf8("😀"); // two UTF-16 units, four bytes
    // Each case gives one value at its bound and one a unit past it. 32 emoji are 64 UTF-16 units
    // but 128 UTF-8 bytes, so counting bytes would refuse a name that is within the bound.
    const Case cases[] = {
        {"a nickname in CJK", "updateUserInfo", true, {{"id", uid}}, "realname", QString(name, QChar(0x540d)),
         QString(name + 1, QChar(0x540d)), "昵称过长，最多 64 个字"},
        {"a nickname of astral characters", "updateUserInfo", true, {{"id", uid}}, "realname", emoji.repeated(name / 2),
         emoji.repeated(name / 2) + "x", "昵称过长，最多 64 个字"},
        {"a review", "addComment", true, {{"uid", uid}, {"id", "3"}, {"star", "4"}}, "content", QString(text, 'r'),
         QString(text + 1, 'r'), "评论内容过长，最多 10000 个字"},
        {"a ledger line", "userBillAdd", false, {{"id", uid}, {"money", "1"}, {"time", today}, {"state", "0"}}, "content",
         QString(text, 'l'), QString(text + 1, 'l'), "记账内容过长，最多 10000 个字"},
        {"a phone number", "plogin", false, {{"password", "pw123"}}, "username", QString(phone, '1'), QString(phone + 1, '1'),
         "手机号过长，最多 32 个字"},
        {"a search keyword", "myCards", false, {{"id", uid}}, "title", QString(name, 'k'), QString(name + 1, 'k'),
         "搜索内容过长，最多 64 个字"},
        {"an id", "daysignList", false, {}, "id", QString(id, '9'), QString(id + 1, '9'), "编号过长，最多 64 个字"},
        {"a field no action declares", "cates", false, {}, "extra", QString(other, 'e'), QString(other + 1, 'e'),
         "提交的内容过长，最多 256 个字"},
    };
    // Adds the bounded field to a copy of the other fields. Forms go as multipart uploads and the
    // rest as query strings.
    const auto send = [&](const Case &c, const QString &value) {
        Params fields = c.fields;
        fields.push_back({c.field, value});
        return c.form ? client.upload(c.act, fields) : client.get(client.actionUrl(c.act, fields));
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Fetched taken = send(c, c.atBound);
        EXPECT_TRUE(taken.finished);
        // The value at the bound gets HTTP 200, whatever the action's own JSON status is.
        EXPECT_EQ(taken.status, 200);
        EXPECT_NE(taken.json().value("status").toString(), "413");
        // The refusal carries HTTP 413, JSON status 413, the field's wire name, and the message in
        // the user's words.
        const Fetched refused = send(c, c.pastBound);
        EXPECT_EQ(refused.status, 413);
        EXPECT_EQ(refused.json().value("status").toString(), "413");
        EXPECT_EQ(refused.json().value("field").toString(), c.field);
        EXPECT_EQ(refused.json().value("msg").toString(), c.said) << refused.body.constData();
    }
    // A key past a name's bound is refused as well, and an action's name past an id's before it is
    // looked up (it was answered 200 with "404" inside).
    EXPECT_EQ(client.get(client.actionUrl("cates", {{QString(name + 1, 'k'), "1"}})).status, 413);
    // An action name of 65 characters is refused under the field name act.
    const Fetched longAct = client.get(client.actionUrl(QString(id + 1, 'a'), {}));
    EXPECT_EQ(longAct.status, 413);
    EXPECT_EQ(longAct.json().value("field").toString(), "act");
    // At 64 characters the name is looked up and, since it is unknown, answered with JSON status
    // 404.
    EXPECT_EQ(client.get(client.actionUrl(QString(id, 'a'), {})).json().value("status").toString(), "404");

    // What was refused was not stored: the name is the one at its bound, and a login gives it back.
    const QJsonObject login = client.act("plogin", {{"username", "13912345678"}, {"password", "pw123"}});
    // The CJK name at its bound was stored first, then the emoji name at its bound replaced it.
    // Both names past the bound were refused, so the emoji name is what remains.
    EXPECT_EQ(login.value("realname").toString(), emoji.repeated(name / 2));
    // Opens the server's database directly to see what was stored.
    sample::SqliteDb db;
    ASSERT_TRUE(db.open(server->dataDir() + "/state.sqlite"));
    // The stored texts are plain ASCII, so SQLite's character count equals the UTF-16 count.
    // Exactly one ledger line and one review sit at the bound, and none is longer.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM ledger WHERE length(content) > ?", {text}).toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM ledger WHERE length(content) = ?", {text}).toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM reviews WHERE length(content) > ?", {text}).toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM reviews WHERE length(content) = ?", {text}).toInt(), 1);
}

// A control character (a NUL, a line break, DEL) in a name, a phone number, an id or a key is
// refused with 400 and a message naming the field in the user's words, and nothing is stored; a text of several lines
// (a review, a remark) is taken. Such a name was stored as sent.
TEST_F(SeededServer, ControlCharactersInOneLineFieldsAreRefused)
{
    const QString uid = newUser();
    struct Case {
        const char *what;
        const char *act;
        bool form;
        Params fields;
        QString field;
        QString said; // the refusal's message
    };
    // Each case puts a NUL, a CR LF, a DEL, a tab or a control byte into a one-line field or a
    // key. The expected field is the wire name, and for a key it is the key itself.
    const Case cases[] = {
        {"a NUL in a nickname", "updateUserInfo", true, {{"id", uid}, {"realname", QString("小") + QChar(0) + "明"}}, "realname",
         "昵称含有控制字符"},
        {"a line break in a nickname", "updateUserInfo", true, {{"id", uid}, {"realname", "小\r\n明"}}, "realname",
         "昵称含有控制字符"},
        {"a line break in a phone number", "plogin", false, {{"username", "139\r\n12345678"}, {"password", "pw123"}},
         "username", "手机号含有控制字符"},
        {"a DEL in a search keyword", "myCards", false, {{"id", uid}, {"title", "k\x7f"}}, "title", "搜索内容含有控制字符"},
        {"a tab in an id", "daysignList", false, {{"id", "1\t2"}}, "id", "编号含有控制字符"},
        {"a control character in a key", "cates", false, {{"ex\x01tra", "1"}}, "ex\x01tra", "提交的内容含有控制字符"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Forms go as multipart uploads and the rest as query strings, as in the bounds test.
        const Fetched refused = c.form ? client.upload(c.act, c.fields) : client.get(client.actionUrl(c.act, c.fields));
        // These refusals are 400, whereas values past their bound get 413.
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.json().value("status").toString(), "400");
        EXPECT_EQ(refused.json().value("field").toString(), c.field);
        EXPECT_EQ(refused.json().value("msg").toString(), c.said);
    }
    // A login reads the stored nickname back: neither the NUL nor the line break reached it.
    const QJsonObject login = client.act("plogin", {{"username", "13912345678"}, {"password", "pw123"}});
    EXPECT_FALSE(login.value("realname").toString().contains(QChar(0)));
    EXPECT_FALSE(login.value("realname").toString().contains('\n'));
    // Texts keep their lines.
    EXPECT_EQ(client.upload("addComment", {{"uid", uid}, {"id", "3"}, {"star", "4"}, {"content", "好\r\n很好"}})
                  .json().value("status").toString(),
              "200");
}

TEST_F(SeededServer, AReplacedAvatarLeavesTheDisk)
{
    const QString uid = newUser();
    // The second account needs its own phone, because the first newUser call has taken the default
    // one.
    const QString other = newUser("13912340000");
    const QByteArray jpeg("\xff\xd8\xff\xe0picture\xff\xd9", 13);
    const QByteArray png("\x89PNG\r\n\x1a\nrest", 12);
    const QString heads = server->dataDir() + "/upload/head";
    // Sorted by name so the list compares with the sorted expectation.
    const auto stored = [&] { return QDir(heads).entryList(QDir::Files, QDir::Name); };
    // Answers the image path from the profile reply.
    const auto setAvatar = [&](const QString &id, const QByteArray &picture) {
        return client.upload("updateUserInfo", {{"id", id}}, {{"image", QString::fromLatin1(picture)}})
            .json().value("image").toString();
    };
    // The other account's avatar must survive every change to the first account's.
    const QString otherAvatar = setAvatar(other, png);
    QString current;
    // Three replacements alternating JPEG and PNG, each served back unchanged.
    for (const QByteArray &picture : {jpeg, png, jpeg}) {
        current = setAvatar(uid, picture);
        ASSERT_TRUE(current.startsWith("upload/head/")) << current.toStdString();
        EXPECT_EQ(client.get(server->baseUrl() + current).body, picture);
    }
    // Only two files remain: the other account's avatar and the latest of the three. Each replaced
    // picture was therefore removed.
    QStringList expected{QFileInfo(otherAvatar).fileName(), QFileInfo(current).fileName()};
    expected.sort();
    EXPECT_EQ(stored(), expected);
    // A change without a picture keeps it.
    EXPECT_EQ(client.upload("updateUserInfo", {{"id", uid}, {"realname", "小明"}}).json().value("image").toString(), current);
    EXPECT_TRUE(QFileInfo::exists(server->dataDir() + "/" + current));

    // What the row names is removed only when it is the account's own picture under upload/.
    QFile outside(server->dataDir() + "/keep.txt");
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    struct Case {
        const char *name;
        QString named; // the row's image before the change
        QString kept;  // a file that must stay, relative to the data folder
    };
    // Each case writes a path into the account's image column directly, then sets a new avatar:
    // another account's picture, a path climbing from upload/head out to keep.txt, and a path
    // outside upload/.
    const Case cases[] = {
        {"another account's avatar", otherAvatar, otherAvatar},
        {"a path that climbs out", QStringLiteral("upload/head/%1-1/../../../keep.txt").arg(uid), "keep.txt"},
        {"a path outside upload/", "keep.txt", "keep.txt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Kept in its own block so the database is closed before the next request.
            sample::SqliteDb db;
            ASSERT_TRUE(db.open(server->dataDir() + "/state.sqlite"));
            // The id column is bound as an integer, so the user id string is converted.
            ASSERT_TRUE(db.exec("UPDATE users SET image = ? WHERE id = ?", {c.named, uid.toLongLong()}));
        }
        // The new avatar is still stored; only the removal of the path the row named is held back.
        EXPECT_TRUE(setAvatar(uid, jpeg).startsWith("upload/head/"));
        EXPECT_TRUE(QFileInfo::exists(server->dataDir() + "/" + c.kept));
    }
}

TEST_F(SeededServer, CodePicturesAreDrawnWithoutStoringThem)
{
    // Any name after qr- or bar- gets a drawn PNG.
    for (const char *name : {"qr-1234", "bar-1234", "qr-anything-at-all", "bar-x"}) {
        const Fetched code = client.get(server->baseUrl() + "upload/code/" + name + ".png");
        EXPECT_EQ(code.status, 200) << name;
        EXPECT_TRUE(code.body.startsWith("\x89PNG")) << name;
    }
    // Serving the pictures did not create an upload/code folder.
    EXPECT_FALSE(QFileInfo::exists(server->dataDir() + "/upload/code"));
}

TEST_F(SeededServer, LogMasksPasswordsAndCutsLongValuesInAnOwnerOnlyFile)
{
    // Here the log sits in the data folder; its permissions are checked at the end.
    const QString logPath = server->dataDir() + "/server.log";
    server->server().setLogPath(logPath);
    // 5000 copies of one CJK character, far longer than a logged value may be.
    const QString longValue(5000, QChar(u'字'));
    client.act("register", {{"username", "13700000000"}, {"password", "s3cret&pw"}});
    client.act("plogin", {{"username", "13700000000"}, {"password", "s3cret&pw"}, {"state", "2"}});
    client.act("updatePwd", {{"state", "3"}, {"npwd", "n3w-secret"}, {"id", "13700000000"}});
    // pwd is a further key whose value must not reach the log.
    client.act("feedback", {{"reason", longValue}, {"pwd", "old-secret"}});

    QFile file(logPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The log is percent-decoded before searching, so a secret is missed neither in plain nor in
    // encoded form.
    const QString log = QString::fromUtf8(QByteArray::fromPercentEncoding(file.readAll()));
    const QStringList lines = log.split('\n', Qt::SkipEmptyParts);
    // One line per request, in order: register, login, password change, feedback.
    ASSERT_EQ(lines.size(), 4);
    for (const char *secret : {"s3cret", "n3w-secret", "old-secret"})
        EXPECT_FALSE(log.contains(secret)) << secret;
    // The password is replaced by three asterisks, while the username stays readable.
    EXPECT_TRUE(lines[1].contains("password=***"));
    EXPECT_TRUE(lines[1].contains("username=13700000000"));
    EXPECT_TRUE(lines[2].contains("npwd=***"));
    // The 5000-character value is cut to kLoggedValueLength characters plus an ellipsis, so the
    // whole line stays under 400.
    EXPECT_LT(lines[3].size(), 400);
    EXPECT_TRUE(lines[3].contains(longValue.left(sample::SampleServer::kLoggedValueLength) + "…"));
    // Neither the log nor the database file has any group or other permission bit.
    EXPECT_TRUE(ownerOnly(logPath));
    EXPECT_TRUE(ownerOnly(server->dataDir() + "/state.sqlite"));
}

TEST(SampleServerConnections, CloseWhenTheClientAsks)
{
    TestServer server;
    // The reply is scripted under an empty action name, and requests for act=a receive it, as the
    // checks below rely on.
    server->script("", sample::Reply::json({{"status", "200"}}));
    // HTTP/1.0 closes unless it asks for keep-alive; HTTP/1.1 stays open unless it asks to close.
    const std::pair<const char *, bool> cases[] = {
        {"GET /mobile.do?act=a HTTP/1.0\r\n\r\n", false},
        {"GET /mobile.do?act=a HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
        {"GET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", false},
        {"GET /mobile.do?act=a HTTP/1.1\r\nHost: x\r\n\r\n", true},
    };
    for (const auto &[request, keptOpen] : cases) {
        SCOPED_TRACE(request);
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", server.port());
        ASSERT_TRUE(socket.waitForConnected(2000));
        // One request, read until its full body has arrived.
        const RawReply reply = rawExchange(socket, request);
        ASSERT_TRUE(reply.complete);
        EXPECT_EQ(reply.body, R"({"status":"200"})");
        // The server sends Connection: close exactly when the case expects it to close.
        EXPECT_EQ(reply.head.contains("Connection: close"), !keptOpen);
        if (keptOpen) {
            // The same socket serves a second request and is still connected afterwards.
            EXPECT_TRUE(rawExchange(socket, request).complete); // a second request on the same connection
            EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
        } else {
            // The server closes its end, seen as the socket becoming unconnected.
            EXPECT_TRUE(waitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
        }
    }
    // A head that never ends is refused and closed: in its target, or in its headers.
    const std::pair<QByteArray, const char *> tooLong[] = {
        {"GET /" + QByteArray(sample::SampleServer::kMaxHeadBytes + 10, 'a'), "HTTP/1.1 414"},
        {"GET / HTTP/1.1\r\nHost: x\r\nX-Long: " + QByteArray(sample::SampleServer::kMaxHeadBytes + 10, 'a'),
         "HTTP/1.1 431"},
    };
    // Neither request ends its head, so the server must refuse once the size passes kMaxHeadBytes:
    // 414 for a long target and 431 for long headers, as HTTP names them.
    for (const auto &[request, status] : tooLong) {
        SCOPED_TRACE(status);
        QTcpSocket socket;
        socket.connectToHost("127.0.0.1", server.port());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(request);
        QByteArray answer;
        // Reads until the server closes, collecting the whole answer.
        EXPECT_TRUE(waitUntil([&] {
            answer += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }));
        EXPECT_TRUE(answer.startsWith(status)) << answer.left(40).constData();
    }
}

TEST(SampleServerConnections, ABoundedRecordKeepsOnlyTheLatestRequests)
{
    TestServer server;
    // The reply scripted under the empty name answers each act=nN below.
    server->script("", sample::Reply::json({{"status", "200"}}));
    server->setRecordBound(50 * 1024); // about 50 requests of this kind
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(socket.waitForConnected(2000));
    // 500 requests on one connection, each read in full before the next is sent.
    for (int i = 1; i <= 500; ++i)
        ASSERT_TRUE(rawExchange(socket, "POST /mobile.do?act=n" + QByteArray::number(i)
                                            + " HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\nbody")
                        .complete);
    const auto &kept = server->requests();
    // The server keeps between 50 and 100 requests, dropping older ones to stay within the bound.
    EXPECT_GE(kept.size(), 50u);
    EXPECT_LE(kept.size(), 100u);
    // The newest request, n500, is among those kept.
    EXPECT_EQ(kept.back().act(), "n500");
    EXPECT_TRUE(kept.back().body.isEmpty()); // no bodies in a bounded record
}

TEST(SampleServerConnections, AnEndlessReplyStopsWhenTheClientGoes)
{
    TestServer server;
    // A reply that streams without end.
    server->script("", sample::Reply::endless());
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write("GET /mobile.do?act=x HTTP/1.1\r\nHost: x\r\n\r\n");
    qint64 received = 0;
    // Reads until more than 4 MiB have arrived, so the stream is well under way.
    ASSERT_TRUE(waitUntil([&] { return (received += socket.readAll().size()) > 4 * 1024 * 1024; }));
    // abort drops the connection at once, without a graceful close.
    socket.abort();
    ASSERT_TRUE(waitUntil([&] { return server->endlessRepliesOpen() == 0; })); // the hang-up is seen
    // The byte count once the hang-up has been seen.
    const qint64 sent = server->endlessBytesSent();
    // After the server goes quiet, the count must not have grown, so writing stopped at the
    // hang-up.
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(server->endlessBytesSent(), sent);
}

// A city the seed does not know gets no content (not 济南's), while a request naming no city
// still gets the default city's.
TEST_F(SeededServer, AnUnknownCityGetsNoOtherCitysContent)
{
    // 北京 is not in the seed. The reply is still 200, with an empty carousel, ps and like.
    const QJsonObject beijing = client.act("index", {{"cityId", "北京"}, {"mapx", "39.9"}, {"mapy", "116.4"}, {"id", "(null)"}});
    EXPECT_EQ(beijing.value("status").toString(), "200");
    EXPECT_TRUE(beijing.value("carousel").toArray().isEmpty());
    EXPECT_TRUE(beijing.value("ps").toArray().isEmpty());
    EXPECT_TRUE(beijing.value("like").toArray().isEmpty());
    // citysList for an unknown city answers 202.
    EXPECT_EQ(client.status("citysList", {{"city", "北京"}}), "202");
    struct Case {
        const char *act;
        Params query;
    } lists[] = {{"cardORActList", {{"cityId", "北京"}, {"state", "0"}, {"currentPage", "1"}}},
                 {"cardORActList", {{"cityId", "北京"}, {"state", "1"}, {"currentPage", "1"}}},
                 {"cardList", {{"city", "北京"}, {"state", "0"}, {"currentPage", "1"}, {"city", ""}}}};
    // Each list for the unknown city answers 202.
    for (const Case &c : lists)
        EXPECT_EQ(client.status(c.act, c.query), "202") << c.act;
    // The district group is empty for 北京, while the category group still has entries.
    const QJsonArray filters = client.act("categorys", {{"city", "北京"}}).value("dataList").toArray();
    EXPECT_TRUE(filters.at(1).toObject().value("citys").toArray().isEmpty());
    EXPECT_FALSE(filters.at(0).toObject().value("categorys").toArray().isEmpty());
    // No city named: the default city, 济南.
    for (const char *none : {"", "(null)"}) {
        // An empty cityId and the string "(null)" both get the default city's content.
        const QJsonObject home = client.act("index", {{"cityId", none}, {"id", "(null)"}});
        EXPECT_FALSE(home.value("like").toArray().isEmpty()) << none;
    }
}

// Deleting a message (cancelOperate type 3) names only the message the list gave: one account's
// copy. Another account keeps its own, and one account cannot read the other's copy.
TEST_F(SeededServer, DeletingAMessageHidesItForThatAccountOnly)
{
    // newUser registers a second account; the seeded account 1 is the first.
    const QString other = newUser();
    const auto listOf = [&](const QString &uid) {
        return client.act("notice", {{"uid", uid}, {"id", ""}, {"state", "0"}, {"currentPage", "1"}})
            .value("dataList").toArray();
    };
    // Both accounts see three messages.
    const QJsonArray mine = listOf("1"), theirs = listOf(other);
    ASSERT_EQ(mine.size(), 3);
    ASSERT_EQ(theirs.size(), 3);
    const QString myFirst = mine.at(0).toObject().value("id").toString();
    const QString theirFirst = theirs.at(0).toObject().value("id").toString();
    // The same message has different ids for each account, with the same title, so each account
    // has its own copy.
    EXPECT_NE(myFirst, theirFirst);
    EXPECT_EQ(mine.at(0).toObject().value("title"), theirs.at(0).toObject().value("title"));
    // An account cannot open another account's copy: 500.
    EXPECT_EQ(client.status("notice", {{"uid", other}, {"id", myFirst}, {"state", "1"}, {"currentPage", ""}}), "500");

    EXPECT_EQ(client.status("cancelOperate", {{"id", myFirst}, {"state", ""}, {"type", "3"}}), "200");
    // A second delete of the same id answers 500.
    EXPECT_EQ(client.status("cancelOperate", {{"id", myFirst}, {"state", ""}, {"type", "3"}}), "500");
    EXPECT_EQ(listOf("1").size(), 2);
    // The other account's list is unchanged, id for id.
    EXPECT_EQ(ids(listOf(other)), ids(theirs));
    // The deleted copy can no longer be opened by its own account either.
    EXPECT_EQ(client.status("notice", {{"uid", "1"}, {"id", myFirst}, {"state", "1"}, {"currentPage", ""}}), "500");
    const QJsonObject read = client.act("notice", {{"uid", other}, {"id", theirFirst}, {"state", "1"}, {"currentPage", ""}});
    // The other account can still open its own copy.
    EXPECT_EQ(read.value("notice").toObject().value("id").toString(), theirFirst);
}

// An activity's payment is confirmed only for the activity and the kind (deposit or full price)
// of its order, and only once.
TEST_F(SeededServer, AnActivityConfirmationMatchesItsOrder)
{
    const QString uid = newUser();
    // Starts an order for an activity with state 0. The status goes with the order; 0 and 1 here
    // create the orders the test calls deposit and full.
    const auto order = [&](const QString &act, const QString &status) {
        return client.act("actOrder", {{"state", "0"}, {"status", status}, {"id", act}, {"uid", uid}, {"ordernum", ""}})
            .value("ordernum").toString();
    };
    // Confirms with state 1, naming the activity, the status and the order number.
    const auto confirm = [&](const QString &act, const QString &status, const QString &number) {
        return client.status("actOrder", {{"state", "1"}, {"status", status}, {"id", act}, {"uid", uid}, {"ordernum", number}});
    };
    // Activity 301 gets a status-0 order and 302 a status-1 order.
    const QString deposit = order("301", "0"), full = order("302", "1");
    ASSERT_FALSE(deposit.isEmpty());
    ASSERT_FALSE(full.isEmpty());
    EXPECT_EQ(confirm("301", "1", deposit), "500") << "the deposit is not the full price";
    EXPECT_EQ(confirm("302", "0", deposit), "500") << "another activity";
    // An empty status matches neither kind.
    EXPECT_EQ(confirm("301", "", deposit), "500");
    // Only the order's own activity and status confirm it.
    EXPECT_EQ(confirm("301", "0", deposit), "200");
    EXPECT_EQ(confirm("301", "0", deposit), "200") << "a second confirm, answered as the first";
    // Even after confirming, a different status is still refused.
    EXPECT_EQ(confirm("301", "1", deposit), "500") << "still only its own kind";
    // The full-price order is refused under status 0 and accepted under its own status 1.
    EXPECT_EQ(confirm("302", "0", full), "500");
    EXPECT_EQ(confirm("302", "1", full), "200");
}
