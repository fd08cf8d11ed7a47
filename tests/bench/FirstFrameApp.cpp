// The app's own launch, as its main() runs it, stopping at the first frame: the time of the
// first paint of a window (after the paint and its flush) is printed on standard output as
// "first_frame_ns <monotonic ns>" with "main_ns <monotonic ns>" taken on entering main(). Run by
// bench_first_frame, which times it against a bare window.
#include "app/AppDelegate.h"
#include "tests/bench/FirstPaintWatch.h"

int main(int argc, char **argv)
{
    mainNs = monotonicNs();
    return plat::applicationMain(argc, argv, [] {
        QCoreApplication::instance()->installEventFilter(new FirstPaintWatch);
        return std::make_shared<AppDelegate>();
    });
}
