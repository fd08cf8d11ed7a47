// The seed account's card bag on the sample server: category rows, the seeded cards and the
// code pictures of a card's member number.
#include "tests/sample-server/Client.h"
#include "tests/support/TestServer.h"
#include "tools/sample-server/CodePictures.h"
#include "tools/sample-server/SeedActions.h"
#include "tools/sample-server/SqliteDb.h"

#include <QImage>
#include <QJsonArray>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testing_support::TestServer;

namespace {

// The titles of a card list in its order, a pinned card's marked "^".
QStringList pinOrder(const QJsonArray &rows)
{
    QStringList out;
    for (const QJsonValue &v : rows)
        out << v.toObject().value("title").toString() + (v.toObject().value("top").toString() == "1" ? "^" : "");
    return out;
}

// Returns the id of the first row whose title matches, or an empty string when none does; the pin
// test asserts that it is not empty.
QString idOf(const QJsonArray &rows, const QString &title)
{
    for (const QJsonValue &v : rows)
        if (v.toObject().value("title").toString() == title)
            return v.toObject().value("id").toString();
    return {};
}

// Member initializers run in declaration order, so the seeded server exists before the client
// takes its base URL. SetUp then logs in as the seed account and keeps its uid for every request.
class SeededBag : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QJsonObject login = client.act("plogin", {{"username", "13800000000"}, {"password", "123456"}});
        ASSERT_EQ(login.value("status").toString(), "200");
        uid = login.value("id").toString();
    }
    // The account's card bag for one category id; the title filter is empty by default.
    QJsonArray bag(const QString &classId, const QString &title = "")
    {
        return client.act("userCards", {{"id", uid}, {"title", title}, {"classId", classId}}).value("dataList").toArray();
    }
    // The distinct card kinds (the state field) among the rows.
    static QSet<QString> kinds(const QJsonArray &rows)
    {
        QSet<QString> out;
        for (const QJsonValue &r : rows)
            out << r.toObject().value("state").toString();
        return out;
    }

    std::unique_ptr<TestServer> server = TestServer::withSeed();
    Client client{server->baseUrl()};
    QString uid;
};

TEST_F(SeededBag, CategoryRowsSelectTheirKinds)
{
    struct Case {
        QString classId;
        QSet<QString> kinds;
    };
    // An empty classId behaves like category 0 and returns all four kinds.
    for (const Case &c : {Case{"", {"0", "1", "2", "3"}}, Case{"0", {"0", "1", "2", "3"}}, Case{"1", {"3"}},
                          Case{"4", {"0"}}, Case{"3", {"1", "2"}}}) {
        SCOPED_TRACE(c.classId.toStdString());
        EXPECT_EQ(kinds(bag(c.classId)), c.kinds);
    }
    // Eight seeded cards in all.
    EXPECT_EQ(bag("0").size(), 8);
    // An unknown category id answers status 202 rather than an empty list.
    EXPECT_EQ(client.act("userCards", {{"id", uid}, {"title", ""}, {"classId", "9"}}).value("status").toString(), "202");
}

TEST_F(SeededBag, TheSeedAccountHoldsEveryKindInBothCitiesAndTwoLocalCards)
{
    const QJsonArray rows = bag("");
    QSet<QString> jinan, qingdao;
    int pinned = 0;
    for (const QJsonValue &v : rows) {
        const QJsonObject r = v.toObject();
        (r.value("cardId").toString().toInt() <= 18 ? jinan : qingdao) << r.value("state").toString();
        // The comparison's bool adds 0 or 1.
        pinned += r.value("top").toString() == "1";
    }
    EXPECT_EQ(jinan, (QSet<QString>{"0", "1", "2", "3"}));
    EXPECT_EQ(qingdao, (QSet<QString>{"0", "1", "2", "3"}));
    EXPECT_EQ(pinned, 1);
    // The single pinned card is listed first.
    EXPECT_EQ(rows.first().toObject().value("top").toString(), "1");
    bool cents = false;
    for (const QJsonValue &v : rows)
        cents = cents || v.toObject().value("balance").toString() == "128.50";
    EXPECT_TRUE(cents);

    // The locally added cards: exactly two, each with an image path relative to the base URL that
    // must fetch and decode as a picture.
    const QJsonArray local = client.act("myCards", {{"id", uid}, {"title", ""}}).value("dataList").toArray();
    ASSERT_EQ(local.size(), 2);
    for (const QJsonValue &v : local) {
        const Fetched photo = client.get(server->baseUrl() + v.toObject().value("image").toString());
        EXPECT_EQ(photo.status, 200);
        EXPECT_FALSE(QImage::fromData(photo.body).isNull());
    }
}

// Both lists put the pinned cards first, the latest pin first, and the others by id; an unpinned
// card goes back among the others, and pinning it again makes it the latest pin.
TEST_F(SeededBag, TheLatestPinComesFirstAndAnUnpinGoesBackAmongTheOthers)
{
    struct Step {
        bool pin;
        QString title;
        QStringList after;
    };
    struct List {
        // The bag's pins and deletes carry type "1" and the local cards' carry "0".
        QString act, type; // the list and the type its pins and deletes carry
        QStringList seeded;
        std::vector<Step> steps;
    };
    const QString a = "栈桥海鲜楼打折卡", b = "泉城老菜馆优惠卡", c = "泉城老菜馆储值卡", d = "芙蓉街小吃坊计次卡",
                  e = "台东步行街火锅储值卡", f = "崂山茶园优惠卡", g = "趵突泉美发沙龙打折卡", h = "栈桥海鲜楼计次卡";
    const QString y = "云岫商城购物卡", q = "岱青超市会员卡";
    // For example, pinning e in the bag gives e^, a^, then the unpinned cards by id. Unpinning e
    // puts it back between d and g, and pinning it again puts it ahead of f.
    const List lists[] = {
        {"userCards", "1", {a + "^", b, c, d, e, f, g, h},
         {{true, e, {e + "^", a + "^", b, c, d, f, g, h}},
          {true, f, {f + "^", e + "^", a + "^", b, c, d, g, h}},
          {false, e, {f + "^", a + "^", b, c, d, e, g, h}},
          {true, e, {e + "^", f + "^", a + "^", b, c, d, g, h}},
          {false, a, {e + "^", f + "^", b, c, d, a, g, h}}}},
        {"myCards", "0", {y + "^", q},
         {{true, q, {q + "^", y + "^"}}, {false, y, {q + "^", y}}, {false, q, {y, q}}, {true, y, {y + "^", q}}}},
    };
    for (const List &list : lists) {
        SCOPED_TRACE(list.act.toStdString());
        const auto rows = [&] {
            return client.act(list.act, {{"id", uid}, {"title", ""}, {"classId", ""}}).value("dataList").toArray();
        };
        EXPECT_EQ(pinOrder(rows()), list.seeded);
        for (const Step &step : list.steps) {
            SCOPED_TRACE((step.pin ? "pin " : "unpin ") + step.title.toStdString());
            // The id is looked up afresh each step because the order changes after each pin.
            const QString id = idOf(rows(), step.title);
            ASSERT_FALSE(id.isEmpty());
            // Pinning goes through myCardTopOrDel with state "0". Unpinning goes through
            // cancelOperate with type "0" and state "1" for the bag or "0" for local cards.
            if (step.pin)
                ASSERT_EQ(client.status("myCardTopOrDel", {{"id", id}, {"state", "0"}, {"type", list.type}}), "200");
            else
                ASSERT_EQ(client.status("cancelOperate", {{"id", id}, {"state", list.type == "1" ? "1" : "0"}, {"type", "0"}}),
                          "200");
            EXPECT_EQ(pinOrder(rows()), step.after);
        }
    }
}

// A state folder of a server that kept no turn of a pin opens: its pinned cards stay pinned, after
// the cards pinned since.
TEST(SampleServerState, AnOlderFolderKeepsItsPinsBelowLaterOnes)
{
    // A state folder whose tables hold only a 0/1 top flag, made before any server opens the
    // folder.
    QTemporaryDir dir;
    {
        sample::SqliteDb old;
        ASSERT_TRUE(old.open(dir.path() + "/state.sqlite"));
        ASSERT_TRUE(old.script(
            "CREATE TABLE users (id INTEGER PRIMARY KEY, phone TEXT UNIQUE NOT NULL, password TEXT NOT NULL,"
            " realname TEXT, sex TEXT, birth TEXT, image TEXT, score INTEGER NOT NULL DEFAULT 0,"
            " growing INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE bag (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, card TEXT NOT NULL, code TEXT UNIQUE,"
            " cents INTEGER NOT NULL DEFAULT 0, top INTEGER NOT NULL DEFAULT 0, created TEXT, UNIQUE (uid, card));"
            "CREATE TABLE local_cards (id INTEGER PRIMARY KEY, uid INTEGER NOT NULL, title TEXT, code TEXT,"
            " remark TEXT, front TEXT, side TEXT, top INTEGER NOT NULL DEFAULT 0, created TEXT);"
            "INSERT INTO users (id, phone, password) VALUES (1, '13700000000', 'p');"
            "INSERT INTO bag (uid, card, code, top) VALUES (1, '1', 'QV1', 0), (1, '19', 'QV2', 1), (1, '22', 'QV3', 0);"
            "INSERT INTO local_cards (uid, title, top) VALUES (1, '甲', 1), (1, '乙', 0);"));
    }
    sample::SampleServer server;
    // Actions are installed on this existing folder, so the server works from the rows inserted
    // above.
    ASSERT_TRUE(sample::installSeedActions(server, dir.path()));
    server.listenLocal();
    Client client(server.baseUrl());
    const auto rows = [&](const char *act) {
        return pinOrder(client.act(act, {{"id", "1"}, {"title", ""}, {"classId", ""}}).value("dataList").toArray());
    };
    // Bag card 19 is the pinned row, so it comes first; cards 1 and 22 follow by id.
    EXPECT_EQ(rows("userCards"), (QStringList{"栈桥海鲜楼打折卡^", "泉城老菜馆优惠卡", "台东步行街火锅储值卡"}));
    EXPECT_EQ(rows("myCards"), (QStringList{"甲^", "乙"}));
    // Bag row 3 is card 22, unpinned in the old file. Pinning it puts it above the pin kept from
    // that file, and the same holds for local card 2.
    ASSERT_EQ(client.status("myCardTopOrDel", {{"id", "3"}, {"state", "0"}, {"type", "1"}}), "200");
    ASSERT_EQ(client.status("myCardTopOrDel", {{"id", "2"}, {"state", "0"}, {"type", "0"}}), "200");
    EXPECT_EQ(rows("userCards"), (QStringList{"台东步行街火锅储值卡^", "栈桥海鲜楼打折卡^", "泉城老菜馆优惠卡"}));
    EXPECT_EQ(rows("myCards"), (QStringList{"乙^", "甲^"}));
}

TEST_F(SeededBag, CodePicturesAreDrawnFromTheMemberNumber)
{
    // The member number of the first card in category 1.
    const QString code = bag("1").first().toObject().value("code").toString();
    const QJsonObject card = client.act("pCardDetail", {{"code", code}, {"state", "1"}}).value("card").toObject();
    for (const char *key : {"ercode", "barcode"}) {
        const Fetched png = client.get(server->baseUrl() + card.value(key).toString());
        ASSERT_EQ(png.status, 200) << key;
        EXPECT_FALSE(QImage::fromData(png.body).isNull()) << key;
    }
    // The QR picture is 200 by 200 and the Code128 picture is 360 wide.
    EXPECT_EQ(sample::memberCodeImage(code, sample::MemberCode::QR).size(), QSize(200, 200));
    EXPECT_EQ(sample::memberCodeImage(code, sample::MemberCode::Code128).width(), 360);
    // An empty member number gives no QR picture, and non-Latin characters give no Code128
    // picture.
    EXPECT_TRUE(sample::memberCodeImage("", sample::MemberCode::QR).isNull());
    EXPECT_TRUE(sample::memberCodeImage("卡号", sample::MemberCode::Code128).isNull());
    QString member;
    sample::MemberCode kind = sample::MemberCode::QR;
    // The bar- prefix gives Code128 and the rest of the file name is the member number. kind
    // started as QR, so the check shows it was overwritten.
    EXPECT_TRUE(sample::memberCodePath("upload/code/bar-QV1.png", &member, &kind));
    EXPECT_EQ(member, "QV1");
    EXPECT_EQ(kind, sample::MemberCode::Code128);
    // A picture outside the code folder is not a code path.
    EXPECT_FALSE(sample::memberCodePath("upload/card/1.png", &member, &kind));
}

} // namespace
