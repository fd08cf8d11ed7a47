// The list screens against a hostile server: every request answered with 10,000 rows (under
// every list key the screens read) or with a body that never ends. For each screen and reply:
// max_busy_ms, the main thread's longest own work between two 1 ms ticks while the screen takes
// the reply and shows it (limit 100 ms); rss_before_mb, rss_shown_mb and rss_left_mb, the
// process's resident memory before the screen opens, once it has settled, and after it has been
// closed (each after malloc_trim, so that memory the allocator keeps spare is not counted);
// covered, 1 when the screen was still under its progress overlay at the end (20 s at most).
// The server runs on its own thread, so only the app's work lands on the main thread.
#include "cards/JIfenShopViewController.h"
#include "cards/QORThirdViewController.h"
#include "home/FirstListViewController.h"
#include "home/QORFirstViewController.h"
#include "home/QORSecondViewController.h"
#include "ledger/HuTuZhangViewController.h"
#include "merchants/ClientCommentViewController.h"
#include "net/LQHttpClient.h"
#include "news/LegalAdviceViewController.h"
#include "news/LocalNewsViewController.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ImageLoader.h"
#include "platform/view/Application.h"
#include "platform/view/NavigationController.h"
#include "platform/view/Window.h"
#include "platform/widgets/ProgressHUD.h"
#include "tests/bench/BenchMain.h"
#include "tests/bench/BenchServerThread.h"
#include "tests/bench/MainLoopStalls.h"
#include "tests/support/HostileServer.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SeedActions.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <functional>

namespace {

using H = testing_support::HostileServer::Hostility;

class HostileServerThread : public bench_support::BenchServerThread {
public:
    HostileServerThread() : BenchServerThread(true) {}
    // Every request, pictures included, answered in that way.
    void answerAll(H hostility)
    {
        const sample::Reply reply = testing_support::HostileServer::reply(hostility);
        call([&reply](sample::SampleServer &s) { s.script(QString(), reply); });
    }
    void calm()
    {
        call([](sample::SampleServer &s) { s.clearScripts(); });
    }
    std::size_t requestCount()
    {
        std::size_t n = 0;
        call([&n](sample::SampleServer &s) { n = s.requests().size(); });
        return n;
    }
};

HostileServerThread *server = nullptr;

double residentMb()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

bool covered(const std::shared_ptr<plat::View> &view)
{
    for (const auto &sub : view->subviews())
        if (auto hud = std::dynamic_pointer_cast<plat::ProgressHUD>(sub); hud && !hud->isToast())
            return true;
    return false;
}

struct Screen {
    std::function<std::shared_ptr<plat::ViewController>()> make;
    bool root = false; // a tab's root: the navigation controller's first screen
};

// Opens the screen against the hostile server and runs until it has settled: its requests
// answered or failed, no overlay over it, and a quiet half second after that.
void openAgainst(benchmark::State &state, const Screen &screen, H hostility)
{
    server->answerAll(hostility);
    bench_support::Stalls worst;
    double before = 0, shown = 0, left = 0;
    int stillCovered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        plat::ImageLoader::shared().clearMemory();
        before = residentMb();
        auto window = std::make_shared<plat::Window>(plat::Application::mainScreenBounds());
        auto first = screen.make();
        auto nav = plat::NavigationController::initWithRootViewController(screen.root ? first : plat::ViewController::make());
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        const std::size_t asked = server->requestCount();
        state.ResumeTiming();
        if (!screen.root)
            nav->pushViewController(first, false);
        QElapsedTimer quiet;
        const auto stalls = bench_support::runMeasuringStalls(
            [&] {
                const bool settled = server->requestCount() > asked
                                     && LQHttpClient::ShareLQHttpClient().http().runningOperationCount() == 0
                                     && plat::ImageLoader::shared().downloadCount() == 0 && !covered(first->view());
                if (!settled)
                    quiet.invalidate();
                else if (!quiet.isValid())
                    quiet.start();
                return quiet.isValid() && quiet.elapsed() > 500;
            },
            20000);
        worst.merge(stalls);
        state.PauseTiming();
        shown = residentMb();
        stillCovered = covered(first->view()) ? 1 : 0;
        nav.reset();
        first.reset();
        window.reset();
        bench_support::runMeasuringStalls([] { return false; }, 300);
        plat::ImageLoader::shared().clearMemory();
        left = residentMb();
        state.ResumeTiming();
    }
    server->calm();
    state.counters["rss_before_mb"] = before;
    state.counters["rss_shown_mb"] = shown;
    state.counters["rss_left_mb"] = left;
    state.counters["covered"] = stillCovered;
    state.counters["max_stall_ms"] = worst.wall;
    state.counters["max_busy_ms"] = worst.busy;
#ifndef __SANITIZE_ADDRESS__
    if (worst.busy >= 100.0)
        state.SkipWithError(("the main thread was busy for " + std::to_string(worst.busy) + " ms at once").c_str());
    else if (stillCovered)
        state.SkipWithError("the screen stayed covered");
#endif
}

const Screen kHome{[] { return std::make_shared<QORFirstViewController>(); }, true};
const Screen kNearby{[] { return std::make_shared<QORSecondViewController>(); }, true};
const Screen kCardList{[] {
    auto list = std::make_shared<FirstListViewController>();
    list->setSTitle(QStringLiteral("搜索"));
    list->setClassId(QString());
    list->setSearchStr(QString());
    return list;
}};
const Screen kCardBag{[] { return std::make_shared<QORThirdViewController>(); }, true};
const Screen kReviews{[] {
    auto list = std::make_shared<ClientCommentViewController>();
    list->setClientId(QStringLiteral("1"));
    list->setSTitle(QStringLiteral("泉城老菜馆"));
    return list;
}};
const Screen kPointsShop{[] { return std::make_shared<JIfenShopViewController>(); }};
const Screen kLegalAdvice{[] { return std::make_shared<LegalAdviceViewController>(); }};
const Screen kLedger{[] { return std::make_shared<HuTuZhangViewController>(); }};
const Screen kNewsList{[] {
    auto list = std::make_shared<LocalNewsViewController>();
    list->setType(QStringLiteral("1"));
    return list;
}};

#define HOSTILE_BENCH(name, screen)                                                                                   \
    void BM_##name##_TenThousandRows(benchmark::State &state) { openAgainst(state, screen, H::HugeList); }            \
    BENCHMARK(BM_##name##_TenThousandRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);             \
    void BM_##name##_Endless(benchmark::State &state) { openAgainst(state, screen, H::Endless); }                     \
    BENCHMARK(BM_##name##_Endless)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

HOSTILE_BENCH(Home, kHome)
HOSTILE_BENCH(Nearby, kNearby)
HOSTILE_BENCH(CardList, kCardList)
HOSTILE_BENCH(CardBag, kCardBag)
HOSTILE_BENCH(MerchantReviews, kReviews)
HOSTILE_BENCH(PointsShop, kPointsShop)
HOSTILE_BENCH(LegalAdvice, kLegalAdvice)
HOSTILE_BENCH(Ledger, kLedger)
HOSTILE_BENCH(NewsList, kNewsList)

} // namespace

int main(int argc, char **argv) { return bench_support::benchMain(argc, argv, server); }
