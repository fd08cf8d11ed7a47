// Every action that writes, against a state database that another connection holds for writing
// past the busy timeout: the action answers its failure and stores nothing; let go, the same
// request succeeds and what it names is stored.
#include "tests/sample-server/Client.h"
#include "tools/sample-server/SeedActions.h"
#include "tools/sample-server/ServerState.h"

#include <QDate>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Thirteen bytes sent as every picture part. They pass into a QString by fromLatin1 and back by
// toLatin1 in upload, which keeps each byte unchanged.
const QByteArray kJpeg("\xff\xd8\xff\xe0picture\xff\xd9", 13);

// Members are built in declaration order: the temporary folder, the server, the seeded state in
// that folder, the listening port and the client. SetUp asserts on what the initializers produced
// and opens a second connection on the same database file.
class HeldDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(state);
        ASSERT_NE(port, 0);
        ASSERT_TRUE(other.open(dir.path() + "/state.sqlite"));
    }

    // Every row of every table, and every stored picture, for telling whether anything was stored.
    QString books() { return storedBooks(dir.path(), other); }
    // Reads through the second connection, so checks see what the server committed.
    QVariant stored(const QString &sql, const QVariantList &args = {}) { return other.scalar(sql, args); }
    // Amounts are kept as whole cents in 64 bits.
    qint64 storedCents(const QString &sql, const QVariantList &args) { return stored(sql, args).toLongLong(); }

    QTemporaryDir dir;
    sample::SampleServer server;
    sample::StatePtr state = sample::installSeedState(server, dir.path(), sample::defaultSeedDir());
    quint16 port = server.listenLocal();
    Client client{server.baseUrl()};
    sample::SqliteDb other; // the other writer
};

// One request of a writing action: what it needs first (made before the database is held), the
// request, and whether what its success reply names is stored.
struct WritingRow {
    const char *act;
    const char *what;
    // May be empty. It runs before the database is held, so whatever it writes is already in the
    // snapshot the held request is compared against.
    std::function<void()> prepare;
    std::function<QJsonObject()> send;
    // Receives the reply of the successful, unheld request.
    std::function<bool(const QJsonObject &reply)> isStored;
};

} // namespace

TEST_F(HeldDatabase, EveryWritingActionAnswersItsFailureAndStoresNothingUntilTheWriterLetsGo)
{
    // A 50 ms timeout on the server's state connection keeps each held request short: a write
    // blocked by the other writer fails after about 50 ms.
    state->db.setBusyTimeout(50);
    const QString uid = "1"; // the seed account: 13800000000, 120 points, cards 1, 2 (stored value) and 4
    // Bag row ids of the seed account's card 2 (stored value) and card 1, used by the pin,
    // recharge and payment rows.
    const qint64 storedValueBag = stored("SELECT id FROM bag WHERE uid = 1 AND card = '2'").toLongLong();
    const qint64 freeBag = stored("SELECT id FROM bag WHERE uid = 1 AND card = '1'").toLongLong();
    ASSERT_GT(storedValueBag, 0);
    ASSERT_GT(freeBag, 0);
    // Captures name and params by value, so the same request is sent while held and again after
    // release.
    const auto act = [&](const QString &name, const Params &params) {
        return [this, name, params] { return client.act(name, params); };
    };
    // The first matching order row, or an empty map when none matches, since QList::value returns
    // a default for an index past the end.
    const auto order = [&](const QString &ordernum) {
        return other.query("SELECT * FROM orders WHERE ordernum = ? AND uid = 1", {ordernum}).value(0);
    };
    // Requires the order's kind, its cents and an unpaid flag; for example, a recharge of "30"
    // must be stored as 3000 cents.
    const auto unpaidOrder = [&](const char *kind, qint64 cents) {
        return [=](const QJsonObject &reply) {
            const QVariantMap o = order(reply.value("ordernum").toString());
            return o.value("kind").toString() == kind && o.value("cents").toLongLong() == cents
                   && o.value("paid").toInt() == 0;
        };
    };
    const auto paidOrder = [&](const QJsonObject &reply) {
        // True only when the order named by the reply is marked paid.
        return order(reply.value("ordernum").toString()).value("paid").toInt() == 1;
    };
    // What a preparing request answers, for the row's request to use.
    QString ordernum, copy, favourite, localCard, paidOrderId, avatar;
    // Paths of the local card's two photos, kept so the delete row can check the files are gone.
    QStringList photos;
    // Makes a prepare step that sends a preparing request, requires status 200 and stores one
    // reply field. For example, it keeps the ordernum of an unpaid order that the row's request
    // then confirms.
    const auto made = [&](QString *into, const QString &name, const Params &params, const char *key) {
        return [=, this] {
            const QJsonObject reply = client.act(name, params);
            ASSERT_EQ(reply.value("status").toString(), "200") << name.toStdString();
            *into = reply.value(key).toString();
        };
    };
    const auto upload = [&](const QString &name, const Params &fields, const Params &files) {
        // The bytes of a multipart reply are parsed as JSON, like act's replies.
        return [=, this] { return client.upload(name, fields, files).json(); };
    };
    const QString jpeg = QString::fromLatin1(kJpeg);
    // Today's day, used for the sign-in check and the ledger entry.
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    const QString meal = "300001@1,", table = "0,2,18:00,王@女@13800000000";

    // Rows run in order and share state. The notice read row uses a copy created by the list row,
    // the message delete reuses that same copy, and each confirmation's prepare overwrites
    // ordernum.
    const std::vector<WritingRow> rows = {
        {"userSendRandomCode", "", {}, act("userSendRandomCode", {{"mobilePhone", "13700000001"}}),
         [&](const QJsonObject &r) {
             // The code stored for that phone must equal the one the reply shows.
             return stored("SELECT code FROM codes WHERE phone = '13700000001'") == r.value("randomCode").toString();
         }},
        {"register", "", {}, act("register", {{"username", "13700000002"}, {"password", "p"}}),
         [&](const QJsonObject &r) {
             // The user row named by the reply's id must hold the registered phone.
             return stored("SELECT phone FROM users WHERE id = ?", {r.value("id").toString().toLongLong()})
                    == "13700000002";
         }},
        {"updatePwd", "", {}, act("updatePwd", {{"state", "3"}, {"npwd", "n3w"}, {"id", "13800000000"}}),
         [&](const QJsonObject &) { return stored("SELECT password FROM users WHERE id = 1") == "n3w"; }},
        {"updateUserInfo", "", {}, upload("updateUserInfo", {{"id", uid}, {"realname", "小王二"}}, {}),
         [&](const QJsonObject &) { return stored("SELECT realname FROM users WHERE id = 1") == "小王二"; }},
        {"updateUserInfo", "a new avatar for the one stored",
         [&] {
             // A first avatar is stored before the hold, so the row can check that its replacement
             // removes the earlier file.
             avatar = client.upload("updateUserInfo", {{"id", uid}}, {{"image", jpeg}}).json().value("image").toString();
             ASSERT_TRUE(QFileInfo::exists(dir.path() + "/" + avatar));
         },
         upload("updateUserInfo", {{"id", uid}}, {{"image", jpeg}}),
         [&](const QJsonObject &r) {
             // The new path is stored and its file exists, while the earlier avatar file has been
             // removed.
             return stored("SELECT image FROM users WHERE id = 1") == r.value("image").toString()
                    && QFileInfo::exists(dir.path() + "/" + r.value("image").toString())
                    && !QFileInfo::exists(dir.path() + "/" + avatar);
         }},
        {"daysign", "", {}, act("daysign", {{"id", uid}}),
         [&](const QJsonObject &r) {
             // A sign-in for today exists and the reply's score matches the stored score.
             return stored("SELECT 1 FROM signins WHERE uid = 1 AND day = ?", {day}).isValid()
                    && stored("SELECT score FROM users WHERE id = 1").toString() == r.value("score").toString();
         }},
        {"notice", "list (makes the account's copies)", {},
         act("notice", {{"uid", uid}, {"state", "0"}, {"currentPage", "1"}}),
         [&](const QJsonObject &r) {
             const QString first = r.value("dataList").toArray().at(0).toObject().value("id").toString();
             // The first message id in the list is a message_state rowid, and that copy must
             // belong to uid 1.
             return stored("SELECT uid FROM message_state WHERE rowid = ?", {first.toLongLong()}).toInt() == 1;
         }},
        {"notice", "read", [&] { copy = stored("SELECT rowid FROM message_state WHERE uid = 1 AND read = 0").toString(); },
         [&] { return client.act("notice", {{"uid", uid}, {"state", "1"}, {"id", copy}}); },
         [&](const QJsonObject &) {
             // The copy chosen before the hold is now marked read.
             return stored("SELECT read FROM message_state WHERE rowid = ?", {copy}).toInt() == 1;
         }},
        {"addCollect", "", {}, act("addCollect", {{"uid", uid}, {"id", "5"}, {"state", "0"}}),
         [&](const QJsonObject &) {
             return stored("SELECT 1 FROM favourites WHERE uid = 1 AND item = '5' AND state = '0'").isValid();
         }},
        {"cancelOperate", "a favourite",
         [&] { favourite = stored("SELECT id FROM favourites WHERE uid = 1").toString(); },
         [&] { return client.act("cancelOperate", {{"id", favourite}, {"state", ""}, {"type", "1"}}); },
         [&](const QJsonObject &) { return !stored("SELECT 1 FROM favourites WHERE id = ?", {favourite}).isValid(); }},
        {"cancelOperate", "a pin", [&] { other.exec("UPDATE bag SET top = 1 WHERE id = ?", {freeBag}); },
         act("cancelOperate", {{"id", QString::number(freeBag)}, {"state", "1"}, {"type", "0"}}),
         [&](const QJsonObject &) { return stored("SELECT top FROM bag WHERE id = ?", {freeBag}).toInt() == 0; }},
        {"cancelOperate", "a refund",
         [&] {
             // A paid order is inserted directly through the second connection so the refund row
             // has one to refund; 9900 cents.
             other.exec("INSERT INTO orders (ordernum, uid, kind, item, cents, paid) "
                        "VALUES ('paid-1', 1, 'card', '4', 9900, 1)");
             paidOrderId = stored("SELECT id FROM orders WHERE ordernum = 'paid-1'").toString();
         },
         [&] { return client.act("cancelOperate", {{"id", paidOrderId}, {"state", ""}, {"type", "2"}}); },
         [&](const QJsonObject &) { return stored("SELECT refund FROM orders WHERE id = ?", {paidOrderId}) == "2"; }},
        {"cancelOperate", "a message", {},
         [&] { return client.act("cancelOperate", {{"id", copy}, {"state", ""}, {"type", "3"}}); },
         [&](const QJsonObject &) {
             // The same copy the read row marked is now flagged deleted.
             return stored("SELECT deleted FROM message_state WHERE rowid = ?", {copy}).toInt() == 1;
         }},
        {"userBillAdd", "",
         {}, act("userBillAdd", {{"id", uid}, {"state", "1"}, {"time", day}, {"content", "午饭"}, {"money", "12.5"}}),
         [&](const QJsonObject &r) {
             // A money value of "12.5" is stored as 1250 cents.
             return storedCents("SELECT cents FROM ledger WHERE id = ? AND uid = 1", {r.value("id").toString()}) == 1250;
         }},
        {"receiveCard", "the order", {}, act("receiveCard", {{"id", uid}, {"tid", "3"}, {"state", "0"}, {"ordernum", ""}}),
         unpaidOrder("card", 2000)},
        {"receiveCard", "its confirmation",
         made(&ordernum, "receiveCard", {{"id", uid}, {"tid", "3"}, {"state", "0"}, {"ordernum", ""}}, "ordernum"),
         [&] { return client.act("receiveCard", {{"id", uid}, {"tid", "3"}, {"state", "1"}, {"ordernum", ordernum}}); },
         [&](const QJsonObject &r) {
             // Confirming marks the order paid and puts card 3 in the bag.
             return paidOrder(r) && stored("SELECT 1 FROM bag WHERE uid = 1 AND card = '3'").isValid();
         }},
        {"recharge", "the order", {},
         act("recharge", {{"id", QString::number(storedValueBag)}, {"uid", uid}, {"ordernum", ""}, {"money", "30"}}),
         unpaidOrder("recharge", 3000)},
        {"recharge", "its confirmation",
         made(&ordernum, "recharge",
              {{"id", QString::number(storedValueBag)}, {"uid", uid}, {"ordernum", ""}, {"money", "30"}}, "ordernum"),
         [&] {
             return client.act("recharge", {{"id", QString::number(storedValueBag)}, {"uid", uid}, {"ordernum", ordernum},
                                            {"money", "30"}});
         },
         [&](const QJsonObject &r) {
             // 13000 cents after recharging 30 means the card held 100.00 before; the reply shows
             // the same balance as 130.00.
             return paidOrder(r) && storedCents("SELECT cents FROM bag WHERE id = ?", {storedValueBag}) == 13000
                    && r.value("balance").toString() == "130.00";
         }},
        {"useCard", "", {}, act("useCard", {{"id", QString::number(storedValueBag)}, {"money", "5"}}),
         [&](const QJsonObject &r) {
             // Paying 5 from 130.00 leaves 12500 cents, and the bag row gains one 'use' record.
             return storedCents("SELECT cents FROM bag WHERE id = ?", {storedValueBag}) == 12500
                    && r.value("balance").toString() == "125.00"
                    && stored("SELECT COUNT(*) FROM orders WHERE kind = 'use' AND item = ?", {storedValueBag}).toInt() == 1;
         }},
        {"actOrder", "the order", {},
         act("actOrder", {{"state", "0"}, {"status", "1"}, {"id", "302"}, {"uid", uid}, {"ordernum", ""}}),
         [&](const QJsonObject &r) {
             // status "1" on activity 302 is stored as an unpaid activity order.
             return order(r.value("ordernum").toString()).value("kind") == "activity" && !paidOrder(r);
         }},
        {"actOrder", "its confirmation",
         made(&ordernum, "actOrder", {{"state", "0"}, {"status", "0"}, {"id", "301"}, {"uid", uid}, {"ordernum", ""}},
              "ordernum"),
         [&] {
             // Confirms the unpaid order made for activity 301 in prepare.
             return client.act("actOrder",
                               {{"state", "1"}, {"status", "0"}, {"id", "301"}, {"uid", uid}, {"ordernum", ordernum}});
         },
         paidOrder},
        {"myCardTopOrDel", "a pin", {},
         act("myCardTopOrDel", {{"id", QString::number(freeBag)}, {"state", "0"}, {"type", "1"}}),
         [&](const QJsonObject &) { return stored("SELECT top FROM bag WHERE id = ?", {freeBag}).toInt() == 1; }},
        {"myCardTopOrDel", "a delete of a local card with its photos",
         [&] {
             // A local card with two photos is made before the hold, so the row's delete has files
             // to remove.
             localCard = client.upload("uploadCard", {{"code", "8899"}, {"id", uid}, {"remark", ""}, {"title", "书店卡"}},
                                       {{"front", jpeg}, {"side", jpeg}})
                             .json()
                             .value("id")
                             .toString();
             photos = {stored("SELECT front FROM local_cards WHERE id = ?", {localCard}).toString(),
                       stored("SELECT side FROM local_cards WHERE id = ?", {localCard}).toString()};
             for (const QString &photo : photos)
                 ASSERT_TRUE(QFileInfo::exists(dir.path() + "/" + photo)) << photo.toStdString();
         },
         [&] { return client.act("myCardTopOrDel", {{"id", localCard}, {"state", "1"}, {"type", "0"}}); },
         [&](const QJsonObject &) {
             // Both the row and every photo file must be gone.
             return !stored("SELECT 1 FROM local_cards WHERE id = ?", {localCard}).isValid()
                    && std::none_of(photos.begin(), photos.end(),
                                    [&](const QString &photo) { return QFileInfo::exists(dir.path() + "/" + photo); });
         }},
        {"recommend", "",
         {},
         act("recommend",
             {{"state", "1"}, {"id", "2"}, {"uid", uid}, {"mobile", "13700000003"}, {"card", "6222"}, {"remark", "r"}}),
         [&](const QJsonObject &) { return stored("SELECT 1 FROM bindings WHERE mobile = '13700000003'").isValid(); }},
        {"uploadCard", "",
         {},
         upload("uploadCard", {{"code", "7788"}, {"id", uid}, {"remark", ""}, {"title", "面包卡"}},
                {{"front", jpeg}, {"side", jpeg}}),
         [&](const QJsonObject &r) {
             // The card row must have a stored front photo and keep the code sent.
             return stored("SELECT code FROM local_cards WHERE id = ? AND front <> ''", {r.value("id").toString()})
                    == "7788";
         }},
        {"integralOrder", "", {}, act("integralOrder", {{"state", "0"}, {"id", "4"}, {"uid", uid}}),
         [&](const QJsonObject &r) {
             // The stored score matches the reply, and a points record with the exchange title
             // prefix exists.
             return stored("SELECT score FROM users WHERE id = 1").toString() == r.value("score").toString()
                    && stored("SELECT 1 FROM points WHERE uid = 1 AND title LIKE '兑换%'").isValid();
         }},
        {"addComment", "", {},
         upload("addComment", {{"content", "好"}, {"id", "3"}, {"star", "4"}, {"uid", uid}}, {{"image1", jpeg}}),
         [&](const QJsonObject &r) {
             return stored("SELECT content FROM reviews WHERE id = ? AND uid = 1", {r.value("id").toString()}) == "好";
         }},
        {"otherOrder", "a meal",
         {},
         act("otherOrder",
             {{"state", "0"}, {"status", "0"}, {"id", "R101"}, {"uid", uid}, {"content", meal}, {"money", "38"}}),
         unpaidOrder("meal", 3800)},
        {"otherOrder", "a table's confirmation",
         made(&ordernum, "otherOrder",
              {{"state", "0"}, {"status", "1"}, {"id", "R101"}, {"uid", uid}, {"content", table}, {"money", "30"}},
              "ordernum"),
         [&] {
             // Confirms the table order made in prepare, with the same content and money.
             return client.act("otherOrder", {{"state", "1"}, {"status", "1"}, {"id", "R101"}, {"uid", uid},
                                              {"content", table}, {"money", "30"}, {"ordernum", ordernum}});
         },
         paidOrder},
        {"feedback", "", {}, act("feedback", {{"id", uid}, {"reason", "店面不存在"}, {"other", ""}, {"pid", "1"}}),
         [&](const QJsonObject &) { return stored("SELECT 1 FROM feedback WHERE pid = '1'").isValid(); }},
    };

    // A row for every action the server registered as writing, and no other.
    QSet<QString> covered;
    // The rows must cover exactly the actions the server registered as writing; a writing action
    // without a row, or a row for any other action, fails here.
    for (const WritingRow &row : rows)
        covered.insert(row.act);
    EXPECT_EQ(covered, QSet<QString>(state->writingActions.begin(), state->writingActions.end()));

    for (const WritingRow &row : rows) {
        SCOPED_TRACE(std::string(row.act) + " " + row.what);
        // Prepare runs first, so its writes are part of the snapshot.
        if (row.prepare)
            row.prepare();
        const QString before = books();
        // BEGIN IMMEDIATE takes the write lock on the second connection, so each server write
        // waits out the busy timeout and fails.
        ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
        const QJsonObject held = row.send();
        // The lock is released as soon as the held reply has arrived.
        ASSERT_TRUE(other.exec("ROLLBACK"));
        EXPECT_EQ(held.value("status").toString(), "500");
        // A failed reply must carry no field that names something made.
        EXPECT_FALSE(held.contains("ordernum") || held.contains("balance") || held.contains("id"));
        EXPECT_EQ(books(), before) << "stored while the database was held";

        // The same request, now unheld, must succeed and store what its reply names.
        const QJsonObject done = row.send();
        EXPECT_EQ(done.value("status").toString(), "200");
        EXPECT_TRUE(row.isStored(done)) << QJsonDocument(done).toJson().toStdString();
    }
}

// The busy timeout is the bound: a write waits that long for another writer, then fails.
TEST_F(HeldDatabase, AWriteWaitsForTheBusyTimeoutThenFails)
{
    // This fixture leaves the busy timeout unchanged, so the wait is bounded by the default.
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    QElapsedTimer waited;
    waited.start();
    const QJsonObject held = client.act("daysign", {{"id", "1"}});
    const qint64 ms = waited.elapsed();
    ASSERT_TRUE(other.exec("ROLLBACK"));
    EXPECT_EQ(held.value("status").toString(), "500");
    // The request may not fail before the full timeout has passed.
    EXPECT_GE(ms, sample::SqliteDb::kBusyTimeoutMs);
    // Once released, the same sign-in succeeds.
    EXPECT_EQ(client.status("daysign", {{"id", "1"}}), "200");
}

// A write of an action that fails once its transaction is open (here a table gone) rolls back
// what the action wrote before it, and the action answers its failure.
TEST_F(HeldDatabase, AFailedStatementRollsBackTheWritesBeforeIt)
{
    // The seed account's stored-value card, holding 100.00 in a fresh state.
    const qint64 bag = stored("SELECT id FROM bag WHERE uid = 1 AND card = '2'").toLongLong();
    // The payment lowers the balance, then adds its record to the orders, which cannot take it.
    ASSERT_TRUE(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON orders BEGIN SELECT RAISE(ABORT, 'full'); END"));
    const QString before = books();
    // The payment first lowers the balance; its failed insert must then undo that change.
    const QJsonObject paid = client.act("useCard", {{"id", QString::number(bag)}, {"money", "5"}});
    EXPECT_EQ(paid.value("status").toString(), "500");
    EXPECT_FALSE(paid.contains("balance"));
    EXPECT_EQ(books(), before);
    ASSERT_TRUE(other.exec("DROP TRIGGER refuse"));
    // With the trigger gone, the payment starts from the unchanged 100.00: 100.00 − 5 = 95.00,
    // which shows the earlier decrement was rolled back.
    EXPECT_EQ(client.act("useCard", {{"id", QString::number(bag)}, {"money", "5"}}).value("balance").toString(), "95.00");
}
