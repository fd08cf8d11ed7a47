// The list screens against a hostile server: a failed first page leaves the screen usable and
// the next pull (or tap) asks again and shows the good page; then, on a fresh screen, 10,000 rows
// and a reply that never ends. After each the screen takes a tap (nothing covers it), and while
// the screen takes the reply the longest main-thread turn and the memory growth stay bounded.
#include "cards/CardBoxView.h"
#include "cards/JIfenShopViewController.h"
#include "cards/QORThirdViewController.h"
#include "home/CardFilterList.h"
#include "home/FirstListViewController.h"
#include "home/QORFirstViewController.h"
#include "home/QORSecondViewController.h"
#include "ledger/HuTuZhangViewController.h"
#include "merchants/ClientCommentViewController.h"
#include "net/LQHttpClient.h"
#include "news/LegalAdviceViewController.h"
#include "news/LocalNewsViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/view/Label.h"
#include "platform/view/SegmentedControl.h"
#include "platform/view/TableView.h"
#include "platform/view/Window.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/HostileServer.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"
#include "ui/FuNavigationViewController.h"
#include "ui/ListPager.h"
#include "ui/SelectListView.h"
#include "ui/TmrSegMentView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace testing_support;
using H = HostileServer::Hostility;

namespace {

double threadCpuNowMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Records the longest stretch of the main thread's CPU time between two ticks of a 1 ms timer,
// from its making to its end: the longest turn of the loop while it lives, the screen's opening
// included.
class TurnWatch {
public:
    TurnWatch()
    {
        ticker_.setTimerType(Qt::PreciseTimer);
        last_ = threadCpuNowMs();
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            const double now = threadCpuNowMs();
            longestMs_ = std::max(longestMs_, now - last_);
            last_ = now;
        });
        ticker_.start(1);
    }
    double longestMs() const { return longestMs_; }

private:
    QTimer ticker_;
    double last_ = 0;
    double longestMs_ = 0;
};

// The main thread's CPU time for parsing the 10,000-row reply (on the network's thread pool in the
// app): a known amount of work timed under the machine's present load. Thread CPU time grows
// several times when other programs share the cores (their caches, the core's other thread),
// so the turns are bounded relative to it.
double referenceMs()
{
    static const QByteArray body = HostileServer::reply(H::HugeList).body;
    // The process's first parse also grows the allocator's pools: not timed.
    static const bool warm = !QJsonDocument::fromJson(body).isNull();
    (void)warm;
    return threadCpuMs([] { (void)QJsonDocument::fromJson(body); });
}

// How a person makes a screen ask its list again.
enum class Again { PullDown, PullUp, Reappear, OtherSegmentAndBack };

struct ListScreen {
    const char *name;
    QString act; // the list's action
    Again again;
    bool root; // a tab's root
    std::function<plat::ViewControllerPtr()> make;
    std::function<std::shared_ptr<plat::TableView>(plat::ViewController &)> table;
    std::function<std::shared_ptr<ListPager>(plat::ViewController &)> pager;
    std::function<bool(plat::ViewController &)> hasRows;
};

template <class S>
S &as(plat::ViewController &c)
{
    return static_cast<S &>(c);
}

const std::vector<ListScreen> &listScreens()
{
    static const std::vector<ListScreen> screens = {
        {"home", "index", Again::Reappear, true, [] { return std::make_shared<QORFirstViewController>(); },
         [](plat::ViewController &c) { return as<QORFirstViewController>(c).youLikeTableView(); }, nullptr,
         [](plat::ViewController &c) { return !as<QORFirstViewController>(c).dataArray().isEmpty(); }},
        {"nearby", "cardList", Again::PullDown, true, [] { return std::make_shared<QORSecondViewController>(); },
         [](plat::ViewController &c) { return as<QORSecondViewController>(c).listView(); },
         [](plat::ViewController &c) { return as<QORSecondViewController>(c).pager(); },
         [](plat::ViewController &c) { return !as<QORSecondViewController>(c).dataArray().isEmpty(); }},
        {"card list", "cardORActList", Again::PullDown, false,
         [] {
             auto list = std::make_shared<FirstListViewController>();
             list->setSTitle(QStringLiteral("搜索"));
             list->setClassId(QString());
             list->setSearchStr(QString());
             return list;
         },
         [](plat::ViewController &c) { return as<FirstListViewController>(c).listView(); },
         [](plat::ViewController &c) { return as<FirstListViewController>(c).pager(); },
         [](plat::ViewController &c) { return !as<FirstListViewController>(c).dataArray().isEmpty(); }},
        {"card bag", "userCards", Again::Reappear, true, [] { return std::make_shared<QORThirdViewController>(); },
         nullptr, nullptr,
         [](plat::ViewController &c) {
             auto box = as<QORThirdViewController>(c).cardBoxView();
             return box && !box->cunCarArray().empty();
         }},
        {"merchant reviews", "commentList", Again::PullDown, false,
         [] {
             auto list = std::make_shared<ClientCommentViewController>();
             list->setClientId(QStringLiteral("1"));
             list->setSTitle(QStringLiteral("泉城老菜馆"));
             return list;
         },
         [](plat::ViewController &c) { return as<ClientCommentViewController>(c).listView(); },
         [](plat::ViewController &c) { return as<ClientCommentViewController>(c).pager(); },
         [](plat::ViewController &c) { return !as<ClientCommentViewController>(c).dataArray().isEmpty(); }},
        {"points shop", "integral", Again::PullDown, false, [] { return std::make_shared<JIfenShopViewController>(); },
         [](plat::ViewController &c) { return as<JIfenShopViewController>(c).listView(); },
         [](plat::ViewController &c) { return as<JIfenShopViewController>(c).pager(); },
         [](plat::ViewController &c) { return !as<JIfenShopViewController>(c).dataArray().isEmpty(); }},
        {"legal advice", "moreList", Again::PullDown, false, [] { return std::make_shared<LegalAdviceViewController>(); },
         [](plat::ViewController &c) { return as<LegalAdviceViewController>(c).listView(); },
         [](plat::ViewController &c) { return as<LegalAdviceViewController>(c).pager(); },
         [](plat::ViewController &c) { return !as<LegalAdviceViewController>(c).dataArray().isEmpty(); }},
        {"ledger", "userBillList", Again::OtherSegmentAndBack, false, [] { return std::make_shared<HuTuZhangViewController>(); },
         [](plat::ViewController &c) { return as<HuTuZhangViewController>(c).listView(); }, nullptr,
         [](plat::ViewController &c) {
             // The failed list itself: the month's flow.
             return !as<HuTuZhangViewController>(c).leftDataArray().isEmpty();
         }},
        {"news list", "news", Again::PullUp, false,
         [] {
             auto list = std::make_shared<LocalNewsViewController>();
             list->setType(QStringLiteral("1"));
             return list;
         },
         [](plat::ViewController &c) { return as<LocalNewsViewController>(c).listView(); },
         [](plat::ViewController &c) { return as<LocalNewsViewController>(c).pager(); },
         [](plat::ViewController &c) { return !as<LocalNewsViewController>(c).dataArray().isEmpty(); }},
    };
    return screens;
}

class HostileLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        ListPager::setIndicatorSeconds(0.05);
        LQHttpClient::ShareLQHttpClient().setServerRoot(server.baseUrl());
        UserInfo &user = UserInfo::SharedUserfo();
        user.setSelectCity("济南");
        user.setCityId("370100");
        user.setMapx("36.6638");
        user.setMapy("117.0225");
        user.setHasLogin("1");
        user.setUserId("1");
    }
    void TearDown() override
    {
        server.calm();
        ListPager::setIndicatorSeconds(1.0);
    }

    // Opens the screen (a tab's root, or pushed on a blank root) in a fresh window.
    plat::ViewControllerPtr open(const ListScreen &screen)
    {
        auto made = screen.make();
        nav = FuNavigationViewController::initWithRootViewController(screen.root ? made : plat::ViewController::make());
        window = showInWindow(nav);
        if (!screen.root) {
            nav->pushViewController(made, false);
            finishAnimations();
        }
        return made;
    }
    // Nothing is on its way and nothing covers the screen.
    bool settled(const plat::ViewControllerPtr &c, int timeoutMs = 10000)
    {
        const auto quiet = [&] {
            return LQHttpClient::ShareLQHttpClient().http().runningOperationCount() == 0 && !overlayShown(c->view());
        };
        return waitUntil(quiet, timeoutMs);
    }
    // A tap in the middle of the screen's list reaches the screen's own views, not an overlay.
    static bool takesTap(const plat::ViewControllerPtr &c, const std::shared_ptr<plat::Window> &window)
    {
        const QRectF r = c->view()->convertRectToView(c->view()->bounds(), nullptr);
        const QPointF p(r.center().x(), std::min(r.bottom() - 10, r.top() + 300));
        window->layoutIfNeeded();
        auto hit = window->hitTest(p);
        if (!hit || !hit->isDescendantOfView(c->view().get()))
            return false;
        for (auto v = hit; v; v = v->superview())
            if (std::dynamic_pointer_cast<plat::ProgressHUD>(v))
                return false;
        return true;
    }
    void askAgain(const ListScreen &screen, const plat::ViewControllerPtr &c)
    {
        switch (screen.again) {
        case Again::Reappear:
            nav->pushViewController(plat::ViewController::make(), false);
            finishAnimations();
            nav->popViewControllerAnimated(false);
            finishAnimations();
            break;
        case Again::PullDown: {
            auto table = screen.table(*c);
            auto header = screen.pager(*c)->header();
            ASSERT_TRUE(waitUntil([&] { return !header->isRefreshing() && !table->isDecelerating(); }));
            table->setContentOffset(QPointF(0, -table->contentInset().top));
            // From below the bars, down by more than the header's height.
            const QRectF r = table->convertRectToView(table->bounds(), nullptr);
            const double top = std::max(r.top(), 64.0) + 30;
            drag(window, QPointF(r.center().x(), top), QPointF(r.center().x(), top + 280), 10);
            break;
        }
        case Again::PullUp: {
            auto table = screen.table(*c);
            auto footer = screen.pager(*c)->footer();
            ASSERT_TRUE(waitUntil([&] { return !footer->isRefreshing() && !table->isDecelerating(); }));
            const QRectF r = table->convertRectToView(table->bounds(), nullptr);
            drag(window, QPointF(r.center().x(), r.bottom() - 20), QPointF(r.center().x(), r.bottom() - 260), 10);
            break;
        }
        case Again::OtherSegmentAndBack: {
            auto seg = as<HuTuZhangViewController>(*c).segment();
            ASSERT_TRUE(tapAt(seg, 0.75));
            ASSERT_TRUE(settled(c));
            ASSERT_TRUE(tapAt(seg, 0.25));
            break;
        }
        }
    }
    static bool tapAt(const std::shared_ptr<plat::SegmentedControl> &seg, double fraction)
    {
        auto window = seg->window();
        if (!window)
            return false;
        testing_support::tapAt(window, seg->convertPointToView(QPointF(seg->bounds().width() * fraction, 16), nullptr));
        return true;
    }

    HostileServer server;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
};

TEST_F(HostileLists, AFailedFirstPageLeavesTheScreenUsableAndTheNextPullAsksAgain)
{
    for (const ListScreen &screen : listScreens()) {
        SCOPED_TRACE(screen.name);
        server.answer(H::ServerError, screen.act);
        auto c = open(screen);
        ASSERT_TRUE(waitUntil([&] { return !server->requestsFor(screen.act).empty(); }));
        ASSERT_TRUE(settled(c));
        EXPECT_FALSE(screen.hasRows(*c));
        EXPECT_TRUE(takesTap(c, window));

        server.calm();
        const std::size_t before = server->requestsFor(screen.act).size();
        askAgain(screen, c);
        EXPECT_TRUE(waitUntil([&] { return server->requestsFor(screen.act).size() > before; }));
        EXPECT_TRUE(waitUntil([&] { return screen.hasRows(*c); }));
        EXPECT_TRUE(settled(c));
        EXPECT_TRUE(takesTap(c, window));
        window.reset();
        nav.reset();
    }
}

// The nearby tab is a tab's root, which the user cannot leave: after its first page failed, its
// filter bar and pulls work, and once the server is back a city change shows rows that open.
TEST_F(HostileLists, NearbyTabAfterAFailedFirstPageTakesTaps)
{
    server.answer(H::ServerError, "cardList");
    auto c = open(listScreens()[1]);
    auto nearby = std::static_pointer_cast<QORSecondViewController>(c);
    ASSERT_TRUE(waitUntil([&] { return server->requestsFor("cardList").size() == 1; }));
    ASSERT_TRUE(settled(c));

    EXPECT_FALSE(renderToArtifact(window, QStringLiteral("nearby-after-failed-page.png")).isEmpty());

    // "分类" opens its drop-down, and a category chosen asks page 1 again (failing again, it
    // leaves nothing over the tab).
    auto bar = nearby->filterList()->tmrSegView();
    ASSERT_TRUE(waitUntil([&] { return bar->allDataArray().count() == 3; }));
    ASSERT_TRUE(tap(bar->array()[0]));
    auto drop = nearby->filterList()->selectListVC();
    ASSERT_TRUE(waitUntil([&] { return drop->superview() != nullptr; }));
    finishAnimations();
    auto column = drop->leftTableView();
    ASSERT_TRUE(column);
    ASSERT_TRUE(tap(column->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0))));
    ASSERT_TRUE(waitUntil([&] { return server->requestsFor("cardList").size() == 2; }));
    EXPECT_EQ(server->requestsFor("cardList").back().value("currentPage"), "1");
    ASSERT_TRUE(settled(c));
    finishAnimations();

    // So does a pull.
    askAgain(listScreens()[1], c);
    ASSERT_TRUE(waitUntil([&] { return server->requestsFor("cardList").size() == 3; }));
    EXPECT_EQ(server->requestsFor("cardList").back().value("currentPage"), "1");
    ASSERT_TRUE(settled(c));

    // The server is back and the city changes: the rows come and a tap opens a card.
    server.calm();
    UserInfo::SharedUserfo().setSelectCity("青岛");
    plat::NotificationCenter::defaultCenter().postNotificationName("ChangeCityNow", QString("青岛"));
    ASSERT_TRUE(waitUntil([&] { return !nearby->dataArray().isEmpty(); }));
    ASSERT_TRUE(settled(c));
    EXPECT_TRUE(takesTap(c, window));
    auto table = nearby->listView();
    table->layoutIfNeeded();
    auto cell = table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(tap(cell));
    EXPECT_TRUE(waitUntil([&] { return nav->viewControllers().size() == 2; }));
}

// What a list screen shows: its rows, section by section, with the texts of the rows on screen
// (the card bag: its cards).
QStringList shownRows(const ListScreen &screen, plat::ViewController &c)
{
    QStringList out;
    if (!screen.table) {
        for (const auto &r : as<QORThirdViewController>(c).cardBoxView()->dataArray())
            out << r["title"].text();
        return out;
    }
    auto table = screen.table(c);
    table->layoutIfNeeded();
    for (int section = 0; section < table->numberOfSections(); ++section)
        out << QString::number(table->numberOfRowsInSection(section));
    for (auto &cell : table->visibleCells()) {
        QStringList texts;
        for (auto &label : findAll<plat::Label>(cell))
            texts << label->text();
        out << texts.join('/');
    }
    return out;
}

// Each list screen loaded from a healthy server, then asked again (a page more, coming back to it,
// the other segment and back) while the server fails that read: a 500, a dropped connection, no
// answer past the stall bound, a reply of the wrong types, a body that is not JSON. The rows it
// showed stay as they were. The screens asked again by a pull are not rows yet: on a filled list
// the drag starts the header's (or footer's) refresh, but no request reached the server in this
// fixture.
const H kFailedReads[] = {H::ServerError, H::Dropped, H::NoAnswer, H::WrongTypes, H::NotJson};

// The screens asked again without a pull.
const std::vector<int> &unpulledScreens()
{
    static const std::vector<int> all = [] {
        std::vector<int> out;
        for (std::size_t i = 0; i < listScreens().size(); ++i)
            if (listScreens()[i].again != Again::PullDown && listScreens()[i].again != Again::PullUp)
                out.push_back(int(i));
        return out;
    }();
    return all;
}

class FailedReads : public HostileLists, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(FailedReads, LeaveWhatTheScreenShows)
{
    const ListScreen &screen = listScreens().at(std::size_t(unpulledScreens().at(std::size_t(std::get<0>(GetParam())))));
    const H failure = kFailedReads[std::get<1>(GetParam())];
    SCOPED_TRACE(std::string(screen.name) + ", " + HostileServer::name(failure));
    auto c = open(screen);
    ASSERT_TRUE(waitUntil([&] { return screen.hasRows(*c); }));
    ASSERT_TRUE(settled(c));
    finishAnimations();
    const QStringList before = shownRows(screen, *c);

    plat::HttpClient &http = LQHttpClient::ShareLQHttpClient().http();
    const double stall = http.stallInterval();
    if (failure == H::NoAnswer)
        http.setStallInterval(0.5);
    server.answer(failure, screen.act);
    const std::size_t asked = server->requestsFor(screen.act).size();
    askAgain(screen, c);
    ASSERT_TRUE(waitUntil([&] { return server->requestsFor(screen.act).size() > asked; }));
    ASSERT_TRUE(settled(c));
    ASSERT_TRUE(waitForQuiet());
    finishAnimations();
    http.setStallInterval(stall);
    EXPECT_EQ(shownRows(screen, *c), before);
    EXPECT_TRUE(screen.hasRows(*c));
    EXPECT_TRUE(takesTap(c, window));
}

INSTANTIATE_TEST_SUITE_P(EveryListEveryWay, FailedReads,
                         ::testing::Combine(::testing::Range(0, int(unpulledScreens().size())),
                                            ::testing::Range(0, int(std::size(kFailedReads)))));

// Bounds in the sanitized build, where every copy costs several times what it costs in the app: a
// turn at most four parses of the reply (the longest is under one on an idle machine, under two
// with twenty copies of this test at once; a list built whole in one turn took hundreds).
constexpr double kLongestTurnInReferences = 4;
// Resident growth from before the screen opens to after it has settled, in the sanitized build
// (its allocator keeps what is freed for a while): measured on a loaded machine at most 117 MB for
// 10,000 rows and 82 MB for an endless reply (its 16 MB bound read, parsed nowhere). The bounds
// leave about a third over that; a screen that kept the endless body past its bound, or built
// views for every row, grows by hundreds.
constexpr double kGrowthMb[] = {155, 110}; // huge list, endless

// Each list screen against 10,000 rows and against an endless reply, one test each, so that
// shards share them out: an endless reply through both sanitized ends of a loaded machine takes
// up to twenty seconds a screen.
class HostileReplies : public HostileLists, public ::testing::WithParamInterface<std::tuple<H, int>> {};

TEST_P(HostileReplies, AreTakenInBoundedTurnsAndMemory)
{
    const H hostility = std::get<0>(GetParam());
    const ListScreen &screen = listScreens().at(std::size_t(std::get<1>(GetParam())));
    SCOPED_TRACE(std::string(screen.name) + ", " + HostileServer::name(hostility));
    server.answer(hostility, screen.act);
    // Timed first: the parse's memory, freed, is not the screen's.
    const double reference = referenceMs();
    const double before = residentMb();
    TurnWatch watch;
    auto c = open(screen);
    ASSERT_TRUE(waitUntil([&] { return !server->requestsFor(screen.act).empty(); }));
    // An endless reply fails once its bound is read.
    EXPECT_TRUE(settled(c, 30000));
    ASSERT_TRUE(waitForQuiet());
    const double grown = residentMb() - before;
    std::printf("[ figures  ] %-16s %-9s longest turn %7.1f ms (a parse %6.1f ms), memory %7.1f MB -> %7.1f MB\n",
                screen.name, HostileServer::name(hostility), watch.longestMs(), reference, before, before + grown);
    EXPECT_LT(watch.longestMs(), kLongestTurnInReferences * reference);
    EXPECT_LT(grown, kGrowthMb[hostility == H::HugeList ? 0 : 1]);
    EXPECT_TRUE(takesTap(c, window));
    server.calm();
}

INSTANTIATE_TEST_SUITE_P(TenThousandRowsAndEndless, HostileReplies,
                         ::testing::Combine(::testing::Values(H::HugeList, H::Endless),
                                            ::testing::Range(0, int(listScreens().size()))),
                         [](const ::testing::TestParamInfo<std::tuple<H, int>> &info) {
                             std::string name = std::string(HostileServer::name(std::get<0>(info.param))) + "_"
                                                + listScreens().at(std::size_t(std::get<1>(info.param))).name;
                             for (char &ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

} // namespace
