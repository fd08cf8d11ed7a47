/*
 * UI test helpers. They find views by label text, button title or tag, and tell whether a view is
 * really visible. They also drive windows with synthetic left-button mouse events mapped through
 * the window host's viewport. tap and tapAt wait for a quiet app before pressing, while the Now
 * forms press at once. A drag runs on a held animation clock, a frame per step. Further helpers
 * measure the slowest scroll step in thread CPU time, wait for picture downloads or scroll views
 * to settle, and render a view into the artifacts folder.
 */
#include "tests/support/ViewTesting.h"

#include "platform/net/ImageLoader.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <limits>

namespace testing_support {

std::shared_ptr<plat::View> findLabel(const std::shared_ptr<plat::View> &root, const QString &text)
{
    // Returns the first label, in the order findAll yields them, whose text matches exactly.
    // Returns null when none matches.
    for (auto &l : findAll<plat::Label>(root))
        if (l->text() == text)
            return l;
    return nullptr;
}

std::shared_ptr<plat::View> findButton(const std::shared_ptr<plat::View> &root, const QString &title)
{
    // Compares against the title the button shows in its current state.
    for (auto &b : findAll<plat::Button>(root))
        if (b->currentTitle() == title)
            return b;
    return nullptr;
}

std::shared_ptr<plat::View> findTag(const std::shared_ptr<plat::View> &root, int tag)
{
    return root ? root->viewWithTag(tag) : nullptr;
}

bool isShown(const std::shared_ptr<plat::View> &view)
{
    // A view outside any window counts as not shown.
    if (!view || !view->window())
        return false;
    // Walks up through every ancestor. One that is hidden or has alpha below 0.01 hides the view:
    // an alpha of 0.005 counts as invisible.
    for (auto v = view; v; v = v->superview())
        if (v->isHidden() || v->alpha() < 0.01)
            return false;
    return true;
}

namespace {
// `point` is in window coordinates. It is mapped through the host's viewport transform into
// viewport-local coordinates, then to global ones, and the event is sent to the viewport.
void send(const std::shared_ptr<plat::Window> &window, QEvent::Type type, const QPointF &point)
{
    plat::WindowHost *host = window->host();
    const QPointF local = host->viewportTransform().map(point);
    const QPointF global = host->viewport()->mapToGlobal(local);
    // A move carries no changing button but keeps the left button held, so it reads as a drag. A
    // release names the left button with no buttons still held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(host->viewport(), &event);
}
} // namespace

void press(const std::shared_ptr<plat::Window> &window, const QPointF &point)
{
    send(window, QEvent::MouseButtonPress, point);
}
void moveTo(const std::shared_ptr<plat::Window> &window, const QPointF &point)
{
    send(window, QEvent::MouseMove, point);
}
void release(const std::shared_ptr<plat::Window> &window, const QPointF &point)
{
    send(window, QEvent::MouseButtonRelease, point);
}

bool quietForTap()
{
    // Inside a wait's condition the tap is that wait's poll, so it goes ahead without waiting for
    // quiet.
    if (insideAWait() || waitForQuiet())
        return true;
    ADD_FAILURE() << "a tap waited for a quiet app in vain (what still ran is printed above)";
    return false;
}

// A press and a release at the same point, back to back, with no quiet wait.
void tapAtNow(const std::shared_ptr<plat::Window> &window, const QPointF &point)
{
    press(window, point);
    release(window, point);
}

bool tapAt(const std::shared_ptr<plat::Window> &window, const QPointF &point)
{
    if (!quietForTap())
        return false;
    tapAtNow(window, point);
    return true;
}

bool tapNow(const std::shared_ptr<plat::View> &view)
{
    // A null view or a view without a window cannot be tapped, so this returns false.
    auto window = view ? view->window() : nullptr;
    if (!window)
        return false;
    // Layout runs first so that the bounds and the conversion reflect current frames.
    window->layoutIfNeeded();
    // The centre of the view's bounds, converted with a null target view, gives the point that
    // press and release map through the host.
    const QPointF centre = view->convertPointToView(view->bounds().center(), nullptr);
    tapAtNow(window, centre);
    return true;
}

// When the quiet wait fails, the short-circuit skips the tap.
bool tap(const std::shared_ptr<plat::View> &view) { return quietForTap() && tapNow(view); }

void drag(const std::shared_ptr<plat::Window> &window, const QPointF &from, const QPointF &to, int steps)
{
    // A finger's pace on the app's clock, a frame a step, whatever the machine's load.
    constexpr double frame = 1.0 / 60;
    // Pausing the clock means only advance() moves it, so the gesture's speed does not depend on
    // machine load.
    HeldClock clock;
    press(window, from);
    // Steps are clamped to at least one. With 4 steps from (0,0) to (0,100), the moves land at y
    // 25, 50, 75 and 100, each after a 1/60 s advance. A fifth frame passes before the release.
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i) {
        clock.advance(frame);
        moveTo(window, from + (to - from) * (double(i) / steps));
    }
    clock.advance(frame);
    release(window, to);
}

double longestScrollStep(const std::shared_ptr<plat::ScrollView> &scroll, double step, int passes,
                         const std::function<void(int pass)> &afterStep, const std::function<void(int pass)> &afterPass)
{
    auto window = scroll ? scroll->window() : nullptr;
    if (!window || step <= 0)
        return 0;
    window->layoutIfNeeded();
    const double top = scroll->minimumContentOffset().y(), bottom = scroll->maximumContentOffset().y();
    // For example, top 0, bottom 250 and step 100 give ceil(2.5) = 3. Indexes 0 to 3 then map to
    // offsets 0, 100, 200 and 250, the last clamped by std::min.
    const int last = int(std::ceil((bottom - top) / step));
    // Each offset keeps its fastest time across passes, starting from infinity. The max(last, 0)
    // guard keeps the vector at a size of at least one.
    std::vector<double> least(std::size_t(std::max(last, 0) + 1), std::numeric_limits<double>::infinity());
    for (int pass = 0; pass < passes; ++pass) {
        // Even passes scroll down and odd passes scroll back up, so each offset is reached from
        // both directions.
        const bool down = pass % 2 == 0;
        for (int i = 0; i <= last; ++i) {
            const int k = down ? i : last - i;
            // Only the offset change and the layout it causes are timed, in this thread's CPU
            // time.
            const double took = threadCpuMs([&] {
                scroll->setContentOffset(QPointF(scroll->contentOffset().x(), std::min(top + k * step, bottom)));
                window->layoutIfNeeded();
            });
            least[std::size_t(k)] = std::min(least[std::size_t(k)], took);
            if (afterStep)
                afterStep(pass);
            // A fatal failure raised in afterStep ends the measurement with 0.
            if (::testing::Test::HasFatalFailure())
                return 0;
            // Posted work runs between steps, outside the timed section.
            QCoreApplication::processEvents();
        }
        if (afterPass)
            afterPass(pass);
    }
    // The result is the worst offset's best time. With zero passes every entry is still infinity,
    // so 0 is returned instead.
    const double longest = passes > 0 ? *std::max_element(least.begin(), least.end()) : 0;
    std::printf("[ figures  ] longest scroll step %.1f ms of the main thread, over %d steps\n", longest, last + 1);
    return longest;
}

bool waitForPictures(const std::shared_ptr<plat::View> &view, int timeoutMs)
{
    // The loader counts as idle when it has no downloads in progress.
    const auto idle = [] { return plat::ImageLoader::shared().downloadCount() == 0; };
    // Without a view, this only waits for the downloads already started to finish.
    if (!view)
        return waitUntil(idle, timeoutMs);
    view->layoutIfNeeded();
    // A picture is made when its view is first drawn: one drawing of the whole tree asks for all.
    if (!waitUntil(idle, timeoutMs))
        return false;
    // The rendered image is discarded. Drawing at scale 1.0 serves only to make every view ask for
    // its picture.
    view->renderToImage(1.0);
    // A second wait covers the downloads that the drawing started.
    return waitUntil(idle, timeoutMs);
}

bool waitForScrollsAtRest(const std::shared_ptr<plat::View> &root, int timeoutMs)
{
    return waitUntil(
        [&] {
            // Scroll views are searched afresh on every poll, so views added during the wait count
            // too. Any view still dragging or decelerating keeps the wait going.
            for (const auto &scroll : findAll<plat::ScrollView>(root))
                if (scroll->isDragging() || scroll->isDecelerating())
                    return false;
            return true;
        },
        timeoutMs);
}

QString renderToArtifact(const std::shared_ptr<plat::View> &view, const QString &name, double scale)
{
    // artifactPath creates the screens folder. An empty string means either the view was null or
    // the render failed.
    const QString path = artifactPath(name);
    return view && view->renderToPng(path, scale) ? path : QString();
}

} // namespace testing_support
