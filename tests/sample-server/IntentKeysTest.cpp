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

class IntentKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        start();
        ASSERT_TRUE(other.open(dir.path() + "/state.sqlite"));
        bag = stored("SELECT id FROM bag WHERE uid = 1 AND card = '2'").toString();
        ASSERT_FALSE(bag.isEmpty());
    }

    void start()
    {
        server = std::make_unique<sample::SampleServer>();
        state = sample::installSeedState(*server, dir.path(), sample::defaultSeedDir());
        ASSERT_TRUE(state);
        ASSERT_NE(server->listenLocal(), 0);
        client = std::make_unique<Client>(server->baseUrl());
    }
    // A new server on the same state folder.
    void restart()
    {
        client.reset();
        server.reset();
        state.reset();
        start();
    }

    // Every row of every table but the keys', and every stored picture.
    QString books() { return storedBooks(dir.path(), other, "intents"); }
    QVariant stored(const QString &sql, const QVariantList &args = {}) { return other.scalar(sql, args); }
    int keysKept() { return stored("SELECT COUNT(*) FROM intents").toInt(); }
    // The server's time for its keys, `secs` from now.
    void moveClock(qint64 secs)
    {
        state->intentClock = [secs] { return QDateTime::currentSecsSinceEpoch() + secs; };
    }
    qint64 serverNowMs() { return state->intentClock() * 1000; }
    // `count` copies of a kept key's row, as if as many more keys of its account and action had been
    // kept after it, at its time.
    void keepCopies(const QString &key, int count)
    {
        ASSERT_TRUE(other.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                               "INSERT INTO intents (key, account, bucket, act, http, type, body, created) "
                               "SELECT key || '-copy' || i, account, bucket, act, http, type, body, created "
                               "FROM intents, n WHERE key = ?",
                               {count, key}));
        ASSERT_EQ(other.changes(), count);
    }

    Fetched useCard(const Params &keyParams, const QString &money = "5")
    {
        Params params{{"id", bag}, {"money", money}};
        params.insert(params.end(), keyParams.begin(), keyParams.end());
        return client->get(client->actionUrl("useCard", params));
    }
    QString balance() { return stored("SELECT cents FROM bag WHERE id = ?", {bag}).toString(); }

    QTemporaryDir dir;
    std::unique_ptr<sample::SampleServer> server;
    sample::StatePtr state;
    std::unique_ptr<Client> client;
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

        // A new key acts again (a second confirmation or sign-in is the action's own refusal).
        const Fetched next = send(fields, key + "-next");
        EXPECT_TRUE(books() != done || next.body != first.body) << next.body.constData();

        // A key settled before it was done is refused for good, settled or sent.
        const QString unsettled = books();
        for (const bool settle : {true, false, true}) {
            const Fetched refused = send(fields, key + "-settled", settle);
            EXPECT_EQ(refused.status, 200);
            EXPECT_EQ(refused.body, kNotDone);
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
        {"a 4 KB key", {{"intent", QString(4096, 'a')}}},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.what);
        const Fetched refused = useCard(c.params);
        EXPECT_EQ(refused.status, 400);
        EXPECT_EQ(refused.json().value("status").toString(), "400");
        EXPECT_FALSE(refused.json().value("msg").toString().isEmpty());
    }
    // A key in the form of an upload, where the server would not look for it.
    const Fetched inForm = client->upload("uploadCard", {{"code", "1"}, {"id", "1"}, {"title", "t"}, {"intent", "k4"}},
                                          {{"front", QString::fromLatin1(kPicture)}, {"side", QString::fromLatin1(kPicture)}});
    EXPECT_EQ(inForm.status, 400);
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
    // Keys made after the flood's marks, with the clock's slack, are told apart from it.
    moveClock(3600);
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

// A key that is not kept may have been let go when its bucket let go of keys up to a time its own
// does not pass by the clock's slack (600 s), or when its own time is past the 30 days less that
// slack; a key without a time, once its bucket let go of any. Such a key is answered "cannot tell"
// on a settle, and on any request when it carries its time; else as before: a settle answers
// "not done" and a request acts.
TEST_F(IntentKeys, AKeyThatMayHaveBeenLetGoIsAnsweredCannotTell)
{
    constexpr qint64 kSlack = 600;
    const QString two = client->act("register", {{"username", "13700000009"}, {"password", "p"}}).value("id").toString();
    ASSERT_FALSE(two.isEmpty());
    ASSERT_TRUE(other.exec("INSERT INTO bag (uid, card, code, cents) VALUES (?, '6', 'QV-two', 5000)", {two}));
    const QString twosBag = stored("SELECT id FROM bag WHERE uid = ?", {two}).toString();

    // The seed account's bucket lets go of a key recorded a day ago: its mark.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 mark = now - kDay;
    state->intentClock = [mark] { return mark; };
    ASSERT_EQ(useCard({{"intent", "gone"}}).json().value("status").toString(), "200");
    keepCopies("gone", 999);
    state->intentClock = [now] { return now; };
    ASSERT_EQ(useCard({{"intent", "pushes-it-out"}}).json().value("status").toString(), "200");
    const qint64 oldest = (now - 30 * kDay + kSlack) * 1000; // the oldest time of a key that may be new

    const struct {
        const char *what;
        bool seedAccount; // else the second account, whose bucket let nothing go
        QString key;
        bool settle;
        QByteArray answer; // empty: the request acts
    } cases[] = {
        {"no time, a settle", true, "plain-1", true, kCannotTell},
        {"no time, a request", true, "plain-2", false, {}},
        {"made by the mark and slack, a settle", true, timedKey((mark + kSlack) * 1000, 1), true, kCannotTell},
        {"made by the mark and slack, a request", true, timedKey((mark + kSlack) * 1000, 2), false, kCannotTell},
        {"made past the mark and slack, a settle", true, timedKey((mark + kSlack) * 1000 + 1, 3), true, kNotDone},
        {"made past the mark and slack, a request", true, timedKey((mark + kSlack) * 1000 + 1, 4), false, {}},
        {"made before 30 days less the slack, a settle", true, timedKey(oldest - 1, 5), true, kCannotTell},
        {"no mark, no time, a settle", false, "plain-3", true, kNotDone},
        {"no mark, no time, a request", false, "plain-4", false, {}},
        {"no mark, made long ago, a settle", false, timedKey(mark * 1000, 6), true, kNotDone},
        {"no mark, made before 30 days less the slack, a settle", false, timedKey(oldest - 1, 7), true, kCannotTell},
        {"no mark, made before 30 days less the slack, a request", false, timedKey(oldest - 1, 8), false, kCannotTell},
        {"no mark, made at 30 days less the slack, a settle", false, timedKey(oldest, 9), true, kNotDone},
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

// An older server's folder has keys without buckets and let keys go without marks: opened, its keys
// are answered as before, filed in their account's bucket, and what it may have let go cannot be
// told; a key made since acts.
TEST_F(IntentKeys, AnOlderServersFolderKeepsItsKeys)
{
    const QByteArray paid = useCard({{"intent", "before"}}).body;
    client.reset();
    server.reset();
    state.reset();
    ASSERT_TRUE(other.exec("DROP TABLE intent_gone"));
    ASSERT_TRUE(other.exec("DROP INDEX intents_bucket"));
    ASSERT_TRUE(other.exec("ALTER TABLE intents DROP COLUMN bucket"));
    start();

    EXPECT_EQ(useCard({{"intent", "before"}}).body, paid);
    EXPECT_EQ(stored("SELECT bucket FROM intents WHERE key = 'before'").toString(), "1");
    EXPECT_EQ(useCard({{"intent", "unknown"}, {"settle", "1"}}).body, kCannotTell);
    // The keys it let go of are older than those it kept: a key made past them and the slack acts.
    moveClock(11 * 60);
    EXPECT_EQ(useCard({{"intent", timedKey(serverNowMs())}}).json().value("balance").toString(), "90.00");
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
