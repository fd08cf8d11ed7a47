// Network benchmarks: the main loop's longest stall while a 1 MB JSON reply is received and
// parsed, and while a list screen takes a 1 MB page the whole way (request, reply parsed, rows
// taken, table reloaded and its visible rows laid out); max_busy_ms, the main thread's own work
// between two 1 ms ticks, must stay under 16 ms; max_stall_ms is the wall-clock gap, which also
// holds time the system gave to others. Also 100 requests in flight at once, and the card bag
// with many tiles, whose pictures must each be downloaded once. The server runs on its own
// thread so that only the client's work lands on the main thread. The merchant page and three
// pages of its reviews, from the seed, with one download per picture address.
#include "account/MyFavListViewController.h"
#include "cards/CardBoxView.h"
#include "cards/MemberCardView.h"
#include "cards/QORThirdViewController.h"
#include "merchants/ClientCommentViewController.h"
#include "merchants/QORClientDetailViewController.h"
#include "platform/core/Image.h"
#include "net/LQHttpClient.h"
#include "platform/net/HttpClient.h"
#include "platform/view/Application.h"
#include "platform/view/ImageView.h"
#include "platform/view/NavigationController.h"
#include "platform/view/Window.h"
#include "platform/view/Font.h"
#include "platform/widgets/WebImage.h"
#include "tests/bench/BenchMain.h"
#include "tests/bench/BenchServerThread.h"
#include "tests/bench/MainLoopStalls.h"
#include "tools/sample-server/SampleServer.h"
#include "tools/sample-server/SeedActions.h"
#include "ui/ListPager.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>

namespace {

class ServerThread : public bench_support::BenchServerThread {
public:
    ServerThread() : BenchServerThread(true)
    {
        call([this](sample::SampleServer &s) {
            s.script("big", sample::Reply::raw(bigReply(), "application/json; charset=utf-8"));
            s.script("collectList", sample::Reply::raw(favouritesPage(), "application/json; charset=utf-8"));
            s.script("echo", sample::Reply::json(sample::envelope("200", {{"n", 1}})));
            s.script("userCards", sample::Reply::raw(cardBag(), "application/json; charset=utf-8"));
            s.setFileHandler([this](const sample::Request &) {
                ++pictureDownloads_;
                return sample::Reply::raw(cardPicture(), "image/png");
            });
        });
    }
    qsizetype bigSize() const { return bigSize_; }
    qsizetype pageSize() const { return pageSize_; }
    int pageRows() const { return pageRows_; }
    // The card bag: how many cards, and how many picture addresses they share.
    static constexpr int kBagCards = 200;
    static constexpr int kBagPictures = 40;
    int pictureDownloads() const { return pictureDownloads_; }
    // The number of requests taken so far.
    std::size_t requestCount()
    {
        std::size_t count = 0;
        call([&count](sample::SampleServer &s) { count = s.requests().size(); });
        return count;
    }
    // The picture addresses asked more than once since request number `from`.
    QStringList picturesAskedTwice(std::size_t from)
    {
        QStringList twice;
        call([&twice, from](sample::SampleServer &s) {
            QMap<QString, int> asked;
            const auto &requests = s.requests();
            for (std::size_t i = from; i < requests.size(); ++i)
                if (requests[i].path.startsWith("/upload/") && ++asked[requests[i].path] == 2)
                    twice << requests[i].path;
        });
        return twice;
    }

private:
    QByteArray bigReply()
    {
        QJsonArray rows;
        QByteArray body;
        for (int i = 0; body.size() < 1024 * 1024; ++i) {
            rows.append(QJsonObject{{"id", QString::number(i)},
                                    {"title", QStringLiteral("济南会员卡 %1").arg(i)},
                                    {"price", 12.5 + i},
                                    {"imgUrl", QStringLiteral("upload/card/%1.jpg").arg(i)},
                                    {"distance", "1.2km"}});
            if (i % 500 == 499)
                body = QJsonDocument(QJsonObject{{"status", "200"}, {"dataList", rows}}).toJson(QJsonDocument::Compact);
        }
        bigSize_ = body.size();
        return body;
    }
    // A page of the favourites list as the server sends it, about 1 MB.
    QByteArray favouritesPage()
    {
        QJsonArray rows;
        for (int i = 0; rows.size() < 4000; ++i)
            rows.append(QJsonObject{{"id", QString::number(i)},
                                    {"cid", QString::number(100000 + i)},
                                    {"title", QStringLiteral("泉城路会员卡 %1").arg(i)},
                                    {"summary", QStringLiteral("凭卡消费满100元立减20元，节假日通用，限济南市区门店使用")},
                                    {"image", QStringLiteral("upload/card/%1.jpg").arg(i)},
                                    {"state", QString::number(i % 4)},
                                    {"positive", QString::number(90 + i % 10)},
                                    {"receive", QString::number(1200 + i)},
                                    {"range", "1.25"}});
        const QByteArray body = QJsonDocument(QJsonObject{{"status", "200"}, {"totalPage", 3}, {"dataList", rows}})
                                    .toJson(QJsonDocument::Compact);
        pageSize_ = body.size();
        pageRows_ = int(rows.size());
        return body;
    }

    // A bag of many cards of every kind, several cards to a picture.
    static QByteArray cardBag()
    {
        QJsonArray rows;
        for (int i = 0; i < kBagCards; ++i)
            rows.append(QJsonObject{{"id", QString::number(i + 1)},
                                    {"title", QStringLiteral("泉城路会员卡 %1").arg(i + 1)},
                                    {"image", QStringLiteral("upload/card/%1.png").arg(i % kBagPictures)},
                                    {"state", QString::number(i % 4)},
                                    {"top", i == 0 ? "1" : "0"},
                                    {"code", QStringLiteral("QV%1").arg(1000000 + i)},
                                    {"mapx", "36.6512"},
                                    {"mapy", "117.1201"}});
        return QJsonDocument(QJsonObject{{"status", "200"}, {"dataList", rows}}).toJson(QJsonDocument::Compact);
    }
    static QByteArray cardPicture()
    {
        QImage picture(590, 212, QImage::Format_RGB32);
        picture.fill(QColor(52, 173, 142));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return png;
    }

    std::atomic<int> pictureDownloads_{0};
    qsizetype bigSize_ = 0;
    qsizetype pageSize_ = 0;
    int pageRows_ = 0;
};

ServerThread *server = nullptr;

using bench_support::runMeasuringStalls;
using bench_support::Stalls;

void BM_LargeJSONReplyMainThreadStall(benchmark::State &state)
{
    plat::HttpClient client;
    Stalls worst;
    int rows = 0;
    for (auto _ : state) {
        bool finished = false;
        plat::JsonValue reply;
        client.GET(
            plat::buildURL(server->baseUrl() + "mobile.do?", {{"act", "big"}}), {},
            [&](const plat::HttpOperationPtr &, const plat::JsonValue &json) {
                reply = json;
                finished = true;
            },
            [&](const plat::HttpOperationPtr &, const plat::HttpError &error) {
                state.SkipWithError(error.description.toUtf8().constData());
                finished = true;
            });
        worst.merge(runMeasuringStalls([&] { return finished; }));
        rows = int(reply["dataList"].count());
        state.PauseTiming();
        reply = {}; // the app keeps its reply; freeing it is not the transfer's cost
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["reply_bytes"] = double(server->bigSize());
    bench_support::reportStalls(state, worst);
}
BENCHMARK(BM_LargeJSONReplyMainThreadStall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// A list screen's whole road for a 1 MB page: the favourites screen is pushed, asks its first
// page, and is done when its table holds every row and shows the first ones.
void BM_LargeJSONPageToListScreen(benchmark::State &state)
{
    auto window = std::make_shared<plat::Window>(plat::Application::mainScreenBounds());
    auto nav = plat::NavigationController::initWithRootViewController(plat::ViewController::make());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    Stalls worst;
    int rows = 0;
    for (auto _ : state) {
        auto screen = std::make_shared<MyFavListViewController>();
        nav->pushViewController(screen, false);
        worst.merge(runMeasuringStalls([&] {
            auto table = screen->listView();
            return table && table->numberOfRowsInSection(0) == server->pageRows() && !table->visibleCells().empty();
        }));
        rows = screen->listView() ? screen->listView()->numberOfRowsInSection(0) : 0;
        state.PauseTiming();
        nav->popViewControllerAnimated(false);
        screen.reset();
        runMeasuringStalls([] { return false; }, 50); // what the pop left to do
        state.ResumeTiming();
    }
    if (rows != server->pageRows())
        state.SkipWithError("the list did not show the page");
    state.counters["rows"] = rows;
    state.counters["reply_bytes"] = double(server->pageSize());
    bench_support::reportStalls(state, worst);
}
BENCHMARK(BM_LargeJSONPageToListScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The card bag tab with many cards: the list asked, every tile built and stacked, and every
// picture shown. Each picture address is downloaded once over the whole run.
void BM_CardBagManyTiles(benchmark::State &state)
{
    auto window = std::make_shared<plat::Window>(plat::Application::mainScreenBounds());
    auto nav = plat::NavigationController::initWithRootViewController(plat::ViewController::make());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    const auto moren = plat::Image::named(QStringLiteral("moren"));
    const int downloadsBefore = server->pictureDownloads(); // the other benchmarks' pictures
    Stalls worst;
    std::size_t tiles = 0;
    // One round first, unmeasured: the process's one-time costs (the first tile's resources,
    // fonts and picture decoding set up) are not the bag's work.
    for (int round = -1; round < 0 || state.KeepRunning(); ++round) {
        auto bag = std::make_shared<QORThirdViewController>();
        nav->pushViewController(bag, false);
        const Stalls stalls = runMeasuringStalls([&] {
            auto box = bag->cardBoxView();
            if (!box || box->cunCarArray().size() != std::size_t(ServerThread::kBagCards))
                return false;
            for (const auto &tile : box->cunCarArray())
                if (tile->cardBgImgView()->image() == moren)
                    return false;
            return true;
        });
        if (round >= 0)
            worst.merge(stalls);
        tiles = bag->cardBoxView() ? bag->cardBoxView()->cunCarArray().size() : 0;
        if (round >= 0)
            state.PauseTiming();
        nav->popViewControllerAnimated(false);
        bag.reset();
        runMeasuringStalls([] { return false; }, 50);
        if (round >= 0)
            state.ResumeTiming();
    }
    if (tiles != std::size_t(ServerThread::kBagCards))
        state.SkipWithError("the bag did not show every card");
    else if (server->pictureDownloads() - downloadsBefore != ServerThread::kBagPictures)
        state.SkipWithError("a picture was downloaded more than once");
    state.counters["tiles"] = double(tiles);
    state.counters["downloads"] = server->pictureDownloads() - downloadsBefore;
    bench_support::reportStalls(state, worst);
}
BENCHMARK(BM_CardBagManyTiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Whether every picture view under `root` that waits for an address shows its picture.
bool picturesShown(const std::shared_ptr<plat::View> &root)
{
    if (auto image = std::dynamic_pointer_cast<plat::ImageView>(root))
        if (!plat::imageURL(*image).isEmpty() && image->image() == plat::Image::named(QStringLiteral("moren")))
            return false;
    for (const auto &child : root->subviews())
        if (!picturesShown(child))
            return false;
    return true;
}

// What the app's first screens did long before a merchant screen opens: the Chinese font at
// the sizes these screens use is loaded and its glyphs drawn once.
void warmChineseFont()
{
    QImage canvas(400, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&canvas);
    for (double size : {12.0, 13.0, 15.0, 17.0}) {
        painter.setFont(plat::Font::systemFontOfSize(size));
        painter.drawText(QRectF(0, 0, 400, 40), QStringLiteral("泉城老菜馆评价列表商家详情点击图片看大图人喜欢参与"));
    }
}

void reportBusy(benchmark::State &state, const Stalls &worst, std::size_t firstRequest)
{
    state.counters["max_stall_ms"] = worst.wall;
    state.counters["max_busy_ms"] = worst.busy;
    const QStringList twice = server->picturesAskedTwice(firstRequest);
    if (!twice.isEmpty())
        state.SkipWithError(("a picture was downloaded twice: " + twice.first()).toStdString().c_str());
#ifdef __SANITIZE_ADDRESS__
    state.counters["sanitized"] = 1;
#else
    if (worst.busy >= 16.0) {
        const std::string text = "the main thread was busy for " + std::to_string(worst.busy) + " ms at once";
        state.SkipWithError(text.c_str());
    }
#endif
}

// The merchant page from its push until the page and every picture on it show.
void BM_MerchantPage(benchmark::State &state)
{
    auto window = std::make_shared<plat::Window>(plat::Application::mainScreenBounds());
    auto nav = plat::NavigationController::initWithRootViewController(plat::ViewController::make());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    warmChineseFont();
    Stalls worst;
    const std::size_t firstRequest = server->requestCount();
    for (auto _ : state) {
        auto screen = std::make_shared<QORClientDetailViewController>();
        screen->setClientId(QStringLiteral("1"));
        nav->pushViewController(screen, false);
        worst.merge(runMeasuringStalls([&] {
            return !screen->dic().isAbsent() && picturesShown(screen->mainScrollView());
        }));
        if (screen->dic().isAbsent())
            state.SkipWithError("the page did not show");
        state.PauseTiming();
        nav->popViewControllerAnimated(false);
        screen.reset();
        runMeasuringStalls([] { return false; }, 50);
        state.ResumeTiming();
    }
    reportBusy(state, worst, firstRequest);
}
BENCHMARK(BM_MerchantPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// The merchant's reviews: three pages asked and the list scrolled from top to bottom.
void BM_ThreePagesOfReviews(benchmark::State &state)
{
    auto window = std::make_shared<plat::Window>(plat::Application::mainScreenBounds());
    auto nav = plat::NavigationController::initWithRootViewController(plat::ViewController::make());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    Stalls worst;
    qsizetype rows = 0;
    const std::size_t firstRequest = server->requestCount();
    for (auto _ : state) {
        auto screen = std::make_shared<ClientCommentViewController>();
        screen->setClientId(QStringLiteral("1"));
        screen->setSTitle(QStringLiteral("泉城老菜馆"));
        nav->pushViewController(screen, false);
        double offset = 0;
        worst.merge(runMeasuringStalls([&] {
            auto pager = screen->pager();
            if (!pager || pager->isAsking())
                return false;
            if (pager->currentPage() <= pager->totalPage()) {
                pager->askNow();
                return false;
            }
            auto table = screen->listView();
            const double end = table->contentSize().height() - table->bounds().height();
            if (offset < end) { // a finger's pace: 40 points a tick
                offset = std::min(end, offset + 40);
                table->setContentOffset(QPointF(0, offset));
                return false;
            }
            return picturesShown(table);
        }));
        rows = screen->dataArray().size();
        state.PauseTiming();
        nav->popViewControllerAnimated(false);
        screen.reset();
        runMeasuringStalls([] { return false; }, 50);
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
    if (rows != 40)
        state.SkipWithError("the three pages did not show");
    reportBusy(state, worst, firstRequest);
}
BENCHMARK(BM_ThreePagesOfReviews)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_HundredRequestsInFlight(benchmark::State &state)
{
    plat::HttpClient client;
    Stalls worst;
    for (auto _ : state) {
        int completed = 0;
        int failed = 0;
        const QString url = plat::buildURL(server->baseUrl() + "mobile.do?", {{"act", "echo"}});
        for (int i = 0; i < 100; ++i)
            client.GET(
                url, {{"i", QString::number(i)}},
                [&](const plat::HttpOperationPtr &, const plat::JsonValue &) { ++completed; },
                [&](const plat::HttpOperationPtr &, const plat::HttpError &) { ++completed, ++failed; });
        worst.merge(runMeasuringStalls([&] { return completed == 100; }));
        if (completed != 100 || failed)
            state.SkipWithError("not every request completed");
    }
    state.counters["max_stall_ms"] = worst.wall;
    state.counters["max_busy_ms"] = worst.busy;
    state.counters["requests_per_s"] = benchmark::Counter(100.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HundredRequestsInFlight)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

} // namespace

int main(int argc, char **argv) { return bench_support::benchMain(argc, argv, server); }
