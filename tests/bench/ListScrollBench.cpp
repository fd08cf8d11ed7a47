// Scrolling the real list screens over the seeded sample server: the home tab, the nearby tab
// and the card list are pushed, scrolled from top to bottom a screen's tenth per frame (paging
// as they go), while their pictures arrive. max_busy_ms, the main thread's longest own work
// between two 1 ms ticks, must stay under 16 ms; every picture address is downloaded once per
// round (each round starts with no picture in memory). The server runs on its own thread so that only the app's work lands on the
// main thread.
#include "home/FirstListViewController.h"
#include "home/QORFirstViewController.h"
#include "home/QORSecondViewController.h"
#include "net/LQHttpClient.h"
#include "platform/core/AppFolders.h"
#include "platform/net/ImageLoader.h"
#include "platform/view/Application.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TableView.h"
#include "platform/view/Window.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SeedActions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>

namespace {

class SeededServerThread {
public:
    SeededServerThread()
    {
        context_.moveToThread(&thread_);
        thread_.start();
        QMetaObject::invokeMethod(
            &context_,
            [this] {
                server_ = new sample::SampleServer;
                QString error;
                if (!sample::installSeedActions(*server_, state_.path(), sample::defaultSeedDir(), &error))
                    qFatal("seeded server: %s", qPrintable(error));
                server_->listenLocal(0);
            },
            Qt::BlockingQueuedConnection);
    }
    ~SeededServerThread()
    {
        QMetaObject::invokeMethod(&context_, [this] { delete server_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/").arg(server_->port()); }
    // How often each picture (every path but the actions') was asked so far.
    QHash<QString, int> pictureRequests()
    {
        QHash<QString, int> counts;
        QMetaObject::invokeMethod(
            &context_,
            [&] {
                for (const auto &r : server_->requests())
                    if (r.path != QLatin1String("/mobile.do"))
                        ++counts[r.path];
            },
            Qt::BlockingQueuedConnection);
        return counts;
    }

private:
    QTemporaryDir state_;
    QThread thread_;
    QObject context_;
    sample::SampleServer *server_ = nullptr;
};

SeededServerThread *server = nullptr;

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Stalls {
    double wall = 0;
    double busy = 0;
    void merge(const Stalls &o) { wall = std::max(wall, o.wall), busy = std::max(busy, o.busy); }
};

// Runs the main loop, calling `step` every 16 ms until it returns false (or `limitMs` passes),
// and measures the longest gaps between 1 ms ticks: wall time and the main thread's own CPU.
Stalls runMeasuringStalls(const std::function<bool()> &step, qint64 limitMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed(), lastCpu = threadCpuNs(), worst = 0, worstCpu = 0;
    QEventLoop loop;
    QTimer ticker, frames;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed(), cpu = threadCpuNs();
        worst = std::max(worst, now - last);
        worstCpu = std::max(worstCpu, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
        if (clock.elapsed() > limitMs)
            loop.quit();
    });
    QObject::connect(&frames, &QTimer::timeout, [&] {
        if (!step())
            loop.quit();
    });
    ticker.start(1);
    frames.start(16);
    loop.exec();
    return {worst / 1e6, worstCpu / 1e6};
}

// Pushes the screen, waits for its first rows, then scrolls its table down to the end, where
// the footer asks the next pages, until the end stays put for half a second.
template <class Screen>
void scrollScreen(benchmark::State &state, const std::function<std::shared_ptr<Screen>()> &make,
                  const std::function<std::shared_ptr<plat::TableView>(Screen &)> &tableOf)
{
    auto window = std::make_shared<plat::Window>(plat::Application::mainScreenBounds());
    auto nav = plat::NavigationController::initWithRootViewController(plat::ViewController::make());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    Stalls worst;
    int rows = 0, downloads = 0, twice = 0;
    // One round first, unmeasured: the process's one-time costs (resources, fonts, picture
    // decoding set up) are not the screen's work.
    for (int round = -1; round < 0 || state.KeepRunning(); ++round) {
        const auto before = server->pictureRequests();
        auto screen = make();
        nav->pushViewController(screen, false);
        int still = 0;
        const Stalls stalls = runMeasuringStalls(
            [&] {
                auto table = tableOf(*screen);
                if (!table || table->numberOfSections() == 0)
                    return true; // still waiting for the first rows
                const double end = std::max(0.0, table->contentSize().height() - table->bounds().height());
                const double y = table->contentOffset().y();
                if (y >= end) {
                    still = end == table->contentOffset().y() ? still + 1 : 0;
                    return still < 30;
                }
                still = 0;
                table->setContentOffset(QPointF(0, std::min(end, y + table->bounds().height() / 10)));
                return true;
            },
            20000);
        if (round >= 0)
            worst.merge(stalls);
        if (auto table = tableOf(*screen))
            for (int s = 0; s < table->numberOfSections(); ++s)
                rows = s == 0 ? table->numberOfRowsInSection(s) : rows + table->numberOfRowsInSection(s);
        if (round >= 0)
            state.PauseTiming();
        // Pictures still on their way belong to this round.
        runMeasuringStalls([] { return plat::ImageLoader::shared().downloadCount() > 0; }, 5000);
        const auto after = server->pictureRequests();
        for (auto it = after.begin(); it != after.end(); ++it) {
            const int n = it.value() - before.value(it.key());
            downloads += n;
            if (n > 1) {
                ++twice;
                qWarning("downloaded %d times in one round: %s", n, qPrintable(it.key()));
            }
        }
        nav->popViewControllerAnimated(false);
        screen.reset();
        runMeasuringStalls([] { return true; }, 50);
        plat::ImageLoader::shared().clearMemory();
        if (round >= 0)
            state.ResumeTiming();
    }
    state.counters["max_stall_ms"] = worst.wall;
    state.counters["max_busy_ms"] = worst.busy;
    state.counters["rows"] = rows;
    state.counters["picture_downloads"] = downloads;
    if (rows == 0)
        state.SkipWithError("the screen showed no rows");
    else if (twice)
        state.SkipWithError("a picture was downloaded more than once");
#ifdef __SANITIZE_ADDRESS__
    state.counters["sanitized"] = 1;
#else
    if (worst.busy >= 16.0) {
        const std::string text = "the main thread was busy for " + std::to_string(worst.busy) + " ms at once";
        state.SkipWithError(text.c_str());
    }
#endif
}

void BM_HomeTabScroll(benchmark::State &state)
{
    scrollScreen<QORFirstViewController>(
        state, [] { return std::make_shared<QORFirstViewController>(); },
        [](QORFirstViewController &s) { return s.youLikeTableView(); });
}
BENCHMARK(BM_HomeTabScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_NearbyTabScroll(benchmark::State &state)
{
    scrollScreen<QORSecondViewController>(
        state, [] { return std::make_shared<QORSecondViewController>(); },
        [](QORSecondViewController &s) { return s.listView(); });
}
BENCHMARK(BM_NearbyTabScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CardListScroll(benchmark::State &state)
{
    scrollScreen<FirstListViewController>(
        state,
        [] {
            auto list = std::make_shared<FirstListViewController>();
            list->setSTitle(QStringLiteral("搜索"));
            list->setClassId(QString());
            list->setSearchStr(QString());
            return list;
        },
        [](FirstListViewController &s) { return s.listView(); });
}
BENCHMARK(BM_CardListScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir home;
    plat::AppFolders::setRoot(home.path());
    SeededServerThread serverThread;
    server = &serverThread;
    LQHttpClient::ShareLQHttpClient().setServerRoot(serverThread.baseUrl());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    server = nullptr;
    return 0;
}
