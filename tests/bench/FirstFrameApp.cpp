// The app's own launch, as its main() runs it, stopping at the first frame: the time of the
// first paint of a window (after the paint and its flush) is printed on standard output as
// "first_frame_ns <monotonic ns>" with "main_ns <monotonic ns>" taken on entering main(). Run by
// bench_first_frame, which times it against a bare window.
//
// With QORVANE_BENCH_WALK=1 (and QORVANE_BENCH_RSS_MS) it then signs the seed account in, shows
// the card bag tab and walks the personal centre: each of its rows opened, its pictures given
// time to arrive, and popped again.
//
// With QORVANE_BENCH_HOME=<seconds> it waits instead, at most that long, until the home tab shows
// its rows and every picture of an address on the screen, and prints "home_rows", "home_pictures",
// "home_ns" (monotonic ns then) and "modules" (the app's modules loaded, by file name); exit
// status 1 with "home_timeout" and what it saw when the time runs out.
#include "account/QORPersonInformationViewController.h"
#include "app/AppDelegate.h"
#include "net/LQHttpClient.h"
#include "platform/view/NavigationController.h"
#include "platform/core/BuildPaths.h"
#include "platform/view/ImageView.h"
#include "platform/view/TabBarController.h"
#include "platform/view/TableView.h"
#include "platform/view/Window.h"
#include "platform/widgets/WebImage.h"
#include "store/UserInfo.h"
#include "tests/bench/FirstPaintWatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <deque>

namespace {

std::weak_ptr<AppDelegate> delegate;

// Runs the steps one after the other, each given `pause` ms before the next.
void runSteps(std::shared_ptr<std::deque<std::function<void()>>> steps, int pause, std::function<void()> done)
{
    if (steps->empty()) {
        done();
        return;
    }
    auto step = std::move(steps->front());
    steps->pop_front();
    step();
    QTimer::singleShot(pause, [steps, pause, done] { runSteps(steps, pause, done); });
}

void walk(std::function<void()> done)
{
    static Requests requests; // the walk's sign-in, for the whole run
    LQHttpClient::ShareLQHttpClient().loginWithUserName(
        QStringLiteral("13800000000"), QStringLiteral("123456"), RequestCompletionBlock::acting(requests, [done](const plat::JsonValue &reply) {
            UserInfo &user = UserInfo::SharedUserfo();
            user.setUserId(reply["id"].string());
            user.setHasLogin(QStringLiteral("1"));
            auto app = delegate.lock();
            if (!app) {
                done();
                return;
            }
            auto tabs = app->mainVC();
            auto steps = std::make_shared<std::deque<std::function<void()>>>();
            steps->push_back([tabs] { tabs->setSelectedIndex(2); });
            auto centre = std::make_shared<QORPersonInformationViewController>();
            auto nav = std::static_pointer_cast<plat::NavigationController>(tabs->viewControllers().at(3));
            steps->push_back([tabs, nav, centre] {
                tabs->setSelectedIndex(3);
                nav->pushViewController(centre, false);
            });
            for (int section = 0; section < 2; ++section)
                for (int row = 0; row < 8; ++row)
                    steps->push_back([nav, centre, section, row] {
                        nav->popToViewController(centre, false);
                        auto table = centre->tableView();
                        if (table && section < table->numberOfSections() && row < table->numberOfRowsInSection(section))
                            centre->didSelectRowAtIndexPath(*table, plat::IndexPath::indexPathForRow(row, section));
                    });
            steps->push_back([nav, centre] { nav->popToViewController(centre, false); });
            runSteps(steps, 1500, done);
        },
        done)); // no sign-in: the walk ends
}

// What the screen shows: the rows of its tables, and the pictures of an address on it, shown or
// still awaited.
struct Shown {
    qsizetype rows = 0;
    int pictures = 0;
    int awaited = 0;
};

void survey(plat::View &view, const plat::View &root, Shown &shown)
{
    if (view.isHidden() || view.alpha() <= 0)
        return;
    if (auto *table = dynamic_cast<plat::TableView *>(&view))
        shown.rows += qsizetype(table->indexPathsForVisibleRows().size());
    if (auto *image = dynamic_cast<plat::ImageView *>(&view); image && !plat::imageURL(*image).isEmpty()
                                                               && view.convertRectToView(view.bounds(), &root).intersects(root.bounds()))
        ++(plat::showsPicture(*image) ? shown.pictures : shown.awaited);
    for (const auto &sub : view.subviews())
        survey(*sub, root, shown);
}

// The app's own modules mapped into the process, by file name.
QStringList loadedModules()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList modules;
    if (!maps.open(QIODevice::ReadOnly))
        return modules;
    const QString folder = QDir(QString::fromUtf8(build_paths::pluginDir())).canonicalPath() + '/';
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype slash = line.indexOf('/');
        const QString path = slash < 0 ? QString() : QString::fromUtf8(line.mid(slash));
        if (path.startsWith(folder) && !modules.contains(QFileInfo(path).fileName()))
            modules << QFileInfo(path).fileName();
    }
    modules.sort();
    return modules;
}

void awaitHome(int seconds)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto *poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll, clock, seconds] {
        auto app = delegate.lock();
        auto window = app ? app->window() : nullptr;
        Shown shown;
        if (window)
            survey(*window, *window, shown);
        const bool done = shown.rows > 0 && shown.pictures > 0 && shown.awaited == 0;
        if (done) {
            std::printf("home_rows %lld\nhome_pictures %d\nhome_ns %lld\nmodules %s\n", (long long)shown.rows,
                        shown.pictures, monotonicNs(), qPrintable(loadedModules().join(',')));
            std::fflush(stdout);
            std::_Exit(0);
        }
        if (clock->elapsed() > seconds * 1000LL) {
            std::printf("home_timeout rows %lld pictures %d awaited %d\n", (long long)shown.rows, shown.pictures,
                        shown.awaited);
            std::fflush(stdout);
            std::_Exit(1);
        }
        poll->start(50);
    });
    poll->setSingleShot(true);
    poll->start(0);
}

} // namespace

int main(int argc, char **argv)
{
    mainNs = monotonicNs();
    return plat::applicationMain(argc, argv, [] {
        QCoreApplication::instance()->installEventFilter(new FirstPaintWatch);
        auto app = std::make_shared<AppDelegate>();
        delegate = app;
        if (qEnvironmentVariableIntValue("QORVANE_BENCH_WALK"))
            walkAfterMeasure = walk;
        if (const int seconds = qEnvironmentVariableIntValue("QORVANE_BENCH_HOME"); seconds > 0)
            afterFirstFrame = [seconds] { awaitHome(seconds); };
        return app;
    });
}
