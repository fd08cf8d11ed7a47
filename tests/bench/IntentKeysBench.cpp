// What the intent keys cost a keyed request: a payment and a settle, each with a new key, against
// a server keeping no keys, one keeping 100,000 (written straight into its database in one
// transaction, spread over 100 accounts' buckets, none past its lifetime) and one keeping 100,000
// made and recorded 31 days ago, all past their lifetime (each request lets go of at most 64 of
// them). The server runs as the program does, on a thread of its own; the client is a blocking
// socket on one kept-alive connection. The keys' bookkeeping is logarithmic and letting go is
// bounded, so no row costs much more than the row with none: each is judged against it (the same
// kind's, run before it), by its first request (which meets the expired keys first) and on
// average; past three times the cost at none plus 20 ms, it ends with an error. first_ms is the
// first request's time.
#include "tests/support/LoopbackSocket.h"
#include "tools/sample-server/SeedActions.h"
#include "tools/sample-server/ServerState.h"
#include "tools/sample-server/SqliteDb.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// The seeded server on its own thread, over a fresh state folder.
class KeyedServer {
public:
    KeyedServer()
    {
        context_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                server_ = new sample::SampleServer;
                state_ = sample::installSeedState(*server_, dir_.path(), sample::defaultSeedDir());
                if (!state_)
                    qFatal("seeded server");
                port_ = server_->listenLocal(0);
            },
            Qt::BlockingQueuedConnection);
    }
    ~KeyedServer()
    {
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                delete server_;
                state_.reset();
            },
            Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    quint16 port() const { return port_; }
    QString database() const { return dir_.path() + "/state.sqlite"; }

private:
    QTemporaryDir dir_;
    QThread thread_;
    QObject context_;
    sample::SampleServer *server_ = nullptr;
    sample::StatePtr state_;
    quint16 port_ = 0;
};


// A key of the app's shape, made now; `n` tells keys of one moment apart.
std::string newKey(qint64 n)
{
    return QStringLiteral("%1").arg(QDateTime::currentMSecsSinceEpoch(), 12, 16, QChar('0')).toStdString() + "7abc8"
           + QStringLiteral("%1").arg(n, 15, 16, QChar('0')).toStdString();
}

// The cost of a keyed request with no keys kept, for a payment and for a settle: what the rows with
// keys are judged against.
struct Cost {
    double firstMs = 0;
    double meanMs = 0;
};
Cost gAtNone[2];

void keyedRequest(benchmark::State &st, bool settle)
{
    const qint64 kept = st.range(0);
    const qint64 ageSecs = st.range(1) * 24 * 60 * 60;
    KeyedServer server;
    sample::SqliteDb db;
    if (!db.open(server.database()))
        qFatal("state database");
    // The seed account's stored-value card, with enough for every payment.
    const QString bag = db.scalar("SELECT id FROM bag WHERE uid = 1 AND card = '2'").toString();
    db.exec("UPDATE bag SET cents = 900000000 WHERE id = ?", {bag});
    if (kept > 0)
        db.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                "INSERT INTO intents (key, account, bucket, act, http, type, body, created, made) "
                "SELECT 'kept-' || i, 'a' || (i % 100), 'a' || (i % 100), 'useCard', 200, 'application/json', "
                "'{\"balance\":\"1.00\",\"status\":\"200\"}', ?, ? FROM n",
                {kept, QDateTime::currentSecsSinceEpoch() - ageSecs, QDateTime::currentMSecsSinceEpoch() - ageSecs * 1000});
    if (db.scalar("SELECT COUNT(*) FROM intents").toLongLong() != kept)
        qFatal("the keys were not written");
    const int fd = testing_support::connectLoopback(server.port(), 0, 10);
    std::string buffer;
    const std::string head = "GET /mobile.do?act=useCard&id=" + bag.toStdString() + "&money=0.01"
                             + (settle ? "&settle=1" : "") + "&intent=";
    qint64 n = 0;
    double firstMs = 0;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : st) {
        if (!testing_support::exchangeHttp(fd, head + newKey(++n) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", buffer)) {
            st.SkipWithError("no answer");
            break;
        }
        if (n == 1)
            firstMs = double(clock.nsecsElapsed()) / 1e6;
    }
    const Cost cost{firstMs, double(clock.nsecsElapsed()) / 1e6 / double(std::max<qint64>(n, 1))};
    ::close(fd);
    st.counters["keys"] = double(db.scalar("SELECT COUNT(*) FROM intents").toLongLong());
    st.counters["first_ms"] = cost.firstMs;
    Cost &atNone = gAtNone[settle ? 1 : 0];
    if (kept == 0) {
        atNone = cost;
        return;
    }
    const auto within = [](double ms, double none) { return ms <= 3 * none + 20; };
    if (atNone.meanMs > 0 && (!within(cost.firstMs, atNone.firstMs) || !within(cost.meanMs, atNone.meanMs)))
        st.SkipWithError(QStringLiteral("first %1 ms, mean %2 ms against %3 ms and %4 ms with none kept: past the bound")
                             .arg(cost.firstMs, 0, 'f', 2)
                             .arg(cost.meanMs, 0, 'f', 2)
                             .arg(atNone.firstMs, 0, 'f', 2)
                             .arg(atNone.meanMs, 0, 'f', 2)
                             .toStdString()
                             .c_str());
}

void BM_KeyedPayment(benchmark::State &st) { keyedRequest(st, false); }
void BM_KeyedSettle(benchmark::State &st) { keyedRequest(st, true); }

// Keys kept, and their age in days: none (the control, first), 100,000 alive, 100,000 expired. A
// fixed count of requests, so each row runs once and what is judged is what is reported.
void keptRows(benchmark::internal::Benchmark *rows)
{
    rows->ArgNames({"keys", "days"})->Args({0, 0})->Args({100000, 0})->Args({100000, 31});
    rows->Iterations(200)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_KeyedPayment)->Apply(keptRows);
BENCHMARK(BM_KeyedSettle)->Apply(keptRows);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
