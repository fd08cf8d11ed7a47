// The sample server as a program of its own: its books after being killed mid-payment, its wait
// for a descriptor at a limit of 8, its start short of descriptors, the work that refused heads
// cost it, what it writes outside a login session, and the starts it refuses or cannot make.
#include "platform/core/BuildPaths.h"
#include "tests/sample-server/Client.h"
#include "tools/sample-server/SampleServer.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using testing_support::waitUntil;

namespace server_program_test {

// The server program on a state folder, on a free port of 127.0.0.1.
class ServerProgram {
public:
    ~ServerProgram() { kill(); }

    // With `shell`, a shell runs those commands first and then becomes the program (to open
    // descriptors or set limits for the program alone). False when the program ends before it
    // listens; a port found free that another program took first is tried again with another.
    bool start(const QString &dataDir, const QString &log, const QString &shell = {})
    {
        for (int attempt = 0; attempt < 5; ++attempt) {
            const qsizetype said = errors_.size();
            if (startOn(testing_support::freeLocalPort(), dataDir, log, shell))
                return true;
            if (!errors_.mid(said).contains("the port is taken"))
                return false;
        }
        return false;
    }
    bool startOn(quint16 port, const QString &dataDir, const QString &log, const QString &shell)
    {
        const QString program = QString::fromUtf8(build_paths::binaryDir()) + "/tools/sample-server/sample-server";
        const QStringList arguments = QStringList{"--port", QString::number(port), "--data", dataDir, "--log", log}
                                      + arguments_;
        if (!shell.isEmpty()) {
            process_.setProgram("/bin/sh");
            process_.setArguments(QStringList{"-c", shell + "; exec \"$0\" \"$@\"", program} + arguments);
        } else {
            process_.setProgram(program);
            process_.setArguments(arguments);
        }
        process_.setProcessChannelMode(QProcess::SeparateChannels);
        process_.setProcessEnvironment(environment_);
        process_.start();
        static const QRegularExpression listening("listening on http://127\\.0\\.0\\.1:(\\d+)/");
        port_ = 0;
        waitUntil([&] {
            errors_ += process_.readAllStandardError();
            const auto m = listening.match(QString::fromUtf8(errors_));
            if (m.hasMatch())
                port_ = quint16(m.captured(1).toUInt());
            return port_ != 0 || process_.state() == QProcess::NotRunning;
        }, 60000);
        return port_ != 0;
    }
    // SIGKILL, and waits for the end.
    void kill()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(20000);
    }
    // Standard error so far (the log, with "-").
    QByteArray errors()
    {
        errors_ += process_.readAllStandardError();
        return errors_;
    }
    pid_t pid() const { return pid_t(process_.processId()); }
    // The exit code once the program has ended by itself, else -1.
    int exitCode() const
    {
        return process_.state() == QProcess::NotRunning && process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    quint16 port() const { return port_; }
    // The environment of the next start (else this program's).
    void setEnvironment(const QProcessEnvironment &environment) { environment_ = environment; }
    // Further arguments of the next start.
    void setArguments(const QStringList &arguments) { arguments_ = arguments; }

private:
    QStringList arguments_;
    QProcess process_;
    QProcessEnvironment environment_ = QProcessEnvironment::systemEnvironment();
    QByteArray errors_;
    quint16 port_ = 0;
};

// The program run with `arguments` until it ends, or until it says it listens (it is then killed).
struct Ended {
    int exitCode = -1; // -1: it listened, or did not end by itself
    QByteArray errors;
};
Ended runToEnd(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QString::fromUtf8(build_paths::binaryDir()) + "/tools/sample-server/sample-server", arguments);
    Ended ended;
    waitUntil([&] {
        ended.errors += process.readAllStandardError();
        return process.state() == QProcess::NotRunning || ended.errors.contains("listening on");
    }, 60000);
    if (process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit)
        ended.exitCode = process.exitCode();
    process.kill();
    process.waitForFinished(20000);
    ended.errors += process.readAllStandardError();
    return ended;
}

// A blocking HTTP/1.1 client on one kept connection, for a thread of its own.
class BlockingClient {
public:
    ~BlockingClient()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool connect(quint16 port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        timeval bound{20, 0}; // for failures only: a killed server ends the connection at once
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    // The reply's JSON, or nothing once the connection broke. `sent` runs once the request is out.
    std::optional<QJsonObject> get(const QByteArray &query, const std::function<void()> &sent = {})
    {
        const QByteArray request = "GET /mobile.do?" + query + " HTTP/1.1\r\nHost: x\r\n\r\n";
        if (::send(fd_, request.constData(), size_t(request.size()), MSG_NOSIGNAL) != request.size())
            return std::nullopt;
        if (sent)
            sent();
        qsizetype headEnd = -1;
        while ((headEnd = buffer_.indexOf("\r\n\r\n")) < 0)
            if (!fill())
                return std::nullopt;
        static const QRegularExpression lengthLine("\r\ncontent-length: *(\\d+)", QRegularExpression::CaseInsensitiveOption);
        const auto m = lengthLine.match(QString::fromLatin1(buffer_.left(headEnd + 2)));
        if (!m.hasMatch())
            return std::nullopt;
        const qsizetype end = headEnd + 4 + m.captured(1).toLongLong();
        while (buffer_.size() < end)
            if (!fill())
                return std::nullopt;
        const QJsonObject reply = QJsonDocument::fromJson(buffer_.mid(headEnd + 4, end - headEnd - 4)).object();
        buffer_.remove(0, end);
        return reply;
    }

    // Sends bytes as they are; the server may have closed already, so some may not go.
    void send(const char *data, qsizetype size) { ::send(fd_, data, size_t(size), MSG_NOSIGNAL); }
    // Sends bytes a piece at a time until all are out or the server has answered or closed, as a
    // client that reads while it sends.
    void sendUntilAnswered(const char *data, qsizetype size)
    {
        constexpr qsizetype kPiece = 256 * 1024;
        for (qsizetype at = 0; at < size; at += kPiece) {
            pollfd answered{fd_, POLLIN, 0};
            if (::poll(&answered, 1, 0) != 0
                || ::send(fd_, data + at, size_t(std::min(kPiece, size - at)), MSG_NOSIGNAL) < 0)
                return;
        }
    }
    // Everything received until the server closes (or the read bound).
    QByteArray readToEnd()
    {
        while (fill()) {
        }
        return std::exchange(buffer_, QByteArray());
    }

private:
    bool fill()
    {
        char chunk[8192];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0)
            return false;
        buffer_.append(chunk, qsizetype(n));
        return true;
    }
    int fd_ = -1;
    QByteArray buffer_;
};

// The state file opened read-only, as it is: its journal mode and settings stay the server's.
class StateReader {
public:
    explicit StateReader(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
        if (db_)
            sqlite3_busy_timeout(db_, 5000);
    }
    ~StateReader() { sqlite3_close(db_); }
    bool isOpen() const { return db_ != nullptr; }
    // Every row's integer columns, of a query with integer parameters.
    QList<QList<qint64>> rows(const char *sql, const QList<qint64> &args = {})
    {
        QList<QList<qint64>> out;
        sqlite3_stmt *stmt = nullptr;
        if (!db_ || sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return out;
        for (int i = 0; i < args.size(); ++i)
            sqlite3_bind_int64(stmt, i + 1, args[i]);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QList<qint64> row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                row << sqlite3_column_int64(stmt, c);
            out << row;
        }
        sqlite3_finalize(stmt);
        return out;
    }

private:
    sqlite3 *db_ = nullptr;
};

// What the books say, read from the state file.
struct Books {
    QMap<qint64, qint64> unexplained; // per bag: its balance less its top-ups, plus its payments
    QStringList faults;               // paid card orders without their bag row and the reverse
    qint64 lastOrder = 0, lastBag = 0;
};

Books readBooks(const QString &stateFile, const Books *start)
{
    StateReader db(stateFile);
    Books b;
    if (!db.isOpen()) {
        b.faults << "cannot open " + stateFile;
        return b;
    }
    for (const auto &row :
         db.rows("SELECT bag.id, bag.cents"
                 " - (SELECT IFNULL(SUM(cents), 0) FROM orders WHERE kind = 'recharge' AND paid = 1 AND item = CAST(bag.id AS TEXT))"
                 " + (SELECT IFNULL(SUM(cents), 0) FROM orders WHERE kind = 'use' AND item = CAST(bag.id AS TEXT))"
                 " FROM bag"))
        b.unexplained.insert(row[0], row[1]);
    b.lastOrder = db.rows("SELECT IFNULL(MAX(id), 0) FROM orders").value(0).value(0);
    b.lastBag = db.rows("SELECT IFNULL(MAX(id), 0) FROM bag").value(0).value(0);
    if (!start)
        return b;
    for (const auto &row : db.rows("SELECT id FROM orders o WHERE id > ? AND kind = 'card' AND paid = 1"
                                   " AND NOT EXISTS (SELECT 1 FROM bag WHERE uid = o.uid AND card = o.item)",
                                   {start->lastOrder}))
        b.faults << QStringLiteral("paid card order %1 without its card").arg(row[0]);
    for (const auto &row : db.rows("SELECT id FROM bag b WHERE id > ? AND NOT EXISTS (SELECT 1 FROM orders"
                                   " WHERE kind = 'card' AND paid = 1 AND uid = b.uid AND item = b.card)",
                                   {start->lastBag}))
        b.faults << QStringLiteral("card without its paid order: bag %1").arg(row[0]);
    for (auto it = b.unexplained.begin(); it != b.unexplained.end(); ++it)
        if (it.value() != start->unexplained.value(it.key(), 0))
            b.faults << QStringLiteral("bag %1: balance off its records by %2 cents")
                            .arg(it.key())
                            .arg(it.value() - start->unexplained.value(it.key(), 0));
    return b;
}

// The processor time a process has taken, in seconds (to the clock tick); -1 when it is gone.
double cpuSeconds(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1.0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    // utime and stime: fields 14 and 15 of the line, 12 and 13 after the name.
    return double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) / double(::sysconf(_SC_CLK_TCK));
}

// The load's requests, by what they change.
enum class Step { TopUpOrder, TopUpConfirm, Payment, CardOrder, CardConfirm, Count };
const char *const kStepNames[] = {"top-up order", "top-up confirmation", "payment from the balance", "card order",
                                  "card confirmation"};

} // namespace server_program_test

using namespace server_program_test;

// The server is killed (SIGKILL) at many points of a load of top-ups, their confirmations,
// payments from a balance and card purchases (each step in turn, a random moment after its request
// went out), then started again on the same folder: each time every bag's balance is its start
// plus its records, every paid card order has its card and every bought card its paid order.
TEST(SampleServerProgram, KilledDuringPaymentsItsBooksStayWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString data = folder.path() + "/state";
    const QString stateFile = data + "/state.sqlite";
    const QString log = folder.path() + "/requests.log";
    auto server = std::make_unique<ServerProgram>();
    ASSERT_TRUE(server->start(data, log)) << server->errors().constData();
    Books expected = readBooks(stateFile, nullptr);
    // The seed account's stored-value cards; cards it has not got, one for each purchase.
    QList<qint64> bags;
    for (const auto &row : StateReader(stateFile).rows("SELECT id FROM bag WHERE uid = 1 AND card IN ('2', '22')"))
        bags << row[0];
    ASSERT_EQ(bags.size(), 2);
    std::atomic<int> nextCard{1001}; // the listing's cards, 1001 to 1082

    constexpr int kRounds = 20;
    QRandomGenerator random(53);
    int broken = 0;
    int killedDuring[int(Step::Count)] = {};
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const Step target = Step(round % int(Step::Count));
        const int skip = random.bounded(3); // occurrences of the step let through first
        std::atomic<bool> armed{false}, over{false};
        std::atomic<int> inFlight{-1};
        const qint64 bag = bags[round % 2];
        std::thread load([&, port = server->port()] {
            BlockingClient client;
            if (!client.connect(port)) {
                over = true;
                return;
            }
            int seen = 0;
            const auto ask = [&](Step step, const QByteArray &query) {
                inFlight = int(step);
                return client.get(query, [&] {
                    if (step == target && seen++ == skip)
                        armed = true;
                });
            };
            const QByteArray topUp = "act=recharge&uid=1&id=" + QByteArray::number(bag) + "&money=5.00";
            for (;;) {
                const auto order = ask(Step::TopUpOrder, topUp);
                if (!order || !ask(Step::TopUpConfirm, topUp + "&ordernum=" + order->value("ordernum").toString().toLatin1())
                    || !ask(Step::Payment, "act=useCard&id=" + QByteArray::number(bag) + "&money=3.00"))
                    break;
                const QByteArray buy = "act=receiveCard&id=1&tid=" + QByteArray::number(nextCard++);
                const auto cardOrder = ask(Step::CardOrder, buy + "&state=0");
                if (!cardOrder
                    || !ask(Step::CardConfirm, buy + "&state=1&ordernum=" + cardOrder->value("ordernum").toString().toLatin1()))
                    break;
            }
            over = true;
        });
        // The kill, a random moment after the chosen request went out, up to 50 ms (a money request
        // takes 25 to 60 ms in the sanitized build, most of it syncing). The wait is this thread's
        // own: the loop's turns are too coarse for it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!armed && !over && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        EXPECT_TRUE(armed) << "the load ended before its kill point";
        std::this_thread::sleep_for(std::chrono::microseconds(random.bounded(50000)));
        const int during = inFlight;
        server->kill();
        load.join();
        if (during >= 0)
            ++killedDuring[during];

        server = std::make_unique<ServerProgram>();
        ASSERT_TRUE(server->start(data, log)) << server->errors().constData();
        const Books after = readBooks(stateFile, &expected);
        EXPECT_TRUE(after.faults.isEmpty()) << after.faults.join("; ").toStdString();
        if (!after.faults.isEmpty()) { // counted once: the next round starts from the books as they are
            ++broken;
            expected.unexplained = after.unexplained;
        }
        expected.lastOrder = after.lastOrder;
        expected.lastBag = after.lastBag;
    }
    QString where;
    for (int s = 0; s < int(Step::Count); ++s)
        where += QStringLiteral("%1%2 %3").arg(s ? ", " : "", kStepNames[s]).arg(killedDuring[s]);
    std::printf("kill table: %d kills, in flight: %s; books whole after %d of %d\n", kRounds, qPrintable(where),
                kRounds - broken, kRounds);
    EXPECT_EQ(broken, 0);
}

// Copies of one intent key sent at once, from threads of their own, to two servers on one state
// folder: the key is looked up and kept in the action's write transaction (BEGIN IMMEDIATE), so
// one copy pays and every other answers its answer.
TEST(SampleServerProgram, CopiesOfAKeyAtOnceOnTwoServersPayOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString data = folder.path() + "/state";
    ServerProgram first, second;
    ASSERT_TRUE(first.start(data, folder.path() + "/first.log")) << first.errors().constData();
    ASSERT_TRUE(second.start(data, folder.path() + "/second.log")) << second.errors().constData();
    const qint64 bag =
        StateReader(data + "/state.sqlite").rows("SELECT id FROM bag WHERE uid = 1 AND card = '2'").value(0).value(0);
    ASSERT_GT(bag, 0);
    const auto payments = [&] {
        return StateReader(data + "/state.sqlite")
            .rows("SELECT COUNT(*) FROM orders WHERE kind = 'use' AND item = CAST(? AS TEXT)", {bag})
            .value(0)
            .value(0);
    };
    const qint64 paymentsBefore = payments();

    constexpr int kKeys = 12, kCopies = 8;
    for (int k = 0; k < kKeys; ++k) {
        SCOPED_TRACE(k);
        const QByteArray query = "act=useCard&id=" + QByteArray::number(bag) + "&money=1.00&intent=copy" + QByteArray::number(k);
        std::atomic<int> connected{0};
        std::vector<std::optional<QByteArray>> replies(kCopies);
        std::vector<std::thread> copies;
        for (int c = 0; c < kCopies; ++c)
            copies.emplace_back([&, c, port = (c % 2 ? second : first).port()] {
                BlockingClient client;
                const bool ok = client.connect(port);
                ++connected;
                while (connected < kCopies) // every copy leaves at once
                    std::this_thread::yield();
                if (!ok)
                    return;
                if (const std::optional<QJsonObject> reply = client.get(query))
                    replies[c] = QJsonDocument(*reply).toJson(QJsonDocument::Compact);
            });
        for (std::thread &copy : copies)
            copy.join();
        ASSERT_TRUE(replies[0]);
        EXPECT_EQ(QJsonDocument::fromJson(*replies[0]).object().value("balance").toString(),
                  QStringLiteral("%1.00").arg(99 - k));
        for (int c = 1; c < kCopies; ++c) {
            ASSERT_TRUE(replies[c]) << c;
            EXPECT_EQ(*replies[c], *replies[0]) << c;
        }
    }
    EXPECT_EQ(payments() - paymentsBefore, kKeys);
    EXPECT_EQ(StateReader(data + "/state.sqlite").rows("SELECT cents FROM bag WHERE id = ?", {bag}).value(0).value(0),
              10000 - 100 * kKeys);
}

// With no descriptor to spare and no connection of its own, the server waits for one without
// using the processor, and answers once the limit rises.
TEST(SampleServerProgram, AtADescriptorLimitOfEightItWaitsIdleAndAnswersOnceOneIsFree)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ServerProgram server;
    ASSERT_TRUE(server.start(folder.path() + "/state", "-", "exec 3</dev/null 4</dev/null 5</dev/null 6</dev/null 7</dev/null"))
        << server.errors().constData();
    rlimit before{};
    ASSERT_EQ(::prlimit(server.pid(), RLIMIT_NOFILE, nullptr, &before), 0);
    const QStringList open = QDir(QStringLiteral("/proc/%1/fd").arg(server.pid())).entryList(QDir::System | QDir::NoDotAndDotDot);
    for (int fd = 0; fd < 8; ++fd)
        ASSERT_TRUE(open.contains(QString::number(fd))) << "the server would have descriptor " << fd << " to spare";
    rlimit low = before;
    low.rlim_cur = 8;
    ASSERT_EQ(::prlimit(server.pid(), RLIMIT_NOFILE, &low, nullptr), 0);

    QTcpSocket client;
    client.connectToHost("127.0.0.1", server.port());
    ASSERT_TRUE(client.waitForConnected(5000)); // the kernel's backlog takes it
    client.write("GET /mobile.do?act=index HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(waitUntil([&] { return server.errors().contains("cannot accept"); }, 10000)) << server.errors().constData();

    const double cpuBefore = cpuSeconds(server.pid());
    QElapsedTimer wall;
    wall.start();
    QByteArray answer;
    testing_support::spin(1500); // real time is the point: the CPU the server takes while the client waits
    answer += client.readAll();
    const double cpu = cpuSeconds(server.pid()) - cpuBefore;
    std::printf("at a limit of 8: %.3f s of CPU in %lld ms of waiting\n", cpu, qint64(wall.elapsed()));
    EXPECT_LT(cpu, 0.15) << cpu << " s of CPU in " << wall.elapsed() << " ms";
    EXPECT_TRUE(answer.isEmpty());

    ASSERT_EQ(::prlimit(server.pid(), RLIMIT_NOFILE, &before, nullptr), 0);
    EXPECT_TRUE(waitUntil([&] {
        answer += client.readAll();
        return answer.contains("\r\n\r\n");
    }, 10000));
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(60).constData();
    EXPECT_EQ(server.errors().count("cannot accept"), 1); // one line for the whole wait
}

// Short of descriptors at its start, the program says so, with the limit and what it needs, before
// it opens anything (the sanitizers' own checks need a free one); a soft limit below the hard one
// it raises. The limits are the program's alone: the shell sets them, then becomes the program.
TEST(SampleServerProgram, ShortOfDescriptorsAtItsStartItSaysSo)
{
    struct Case {
        const char *name;
        const char *limits;
        bool starts;
    };
    const Case cases[] = {
        {"8, soft and hard", "ulimit -n 8", false},
        {"20, soft and hard", "ulimit -n 20", false},
        {"a soft limit of 8 under a high hard one", "ulimit -H -n 4096; ulimit -S -n 8", true},
        {"64, soft and hard", "ulimit -n 64", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ServerProgram server;
        const QString log = folder.path() + "/requests.log";
        EXPECT_EQ(server.start(folder.path() + "/state", log, c.limits), c.starts) << server.errors().constData();
        if (c.starts) {
            BlockingClient client;
            ASSERT_TRUE(client.connect(server.port()));
            EXPECT_EQ(client.get("act=index").value_or(QJsonObject()).value("status").toString(), "200");
            continue;
        }
        const QByteArray said = server.errors();
        const QByteArray limit = QByteArray(c.limits).split(' ').last();
        EXPECT_TRUE(said.contains("out of descriptors: the limit is " + limit + ",")) << said.constData();
        EXPECT_TRUE(said.contains("needs 28 free")) << said.constData();
        EXPECT_EQ(said.count('\n'), 1) << said.constData(); // that line alone: no sanitizer report
        EXPECT_EQ(server.exitCode(), 1);
        EXPECT_FALSE(QFileInfo::exists(folder.path() + "/state")); // nothing made
        EXPECT_FALSE(QFileInfo::exists(log));
    }
}

// Many connections at once whose heads are refused for their size (431) cost the server the bytes
// they send: heads of 600 headers each no more than heads of the same size in one header, not more
// for each other connection under way (a scan of every connection's headers at each refusal cost
// them twice as much and more).
TEST(SampleServerProgram, RefusedHeadsCostTheServerTheirOwnBytes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ServerProgram server;
    ASSERT_TRUE(server.start(folder.path() + "/state", folder.path() + "/requests.log")) << server.errors().constData();
    constexpr int kConnections = 300;
    const QByteArray line = "GET /mobile.do?act=index HTTP/1.1\r\nHost: x\r\n";
    // Heads past the bound (kMaxHeadBytes), of 600 headers or of one.
    QByteArray fields;
    for (int i = 0; i < 600; ++i)
        fields += "X-Field-" + QByteArray::number(i) + ": " + QByteArray(100, 'a') + "\r\n";
    ASSERT_GT(fields.size(), sample::SampleServer::kMaxHeadBytes);
    const QByteArray many = line + fields + "\r\n";
    const QByteArray one = line + "X-Field: " + QByteArray(fields.size() - 11, 'a') + "\r\n\r\n";
    ASSERT_EQ(many.size(), one.size());

    // Every connection has half its head in before any has the rest: all heads under way at once.
    const auto refuse = [&](const QByteArray &head, qint64 *plainMs) {
        std::vector<std::unique_ptr<BlockingClient>> clients;
        for (int i = 0; i < kConnections; ++i) {
            auto client = std::make_unique<BlockingClient>();
            if (!client->connect(server.port()))
                break;
            client->send(head.constData(), head.size() / 2);
            clients.push_back(std::move(client));
        }
        const double before = cpuSeconds(server.pid());
        for (const auto &client : clients)
            client->send(head.constData() + head.size() / 2, head.size() - head.size() / 2);
        QElapsedTimer plain;
        plain.start();
        BlockingClient probe;
        EXPECT_TRUE(probe.connect(server.port()));
        EXPECT_EQ(probe.get("act=index").value_or(QJsonObject()).value("status").toString(), "200");
        *plainMs = plain.elapsed();
        int refused = 0;
        for (const auto &client : clients)
            refused += client->readToEnd().startsWith("HTTP/1.1 431") ? 1 : 0;
        EXPECT_EQ(clients.size(), std::size_t(kConnections));
        EXPECT_GT(refused, kConnections / 2); // the rest may have been reset before they read it
        return cpuSeconds(server.pid()) - before;
    };
    qint64 plainOne = 0, plainMany = 0;
    const double cpuOne = refuse(one, &plainOne);
    const double cpuMany = refuse(many, &plainMany);
    std::printf("%d refused heads of %lld bytes: in one header %.2f s of CPU, a plain request %lld ms; in 600 headers "
                "%.2f s, %lld ms\n",
                kConnections, qint64(many.size()), cpuOne, plainOne, cpuMany, plainMany);
    EXPECT_LT(cpuMany, 1.25 * cpuOne);
}

// 32 uploads of the largest body at once: what the server keeps of them stays within the bound of
// the bodies under way (kMaxUploadBytes), the rest are refused as their bytes would pass it, each
// with a line in the log, and the memory goes back once they are answered.
TEST(SampleServerProgram, ManyLargestUploadsAtOnceStayWithinTheirBound)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ServerProgram server;
    // Without the sanitizer's quarantine, which keeps freed blocks resident for a while.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":quarantine_size_mb=0");
    server.setEnvironment(environment);
    const QString log = folder.path() + "/requests.log";
    ASSERT_TRUE(server.start(folder.path() + "/state", log)) << server.errors().constData();
    {
        BlockingClient warm;
        ASSERT_TRUE(warm.connect(server.port()));
        ASSERT_EQ(warm.get("act=index").value_or(QJsonObject()).value("status").toString(), "200");
    }
    const long before = testing_support::statusKB(server.pid(), "VmRSS");
    ASSERT_TRUE(testing_support::resetResidentPeak(server.pid())); // the peak starts over from here

    constexpr int kUploads = 32;
    constexpr qint64 kLargest = sample::SampleServer::kMaxBodyBytes;
    const QByteArray head = "POST /mobile.do?act=up HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: "
                            + QByteArray::number(kLargest) + "\r\n\r\n";
    const QByteArray body(kLargest, 'u');
    std::vector<QByteArray> answers(kUploads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kUploads; ++i)
        threads.emplace_back([&, i] {
            BlockingClient client;
            if (!client.connect(server.port()))
                return;
            client.send(head.constData(), head.size());
            client.sendUntilAnswered(body.constData(), body.size());
            answers[i] = client.readToEnd();
        });
    for (std::thread &thread : threads)
        thread.join();
    const long peakKB = testing_support::statusKB(server.pid(), "VmHWM");

    int answered = 0, refused = 0;
    for (const QByteArray &answer : answers) {
        answered += answer.startsWith("HTTP/1.1 200") ? 1 : 0;
        refused += answer.startsWith("HTTP/1.1 503") ? 1 : 0;
    }
    long after = 0;
    EXPECT_TRUE(waitUntil([&] { return (after = testing_support::statusKB(server.pid(), "VmRSS")) - before < 16 * 1024; }));
    std::printf("%d uploads of %lld MB at once: %d answered, %d refused; resident %ld MB before, at most %ld MB, "
                "%ld MB after\n",
                kUploads, kLargest >> 20, answered, refused, before / 1024, peakKB / 1024, after / 1024);
    EXPECT_EQ(answered + refused, kUploads);
    EXPECT_GE(answered, 1);
    // The bodies kept, and room for what the allocator and the library hold on the way.
    EXPECT_LT(peakKB - before, 2 * sample::SampleServer::kMaxUploadBytes / 1024);
    QFile lines(log);
    ASSERT_TRUE(lines.open(QIODevice::ReadOnly));
    EXPECT_EQ(lines.readAll().count("POST /mobile.do?act=up -> 503\n"), refused);
}

// Four profile forms at once, each with a 15 MB name: each is refused (413) for its name, storing
// nothing, and what the server holds for them stays within the bound of the bodies under way (a
// name kept whole took the program up by 260 MB, and every later login replied with it).
TEST(SampleServerProgram, FormsOfOverlongNamesAtOnceStayWithinTheUploadBound)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ServerProgram server;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":quarantine_size_mb=0");
    server.setEnvironment(environment);
    ASSERT_TRUE(server.start(folder.path() + "/state", folder.path() + "/requests.log")) << server.errors().constData();
    const QByteArray login = "act=plogin&username=13800000000&password=123456";
    QString id, name;
    {
        BlockingClient client;
        ASSERT_TRUE(client.connect(server.port()));
        const QJsonObject reply = client.get(login).value_or(QJsonObject());
        id = reply.value("id").toString();
        name = reply.value("realname").toString();
        ASSERT_FALSE(id.isEmpty());
    }
    const long before = testing_support::statusKB(server.pid(), "VmRSS");
    ASSERT_TRUE(testing_support::resetResidentPeak(server.pid()));

    const QByteArray form = "--XyZ\r\nContent-Disposition: form-data; name=\"id\"\r\n\r\n" + id.toUtf8()
                            + "\r\n--XyZ\r\nContent-Disposition: form-data; name=\"realname\"\r\n\r\n"
                            + QByteArray(15 * 1024 * 1024, 'n') + "\r\n--XyZ--\r\n";
    const QByteArray head = "POST /mobile.do?act=updateUserInfo HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                            "Content-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: "
                            + QByteArray::number(form.size()) + "\r\n\r\n";
    constexpr int kForms = 4;
    std::vector<QByteArray> answers(kForms);
    std::vector<std::thread> threads;
    for (int i = 0; i < kForms; ++i)
        threads.emplace_back([&, i] {
            BlockingClient client;
            if (!client.connect(server.port()))
                return;
            client.send(head.constData(), head.size());
            client.sendUntilAnswered(form.constData(), form.size());
            answers[i] = client.readToEnd();
        });
    for (std::thread &thread : threads)
        thread.join();
    const long peakKB = testing_support::statusKB(server.pid(), "VmHWM");
    std::printf("%d forms of a 15 MB name at once: resident %ld MB before, at most %ld MB\n", kForms, before / 1024,
                peakKB / 1024);
    for (const QByteArray &answer : answers) {
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 413")) << answer.left(60).constData();
        EXPECT_TRUE(answer.contains(R"("field":"realname")")) << answer.right(200).constData();
    }
    EXPECT_LT(peakKB - before, 2 * sample::SampleServer::kMaxUploadBytes / 1024);
    BlockingClient client;
    ASSERT_TRUE(client.connect(server.port()));
    EXPECT_EQ(client.get(login).value_or(QJsonObject()).value("realname").toString(), name);
}

// Kept connections, idle after an answer, hold the library's memory each (64 KB): past
// kMaxConnections of them, the one idle the longest is closed for each new client, so every client
// is answered and their memory stays within the server's bound, however many come (9,900 of them
// held 649 MB). A quarter of the limit, measured first, is the control of what each one holds.
TEST(SampleServerProgram, KeptConnectionsStayWithinTheBoundAndEveryClientIsAnswered)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ServerProgram server;
    // Without the sanitizer's quarantine, which keeps freed blocks resident for a while.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":quarantine_size_mb=0");
    server.setEnvironment(environment);
    ASSERT_TRUE(server.start(folder.path() + "/state", folder.path() + "/requests.log")) << server.errors().constData();
    std::vector<std::unique_ptr<BlockingClient>> clients;
    int answered = 0;
    qint64 longestMs = 0;
    const auto keep = [&](int count) {
        for (int i = 0; i < count; ++i) {
            QElapsedTimer timer;
            timer.start();
            auto client = std::make_unique<BlockingClient>();
            if (!client->connect(server.port()))
                return;
            answered += client->get("act=cates").value_or(QJsonObject()).value("status").toString() == "200" ? 1 : 0;
            longestMs = std::max(longestMs, timer.elapsed());
            clients.push_back(std::move(client));
        }
    };
    keep(1);
    const long before = testing_support::statusKB(server.pid(), "VmRSS");
    constexpr int kControl = sample::SampleServer::kMaxConnections / 4;
    keep(kControl - 1);
    const long control = testing_support::statusKB(server.pid(), "VmRSS") - before;
    constexpr int kMany = 4 * sample::SampleServer::kMaxConnections;
    keep(kMany - kControl);
    const long many = testing_support::statusKB(server.pid(), "VmRSS") - before;
    const int open = int(QDir(QStringLiteral("/proc/%1/fd").arg(server.pid())).entryList(QDir::System | QDir::NoDotAndDotDot).size());
    std::printf("kept connections: %d take %ld MB resident, %d take %ld MB; %d descriptors open; the longest wait "
                "%lld ms\n",
                kControl, control / 1024, kMany, many / 1024, open, longestMs);
    EXPECT_EQ(answered, kMany);
    // Each at once: past the limit, a client waited for the idle bound (15 s) to close another.
    EXPECT_LT(longestMs, 5000);
    // Four times the control's at most (kMaxConnections of them kept), with room for what the
    // allocator keeps; all of them kept would hold sixteen times as much.
    EXPECT_LT(many, 8 * std::max(control, 1024L));
    // The latest clients are still kept.
    EXPECT_EQ(clients.back()->get("act=cates").value_or(QJsonObject()).value("status").toString(), "200");
}

// Outside a login session (no XDG_RUNTIME_DIR) the program prints no warning of Qt's and writes
// nothing to the temporary folder: not while it serves a picture drawn with fonts (which needs a
// GUI application), nor when it only prints its help or refuses an option.
TEST(SampleServerProgram, OutsideALoginSessionItWritesNothingToTheTemporaryFolder)
{
    testing_support::OutsideALoginSession session;
    ASSERT_TRUE(session.folder.isValid());
    const QTemporaryDir &folder = session.folder;
    const QProcessEnvironment &environment = session.environment;
    const auto leftInTemporary = [&] { return session.leftInTemporary(); };

    {
        ServerProgram server;
        server.setEnvironment(environment);
        ASSERT_TRUE(server.start(folder.path() + "/state", folder.path() + "/requests.log")) << server.errors().constData();
        const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());
        Client client(base);
        const Fetched icon = client.get(base + "upload/type/1.png"); // a category icon, its caption drawn with fonts
        EXPECT_EQ(icon.status, 200);
        EXPECT_TRUE(icon.body.startsWith("\x89PNG"));
        const QByteArray errors = server.errors();
        EXPECT_EQ(errors.count('\n'), 1) << errors.constData(); // "listening on ..." alone
        EXPECT_FALSE(errors.contains("QStandardPaths")) << errors.constData();
    }
    EXPECT_EQ(leftInTemporary(), QStringList());

    const QString program = QString::fromUtf8(build_paths::binaryDir()) + "/tools/sample-server/sample-server";
    for (const char *option : {"--help", "--bogus"}) {
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(program, {QString::fromLatin1(option)});
        ASSERT_TRUE(process.waitForFinished(30000)) << option;
        const QByteArray errors = process.readAllStandardError();
        EXPECT_FALSE(errors.contains("QStandardPaths")) << option << ": " << errors.constData();
        EXPECT_EQ(leftInTemporary(), QStringList()) << option;
    }
}

// A refused option (a port that is not a number from 1 to 65535, a fault or a timeout it cannot
// take, a fault with no act, an option it does not know) is refused with exit status 2 and a
// line that names it, before anything is made: no state folder, no log, nothing in the temporary
// folder. A bad fault made the state folder, its database and its log first.
TEST(SampleServerProgram, ARefusedOptionIsRefusedBeforeAnythingIsMade)
{
    testing_support::OutsideALoginSession session;
    ASSERT_TRUE(session.folder.isValid());
    const QString data = session.folder.path() + "/state";
    const QString log = session.folder.path() + "/requests.log";
    struct Case {
        QStringList options;
        int exitCode;
        QString says;
    };
    std::vector<Case> cases;
    for (const char *port : {"99999", "65536", "0", "-1", "8080x", "0x1f90", ""})
        cases.push_back({{"--port", QString::fromLatin1(port)}, 2,
                         "--port takes a number from 1 to 65535, not '" + QString::fromLatin1(port) + "'"});
    const QString free = QString::number(testing_support::freeLocalPort());
    const std::vector<Case> others = {
        {{"--port", free, "--fault", "bogus=x"}, 2, "unknown fault kind: x"},
        {{"--port", free, "--fault", "cates"}, 2, "expected act=kind: cates"},
        {{"--port", free, "--fault", "cates=slow:-5"}, 2, "bad delay: slow:-5"},
        {{"--port", free, "--fault", "cates=500", "--fault", "*=done-500"}, 2, "unknown fault kind: done-500"},
        {{"--port", free, "--idle-timeout", "0"}, 2, "--idle-timeout takes seconds from 0 to 3600"},
        {{"--port", free, "--request-timeout", "3601"}, 2, "--request-timeout takes seconds from 0 to 3600"},
        {{"--port", free, "--fault", "=500"}, 2, "expected an act or '*' before '=': =500"},
        {{"--port", free, "--fault", " =slow"}, 2, "expected an act or '*' before '=':  =slow"},
        {{"--port", free, "--bogus"}, 2, "Unknown option 'bogus'."},
    };
    cases.insert(cases.end(), others.begin(), others.end());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const Ended ended = runToEnd(c.options + QStringList{"--data", data, "--log", log}, session.environment);
        EXPECT_EQ(ended.exitCode, c.exitCode) << ended.errors.constData();
        EXPECT_EQ(QString::fromLocal8Bit(ended.errors), "sample-server: " + c.says + "\n");
        EXPECT_FALSE(QFileInfo::exists(data));
        EXPECT_FALSE(QFileInfo::exists(log));
        EXPECT_EQ(session.leftInTemporary(), QStringList());
        QDir(data).removeRecursively(); // one case's leftovers do not fail the next
        QFile::remove(log);
    }
}

// A start that fails says why in one line and exits 1, and writes nothing outside its state folder
// and its log: a state folder or a runtime folder that cannot be made stops it before Qt starts,
// which would make a runtime folder of its own in the temporary folder.
TEST(SampleServerProgram, AStartThatFailsSaysWhyAndWritesNothingOutsideItsFolder)
{
    QTcpServer holder; // another program's hold on a port
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost));
    const QString taken = QString::number(holder.serverPort());
    struct Case {
        const char *name;
        std::function<QString(const QString &folder)> prepare; // makes the folder's obstacle, returns the state folder
        QString port;
        std::function<QString(const QString &data)> says;
    };
    const auto file = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly);
    };
    // A port nobody holds: the start fails before it would listen.
    const QString free = QString::number(testing_support::freeLocalPort());
    const Case cases[] = {
        {"the state folder is a file", [&](const QString &folder) { file(folder + "/state"); return folder + "/state"; },
         free, [](const QString &data) { return "cannot make the state folder " + data + ": Not a directory"; }},
        {"the state folder is under a file",
         [&](const QString &folder) { file(folder + "/file"); return folder + "/file/state"; }, free,
         [](const QString &data) { return "cannot make the state folder " + data + ": Not a directory"; }},
        {"its runtime folder is a file",
         [&](const QString &folder) {
             QDir().mkpath(folder + "/state");
             file(folder + "/state/runtime");
             return folder + "/state";
         },
         free, [](const QString &data) { return "cannot make Qt's runtime folder " + data + "/runtime"; }},
        {"the port is taken", [](const QString &folder) { return folder + "/state"; }, taken,
         [&](const QString &) { return "cannot listen on 127.0.0.1:" + taken + ": the port is taken by another program"; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::OutsideALoginSession session;
        ASSERT_TRUE(session.folder.isValid());
        const QString data = c.prepare(session.folder.path());
        const Ended ended = runToEnd({"--port", c.port, "--data", data, "--log", session.folder.path() + "/requests.log"},
                                     session.environment);
        EXPECT_EQ(ended.exitCode, 1) << ended.errors.constData();
        EXPECT_EQ(QString::fromLocal8Bit(ended.errors), "sample-server: " + c.says(data) + "\n");
        EXPECT_EQ(session.leftInTemporary(), QStringList());
    }
}

namespace server_program_test {

// A raw client connection of the test's own, not blocking.
struct RawClient {
    int fd = -1;
    QByteArray received;
    explicit RawClient(quint16 port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ~RawClient()
    {
        if (fd >= 0)
            ::close(fd);
    }
    bool send(const QByteArray &bytes) { return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size(); }
    // Reads what has come; false once the server has closed.
    bool read()
    {
        char chunk[8192];
        for (;;) {
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0)
                received.append(chunk, qsizetype(n));
            else
                return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }
};

// A newcomer asks for the home page: what came once its head was in (all that came after 30 s)
// and how long it took.
QByteArray newcomerAnswer(quint16 port, qint64 &elapsedMs)
{
    QElapsedTimer timer;
    timer.start();
    RawClient newcomer(port);
    if (newcomer.fd < 0 || !newcomer.send("GET /mobile.do?act=index HTTP/1.1\r\nHost: x\r\n\r\n"))
        return "(not sent)";
    waitUntil([&] {
        newcomer.read();
        return newcomer.received.contains("\r\n\r\n");
    }, 30000);
    elapsedMs = timer.elapsed();
    return newcomer.received;
}

// Sends newcomers to `port`, one every 50 ms or more, until one is answered 200 or `timeoutMs`
// passes: whether one was let in, with how many were refused 503 before and the last answer.
bool newcomerLetIn(quint16 port, int timeoutMs, int &refused, QByteArray &answer)
{
    QElapsedTimer sinceTry;
    refused = 0;
    return waitUntil([&] {
        if (sinceTry.isValid() && sinceTry.elapsed() < 50)
            return false;
        sinceTry.start();
        qint64 ms = 0;
        answer = newcomerAnswer(port, ms);
        refused += answer.startsWith("HTTP/1.1 503") ? 1 : 0;
        return answer.startsWith("HTTP/1.1 200");
    }, timeoutMs);
}

// Puts upload/large.jpg, a 4 MB picture, in the state folder `state`.
void addLargePicture(const QString &state)
{
    ASSERT_TRUE(QDir().mkpath(state + "/upload"));
    QFile picture(state + "/upload/large.jpg");
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("\xff\xd8\xff\xe0" + QByteArray(4 * 1024 * 1024, 'p'));
}

// The bytes that the server listening on `port` has not read yet, over all its connections.
qint64 unreadBy(quint16 port)
{
    QFile table("/proc/net/tcp");
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray local = ":" + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    qint64 unread = 0;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 4 && fields[1].endsWith(local))
            unread += fields[4].split(':').value(1).toLongLong(nullptr, 16);
    }
    return unread;
}

int descriptorsOf(pid_t pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::System | QDir::NoDotAndDotDot).size());
}

} // namespace server_program_test

// With its 1,024 connections taken, the server makes room for a newcomer at once, from those that
// give least for what they hold (idle after an answer, nothing sent, a head trickled), or,
// when each of them has a request under way, answers the newcomer 503 at once and closes. It paused
// accepting until a connection closed, so a newcomer waited for the bounds (15 s, 30 s) or, with
// every connection busy, for good.
TEST(SampleServerProgram, AtTheConnectionLimitANewcomerIsAnsweredOrRefusedAtOnce)
{
    constexpr int kLimit = 1024;
    struct Case {
        const char *name;
        QByteArray filler;
        bool answered; // the filler waits for its answer first
        QStringList arguments;
        const char *newcomer;
    };
    const QByteArray get = "GET /mobile.do?act=cates HTTP/1.1\r\nHost: x\r\n\r\n";
    const Case cases[] = {
        {"idle after an answer", get, true, {}, "HTTP/1.1 200"},
        {"nothing sent", "", false, {}, "HTTP/1.1 200"},
        {"half a head", "GET /mobile.do?act=cates HTTP/1.1\r\nHost: x\r\nX-", false, {}, "HTTP/1.1 200"},
        {"answers under way", get, false, {"--fault", "cates=slow:120000"}, "HTTP/1.1 503"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ServerProgram server;
        server.setArguments(c.arguments);
        ASSERT_TRUE(server.start(folder.path() + "/state", folder.path() + "/requests.log")) << server.errors().constData();
        const int base = descriptorsOf(server.pid());
        std::vector<std::unique_ptr<RawClient>> fillers;
        for (int i = 0; i < kLimit; ++i) {
            auto client = std::make_unique<RawClient>(server.port());
            ASSERT_GE(client->fd, 0);
            if (!c.filler.isEmpty()) {
                ASSERT_TRUE(client->send(c.filler));
            }
            fillers.push_back(std::move(client));
        }
        if (c.answered) {
            ASSERT_TRUE(waitUntil([&] {
                return std::all_of(fillers.begin(), fillers.end(), [](const auto &f) {
                    f->read();
                    return f->received.contains("\"status\"");
                });
            }, 60000));
        }
        ASSERT_TRUE(waitUntil([&] { return descriptorsOf(server.pid()) >= base + kLimit; }, 60000));
        // Real time is the point: a request sends nothing for a second before it counts as slow.
        QElapsedTimer quiet;
        quiet.start();
        waitUntil([&] { return quiet.elapsed() > 1200; }, 5000);

        qint64 longestMs = 0;
        for (int i = 0; i < 8; ++i) {
            qint64 ms = 0;
            const QByteArray answer = newcomerAnswer(server.port(), ms);
            longestMs = std::max(longestMs, ms);
            EXPECT_TRUE(answer.startsWith(c.newcomer)) << answer.left(60).constData();
        }
        std::printf("%s: 8 newcomers answered in %lld ms at most\n", c.name, longestMs);
        EXPECT_LT(longestMs, 5000); // within a second on an idle machine; 15 s and more before
    }
}

// A client that reads nothing of its answer (its window shut, the answer waiting in the kernel)
// gives least: at the limit, once it has read nothing for a second, a newcomer takes its place and
// is answered, not refused. The limit is lowered with the program's descriptors: 640, less the 160
// it keeps spare, halved since each connection here also holds the file it sends.
TEST(SampleServerProgram, AtTheLimitAClientThatStopsReadingMakesRoom)
{
    constexpr int kLimit = (640 - 160) / 2;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString state = folder.path() + "/state";
    ASSERT_NO_FATAL_FAILURE(addLargePicture(state));
    ServerProgram server;
    ASSERT_TRUE(server.start(state, folder.path() + "/requests.log", "ulimit -n 640")) << server.errors().constData();
    const int base = descriptorsOf(server.pid());
    std::vector<std::unique_ptr<RawClient>> readers;
    for (int i = 0; i < kLimit; ++i) {
        auto client = std::make_unique<RawClient>(server.port());
        ASSERT_GE(client->fd, 0);
        const int small = 4096; // a shut window soon: the answer waits in the server's kernel
        ::setsockopt(client->fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        ASSERT_TRUE(client->send("GET /upload/large.jpg HTTP/1.1\r\nHost: x\r\n\r\n"));
        readers.push_back(std::move(client));
    }
    ASSERT_TRUE(waitUntil([&] { return descriptorsOf(server.pid()) >= base + kLimit; }, 60000));
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(readers.begin(), readers.end(), [](const auto &r) {
            int waiting = 0;
            return ::ioctl(r->fd, FIONREAD, &waiting) == 0 && waiting > 0;
        });
    }, 30000)) << "every answer has begun to come";

    // Newcomers come until one is let in: the readers' kernels take bytes for them a while after
    // the first ones came (the window they offered before their buffers shrank), and each is
    // counted stalled a second after its last. The bound is for failures only.
    QElapsedTimer sinceAnswers;
    sinceAnswers.start();
    int refused = 0;
    QByteArray answer;
    ASSERT_TRUE(newcomerLetIn(server.port(), 30000, refused, answer)) << answer.left(60).constData();
    std::printf("a newcomer let in %lld ms after every answer had begun, %d refused before\n",
                qint64(sinceAnswers.elapsed()), refused);
    // The others have stalled as long: newcomers take their places at once.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        qint64 ms = 0;
        answer = newcomerAnswer(server.port(), ms);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(60).constData();
        EXPECT_LT(ms, 5000);
    }
}

// The limit lowered with the program's descriptors: 400, less the 160 it keeps spare, halved.
constexpr int kLoweredLimit = (400 - 160) / 2;

// Starts the program with that limit and fills it with clients that each sent `start`.
::testing::AssertionResult fillToTheLimit(ServerProgram &server, const QString &folder, const QByteArray &start,
                                          std::vector<std::unique_ptr<RawClient>> &clients)
{
    if (!server.start(folder + "/state", folder + "/requests.log", "ulimit -n 400"))
        return ::testing::AssertionFailure() << server.errors().constData();
    const int base = descriptorsOf(server.pid());
    for (int i = 0; i < kLoweredLimit; ++i) {
        auto client = std::make_unique<RawClient>(server.port());
        if (client->fd < 0 || !client->send(start))
            return ::testing::AssertionFailure() << "client " << i << " could not connect and send";
        clients.push_back(std::move(client));
    }
    if (!waitUntil([&] { return descriptorsOf(server.pid()) >= base + kLoweredLimit; }, 60000))
        return ::testing::AssertionFailure() << "the program did not take every client";
    return ::testing::AssertionSuccess();
}

// What came of newcomers while clients trickled.
struct Trickled {
    bool letIn = false;
    int refused = 0; // newcomers refused 503 before one was let in
    QByteArray answer; // the last newcomer's answer until one was let in
    int answeredAfter = 0; // of the newcomers that came once one was let in, those answered 200
    int dropped = 0; // clients the server closed, that came back
};

// Newcomers come to `port` until one is let in (within 20 s), then `after` more, while a thread
// sends each of `clients` a byte every `everyMs` and, with `comeBackWith`, a client the server
// closed comes back at once with a new connection that sends it.
Trickled newcomersWhileTrickling(quint16 port, std::vector<std::unique_ptr<RawClient>> &clients, int everyMs,
                                 const std::optional<QByteArray> &comeBackWith, int after)
{
    Trickled t;
    std::atomic<bool> stop{false};
    std::atomic<int> dropped{0};
    std::thread trickle([&] {
        auto lastByte = std::chrono::steady_clock::now();
        while (!stop) {
            if (comeBackWith)
                for (auto &client : clients)
                    if (!client->read()) {
                        ++dropped;
                        client = std::make_unique<RawClient>(port);
                        client->send(*comeBackWith);
                    }
            if (std::chrono::steady_clock::now() - lastByte >= std::chrono::milliseconds(everyMs)) {
                lastByte = std::chrono::steady_clock::now();
                for (const auto &client : clients)
                    ::send(client->fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    t.letIn = newcomerLetIn(port, 20000, t.refused, t.answer);
    for (int i = 0; t.letIn && i < after; ++i) {
        qint64 ms = 0;
        t.answeredAfter += newcomerAnswer(port, ms).startsWith("HTTP/1.1 200") ? 1 : 0;
    }
    stop = true;
    trickle.join();
    t.dropped = dropped;
    return t;
}

// At the limit (lowered), a head trickled a byte at a time, never silent for a second, makes room
// once it has taken a second, the oldest first, as a bound on the whole head would have it: before,
// every newcomer was refused for as long as such heads kept coming.
TEST(SampleServerProgram, AtTheLimitAHeadTrickledForASecondMakesRoom)
{
    constexpr int kLimit = kLoweredLimit;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ServerProgram server;
    std::vector<std::unique_ptr<RawClient>> heads;
    ASSERT_TRUE(fillToTheLimit(server, folder.path(), "GET /mobile.do?act=cates HTTP/1.1\r\nHost: x\r\nX-Trickle: ", heads));
    // Each head gets a byte every 200 ms, for as long as the newcomers come.
    const Trickled t = newcomersWhileTrickling(server.port(), heads, 200, std::nullopt, 3);
    std::printf("trickled heads: a newcomer let in after %d refused\n", t.refused);
    ASSERT_TRUE(t.letIn) << t.refused << " newcomers refused, the last: " << t.answer.left(60).constData();
    EXPECT_EQ(t.answeredAfter, 3);
    // One of the oldest heads made room (the newcomers after took the places of those before): the
    // oldest unless its latest byte was just in, not yet read, when the newcomer came. The others
    // still trickle.
    std::vector<int> closed;
    EXPECT_TRUE(waitUntil([&] {
        closed.clear();
        for (int i = 0; i < kLimit; ++i)
            if (!heads[i]->read())
                closed.push_back(i);
        return !closed.empty();
    }, 5000));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_LT(closed.front(), 8) << "not among the first opened";
}

// At the limit, a request whose body trickles a byte every 500 ms, never silent for a second, makes
// room once it has taken a second since its head began, as a trickled head does, though its clients
// come back as soon as they are dropped: before, such bodies kept nearly every newcomer refused
// (5 of 39 let in). The limit is lowered as for the heads.
TEST(SampleServerProgram, AtTheLimitABodyTrickledForASecondMakesRoom)
{
    constexpr int kHonest = 10;
    struct Case {
        const char *name;
        QByteArray head; // the request up to its body's first byte
    };
    const Case cases[] = {
        {"a body of a length",
         "POST /mobile.do?act=cates HTTP/1.1\r\nHost: x\r\nContent-Type: application/octet-stream\r\n"
         "Content-Length: 4096\r\n\r\n"},
        {"a chunked body",
         "POST /mobile.do?act=cates HTTP/1.1\r\nHost: x\r\nContent-Type: application/octet-stream\r\n"
         "Transfer-Encoding: chunked\r\n\r\n1000\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        ServerProgram server;
        std::vector<std::unique_ptr<RawClient>> bodies;
        ASSERT_TRUE(fillToTheLimit(server, folder.path(), c.head, bodies));
        // Each body gets a byte every 500 ms, and a client dropped comes back at once with a new
        // request, for as long as the newcomers come.
        const Trickled t = newcomersWhileTrickling(server.port(), bodies, 500, c.head, kHonest);
        std::printf("%s: a newcomer let in after %d refused, then %d of %d; %d trickling clients dropped\n", c.name,
                    t.refused, t.answeredAfter, kHonest, t.dropped);
        EXPECT_TRUE(t.letIn) << t.refused << " newcomers refused, the last: " << t.answer.left(60).constData();
        if (t.letIn) {
            // A newcomer may come while every body is younger than a second (its clients just came
            // back): most are let in.
            EXPECT_GE(t.answeredAfter, kHonest * 3 / 4);
            EXPECT_GT(t.dropped, 0);
        }
    }
}

// What a request holds counts within the server's bound, whatever the mix of clients: a query of
// many tiny pairs kept on record, a body awaited behind a long query, a picture asked for by
// clients that never read it. Each load's growth is compared with that of as many plain requests
// on the same program. Before, 300 of each took the sanitized program up by hundreds of MB (a
// record of entries, the pairs parsed at the head, the file read whole for each).
TEST(SampleServerProgram, WhatRequestsHoldStaysWithinTheBound)
{
    constexpr int kClients = 300;
    QByteArray tinyPairs;
    while (tinyPairs.size() < 58 * 1024)
        tinyPairs += "&a=b";
    struct Case {
        const char *name;
        QByteArray request;
        bool read;    // the clients read their answers
        bool answers; // an answer comes before the client sends more
    };
    const Case cases[] = {
        {"a query of tiny pairs, answered and recorded",
         "GET /mobile.do?act=cates" + tinyPairs + " HTTP/1.1\r\nHost: x\r\n\r\n", true, true},
        {"a 15 MB body awaited behind such a query",
         "POST /mobile.do?act=cates" + tinyPairs + " HTTP/1.1\r\nHost: x\r\nContent-Length: 15000000\r\n\r\nx", false,
         false},
        {"a 4 MB picture never read", "GET /upload/large.jpg HTTP/1.1\r\nHost: x\r\n\r\n", false, true},
    };
    // Each on a program of its own, so that none reuses what another freed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString state = folder.path() + "/state";
        ASSERT_NO_FATAL_FAILURE(addLargePicture(state));
        ServerProgram server;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", environment.value("ASAN_OPTIONS") + ":quarantine_size_mb=0");
        server.setEnvironment(environment);
        ASSERT_TRUE(server.start(state, folder.path() + "/requests.log")) << server.errors().constData();
        // kClients connections that send `request` at once, then read their answers or not. At
        // once, since a head near the bound takes the server a tenth of a second to read: the
        // library reads the last of its memory in small steps.
        const auto load = [&](const QByteArray &request, bool read, bool answers) {
            std::vector<std::unique_ptr<RawClient>> clients;
            for (int i = 0; i < kClients; ++i) {
                auto client = std::make_unique<RawClient>(server.port());
                EXPECT_GE(client->fd, 0);
                EXPECT_TRUE(client->send(request));
                clients.push_back(std::move(client));
            }
            // The answers of those that read are out. Of the others, the server has read all that
            // was sent, and each answer has begun to come.
            if (read) {
                EXPECT_TRUE(waitUntil([&] {
                    return std::all_of(clients.begin(), clients.end(), [](const auto &client) {
                        client->read();
                        return client->received.contains("\r\n\r\n");
                    });
                }, 120000));
            } else {
                EXPECT_TRUE(waitUntil([&] { return descriptorsOf(server.pid()) >= kClients && unreadBy(server.port()) == 0; },
                                      30000));
                EXPECT_TRUE(waitUntil([&] {
                    return std::all_of(clients.begin(), clients.end(), [&](const auto &client) {
                        int waiting = 0;
                        return !answers || (::ioctl(client->fd, FIONREAD, &waiting) == 0 && waiting > 0);
                    });
                }, 30000));
            }
            return clients;
        };
        const auto grows = [&](const QByteArray &request, bool read, bool answers) {
            const long before = testing_support::statusKB(server.pid(), "VmRSS");
            const auto clients = load(request, read, answers);
            return (testing_support::statusKB(server.pid(), "VmRSS") - before) / 1024;
        };
        const QByteArray plainRequest = "GET /mobile.do?act=cates HTTP/1.1\r\nHost: x\r\n\r\n";
        grows(plainRequest, true, true); // warm
        const long plain = grows(plainRequest, true, true);
        const long mb = grows(c.request, c.read, c.answers);
        std::printf("%d clients, %s: %ld MB (plain requests %ld MB)\n", kClients, c.name, mb, plain);
        // The record's 4 MB and the bodies' 64 MB, with room for what the allocator keeps.
        EXPECT_LT(mb, plain + 96);
    }
}
