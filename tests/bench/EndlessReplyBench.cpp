// An endless reply while the main thread lags: how many bytes the client had taken and the server
// had got out when the client stopped the transfer at its bound, and the process's resident
// memory before and after three such replies in a row. The server runs on its own thread and
// writes as fast as the socket takes it; the main thread works 20 ms of every turn, as a busy
// screen would. A plain program that prints its figures (Release build, run by hand):
//   bench_endless_reply [rounds=3] [bound MB=16]
#include "platform/core/HeapPolicy.h"
#include "platform/net/HttpClient.h"
#include "tests/bench/BenchServerThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {

// A figure of /proc/self/status in KB: "VmRSS" (resident now) or "VmHWM" (its peak).
long statusKB(const QByteArray &name)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(name + ":"))
            return line.mid(name.size() + 1).trimmed().split(' ').first().toLong();
    return -1;
}
long residentKB() { return statusKB("VmRSS"); }

// Starts the peak over from the resident size now.
void resetPeak()
{
    QFile refs("/proc/self/clear_refs");
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

class ServerThread : public bench_support::BenchServerThread {
public:
    ServerThread() : BenchServerThread(false)
    {
        call([](sample::SampleServer &s) {
            s.script("endless", sample::Reply::endless());
            s.script("small", sample::Reply::raw(R"({"status":"200"})", "application/json"));
        });
    }
    QString actionUrl() const { return baseUrl() + "mobile.do?"; }
    qint64 endlessBytesSent()
    {
        qint64 sent = 0;
        call([&sent](sample::SampleServer &s) { sent = s.endlessBytesSent(); });
        return sent;
    }
};

// Runs the loop until `done`, with every turn of it followed by `busyMs` of work.
void runBusy(const bool &done, int busyMs)
{
    QTimer busy;
    QObject::connect(&busy, &QTimer::timeout, [busyMs] {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < busyMs) {
        }
    });
    busy.start(0);
    QElapsedTimer limit;
    limit.start();
    while (!done && limit.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

} // namespace

int main(int argc, char **argv)
{
    plat::applyHeapPolicy(); // as the app's main does
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const qint64 bound = (argc > 2 ? std::max(1, atoi(argv[2])) : 16) * 1024LL * 1024;
    ServerThread server;
    plat::HttpClient client;
    client.setMaximumResponseBytes(bound);

    // One small request first, so that the network module and its thread are up.
    bool done = false;
    client.GET(server.actionUrl() + "act=small", {}, [&](auto &&...) { done = true; }, [&](auto &&...) { done = true; });
    runBusy(done, 0);
    const long before = residentKB();
    std::printf("bound %lld MB, main thread busy 20 ms a turn\n", bound / (1024 * 1024));
    std::printf("resident before: %ld KB\n", before);
    for (int round = 1; round <= rounds; ++round) {
        const qint64 sentBefore = server.endlessBytesSent();
        resetPeak();
        done = false;
        plat::HttpError error;
        QElapsedTimer took;
        took.start();
        client.GET(server.actionUrl() + "act=endless", {}, [&](auto &&...) { done = true; },
                   [&](const plat::HttpOperationPtr &, const plat::HttpError &e) {
                       error = e;
                       done = true;
                   });
        runBusy(done, 20);
        const qint64 sent = server.endlessBytesSent() - sentBefore;
        std::printf("round %d: failed with code %d after %lld ms; server got out %.1f MB (%.1f MB past the "
                    "bound); peak resident %ld KB (%+ld KB), resident now %ld KB (%+ld KB)\n",
                    round, error.code, (long long)took.elapsed(), sent / 1048576.0, (sent - bound) / 1048576.0,
                    statusKB("VmHWM"), statusKB("VmHWM") - before, residentKB(), residentKB() - before);
    }
    // Let what the aborted transfers left be deleted.
    done = false;
    QTimer::singleShot(200, [&] { done = true; });
    runBusy(done, 0);
    const long after = residentKB();
    std::printf("resident after %d rounds: %ld KB (%+ld KB)\n", rounds, after, after - before);
    return 0;
}
