// Web view layout: the deepest page the view lays out as it is (tables nested to the bound) against
// a plain page of the same length. Each run loads the page from a string, lets the view filter and
// parse it, and lays it out at the phone's width. The ratio of the two is printed at the end.
#include "platform/view/WebPageFilter.h"
#include "platform/view/WebView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

const QString kParagraph = QStringLiteral("<p>泉城路商圈的会员活动，每周五晚八点开始，持卡九折。</p>");

QString deepestPage()
{
    const int depth = plat::WebPageLimits().maxTableDepth;
    QString html;
    for (int i = 0; i < depth; ++i)
        html += QStringLiteral("<table border=\"1\" cellpadding=\"2\"><tr><td>") + kParagraph + kParagraph;
    for (int i = 0; i < depth; ++i)
        html += QStringLiteral("</td><td>") + kParagraph + QStringLiteral("</td></tr></table>");
    return html;
}

QString plainPageOfLength(qsizetype length)
{
    QString html;
    while (html.size() + kParagraph.size() <= length)
        html += kParagraph;
    html += QString(length - html.size(), u' ');
    return html;
}

struct Finished : plat::WebViewDelegate {
    bool done = false;
    void webViewDidFinishLoad(plat::WebView &) override { done = true; }
};

// One load and layout, in ms.
double layOut(const QString &html)
{
    auto web = std::make_shared<plat::WebView>(QRectF(0, 0, 320, 504));
    auto delegate = std::make_shared<Finished>();
    web->setDelegate(delegate);
    QElapsedTimer timer;
    timer.start();
    web->loadHTMLString(html, QUrl("http://127.0.0.1/page/"));
    while (!delegate->done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double height = web->contentSize().height();
    benchmark::DoNotOptimize(height);
    return timer.nsecsElapsed() / 1e6;
}

double deepMs = 0, plainMs = 0;

void BM_DeepestAllowedPage(benchmark::State &state)
{
    const QString html = deepestPage();
    double total = 0;
    for (auto _ : state) {
        const double ms = layOut(html);
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    deepMs = total / double(state.iterations());
    state.counters["chars"] = double(html.size());
}
BENCHMARK(BM_DeepestAllowedPage)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

void BM_PlainPageOfTheSameLength(benchmark::State &state)
{
    const QString html = plainPageOfLength(deepestPage().size());
    double total = 0;
    for (auto _ : state) {
        const double ms = layOut(html);
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    plainMs = total / double(state.iterations());
    state.counters["chars"] = double(html.size());
}
BENCHMARK(BM_PlainPageOfTheSameLength)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    layOut(plainPageOfLength(1000)); // fonts loaded before anything is timed
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (plainMs > 0 && deepMs > 0)
        std::printf("deepest allowed page %.2f ms, plain page %.2f ms: %.2f times\n", deepMs, plainMs, deepMs / plainMs);
    return 0;
}
