// Table benchmarks: one scroll step of a long table (set the offset, lay out, let the scene take
// the item changes; optionally paint the visible region) must stay under 4 ms, and the live cell
// count and memory must not grow with the number of rows (100, 10,000 and 100,000 rows).
#include "platform/view/TableView.h"
#include "platform/view/Window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <unistd.h>

namespace {

struct Rows : plat::TableViewDataSource {
    int rows = 0;
    int numberOfRowsInSection(plat::TableView &, int) override { return rows; }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &table, const plat::IndexPath &ip) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("cell");
        if (!cell) {
            cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Value1, "cell");
            cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
        }
        cell->textLabel()->setText(QStringLiteral("第 %1 行").arg(ip.row));
        cell->detailTextLabel()->setText(QString::number(ip.row * 7));
        return cell;
    }
};

double rssKb()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024.0 : 0;
}

struct Setup {
    std::shared_ptr<plat::Window> window = std::make_shared<plat::Window>();
    std::shared_ptr<Rows> source = std::make_shared<Rows>();
    std::shared_ptr<plat::TableView> table = std::make_shared<plat::TableView>(QRectF(0, 0, 320, 568));
    explicit Setup(int rows)
    {
        source->rows = rows;
        window->addSubview(table);
        table->setDataSource(source);
        window->layoutIfNeeded();
    }
    int liveCells() const
    {
        int n = 0;
        for (auto &s : table->subviews())
            n += dynamic_cast<plat::TableViewCell *>(s.get()) != nullptr;
        return n;
    }
};

// One step of scrolling by 17 points (wrapping at the end), as a frame would do it.
void scrollSteps(benchmark::State &state, bool render)
{
    Setup s(int(state.range(0)));
    const double max = s.table->maximumContentOffset().y();
    QImage image(320, 568, QImage::Format_ARGB32_Premultiplied);
    double y = 0, worst = 0;
    int maxLive = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        y += 17;
        if (y > max)
            y = 0;
        s.table->setContentOffset(QPointF(0, y));
        s.window->layoutIfNeeded();
        QApplication::processEvents(); // the scene takes the changed items
        if (render) {
            QPainter painter(&image);
            s.window->scene()->render(&painter, QRectF(0, 0, 320, 568), QRectF(0, 0, 320, 568));
        }
        worst = std::max(worst, timer.nsecsElapsed() / 1e6);
        maxLive = std::max(maxLive, s.liveCells());
    }
    state.counters["worst_ms"] = worst;
    state.counters["live_cells"] = maxLive;
}

void BM_TableScrollStep(benchmark::State &state) { scrollSteps(state, false); }
void BM_TableScrollStepAndPaint(benchmark::State &state) { scrollSteps(state, true); }

// Builds a table, scrolls through all of it, and reports the cells alive and the memory taken.
void BM_TableMemory(benchmark::State &state)
{
    const int rows = int(state.range(0));
    double rss = 0, layoutMs = 0;
    int maxLive = 0;
    for (auto _ : state) {
        const double before = rssKb();
        QElapsedTimer timer;
        timer.start();
        Setup s(rows);
        layoutMs = timer.nsecsElapsed() / 1e6;
        const double max = s.table->maximumContentOffset().y();
        const double step = std::max(40.0, max / 2000); // at most about 2000 steps through any table
        for (double y = 0; y <= max; y += step) {
            s.table->setContentOffset(QPointF(0, y));
            s.table->layoutIfNeeded();
            maxLive = std::max(maxLive, s.liveCells());
        }
        rss = rssKb() - before;
    }
    state.counters["live_cells"] = maxLive;
    state.counters["rss_growth_kb"] = rss;
    state.counters["first_layout_ms"] = layoutMs;
}

} // namespace

BENCHMARK(BM_TableScrollStep)->Arg(100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableScrollStepAndPaint)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableMemory)->Arg(100)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
