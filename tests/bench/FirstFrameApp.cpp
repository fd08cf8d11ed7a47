// The app's own launch, as its main() runs it, stopping at the first frame: the time of the
// first paint of a window (after the paint and its flush) is printed on standard output as
// "first_frame_ns <monotonic ns>" with "main_ns <monotonic ns>" taken on entering main(). Run by
// bench_first_frame, which times it against a bare window.
//
// With QORVANE_BENCH_WALK=1 (and QORVANE_BENCH_RSS_MS) it then signs the seed account in, shows
// the card bag tab and walks the personal centre: each of its rows opened, its pictures given
// time to arrive, and popped again.
#include "account/QORPersonInformationViewController.h"
#include "app/AppDelegate.h"
#include "net/LQHttpClient.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TabBarController.h"
#include "store/UserInfo.h"
#include "tests/bench/FirstPaintWatch.h"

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
        }));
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
        return app;
    });
}
