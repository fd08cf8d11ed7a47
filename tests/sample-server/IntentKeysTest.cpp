// The intent keys of the writing actions: a key acts once and its answer is kept with what it
// wrote; a settle answers a key without acting; keys are bound to their account, well formed,
// kept across starts, a day and in number, and never kept by a transaction that fails. Every answer
// names its key.
#include "tests/sample-server/Client.h"
#include "tools/sample-server/SeedActions.h"
#include "tools/sample-server/ServerState.h"

#include <QDate>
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
using intent_keys_test::kNotDone;
using intent_keys_test::kPicture;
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

// A key is kept only by a transaction that commits: one that fails (a statement, or a database
// another writer holds) leaves the key unknown, and a settle that cannot run gets no answer.
TEST_F(IntentKeys, AFailedTransactionKeepsNoKey)
{
    ASSERT_TRUE(other.exec("CREATE TRIGGER refuse BEFORE INSERT ON orders BEGIN SELECT RAISE(ABORT, 'full'); END"));
    const Fetched failed = useCard({{"intent", "retried"}});
    EXPECT_EQ(failed.json().value("status").toString(), "500");
    EXPECT_FALSE(failed.json().contains("balance"));
    EXPECT_EQ(keysKept(), 0);
    ASSERT_TRUE(other.exec("DROP TRIGGER refuse"));
    EXPECT_EQ(useCard({{"intent", "retried"}}).json().value("balance").toString(), "95.00");

    state->db.setBusyTimeout(50);
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    const Fetched held = useCard({{"intent", "held"}});
    const Fetched heldSettle = useCard({{"intent", "held-settle"}, {"settle", "1"}});
    ASSERT_TRUE(other.exec("ROLLBACK"));
    EXPECT_EQ(held.json().value("status").toString(), "500");
    EXPECT_EQ(heldSettle.status, 503);
    EXPECT_EQ(heldSettle.json().value("status").toString(), "503");
    EXPECT_EQ(keysKept(), 1);
    EXPECT_EQ(useCard({{"intent", "held"}}).json().value("balance").toString(), "90.00");
    EXPECT_EQ(useCard({{"intent", "held-settle"}, {"settle", "1"}}).body, kNotDone);
    EXPECT_EQ(balance(), "9000");
}

// Keys are kept a day and at most so many, the oldest going first; a forgotten key is unknown
// again.
TEST_F(IntentKeys, KeysAreKeptADayAndBoundedInNumber)
{
    state->maxIntentKeys = 3;
    QList<QByteArray> answers;
    for (int i = 1; i <= 4; ++i)
        answers.append(useCard({{"intent", QStringLiteral("k%1").arg(i)}}).body);
    EXPECT_EQ(keysKept(), 3);
    EXPECT_EQ(useCard({{"intent", "k1"}, {"settle", "1"}}).body, kNotDone) << "the oldest went";
    // k1 is now kept refused: k2 went to make room for it.
    EXPECT_EQ(useCard({{"intent", "k2"}, {"settle", "1"}}).body, kNotDone);
    EXPECT_EQ(useCard({{"intent", "k4"}, {"settle", "1"}}).body, answers.at(3));

    ASSERT_TRUE(other.exec("UPDATE intents SET created = created - ? WHERE key = 'k4'", {state->intentLifetimeSecs + 1}));
    ASSERT_TRUE(other.exec("UPDATE intents SET created = created - ? WHERE key = 'k1'", {state->intentLifetimeSecs - 60}));
    EXPECT_EQ(useCard({{"intent", "k4"}}).json().value("balance").toString(), "75.00") << "a day old, k4 acts again";
    EXPECT_EQ(useCard({{"intent", "k1"}}).body, kNotDone) << "k1 is within its day";
    EXPECT_EQ(balance(), "7500");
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
