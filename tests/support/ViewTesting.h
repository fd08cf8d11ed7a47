#pragma once

#include "platform/view/View.h"
#include "platform/view/Window.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace plat {
class ScrollView;
}

// Finding views and touching them the way a person would: through the window's mouse
// handling, real hit-testing and the gesture recognisers.
namespace testing_support {

// Every view of type T in the subtree of `root` (root included), depth first, back to front.
template <class T>
std::vector<std::shared_ptr<T>> findAll(const std::shared_ptr<plat::View> &root)
{
    std::vector<std::shared_ptr<T>> out;
    if (!root)
        return out;
    if (auto t = std::dynamic_pointer_cast<T>(root))
        out.push_back(t);
    for (auto &s : root->subviews())
        for (auto &t : findAll<T>(s))
            out.push_back(t);
    return out;
}
template <class T>
std::shared_ptr<T> findFirst(const std::shared_ptr<plat::View> &root)
{
    auto all = findAll<T>(root);
    return all.empty() ? nullptr : all.front();
}
// The first label whose text is `text` (exactly).
std::shared_ptr<plat::View> findLabel(const std::shared_ptr<plat::View> &root, const QString &text);
// The first button whose current title is `title`.
std::shared_ptr<plat::View> findButton(const std::shared_ptr<plat::View> &root, const QString &title);
std::shared_ptr<plat::View> findTag(const std::shared_ptr<plat::View> &root, int tag);
// Whether the view and all its ancestors are shown (not hidden, alpha > 0) and it is in a window.
bool isShown(const std::shared_ptr<plat::View> &view);

// Waits for a quiet app (waitForQuiet), then sends a press and a release at the view's centre
// (in window coordinates) through the window's mouse handling. Returns false when the view is not
// in a window, or the app never went quiet (a test failure). Inside a wait's condition it taps at
// once.
bool tap(const std::shared_ptr<plat::View> &view);
// Press and release at a window point, once the app is quiet as tap() waits for it.
bool tapAt(const std::shared_ptr<plat::Window> &window, const QPointF &point);
// The same at once, for a tap meant to land while the app is busy: the second of a double tap,
// a tap while a reply is held or a screen still slides.
bool tapNow(const std::shared_ptr<plat::View> &view);
void tapAtNow(const std::shared_ptr<plat::Window> &window, const QPointF &point);
// The wait of the tap helpers: waitForQuiet, or nothing inside a wait's condition; false (and a
// test failure) when the app never went quiet.
bool quietForTap();
// Press at `from`, `steps` moves along the line and release at `to`, a frame apart on the app's
// clock: a quick stroke (a swipe, or a flick at its speed), however late the machine handles them.
void drag(const std::shared_ptr<plat::Window> &window, const QPointF &from, const QPointF &to, int steps = 8);
// Low-level mouse events at a window point.
void press(const std::shared_ptr<plat::Window> &window, const QPointF &point);
void moveTo(const std::shared_ptr<plat::Window> &window, const QPointF &point);
void release(const std::shared_ptr<plat::Window> &window, const QPointF &point);

// The smoothness check of a scroll: moves `scroll` from its top to its bottom in steps of `step`
// points, then back up, and so on for `passes` passes, laying out the window and turning the
// loop once after each step. Returns the longest step in main-thread CPU time (threadCpuMs), each
// step counted at the least of its passes: a step that is always slow counts, a one-off pause of
// a busy machine (a core's other thread, a storm of page faults) does not. `afterStep(pass)`
// runs after each step (say, to wait for a screen's pictures on the first pass), `afterPass(pass)`
// after each pass. Stops early at a fatal test failure.
double longestScrollStep(const std::shared_ptr<plat::ScrollView> &scroll, double step, int passes,
                         const std::function<void(int pass)> &afterStep = {},
                         const std::function<void(int pass)> &afterPass = {});

// Lays the view out (its rows fetch their pictures), draws it once (its picture views ask for
// their pictures at their sizes) and runs the main loop until the shared image loader has no
// download or decode running (at most `timeoutMs` each), so that a render shows the pictures
// rather than their placeholders.
bool waitForPictures(const std::shared_ptr<plat::View> &view, int timeoutMs = 20000);

// Turns the loop until no scroll view under `root` is dragged or moves on after a release
// (gliding, settling on a page or back from an edge). Bounded as waitUntil is.
bool waitForScrollsAtRest(const std::shared_ptr<plat::View> &root, int timeoutMs = 20000);

// Renders to artifactPath(name) and returns the path (empty on failure).
QString renderToArtifact(const std::shared_ptr<plat::View> &view, const QString &name, double scale = 2.0);

} // namespace testing_support
