// Scrolling the real list screens over the seeded sample server as a person reads them: the home
// tab, the nearby tab, the card list and the points shop are pushed and scrolled down a screen's
// tenth per frame while their pictures arrive. At the end of a paged list a drag released past
// its footer (the harness's drag, on the held app clock) asks the next page, and the scroll goes
// on over the appended rows, until a pull asks nothing more; the home tab's list is one reply
// and pages nothing.
//
// max_busy_ms, the main thread's longest own work between two 1 ms ticks, page appends
// included, must stay under 16 ms; max_append_ms is the longest of the gaps in which a page's
// rows were taken and the table reloaded, and of the gaps right after them (where the reloaded
// table lays out). A paged list must reach every page of its count, at least two (pages,
// page_count). Every picture address is downloaded once per round (each round starts with no
// picture in memory). The server runs on its own thread so that only the app's work lands on
// the main thread.
#include "cards/JIfenShopViewController.h"
#include "home/FirstListViewController.h"
#include "home/QORFirstViewController.h"
#include "home/QORSecondViewController.h"
#include "platform/net/ImageLoader.h"
#include "platform/view/Application.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TableView.h"
#include "platform/view/Window.h"
#include "platform/widgets/RefreshFooter.h"
#include "tests/bench/BenchMain.h"
#include "tests/bench/BenchServerThread.h"
#include "tests/bench/MainLoopStalls.h"
#include "tests/support/HudTesting.h"
#include "tests/support/ViewTesting.h"
#include "ui/ListPager.h"

#include <QHash>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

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

// What the bench drives on a screen: the list's table (whose rows are counted), the view that
// scrolls it, and its pager (none for a list of one reply).
template <class Screen>
struct ListParts {
    std::function<std::shared_ptr<plat::TableView>(Screen &)> table;
    std::function<std::shared_ptr<plat::ScrollView>(Screen &)> scroller;
    std::function<std::shared_ptr<ListPager>(Screen &)> pager;
};

int rowsOf(const std::shared_ptr<plat::TableView> &table)
{
    int rows = 0;
    for (int s = 0; table && s < table->numberOfSections(); ++s)
        rows += table->numberOfRowsInSection(s);
    return rows;
}

// Pushes the screen, waits for its first rows, then scrolls down to the end; there a paged list
// is pulled past its footer and released, once the last pull's indicator has ended and the list
// has settled, for as long as a pull asks a page. The round ends when the end has stayed put for half a second.
template <class Screen>
void scrollScreen(benchmark::State &state, const std::function<std::shared_ptr<Screen>()> &make,
                  const ListParts<Screen> &parts)
{
    auto window = std::make_shared<plat::Window>(plat::Application::mainScreenBounds());
    auto nav = plat::NavigationController::initWithRootViewController(plat::ViewController::make());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    Stalls worst;
    double worstAppend = 0;
    int rows = 0, downloads = 0, twice = 0, pages = 0, pageCount = 0;
    std::string error;
    // One round first, unmeasured: the process's one-time costs (resources, fonts, picture
    // decoding set up) are not the screen's work.
    for (int round = -1; round < 0 || state.KeepRunning(); ++round) {
        const auto before = server->pictureRequests();
        auto screen = make();
        nav->pushViewController(screen, false);
        int still = 0, lastPage = -1, appendGaps = 0;
        bool lastPageIn = false, ended = false;
        double append = 0;
        const Stalls stalls = runMeasuringStalls(
            [] { return false; }, 60000,
            [&] {
                auto table = parts.table(*screen);
                auto scroll = parts.scroller(*screen);
                if (rowsOf(table) == 0 || !scroll)
                    return true; // still waiting for the first rows
                auto pager = parts.pager ? parts.pager(*screen) : nullptr;
                // A person moves a list at rest that no overlay covers.
                if (scroll->isDragging() || scroll->isDecelerating() || testing_support::overlayShown(window)) {
                    still = 0;
                    return true;
                }
                const double end = scroll->maximumContentOffset().y(), y = scroll->contentOffset().y();
                if (y < end) {
                    still = 0;
                    // Not animated: ends any motion left, as a finger would.
                    scroll->setContentOffset(QPointF(0, std::min(end, y + scroll->bounds().height() / 10)), false);
                    return true;
                }
                if (y > end) {
                    still = 0;
                    return true; // settling back from a pull (which isDecelerating does not report)
                }
                if (pager && !lastPageIn) {
                    if (pager->isAsking() || pager->footer()->isRefreshing())
                        return true; // the page on its way, or the last pull's indicator
                    const RequestOperation asked = pager->lastOperation();
                    const QRectF r = scroll->convertRectToView(scroll->bounds(), nullptr);
                    testing_support::drag(window, QPointF(r.center().x(), r.bottom() - 20),
                                          QPointF(r.center().x(), r.bottom() - 260), 10);
                    lastPageIn = pager->lastOperation() == asked;
                    return true;
                }
                still = y == end ? still + 1 : 0;
                ended = still >= 30;
                return !ended;
            },
            [&](double busyMs) {
                auto pager = parts.pager ? parts.pager(*screen) : nullptr;
                const int page = pager ? pager->currentPage() : -1;
                if (lastPage >= 0 && page != lastPage)
                    appendGaps = 2; // this gap took a page; the next lays its rows out
                lastPage = page;
                if (appendGaps > 0) {
                    --appendGaps;
                    append = std::max(append, busyMs);
                }
            });
        if (round >= 0) {
            worst.merge(stalls);
            worstAppend = std::max(worstAppend, append);
        }
        rows = rowsOf(parts.table(*screen));
        if (auto pager = parts.pager ? parts.pager(*screen) : nullptr) {
            pages = pager->currentPage() - pager->paging().firstPage;
            pageCount = pager->totalPage();
            if (error.empty() && (pageCount < 2 || pages != pageCount))
                error = "reached page " + std::to_string(pages) + " of " + std::to_string(pageCount)
                        + " (a paged list must reach every page, at least two)";
        } else {
            pages = pageCount = rows > 0 ? 1 : 0;
        }
        if (error.empty() && !ended)
            error = "the list did not come to rest at its end";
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
    state.counters["pages"] = pages;
    state.counters["page_count"] = pageCount;
    state.counters["picture_downloads"] = downloads;
    if (parts.pager)
        state.counters["max_append_ms"] = worstAppend;
    if (rows == 0)
        state.SkipWithError("the screen showed no rows");
    else if (!error.empty())
        state.SkipWithError(error.c_str());
    else if (twice)
        state.SkipWithError("a picture was downloaded more than once");
    bench_support::reportStalls(state, worst);
}

void BM_HomeTabScroll(benchmark::State &state)
{
    scrollScreen<QORFirstViewController>(state, [] { return std::make_shared<QORFirstViewController>(); },
                                         {[](QORFirstViewController &s) { return s.youLikeTableView(); },
                                          [](QORFirstViewController &s) { return s.mainScrollView(); },
                                          {}});
}
BENCHMARK(BM_HomeTabScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_NearbyTabScroll(benchmark::State &state)
{
    scrollScreen<QORSecondViewController>(
        state, [] { return std::make_shared<QORSecondViewController>(); },
        {[](QORSecondViewController &s) { return s.listView(); },
         [](QORSecondViewController &s) { return std::shared_ptr<plat::ScrollView>(s.listView()); },
         [](QORSecondViewController &s) { return s.pager(); }});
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
        {[](FirstListViewController &s) { return s.listView(); },
         [](FirstListViewController &s) { return std::shared_ptr<plat::ScrollView>(s.listView()); },
         [](FirstListViewController &s) { return s.pager(); }});
}
BENCHMARK(BM_CardListScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PointsShopScroll(benchmark::State &state)
{
    scrollScreen<JIfenShopViewController>(
        state, [] { return std::make_shared<JIfenShopViewController>(); },
        {[](JIfenShopViewController &s) { return s.listView(); },
         [](JIfenShopViewController &s) { return std::shared_ptr<plat::ScrollView>(s.listView()); },
         [](JIfenShopViewController &s) { return s.pager(); }});
}
BENCHMARK(BM_PointsShopScroll)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv) { return bench_support::benchMain(argc, argv, server); }
