// Scrolling the real list screens over the seeded sample server: the home tab, the nearby tab,
// the card list and the points shop are pushed, scrolled from top to bottom a screen's tenth per frame (paging
// as they go), while their pictures arrive. max_busy_ms, the main thread's longest own work
// between two 1 ms ticks, must stay under 16 ms; every picture address is downloaded once per
// round (each round starts with no picture in memory). The server runs on its own thread so that only the app's work lands on the
// main thread.
#include "cards/JIfenShopViewController.h"
#include "home/FirstListViewController.h"
#include "home/QORFirstViewController.h"
#include "home/QORSecondViewController.h"
#include "net/LQHttpClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/view/Application.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TableView.h"
#include "platform/view/Window.h"
#include "tests/bench/BenchMain.h"
#include "tests/bench/BenchServerThread.h"
#include "tests/bench/MainLoopStalls.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SeedActions.h"

#include <QHash>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

class SeededServerThread : public bench_support::BenchServerThread {
public:
    SeededServerThread() : BenchServerThread(true) {}
    // How often each picture (every path but the actions') was asked so far.
    QHash<QString, int> pictureRequests()
    {
        QHash<QString, int> counts;
        call([&counts](sample::SampleServer &s) {
            for (const auto &r : s.requests())
                if (r.path != QLatin1String("/mobile.do"))
                    ++counts[r.path];
        });
        return counts;
    }
};

SeededServerThread *server = nullptr;

using bench_support::runMeasuringStalls;
using bench_support::Stalls;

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
            [] { return false; }, 20000,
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
            });
        if (round >= 0)
            worst.merge(stalls);
        if (auto table = tableOf(*screen))
            for (int s = 0; s < table->numberOfSections(); ++s)
                rows = s == 0 ? table->numberOfRowsInSection(s) : rows + table->numberOfRowsInSection(s);
        if (round >= 0)
            state.PauseTiming();
        // Pictures still on their way belong to this round.
        runMeasuringStalls([] { return plat::ImageLoader::shared().downloadCount() == 0; }, 5000);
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
        runMeasuringStalls([] { return false; }, 50);
        plat::ImageLoader::shared().clearMemory();
        if (round >= 0)
            state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["picture_downloads"] = downloads;
    if (rows == 0)
        state.SkipWithError("the screen showed no rows");
    else if (twice)
        state.SkipWithError("a picture was downloaded more than once");
    bench_support::reportStalls(state, worst);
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

void BM_PointsShopScroll(benchmark::State &state)
{
    scrollScreen<JIfenShopViewController>(
        state, [] { return std::make_shared<JIfenShopViewController>(); },
        [](JIfenShopViewController &s) { return s.listView(); });
}
BENCHMARK(BM_PointsShopScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv) { return bench_support::benchMain(argc, argv, server); }
