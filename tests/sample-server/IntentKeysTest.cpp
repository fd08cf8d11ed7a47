// The intent keys of the writing actions: a key acts once and its answer is kept with what it
// wrote; a settle answers a key without acting; keys are bound to their account, well formed,
// kept across starts, 30 days and 1,000 an account, never kept by a transaction that fails, and a
// key the server may have let go of is never answered "not done". Every answer names its key.
#include "tests/sample-server/Client.h"
#include "tools/sample-server/SeedActions.h"
#include "tools/sample-server/ServerState.h"

#include <QDate>
#include <QDateTime>
#include <QDirIterator>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace intent_keys_test {

const QByteArray kPicture("\xff\xd8\xff\xe0picture\xff\xd9", 13);
const QByteArray kNotDone = R"({"msg":"未执行","status":"410"})";
const QByteArray kCannotTell = R"({"msg":"结果无法确认","status":"412"})";
constexpr qint64 kDay = 24 * 60 * 60;

// A key of the app's shape, a version 7 UUID's 32 hex digits, made at `ms` (Unix milliseconds);
// `n` tells keys of one moment apart.
QString timedKey(qint64 ms, int n = 0)
{
    return QStringLiteral("%1").arg(ms, 12, 16, QChar('0')) + "7abc8" + QStringLiteral("%1").arg(n, 15, 16, QChar('0'));
}

class IntentKeys : public SeededStateTest {
protected:
    void SetUp() override
    {
        start();
        ASSERT_TRUE(other.open(dir.path() + "/state.sqlite"));
        bag = stored("SELECT id FROM bag WHERE uid = 1 AND card = '2'").toString();
        ASSERT_FALSE(bag.isEmpty());
    }


    // Every row of every table but the keys' and their counts, and every stored picture.
    QString books() { return storedBooks(dir.path(), other, {"intents", "intent_counts"}); }
    QVariant stored(const QString &sql, const QVariantList &args = {}) { return other.scalar(sql, args); }
    int keysKept() { return stored("SELECT COUNT(*) FROM intents").toInt(); }
    // The server's time for its keys, `secs` from now.
    void moveClock(qint64 secs)
    {
        state->intentClock = [secs] { return QDateTime::currentSecsSinceEpoch() + secs; };
    }
    qint64 serverNowMs() { return state->intentClock() * 1000; }
    // `count` copies of a kept key's row, as if as many more keys of its account and action had been
    // kept after it, made and recorded at its times.
    void keepCopies(const QString &key, int count)
    {
        ASSERT_TRUE(other.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO intents (key, account, bucket, act, http, type, body, created, made) "
                               "SELECT key || '-copy' || i, account, bucket, act, http, type, body, created, made "
                               "FROM intents, n WHERE key = ?",
                               {count, key}));
        ASSERT_EQ(other.changes(), count);
    }

    // 1,001 keyed settles of keys from `newKey` through `settle`, then one more: their bucket lets go
    // of its oldest keys (those kept before them, then the first of them), its mark rising to the
    // latest time among those.
    void floodSettles(const std::function<QByteArray(const QString &key)> &settle, const std::function<QString()> &newKey)
    {
        const QString first = newKey();
        ASSERT_EQ(settle(first), kNotDone);
        keepCopies(first, 1000);
        ASSERT_EQ(settle(newKey()), kNotDone);
        ASSERT_FALSE(stored("SELECT 1 FROM intents WHERE key = ?", {first}).isValid()) << "let go";
    }

    Fetched useCard(const Params &keyParams, const QString &money = "5")
    {
        Params params{{"id", bag}, {"money", money}};
        params.insert(params.end(), keyParams.begin(), keyParams.end());
        return client->get(client->actionUrl("useCard", params));
    }
    QString balance() { return stored("SELECT cents FROM bag WHERE id = ?", {bag}).toString(); }

    sample::SqliteDb other;
    QString bag; // the seed account's stored-value card (100.00)
};

// One request of an action that moves money or points or makes something, naming the seed account.
struct KeyedRow {
    const char *what;
    const char *act;
    Params fields;
    Params otherAccount; // the fields that name another account instead
    std::function<Params()> prepare = {}; // further fields, made before the first send (an order to confirm)
    bool form = false;
    Params files = {};
};

Params with(Params fields, const Params &overrides)
{
    for (const auto &[key, value] : overrides) {
        bool replaced = false;
        for (auto &field : fields)
            if (field.first == key) {
                field.second = value;
                replaced = true;
            }
        if (!replaced)
            fields.push_back({key, value});
    }
    return fields;
}

} // namespace intent_keys_test

using intent_keys_test::IntentKeys;
using intent_keys_test::KeyedRow;
using intent_keys_test::kCannotTell;
using intent_keys_test::kDay;
using intent_keys_test::kNotDone;
using intent_keys_test::kPicture;
using intent_keys_test::timedKey;
using intent_keys_test::with;

TEST_F(IntentKeys, EachWritingActionActsOncePerKeyAndSettlesWithoutActing)
{
    const QString two = client->act("register", {{"username", "13700000009"}, {"password", "p"}}).value("id").toString();
    ASSERT_FALSE(two.isEmpty());
    ASSERT_TRUE(other.exec("INSERT INTO bag (uid, card, code, cents) VALUES (?, '6', 'QV-two', 5000)", {two}));
    const QString twosBag = stored("SELECT id FROM bag WHERE uid = ?", {two}).toString();
    const QString day = QDate::currentDate().toString("yyyy-MM-dd");
    const QString jpeg = QString::fromLatin1(kPicture);
    const auto made = [this](const char *act, const Params &params) {
        return [this, act, params] {
            const QJsonObject order = client->act(act, params);
            EXPECT_EQ(order.value("status").toString(), "200") << act;
            return Params{{"ordernum", order.value("ordernum").toString()}};
        };
    };

    const std::vector<KeyedRow> rows = {
        {"a payment from a balance", "useCard", {{"id", bag}, {"money", "5"}}, {{"id", twosBag}}},
        {"a top-up's order", "recharge", {{"id", bag}, {"uid", "1"}, {"ordernum", ""}, {"money", "30"}}, {{"uid", two}}},
        {"a top-up's confirmation", "recharge", {{"id", bag}, {"uid", "1"}, {"money", "30"}}, {{"uid", two}},
         made("recharge", {{"id", bag}, {"uid", "1"}, {"ordernum", ""}, {"money", "30"}})},
        {"a card's order", "receiveCard", {{"id", "1"}, {"tid", "3"}, {"state", "0"}, {"ordernum", ""}}, {{"id", two}}},
        {"a card's confirmation", "receiveCard", {{"id", "1"}, {"tid", "11"}, {"state", "1"}}, {{"id", two}},
         made("receiveCard", {{"id", "1"}, {"tid", "11"}, {"state", "0"}, {"ordernum", ""}})},
        {"an activity's order", "actOrder", {{"state", "0"}, {"status", "1"}, {"id", "302"}, {"uid", "1"}, {"ordernum", ""}},
         {{"uid", two}}},
        {"an activity's confirmation", "actOrder", {{"state", "1"}, {"status", "0"}, {"id", "301"}, {"uid", "1"}},
         {{"uid", two}},
         made("actOrder", {{"state", "0"}, {"status", "0"}, {"id", "301"}, {"uid", "1"}, {"ordernum", ""}})},
        {"a meal's order", "otherOrder",
         {{"state", "0"}, {"status", "0"}, {"id", "R101"}, {"uid", "1"}, {"content", "300001@1,"}, {"money", "38"}},
         {{"uid", two}}},
        {"a table's confirmation", "otherOrder",
         {{"state", "1"}, {"status", "1"}, {"id", "R101"}, {"uid", "1"}, {"content", "0,2,18:00,王@女@13800000000"},
          {"money", "30"}},
         {{"uid", two}},
         made("otherOrder", {{"state", "0"}, {"status", "1"}, {"id", "R101"}, {"uid", "1"},
                             {"content", "0,2,18:00,王@女@13800000000"}, {"money", "30"}})},
        {"a redemption", "integralOrder", {{"state", "0"}, {"id", "4"}, {"uid", "1"}}, {{"uid", two}}},
        {"a sign-in", "daysign", {{"id", "1"}}, {{"id", two}}},
        {"a review", "addComment", {{"content", "好"}, {"id", "3"}, {"star", "4"}, {"uid", "1"}}, {{"uid", two}}, {},
         true, {{"image1", jpeg}}},
        {"a report", "feedback", {{"id", "1"}, {"reason", "店面不存在"}, {"other", ""}, {"pid", "1"}}, {{"id", two}}},
        {"a ledger line", "userBillAdd", {{"id", "1"}, {"state", "1"}, {"time", day}, {"content", "午饭"}, {"money", "12.5"}},
         {{"id", two}}},
        {"a favourite", "addCollect", {{"uid", "1"}, {"id", "5"}, {"state", "0"}}, {{"uid", two}}},
        {"a card's photos", "uploadCard", {{"code", "7788"}, {"id", "1"}, {"remark", ""}, {"title", "面包卡"}},
         {{"id", two}}, {}, true, {{"front", jpeg}, {"side", jpeg}}},
    };

    int n = 0;
    for (const KeyedRow &row : rows) {
        SCOPED_TRACE(std::string(row.act) + ": " + row.what);
        const QString key = QStringLiteral("k%1-%2").arg(++n).arg(row.act);
        Params fields = row.fields;
        if (row.prepare)
            fields = with(fields, row.prepare());
        const auto send = [&](const Params &sent, const QString &intent, bool settle = false) {
            Params query{{"intent", intent}};
            if (settle)
                query.push_back({"settle", "1"});
            return row.form ? client->upload(row.act, sent, row.files, query)
                            : client->get(client->actionUrl(row.act, with(sent, query)));
        };

        const QString before = books();
        const Fetched first = send(fields, key);
        ASSERT_EQ(first.status, 200);
        ASSERT_EQ(first.json().value("status").toString(), "200") << first.body.constData();
        const QString done = books();
        EXPECT_NE(done, before) << "the first copy acts";

        // Every later copy of the key, and its settle, answers the first answer and changes nothing.
        for (const bool settle : {false, true}) {
            const Fetched again = send(fields, key, settle);
            EXPECT_EQ(again.status, first.status);
            EXPECT_EQ(again.body, first.body) << (settle ? "settled" : "sent again");
            EXPECT_EQ(books(), done);
        }

        // An upload is settled as a GET that names only its account, as the app keeps it.
        if (row.form) {
            Params naming;
            for (const auto &field : fields)
                if (field.first == "id" || field.first == "uid")
                    naming.push_back(field);
            const auto settleByGet = [&](const QString &intent) {
                return client->get(client->actionUrl(row.act, with(naming, {{"intent", intent}, {"settle", "1"}}))).body;
            };
            EXPECT_EQ(settleByGet(key), first.body);
            EXPECT_EQ(settleByGet(key + "-by-get"), kNotDone);
            EXPECT_EQ(books(), done);
        }

        // The key sent naming another account is refused.
        const Fetched stranger = send(with(fields, row.otherAccount), key);
        EXPECT_EQ(stranger.json().value("status").toString(), "409") << stranger.body.constData();
        EXPECT_EQ(books(), done);

        // A new key acts again (a second sign-in is the action's own refusal); a paid order's
        // confirm is answered by its order: as the first, crediting nothing again.
        const bool confirm = bool(row.prepare);
        const Fetched next = send(fields, key + "-next");
        if (confirm) {
            EXPECT_EQ(next.body, first.body);
            EXPECT_EQ(books(), done);
        } else {
            EXPECT_TRUE(books() != done || next.body != first.body) << next.body.constData();
        }

        // A key settled before it was done is refused for good, settled or sent; a confirm's, of an
        // order paid, is answered as the order's confirm.
        const QString unsettled = books();
        for (const bool settle : {true, false, true}) {
            const Fetched refused = send(fields, key + "-settled", settle);
            EXPECT_EQ(refused.status, 200);
            EXPECT_EQ(refused.body, confirm ? first.body : kNotDone);
            EXPECT_EQ(books(), unsettled);
        }
    }
}

// What is not a well-formed key or settle is refused with 400 before anything acts; a key at the
// bounds of its shape is taken.
TEST_F(IntentKeys, ABadKeyIsRefusedAndStoresNothing)
{
    const QString before = books();
    const struct {
        const char *what;
        Params params;
    } bad[] = {
        {"empty", {{"intent", ""}}},
        {"65 characters", {{"intent", QString(65, 'a')}}},
        {"a space", {{"intent", "ab cd"}}},
        {"a dot", {{"intent", "ab.cd"}}},
        {"a slash", {{"intent", "ab/cd"}}},
        {"a NUL", {{"intent", QString("ab") + QChar(0) + "cd"}}},
        {"not ASCII", {{"intent", "ab\u00e9cd"}}},
        {"two keys", {{"intent", "k1"}, {"intent", "k2"}}},
        {"settle without a key", {{"settle", "1"}}},
        {"settle other than 1", {{"intent", "k3"}, {"settle", "true"}}},
        {"first without a key", {{"first", "1"}}},
        {"first other than 1", {{"intent", "k5"}, {"first", "0"}}},
        {"two firsts", {{"intent", "k6"}, {"first", "1"}, {"first", "1"}}},
        {"first on a settle", {{"intent", "k7"}, {"settle", "1"}, {"first", "1"}}},
        {"a 4 KB key", {{"intent", QString(4096, 'a')}}},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.what);
        const Fetched refused = useCard(c.params);
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.json().value("status").toString(), "400");
        EXPECT_FALSE(refused.json().value("msg").toString().isEmpty());
    }
    // A key, or the mark of a first send, in the form of an upload, where the server would not look
    // for it.
    const struct {
        Params form, query;
    } inForm[] = {{{{"intent", "k4"}}, {}}, {{{"first", "1"}}, {{"intent", "k8"}}}};
    for (const auto &c : inForm) {
        const Fetched refused = client->upload("uploadCard", with({{"code", "1"}, {"id", "1"}, {"title", "t"}}, c.form),
                                               {{"front", QString::fromLatin1(kPicture)}, {"side", QString::fromLatin1(kPicture)}},
                                               c.query);
        EXPECT_EQ(refused.status, 400) << c.form.front().first.toStdString();
    }
    EXPECT_EQ(books(), before);
    EXPECT_EQ(keysKept(), 0);

    for (const QString &good : {QString(64, 'f'), QStringLiteral("A-z_09"), QStringLiteral("0")}) {
        const Fetched taken = useCard({{"intent", good}});
        EXPECT_EQ(taken.status, 200);
        EXPECT_EQ(taken.json().value("status").toString(), "200") << good.toStdString();
    }
    EXPECT_EQ(balance(), "8500");
}

// Kept keys are the database's: a new server on the same folder answers them as the first did.
TEST_F(IntentKeys, KeysOutliveARestart)
{
    const Fetched paid = useCard({{"intent", "paid-before"}});
    ASSERT_EQ(paid.json().value("balance").toString(), "95.00");
    EXPECT_EQ(useCard({{"intent", "settled-before"}, {"settle", "1"}}).body, kNotDone);

    restart();
    EXPECT_EQ(useCard({{"intent", "paid-before"}}).body, paid.body);
    EXPECT_EQ(useCard({{"intent", "settled-before"}}).body, kNotDone);
    EXPECT_EQ(balance(), "9500");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM orders WHERE kind = 'use'").toInt(), 1);
}

// A key is kept only by a transaction that commits: with it in the action's own transaction, a
// write that fails (the action's record, the key, the mark of a key let go) or a database another
// writer holds leaves neither the action nor the key, and a settle that cannot run gets no answer.
TEST_F(IntentKeys, AFailedTransactionKeepsNoKey)
{
    state->db.setBusyTimeout(50);
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    const int keys = keysKept();
    const Fetched held = useCard({{"intent", "held"}});
    const Fetched heldSettle = useCard({{"intent", "held-settle"}, {"settle", "1"}});
    ASSERT_TRUE(other.exec("ROLLBACK"));
    EXPECT_EQ(held.json().value("status").toString(), "500");
    EXPECT_EQ(heldSettle.status, 503);
    EXPECT_EQ(heldSettle.json().value("status").toString(), "503");
    EXPECT_EQ(keysKept(), keys);
    const QString balanceBefore = balance();
    EXPECT_EQ(useCard({{"intent", "held"}}).json().value("status").toString(), "200");
    EXPECT_EQ(useCard({{"intent", "held-settle"}, {"settle", "1"}}).body, kNotDone);
    EXPECT_EQ(balance().toInt(), balanceBefore.toInt() - 500);

    const struct {
        const char *what;
        const char *table;
        bool letsAKeyGo; // a key past its 30 days is let go in the same transaction
    } failing[] = {
        {"the action's record", "orders", false},
        {"the key", "intents", false},
        {"the mark of a key let go", "intent_gone", true},
    };
    int n = 0;
    for (const auto &f : failing) {
        SCOPED_TRACE(f.what);
        const QString key = QStringLiteral("retried-%1").arg(++n);
        if (f.letsAKeyGo) {
            ASSERT_EQ(useCard({{"intent", "old"}}).json().value("status").toString(), "200");
            moveClock(30 * kDay + 60);
        }
        const QString before = books();
        const int kept = keysKept();
        ASSERT_TRUE(other.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'full'); END")
                                   .arg(f.table)));
        const Fetched failed = useCard({{"intent", key}});
        ASSERT_TRUE(other.exec("DROP TRIGGER refuse"));
        EXPECT_EQ(failed.json().value("status").toString(), "500");
        EXPECT_FALSE(failed.json().contains("balance"));
        EXPECT_EQ(books(), before) << "nothing of the action stayed";
        EXPECT_EQ(keysKept(), kept) << "no key kept, none let go";

        const int cents = balance().toInt();
        const QByteArray paid = useCard({{"intent", key}}).body;
        EXPECT_EQ(QJsonDocument::fromJson(paid).object().value("status").toString(), "200");
        EXPECT_EQ(useCard({{"intent", key}}).body, paid);
        EXPECT_EQ(balance().toInt(), cents - 500) << "paid once";
        if (f.letsAKeyGo) {
            EXPECT_EQ(useCard({{"intent", "old"}, {"settle", "1"}}).body, kCannotTell);
        }
    }
}

// The server keeps a key 30 days from its record and 1,000 keys for each account. A key past
// either is let go: then it is answered "cannot tell" (412), never "not done", and not done again.
TEST_F(IntentKeys, KeysAreKeptThirtyDaysAndBoundedPerAccount)
{
    constexpr int kPerAccount = 1000;
    const auto settle = [&](const QString &key) { return useCard({{"intent", key}, {"settle", "1"}}).body; };

    // The account's first key is kept with 999 after it, and let go by the 1,001st.
    const QString first = timedKey(serverNowMs(), 1);
    const QByteArray firstPaid = useCard({{"intent", first}}).body;
    const QByteArray secondPaid = useCard({{"intent", "second"}}).body;
    ASSERT_EQ(QJsonDocument::fromJson(secondPaid).object().value("balance").toString(), "90.00");
    keepCopies("second", kPerAccount - 3);
    ASSERT_EQ(useCard({{"intent", timedKey(serverNowMs(), 2)}}).json().value("balance").toString(), "85.00");
    EXPECT_EQ(settle(first), firstPaid) << "1,000 keys kept";
    ASSERT_EQ(useCard({{"intent", timedKey(serverNowMs(), 3)}}).json().value("balance").toString(), "80.00");
    EXPECT_EQ(useCard({{"intent", first}}).body, kCannotTell) << "the first let go by the 1,001st: not done again";
    EXPECT_EQ(settle(first), kCannotTell);
    // Keeping that answer let the next oldest go, a key without a time: its settle cannot tell
    // either, and once settled it is not done again.
    EXPECT_EQ(settle("second"), kCannotTell);
    EXPECT_EQ(useCard({{"intent", "second"}}).body, kCannotTell);
    EXPECT_EQ(balance(), "8000");

    // A day on, keys recorded then are kept 30 days less a minute later, and let go a minute past
    // 30 days.
    moveClock(kDay);
    const QString timed = timedKey(serverNowMs());
    const QByteArray timelessPaid = useCard({{"intent", "timeless"}}).body;
    const QByteArray timedPaid = useCard({{"intent", timed}}).body;
    ASSERT_EQ(QJsonDocument::fromJson(timedPaid).object().value("balance").toString(), "70.00");
    moveClock(kDay + 30 * kDay - 60);
    EXPECT_EQ(useCard({{"intent", "timeless"}}).body, timelessPaid);
    EXPECT_EQ(settle(timed), timedPaid);
    moveClock(kDay + 30 * kDay + 60);
    EXPECT_EQ(useCard({{"intent", timed}}).body, kCannotTell);
    EXPECT_EQ(settle(timed), kCannotTell);
    EXPECT_EQ(settle("timeless"), kCannotTell);
    EXPECT_EQ(useCard({{"intent", "timeless"}}).body, kCannotTell);
    EXPECT_EQ(balance(), "7000");
}

// Requests that name no account, or an id no account has, share one bucket of keys: a flood of
// them lets go of their own keys only, and marks only their bucket.
TEST_F(IntentKeys, AFloodOfKeysFromNoAccountLetsGoOfNoAccountsKeys)
{
    const QByteArray honest = useCard({{"intent", "honest"}}).body;
    const auto stranger = [&](const QString &act, const Params &params, const QString &key, bool settle = false) {
        Params query = with(params, {{"intent", key}});
        if (settle)
            query.push_back({"settle", "1"});
        return client->get(client->actionUrl(act, query)).body;
    };
    const Params noAccount{{"id", "999999"}, {"money", "5"}}; // a card no one holds
    const Params unknownAccount{{"uid", "999"}, {"id", "5"}, {"state", "0"}};
    stranger("useCard", noAccount, "flood");
    keepCopies("flood", 1000);
    for (int i = 0; i < 3; ++i) {
        stranger("useCard", noAccount, QStringLiteral("flood-more-%1").arg(i));
        stranger("addCollect", unknownAccount, QStringLiteral("flood-unknown-%1").arg(i));
    }
    EXPECT_EQ(useCard({{"intent", "honest"}, {"settle", "1"}}).body, honest);
    EXPECT_EQ(useCard({{"intent", "never-sent"}, {"settle", "1"}}).body, kNotDone) << "the account's bucket let none go";
    EXPECT_EQ(stranger("useCard", noAccount, "flood", true), kCannotTell);
    EXPECT_EQ(stranger("addCollect", unknownAccount, "never-sent-either", true), kCannotTell);
    // Keys made after the flood's marks, a second later, are told apart from it.
    moveClock(1);
    EXPECT_EQ(stranger("useCard", noAccount, timedKey(serverNowMs(), 1), true), kNotDone);
    EXPECT_EQ(useCard({{"intent", timedKey(serverNowMs(), 2)}, {"settle", "1"}}).body, kNotDone);
    EXPECT_EQ(balance(), "9500");
}

// Past the bound of all keys (for the disk, lowered here) the oldest go whatever their bucket, and
// are marked as any key let go.
TEST_F(IntentKeys, PastTheBoundOfAllKeysTheOldestGoMarked)
{
    state->maxIntentKeys = 3;
    const auto noAccount = [&](const QString &key) {
        return client->get(client->actionUrl("useCard", {{"id", "999999"}, {"money", "5"}, {"intent", key}})).body;
    };
    const QByteArray first = useCard({{"intent", "all-1"}}).body;
    noAccount("all-2");
    noAccount("all-3");
    EXPECT_EQ(useCard({{"intent", "all-1"}, {"settle", "1"}}).body, first);
    noAccount("all-4");
    EXPECT_EQ(keysKept(), 3);
    EXPECT_EQ(useCard({{"intent", "all-1"}, {"settle", "1"}}).body, kCannotTell);
    EXPECT_EQ(useCard({{"intent", "all-1"}}).body, kCannotTell);
    EXPECT_EQ(keysKept(), 3);
    EXPECT_EQ(balance(), "9500");
}

// The buckets' marks are bounded too (lowered here): past the bound the lowest fold into the mark
// of every bucket, so a key they covered is still never told "not done", and a key made after them
// is still new.
TEST_F(IntentKeys, PastTheBoundOfMarksTheLowestFoldIntoEveryBuckets)
{
    state->maxIntentKeys = 1;
    state->maxIntentMarks = 2;
    const qint64 made = serverNowMs();
    const auto code = [&](int phone, const QString &key, bool settle = false) {
        Params params{{"mobilePhone", QStringLiteral("1380000000%1").arg(phone)}, {"intent", key}};
        if (settle)
            params.emplace_back("settle", "1");
        return client->get(client->actionUrl("userSendRandomCode", params)).json().value("status").toString();
    };
    // Each phone's key lets go of the one before it: four phones' marks, the two lowest folded.
    for (int phone = 1; phone <= 5; ++phone)
        ASSERT_EQ(code(phone, timedKey(made + phone)), "200");
    EXPECT_EQ(stored("SELECT COUNT(*) FROM intent_gone WHERE bucket != '*'").toInt(), 2);
    EXPECT_EQ(stored("SELECT made_upto FROM intent_gone WHERE bucket = '*'").toLongLong(), made + 2);
    EXPECT_EQ(code(1, timedKey(made + 1), true), "412") << "a folded bucket's key let go";
    EXPECT_EQ(code(2, timedKey(made + 2)), "412") << "nor done again";
    EXPECT_EQ(code(3, timedKey(made + 3), true), "412") << "a bucket's own mark";
    EXPECT_EQ(code(1, timedKey(made + 10)), "200") << "a key made after them";
    EXPECT_EQ(stored("SELECT COUNT(*) FROM intent_gone WHERE bucket != '*'").toInt(), 2);
}

// A key that is not kept may have been let go when its bucket let go of a key made no earlier (the
// bucket's mark is in the keys' own time), or when its own time is past the 30 days; a key without
// a time, once its bucket let go of any. Such a key is answered "cannot tell" on a settle, and on
// any request when it carries its time; else as before: a settle answers "not done" and a request
// acts.
TEST_F(IntentKeys, AKeyThatMayHaveBeenLetGoIsAnsweredCannotTell)
{
    const QString two = client->act("register", {{"username", "13700000009"}, {"password", "p"}}).value("id").toString();
    ASSERT_FALSE(two.isEmpty());
    ASSERT_TRUE(other.exec("INSERT INTO bag (uid, card, code, cents) VALUES (?, '6', 'QV-two', 5000)", {two}));
    const QString twosBag = stored("SELECT id FROM bag WHERE uid = ?", {two}).toString();

    // The seed account's bucket lets go of a key made and recorded a day ago: its mark is the
    // key's time.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 mark = (now - kDay) * 1000 + 123;
    state->intentClock = [now] { return now - kDay; };
    ASSERT_EQ(useCard({{"intent", timedKey(mark)}}).json().value("status").toString(), "200");
    keepCopies(timedKey(mark), 999);
    state->intentClock = [now] { return now; };
    ASSERT_EQ(useCard({{"intent", "pushes-it-out"}}).json().value("status").toString(), "200");
    const qint64 oldest = (now - 30 * kDay) * 1000; // the oldest time of a key that may be new

    const struct {
        const char *what;
        bool seedAccount; // else the second account, whose bucket let nothing go
        QString key;
        bool settle;
        QByteArray answer; // empty: the request acts
    } cases[] = {
        {"no time, a settle", true, "plain-1", true, kCannotTell},
        {"no time, a request", true, "plain-2", false, {}},
        {"made at the mark, a settle", true, timedKey(mark, 1), true, kCannotTell},
        {"made at the mark, a request", true, timedKey(mark, 2), false, kCannotTell},
        {"made before the mark, a request", true, timedKey(mark - 3600 * 1000, 3), false, kCannotTell},
        {"made past the mark, a settle", true, timedKey(mark + 1, 4), true, kNotDone},
        {"made past the mark, a request", true, timedKey(mark + 1, 5), false, {}},
        {"made before 30 days, a settle", true, timedKey(oldest - 1, 6), true, kCannotTell},
        {"no mark, no time, a settle", false, "plain-3", true, kNotDone},
        {"no mark, no time, a request", false, "plain-4", false, {}},
        {"no mark, made long ago, a settle", false, timedKey(mark, 7), true, kNotDone},
        {"no mark, made before 30 days, a settle", false, timedKey(oldest - 1, 8), true, kCannotTell},
        {"no mark, made before 30 days, a request", false, timedKey(oldest - 1, 9), false, kCannotTell},
        {"no mark, made at 30 days, a settle", false, timedKey(oldest, 10), true, kNotDone},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString payer = c.seedAccount ? bag : twosBag;
        const auto cents = [&] { return stored("SELECT cents FROM bag WHERE id = ?", {payer}).toInt(); };
        const int before = cents();
        Params params{{"id", payer}, {"money", "1"}, {"intent", c.key}};
        if (c.settle)
            params.push_back({"settle", "1"});
        const Fetched answer = client->get(client->actionUrl("useCard", params));
        if (c.answer.isEmpty()) {
            EXPECT_EQ(answer.json().value("status").toString(), "200") << answer.body.constData();
            EXPECT_EQ(cents(), before - 100);
        } else {
            EXPECT_EQ(answer.body, c.answer);
            EXPECT_EQ(cents(), before);
        }
        // The answer is kept: no later copy acts.
        const int after = cents();
        EXPECT_EQ(client->get(client->actionUrl("useCard", with(params, {{"settle", "1"}}))).body, answer.body);
        params.erase(std::remove(params.begin(), params.end(), std::pair<QString, QString>("settle", "1")), params.end());
        EXPECT_EQ(client->get(client->actionUrl("useCard", params)).body, answer.body);
        EXPECT_EQ(cents(), after);
    }
}

// A paid order's confirm is answered by its order, whatever became of its key: with its account's
// keys past their bound, 31 days on, or done and then let go, it credits the order once and is
// answered as a confirm, never "cannot tell".
TEST_F(IntentKeys, APaidOrdersConfirmIsAnsweredByItsOrder)
{
    enum class Way { PastTheBound, ThirtyOneDaysOn, DoneThenLetGo };
    const struct {
        const char *what;
        Way way;
    } ways[] = {
        {"never kept, its account's keys then past 1,000", Way::PastTheBound},
        {"never kept, sent 31 days on", Way::ThirtyOneDaysOn},
        {"done, then let go past the account's 1,000", Way::DoneThenLetGo},
    };
    int n = 0;
    for (const auto &w : ways) {
        SCOPED_TRACE(w.what);
        moveClock(0);
        const QString phone = QStringLiteral("1370000%1").arg(++n, 4, 10, QChar('0'));
        const QString uid = client->act("register", {{"username", phone}, {"password", "p"}}).value("id").toString();
        ASSERT_FALSE(uid.isEmpty());
        ASSERT_TRUE(other.exec("INSERT INTO bag (uid, card, code, cents) VALUES (?, '6', ?, 5000)", {uid, "QV-" + phone}));
        const QString card = stored("SELECT id FROM bag WHERE uid = ? AND card = '6'", {uid}).toString();
        const auto order = [&](const QString &act, const Params &params) {
            const QString number = client->act(act, params).value("ordernum").toString();
            EXPECT_FALSE(number.isEmpty()) << act.toStdString();
            return number;
        };
        const auto paid = [&](const QString &number) {
            return stored("SELECT paid FROM orders WHERE ordernum = ?", {number}).toInt() == 1;
        };
        const QString topUp = order("recharge", {{"id", card}, {"uid", uid}, {"ordernum", ""}, {"money", "2"}});
        const QString bought = order("receiveCard", {{"id", uid}, {"tid", "3"}, {"state", "0"}, {"ordernum", ""}});
        const QString deposit = order("actOrder", {{"state", "0"}, {"status", "0"}, {"id", "301"}, {"uid", uid}, {"ordernum", ""}});
        const QString table = order("otherOrder", {{"state", "0"}, {"status", "1"}, {"id", "R101"}, {"uid", uid},
                                                   {"content", "0,2,18:00,王@女@13800000000"}, {"money", "30"}});
        const struct {
            QString act;
            Params params;
            std::function<bool()> creditedOnce;
        } confirms[] = {
            {"recharge", {{"id", card}, {"uid", uid}, {"state", "0"}, {"ordernum", topUp}, {"money", "2"}},
             [&] { return paid(topUp) && stored("SELECT cents FROM bag WHERE id = ?", {card}).toInt() == 5200; }},
            {"receiveCard", {{"id", uid}, {"tid", "3"}, {"state", "1"}, {"ordernum", bought}},
             [&] { return paid(bought) && stored("SELECT COUNT(*) FROM bag WHERE uid = ? AND card = '3'", {uid}).toInt() == 1; }},
            {"actOrder", {{"state", "1"}, {"status", "0"}, {"id", "301"}, {"uid", uid}, {"ordernum", deposit}},
             [&] { return paid(deposit); }},
            {"otherOrder",
             {{"state", "1"}, {"status", "1"}, {"id", "R101"}, {"uid", uid}, {"content", "0,2,18:00,王@女@13800000000"},
              {"money", "30"}, {"ordernum", table}},
             [&] { return paid(table); }},
        };
        const auto send = [&](const auto &c, const QString &key) {
            return client->get(client->actionUrl(c.act, with(c.params, {{"intent", key}})));
        };
        QStringList keys;
        QList<QByteArray> firsts;
        const QString probe = timedKey(serverNowMs(), n * 100 + 50); // a payment's key made with them
        for (const auto &c : confirms) {
            keys << timedKey(serverNowMs(), n * 100 + keys.size() + 1);
            if (w.way == Way::DoneThenLetGo) {
                firsts << send(c, keys.last()).body;
                ASSERT_TRUE(c.creditedOnce()) << c.act.toStdString() << firsts.last().constData();
            }
        }
        if (w.way == Way::ThirtyOneDaysOn) {
            moveClock(31 * kDay);
        } else {
            // Keys made later, naming the account, push its keys out and mark its bucket past them.
            const auto settle = [&](const QString &key) {
                return client->get(client->actionUrl("useCard", {{"id", card}, {"intent", key}, {"settle", "1"}})).body;
            };
            const QString later = timedKey(serverNowMs() + 1000, n * 100 + 60);
            ASSERT_EQ(settle(later), kNotDone);
            keepCopies(later, 1000);
            ASSERT_EQ(settle(timedKey(serverNowMs() + 1000, n * 100 + 61)), kNotDone);
            ASSERT_FALSE(stored("SELECT 1 FROM intents WHERE key = ?", {keys.first()}).isValid());
            ASSERT_EQ(settle(probe), kCannotTell) << "a payment's key made with them cannot be told of";
        }
        int i = 0;
        for (const auto &c : confirms) {
            SCOPED_TRACE(c.act.toStdString());
            const Fetched answer = send(c, keys.at(i));
            EXPECT_EQ(answer.json().value("status").toString(), "200") << answer.body.constData();
            if (w.way == Way::DoneThenLetGo) {
                EXPECT_EQ(answer.body, firsts.at(i)) << "answered as its first confirm";
            }
            EXPECT_EQ(send(c, keys.at(i)).body, answer.body);
            EXPECT_TRUE(c.creditedOnce());
            ++i;
        }
        EXPECT_EQ(send(confirms[0], keys.last()).json().value("status").toString(), "409") << "another action's key";
        EXPECT_TRUE(confirms[0].creditedOnce());
    }
}

// No honest new tap is refused for keys its bucket let go before it was made; a key let go is
// never done again nor told "not done" with the phone's clock a day off either way; a clock
// further ahead is told so, and one further behind still pays. A bucket is one account or one
// phone: a flood of keys from elsewhere marks none of theirs.
TEST_F(IntentKeys, KeysLetGoRefuseNoNewTapAndAClockADayOffUndoesNone)
{
    constexpr qint64 kHourMs = 3600 * 1000;
    const QByteArray kClockOff = R"({"msg":"手机时间与服务器相差超过一天，请校准时间后重试","status":"400"})";
    int n = 0;
    // A new account with a stored-value card of 50.00.
    const auto newPayer = [&] {
        const QString phone = QStringLiteral("1360000%1").arg(++n, 4, 10, QChar('0'));
        const QString uid = client->act("register", {{"username", phone}, {"password", "p"}}).value("id").toString();
        EXPECT_FALSE(uid.isEmpty());
        EXPECT_TRUE(other.exec("INSERT INTO bag (uid, card, code, cents) VALUES (?, '6', ?, 5000)", {uid, "QV-" + phone}));
        return stored("SELECT id FROM bag WHERE uid = ?", {uid}).toString();
    };
    const auto pay = [&](const QString &card, const QString &key, bool settle = false) {
        Params params{{"id", card}, {"money", "1"}, {"intent", key}};
        if (settle)
            params.push_back({"settle", "1"});
        return client->get(client->actionUrl("useCard", params));
    };
    const auto cents = [&](const QString &card) { return stored("SELECT cents FROM bag WHERE id = ?", {card}).toInt(); };
    // 1,101 keyed settles naming the card's account (or none: card 999999), made now: its bucket
    // lets go of its oldest keys.
    const auto flood = [&](const QString &card) {
        const QString key = timedKey(serverNowMs(), 9000 + ++n);
        ASSERT_EQ(pay(card, key, true).body, kNotDone);
        keepCopies(key, 1099);
        ASSERT_EQ(pay(card, timedKey(serverNowMs(), 9000 + ++n), true).body, kNotDone);
    };
    // A payment with a key made `offMs` from the server's now, then its account's keys flooded.
    const auto payThenFlood = [&](qint64 offMs, QString *card, QString *key) {
        *card = newPayer();
        *key = timedKey(serverNowMs() + offMs, ++n);
        ASSERT_EQ(pay(*card, *key).json().value("balance").toString(), "49.00");
        flood(*card);
        ASSERT_FALSE(stored("SELECT 1 FROM intents WHERE key = ?", {*key}).isValid()) << "let go";
    };
    const auto letGoThenCannotTell = [&](qint64 offMs) {
        QString card, key;
        payThenFlood(offMs, &card, &key);
        EXPECT_EQ(pay(card, key, true).body, kCannotTell);
        EXPECT_EQ(pay(card, key).body, kCannotTell);
        EXPECT_EQ(cents(card), 4900) << "paid once";
    };
    const struct {
        const char *what;
        std::function<void()> run;
    } cases[] = {
        {"keys of no account flooded, then a registration and its SMS code",
         [&] {
             flood("999999");
             const QString key = timedKey(serverNowMs() + 1, ++n);
             EXPECT_EQ(client->get(client->actionUrl("userSendRandomCode", {{"mobilePhone", "13600009999"}, {"intent", key}}))
                           .json().value("status").toString(), "200");
             const Fetched made = client->get(client->actionUrl(
                 "register", {{"username", "13600009999"}, {"password", "p"}, {"intent", timedKey(serverNowMs() + 1, ++n)}}));
             EXPECT_FALSE(made.json().value("id").toString().isEmpty()) << made.body.constData();
         }},
        {"an account's keys flooded, then its fresh payment",
         [&] {
             const QString card = newPayer();
             flood(card);
             EXPECT_EQ(pay(card, timedKey(serverNowMs() + 1, ++n)).json().value("balance").toString(), "49.00");
         }},
        {"a phone's keys flooded, then another phone registers",
         [&] {
             const auto registration = [&](const QString &phone, const QString &key, bool settle) {
                 Params params{{"username", phone}, {"password", "p"}, {"intent", key}};
                 if (settle)
                     params.push_back({"settle", "1"});
                 return client->get(client->actionUrl("register", params)).body;
             };
             const QString key = timedKey(serverNowMs(), ++n);
             ASSERT_EQ(registration("13600008888", key, true), kNotDone);
             keepCopies(key, 1000);
             ASSERT_EQ(registration("13600008888", timedKey(serverNowMs(), ++n), true), kNotDone);
             EXPECT_EQ(registration("13600008888", key, true), kCannotTell);
             EXPECT_EQ(registration("13600007777", timedKey(serverNowMs(), ++n), true), kNotDone);
         }},
        {"a phone 23 hours ahead, its key let go", [&] { letGoThenCannotTell(23 * kHourMs); }},
        {"a phone 23 hours behind, its key let go", [&] { letGoThenCannotTell(-23 * kHourMs); }},
        {"a phone 25 hours ahead",
         [&] {
             const QString card = newPayer();
             const QString key = timedKey(serverNowMs() + 25 * kHourMs, ++n);
             const int kept = keysKept();
             for (const bool settle : {false, true}) {
                 const Fetched refused = pay(card, key, settle);
                 EXPECT_EQ(refused.status, 400);
                 EXPECT_EQ(refused.body, kClockOff);
                 EXPECT_EQ(refused.header("Idempotency-Key"), key.toLatin1());
             }
             EXPECT_EQ(keysKept(), kept) << "not kept";
             EXPECT_EQ(cents(card), 5000);
         }},
        {"a phone 25 hours behind",
         [&] {
             const QString card = newPayer();
             EXPECT_EQ(pay(card, timedKey(serverNowMs() - 25 * kHourMs, ++n)).json().value("balance").toString(), "49.00");
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.run();
    }
}

// A first send (`first=1`) of a key not kept cannot be one the server let go of: it is done at once
// and its answer kept, whatever keys anyone let go before (keys from tomorrow naming the account
// or phone, marks folded into every bucket's, a flood of keys without a time), while the same key
// sent again is still weighed against the marks. Only a clock more than a day off the server's,
// either way, refuses a first send, told so and not kept.
TEST_F(IntentKeys, AFirstSendIsDoneWhateverWasLetGoAndAClockADayOffIsToldSo)
{
    constexpr qint64 kMinuteMs = 60 * 1000;
    constexpr qint64 kHourMs = 60 * kMinuteMs;
    const QByteArray kClockOff = R"({"msg":"手机时间与服务器相差超过一天，请校准时间后重试","status":"400"})";
    int n = 0;
    // Keys made at `madeMs`, or without a time, let go by a flood of settles.
    const auto flood = [&](const std::function<QByteArray(const QString &)> &settle, std::optional<qint64> madeMs) {
        floodSettles(settle, [&] { return madeMs ? timedKey(*madeMs, 5000 + ++n) : QStringLiteral("flood-%1").arg(++n); });
    };
    const auto send = [&](const QString &act, const Params &params, const QString &key, bool settle = false,
                          bool first = false) {
        Params query = with(params, {{"intent", key}});
        if (settle)
            query.push_back({"settle", "1"});
        if (first)
            query.push_back({"first", "1"});
        return client->get(client->actionUrl(act, query));
    };
    const QString two = client->act("register", {{"username", "13500000001"}, {"password", "p"}}).value("id").toString();
    ASSERT_FALSE(two.isEmpty());
    ASSERT_TRUE(other.exec("INSERT INTO bag (uid, card, code, cents) VALUES (?, '6', 'QV-two', 5000)", {two}));
    const QString twosBag = stored("SELECT id FROM bag WHERE uid = ?", {two}).toString();
    const Params payment{{"id", bag}, {"money", "1"}};
    const Params twosPayment{{"id", twosBag}, {"money", "1"}};
    const Params code{{"mobilePhone", "13500000002"}};
    const Params registration{{"username", "13500000002"}, {"password", "p"}};
    const auto settlesOf = [&](const QString &act, const Params &params) {
        return [&send, act, params](const QString &key) { return send(act, params, key, true).body; };
    };

    enum class Answer { Done, CannotTell, ClockOff };
    const struct {
        const char *what;
        std::function<void()> before; // what is let go first
        QString act;
        Params params;
        qint64 offMs; // the key's time from the server's now
        bool first;
        Answer answer;
    } cases[] = {
        {"account 1's keys from 23 h 59 min ahead let go, its first payment",
         [&] { flood(settlesOf("useCard", payment), serverNowMs() + 24 * kHourMs - kMinuteMs); }, "useCard", payment, 0,
         true, Answer::Done},
        {"the same payment's key sent again", {}, "useCard", payment, 0, false, Answer::CannotTell},
        {"a phone's SMS codes from 23 h 59 min ahead let go, its first code",
         [&] { flood(settlesOf("userSendRandomCode", code), serverNowMs() + 24 * kHourMs - kMinuteMs); },
         "userSendRandomCode", code, 0, true, Answer::Done},
        {"that phone's first registration", {}, "register", registration, 0, true, Answer::Done},
        {"that phone's code sent again", {}, "userSendRandomCode", code, 0, false, Answer::CannotTell},
        {"keys without a time let go, a first payment 10 min slow",
         [&] { flood(settlesOf("useCard", twosPayment), std::nullopt); }, "useCard", twosPayment, -10 * kMinuteMs, true,
         Answer::Done},
        {"a payment 10 min slow sent again", {}, "useCard", twosPayment, -10 * kMinuteMs, false, Answer::CannotTell},
        {"a first payment 23 h behind", {}, "useCard", twosPayment, -23 * kHourMs, true, Answer::Done},
        {"a first payment 25 h ahead", {}, "useCard", twosPayment, 25 * kHourMs, true, Answer::ClockOff},
        {"a first payment 35 days slow", {}, "useCard", twosPayment, -35 * kDay * 1000, true, Answer::ClockOff},
        {"a payment 35 days old sent again", {}, "useCard", twosPayment, -35 * kDay * 1000, false, Answer::CannotTell},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before)
            c.before();
        const QString key = timedKey(serverNowMs() + c.offMs, ++n);
        const QString before = books();
        const int kept = keysKept();
        const Fetched answer = send(c.act, c.params, key, false, c.first);
        switch (c.answer) {
        case Answer::Done:
            EXPECT_EQ(answer.json().value("status").toString(), "200") << answer.body.constData();
            EXPECT_NE(books(), before) << "done";
            break;
        case Answer::CannotTell:
            EXPECT_EQ(answer.body, kCannotTell);
            EXPECT_EQ(books(), before);
            break;
        case Answer::ClockOff:
            EXPECT_EQ(answer.status, 400);
            EXPECT_EQ(answer.body, kClockOff);
            EXPECT_EQ(keysKept(), kept) << "not kept";
            EXPECT_EQ(books(), before);
            continue;
        }
        // The answer is kept: its copies, first or not, and its settle get it and act no more.
        const QString after = books();
        for (const bool settle : {false, true})
            EXPECT_EQ(send(c.act, c.params, key, settle, !settle).body, answer.body);
        EXPECT_EQ(send(c.act, c.params, key).body, answer.body);
        EXPECT_EQ(books(), after);
    }
    EXPECT_EQ(balance(), "9900") << "account 1 paid once";
}

// Past the bound of marks (lowered here) keys from tomorrow fold into every bucket's mark: any
// account's or phone's first send is still done at once, a key sent again cannot be told of.
TEST_F(IntentKeys, AFirstSendIsDoneWithEveryBucketsMarkAtTomorrow)
{
    const qint64 tomorrow = serverNowMs() + kDay * 1000 - 60 * 1000;
    state->maxIntentKeys = 1;
    state->maxIntentMarks = 2;
    const auto code = [&](int phone, const QString &key, const QString &extra = {}) {
        Params params{{"mobilePhone", QStringLiteral("1390000000%1").arg(phone)}, {"intent", key}};
        if (!extra.isEmpty())
            params.emplace_back(extra, "1");
        return client->get(client->actionUrl("userSendRandomCode", params)).body;
    };
    for (int phone = 1; phone <= 5; ++phone)
        ASSERT_EQ(code(phone, timedKey(tomorrow + phone), "settle"), kNotDone);
    ASSERT_GE(stored("SELECT made_upto FROM intent_gone WHERE bucket = '*'").toLongLong(), tomorrow);
    state->maxIntentKeys = sample::ServerState::kMaxIntentKeys;
    state->maxIntentMarks = sample::ServerState::kMaxIntentKeys;

    const QString now = timedKey(serverNowMs(), 1);
    const Fetched paid = useCard({{"intent", now}, {"first", "1"}}, "1");
    EXPECT_EQ(paid.json().value("balance").toString(), "99.00") << paid.body.constData();
    EXPECT_EQ(useCard({{"intent", now}}, "1").body, paid.body) << "kept";
    const Fetched registered = client->get(client->actionUrl(
        "register", {{"username", "13900000009"}, {"password", "p"}, {"intent", timedKey(serverNowMs(), 2)}, {"first", "1"}}));
    EXPECT_FALSE(registered.json().value("id").toString().isEmpty()) << registered.body.constData();
    EXPECT_EQ(QJsonDocument::fromJson(code(8, timedKey(serverNowMs(), 3), "first")).object().value("status").toString(), "200");

    EXPECT_EQ(useCard({{"intent", timedKey(serverNowMs(), 4)}}, "1").body, kCannotTell) << "not a first send";
    EXPECT_EQ(code(7, timedKey(serverNowMs(), 5)), kCannotTell);
    EXPECT_EQ(balance(), "9900");
}

// A paid order's confirm whose key was made more than a day ahead is answered by its order and
// kept at its record time: let go by a flood of its account's keys, it raises their mark no further,
// so a key of the account made since is still told "not done", not "cannot tell".
TEST_F(IntentKeys, AConfirmsKeyFromPastTomorrowIsKeptAtItsRecordTime)
{
    const Params topUp{{"id", bag}, {"uid", "1"}, {"state", "0"}, {"money", "2"}};
    const QString number = client->act("recharge", with(topUp, {{"ordernum", ""}})).value("ordernum").toString();
    ASSERT_FALSE(number.isEmpty());
    const Fetched confirmed = client->get(client->actionUrl(
        "recharge", with(topUp, {{"ordernum", number}, {"intent", timedKey(serverNowMs() + 2 * kDay * 1000, 1)}})));
    ASSERT_EQ(confirmed.json().value("status").toString(), "200") << confirmed.body.constData();
    int n = 1;
    floodSettles([&](const QString &key) { return useCard({{"intent", key}, {"settle", "1"}}).body; },
                 [&] { return timedKey(serverNowMs(), ++n); });
    EXPECT_EQ(useCard({{"intent", timedKey(serverNowMs() + 2000, ++n)}, {"settle", "1"}}).body, kNotDone);
    EXPECT_EQ(balance(), "10200");
}

// Every kind of unpin (`cancelOperate`: a card of either list, a favourite, an order, a message)
// keeps its key with the owner of the row it names, whichever table that row is in.
TEST_F(IntentKeys, EveryKindOfUnpinKeepsItsKeyWithItsRowsOwner)
{
    const QString two = client->act("register", {{"username", "13500000003"}, {"password", "p"}}).value("id").toString();
    ASSERT_FALSE(two.isEmpty());
    // Each kind's row is the second account's, with an id no other of these tables holds.
    const struct {
        const char *what;
        Params kind;
        const char *insert;
    } kinds[] = {
        {"a card of my own", {{"type", "0"}, {"state", "0"}}, "INSERT INTO local_cards (id, uid, title) VALUES (?, ?, 't')"},
        {"a card of the bag", {{"type", "0"}, {"state", "1"}},
         "INSERT INTO bag (id, uid, card, code) VALUES (?, ?, '6', 'QV-unpin')"},
        {"a favourite", {{"type", "1"}}, "INSERT INTO favourites (id, uid, item, state) VALUES (?, ?, '5', '0')"},
        {"an order", {{"type", "2"}}, "INSERT INTO orders (id, ordernum, uid, kind) VALUES (?, 'UNPIN1', ?, 'use')"},
        {"a message", {{"type", "3"}}, "INSERT INTO message_state (rowid, uid, mid) VALUES (?, ?, 1)"},
    };
    int id = 7000;
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.what);
        const QString row = QString::number(++id);
        ASSERT_TRUE(other.exec(k.insert, {row, two}));
        const QString key = QStringLiteral("unpin-%1").arg(row);
        EXPECT_EQ(client->get(client->actionUrl("cancelOperate", with(k.kind, {{"id", row}, {"intent", key}, {"settle", "1"}})))
                      .body,
                  kNotDone);
        EXPECT_EQ(stored("SELECT account || ' ' || bucket FROM intents WHERE key = ?", {key}).toString(), two + " " + two);
    }
}

// Every writing action keeps its key in the bucket of what it names: the account (the owner of
// the card or row it names), or the phone a registration or its SMS code names; none shares the
// bucket of requests that name no one. A row's owner is its account while the row is there.
TEST_F(IntentKeys, EveryWritingActionKeepsItsKeyWithTheAccountOrPhoneItNames)
{
    ASSERT_TRUE(other.exec("INSERT INTO local_cards (uid, title) VALUES (1, '面包卡')"));
    const QString local = stored("SELECT id FROM local_cards WHERE uid = 1").toString();
    const struct {
        const char *act;
        Params naming;
        const char *bucket;
    } rows[] = {
        {"userSendRandomCode", {{"mobilePhone", "13600001111"}}, "tel:13600001111"},
        {"register", {{"username", "13600002222"}, {"password", "p"}}, "tel:13600002222"},
        {"updatePwd", {{"id", "13800000000"}, {"npwd", "p"}}, "1"},
        {"updateUserInfo", {{"id", "1"}}, "1"},
        {"daysign", {{"id", "1"}}, "1"},
        {"notice", {{"uid", "1"}, {"state", "0"}}, "1"},
        {"addCollect", {{"uid", "1"}, {"id", "5"}, {"state", "0"}}, "1"},
        {"cancelOperate", {{"id", bag}, {"type", "0"}, {"state", "1"}}, "1"},
        {"receiveCard", {{"id", "1"}, {"tid", "3"}, {"state", "0"}}, "1"},
        {"recharge", {{"id", bag}, {"uid", "1"}, {"money", "1"}}, "1"},
        {"useCard", {{"id", bag}, {"money", "1"}}, "1"},
        {"actOrder", {{"uid", "1"}, {"id", "301"}, {"state", "0"}}, "1"},
        {"myCardTopOrDel", {{"id", local}, {"type", "0"}, {"state", "0"}}, "1"},
        {"recommend", {{"uid", "1"}, {"id", "3"}}, "1"},
        {"uploadCard", {{"id", "1"}}, "1"},
        {"integralOrder", {{"uid", "1"}, {"id", "4"}, {"state", "0"}}, "1"},
        {"userBillAdd", {{"id", "1"}}, "1"},
        {"addComment", {{"uid", "1"}, {"id", "3"}}, "1"},
        {"feedback", {{"id", "1"}}, "1"},
        {"otherOrder", {{"uid", "1"}, {"id", "R101"}, {"state", "0"}, {"status", "1"}}, "1"},
    };
    QStringList covered;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.act);
        covered << row.act;
        const QString key = QStringLiteral("bucket-%1").arg(row.act);
        EXPECT_EQ(client->get(client->actionUrl(row.act, with(row.naming, {{"intent", key}, {"settle", "1"}}))).body, kNotDone);
        EXPECT_EQ(stored("SELECT bucket FROM intents WHERE key = ?", {key}).toString(), row.bucket);
    }
    QStringList writing = state->writingActions;
    writing.sort();
    covered.sort();
    EXPECT_EQ(covered, writing) << "every writing action has its row";

    // A delete's copy, its row gone and so naming no one, is answered as the delete was.
    const Params deletion{{"id", local}, {"type", "0"}, {"state", "1"}, {"intent", "delete-local"}};
    const Fetched deleted = client->get(client->actionUrl("myCardTopOrDel", deletion));
    ASSERT_EQ(deleted.json().value("status").toString(), "200") << deleted.body.constData();
    EXPECT_EQ(client->get(client->actionUrl("myCardTopOrDel", deletion)).body, deleted.body);
    EXPECT_EQ(client->get(client->actionUrl("myCardTopOrDel", with(deletion, {{"settle", "1"}}))).body, deleted.body);
}

// The bound of all keys, 200,000, as the server runs with it: one keyed request past it lets go of
// the oldest key and marks its bucket, and the account's next payment is done at once.
TEST_F(IntentKeys, PastTwoHundredThousandKeysTheOldestGoesMarked)
{
    ASSERT_EQ(state->maxIntentKeys, 200000);
    const qint64 oldestMs = serverNowMs() - 1000;
    const QString oldest = timedKey(oldestMs, 1);
    ASSERT_EQ(useCard({{"intent", oldest}}).json().value("balance").toString(), "95.00");
    // Further keys of 250 other buckets, 796 each, as a crowd of accounts would leave them.
    ASSERT_TRUE(other.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 199999) "
                           "INSERT INTO intents (key, account, bucket, act, http, type, body, created) "
                           "SELECT 'fill-' || i, 'a' || (i % 250), 'a' || (i % 250), 'useCard', 200, 'application/json', "
                           "'{}', ? FROM n",
                           {state->intentClock()}));
    ASSERT_EQ(keysKept(), 200000);
    const QString next = timedKey(serverNowMs(), 2);
    ASSERT_EQ(useCard({{"intent", next}}).json().value("balance").toString(), "90.00");
    EXPECT_EQ(keysKept(), 200000);
    EXPECT_FALSE(stored("SELECT 1 FROM intents WHERE key = ?", {oldest}).isValid());
    EXPECT_TRUE(stored("SELECT 1 FROM intents WHERE key = 'fill-1'").isValid());
    EXPECT_EQ(stored("SELECT made_upto FROM intent_gone WHERE bucket = '1'").toLongLong(), oldestMs);
    EXPECT_EQ(useCard({{"intent", oldest}, {"settle", "1"}}).body, kCannotTell);
    EXPECT_EQ(useCard({{"intent", timedKey(serverNowMs(), 3)}}).json().value("balance").toString(), "85.00");
    EXPECT_EQ(useCard({{"intent", next}}).json().value("balance").toString(), "90.00") << "kept";
    EXPECT_EQ(keysKept(), 200000);
}

// An older server's folder has keys without buckets and let keys go without marks: opened, its keys
// are answered as before, filed in their account's bucket, and what it may have let go cannot be
// told; a key made since acts.
TEST_F(IntentKeys, AnOlderServersFolderKeepsItsKeys)
{
    const QByteArray paid = useCard({{"intent", "before"}}).body;
    client.reset();
    server.reset();
    state.reset();
    for (const char *older : {"DROP TRIGGER intents_counted", "DROP TRIGGER intents_uncounted", "DROP TABLE intent_counts",
                              "DROP TABLE intent_gone", "DROP INDEX intents_bucket", "ALTER TABLE intents DROP COLUMN bucket",
                              "ALTER TABLE intents DROP COLUMN made"})
        ASSERT_TRUE(other.exec(older)) << older;
    start();

    EXPECT_EQ(useCard({{"intent", "before"}}).body, paid);
    EXPECT_EQ(stored("SELECT bucket FROM intents WHERE key = 'before'").toString(), "1");
    EXPECT_EQ(useCard({{"intent", "unknown"}, {"settle", "1"}}).body, kCannotTell);
    // The keys it let go of were recorded before those it kept, and made at most a day before
    // that: a key made past them and a day acts.
    moveClock(kDay - 60);
    EXPECT_EQ(useCard({{"intent", timedKey(serverNowMs())}}).body, kCannotTell);
    moveClock(kDay + 60);
    EXPECT_EQ(useCard({{"intent", timedKey(serverNowMs())}}).json().value("balance").toString(), "90.00");
    // Its keys count against the bounds from then on.
    EXPECT_EQ(stored("SELECT n FROM intent_counts WHERE bucket = '1'").toInt(), 4);
    EXPECT_EQ(stored("SELECT n FROM intent_counts WHERE bucket = '*'").toInt(), keysKept());
}

namespace intent_keys_test {

// A request's answer as it came on a socket of its own: its status and headers.
Fetched rawAnswer(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    Fetched f;
    if (!socket.waitForConnected(5000))
        return f;
    socket.write(request);
    QByteArray received;
    f.finished = testing_support::waitUntil([&] {
        received += socket.readAll();
        return received.contains("\r\n\r\n");
    }, 20000);
    const QList<QByteArray> lines = received.left(received.indexOf("\r\n\r\n")).split('\n');
    f.status = lines.value(0).split(' ').value(1).toInt();
    for (const QByteArray &line : lines.mid(1))
        if (const qsizetype colon = line.indexOf(':'); colon > 0)
            f.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return f;
}

} // namespace intent_keys_test

// Every answer to a request whose query names one well-formed key names that key in
// Idempotency-Key, whatever the action or script and whoever refuses; a script's own header wins,
// and a gateway's error names none.
TEST_F(IntentKeys, EveryAnswerToAKeyedRequestNamesItsKey)
{
    using sample::Reply;
    Reply namesAnother = Reply::raw(R"({"status":"200"})", "application/json");
    namesAnother.headers = {{"Idempotency-Key", "another"}};
    const auto get = [this](const QString &act, const Params &params) {
        return [this, act, params] { return client->get(client->actionUrl(act, params)); };
    };
    const auto raw = [this](const QByteArray &request) {
        return [this, request] { return intent_keys_test::rawAnswer(server->port(), request); };
    };
    const auto script = [this](const QString &act, const Reply &reply) {
        return [this, act, reply] {
            server->clearScripts();
            server->script(act, reply);
        };
    };
    const struct {
        const char *what;
        std::function<void()> before;
        std::function<Fetched()> send;
        int http;
        QByteArray key; // null: none named
    } cases[] = {
        {"an action's answer", {}, get("useCard", {{"id", bag}, {"money", "5"}, {"intent", "a1"}}), 200, "a1"},
        {"its kept answer", {}, get("useCard", {{"id", bag}, {"money", "5"}, {"intent", "a1"}}), 200, "a1"},
        {"a settle of a key never done", {}, get("useCard", {{"id", bag}, {"intent", "a2"}, {"settle", "1"}}), 200, "a2"},
        {"the key of another action", {}, get("daysign", {{"id", "1"}, {"intent", "a1"}}), 200, "a1"},
        {"an action that reads", {}, get("cates", {{"intent", "a3"}}), 200, "a3"},
        {"an unknown action", {}, get("noSuchAction", {{"intent", "a4"}}), 200, "a4"},
        {"a field past its bound", {}, get("useCard", {{"id", bag}, {"money", QString(40, '9')}, {"intent", "a5"}}), 413,
         "a5"},
        {"a bad settle", {}, get("useCard", {{"id", bag}, {"intent", "a6"}, {"settle", "yes"}}), 400, "a6"},
        {"two keys", {}, get("useCard", {{"id", bag}, {"intent", "a7"}, {"intent", "a8"}}), 400, {}},
        {"no key", {}, get("cates", {}), 200, {}},
        {"a body past its bound, refused before it is read", {},
         raw("POST /mobile.do?act=uploadCard&intent=a9 HTTP/1.1\r\nHost: x\r\nContent-Length: 17000000\r\n\r\n"), 413, "a9"},
        {"a form without a boundary", {},
         raw("POST /mobile.do?act=uploadCard&intent=a10 HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data\r\n"
             "Content-Length: 4\r\n\r\nabcd"),
         400, "a10"},
        {"a key percent-encoded, refused by its head", {},
         raw("GET /mobile.do?act=cates&%69ntent=a%311 HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n"), 501, "a11"},
        {"a scripted answer", script("cates", Reply::raw("no", "text/plain", 500)), get("cates", {{"intent", "b1"}}), 500,
         "b1"},
        {"a scripted slow answer", script("cates", Reply::slow(10)), get("cates", {{"intent", "b2"}}), 200, "b2"},
        {"a script for every action", script("", Reply::json({{"status", "200"}})), get("cates", {{"intent", "b3"}}), 200,
         "b3"},
        {"a script naming another key", script("cates", namesAnother), get("cates", {{"intent", "b4"}}), 200, "another"},
        {"a gateway's error", script("cates", Reply::gatewayError()), get("cates", {{"intent", "b5"}}), 502, {}},
        {"a payment done behind a gateway's error", script("useCard", Reply::doneThenGatewayError(504)),
         get("useCard", {{"id", bag}, {"money", "5"}, {"intent", "c1"}}), 504, {}},
        {"that payment's kept answer", [this] { server->clearScripts(); },
         get("useCard", {{"id", bag}, {"money", "5"}, {"intent", "c1"}}), 200, "c1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.before)
            c.before();
        const Fetched answer = c.send();
        ASSERT_TRUE(answer.finished);
        EXPECT_EQ(answer.status, c.http);
        const auto named = std::count_if(answer.headers.begin(), answer.headers.end(), [](const auto &header) {
            return header.first.compare("Idempotency-Key", Qt::CaseInsensitive) == 0;
        });
        EXPECT_EQ(named, c.key.isNull() ? 0 : 1);
        EXPECT_EQ(answer.header("Idempotency-Key"), c.key);
    }
    EXPECT_EQ(balance(), "9000") << "the payment behind the gateway's error was done, once";

    // What a gateway answers: a page of its own.
    server->script("cates", Reply::gatewayError(503));
    const Fetched page = client->get(client->actionUrl("cates", {{"intent", "d1"}}));
    EXPECT_EQ(page.status, 503);
    EXPECT_TRUE(page.contentType.startsWith("text/html")) << page.contentType.constData();
    EXPECT_TRUE(page.body.contains("503")) << page.body.constData();
}
