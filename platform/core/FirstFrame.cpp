/*
 * Holds queued work until a shown window paints its first frame. On the next main-loop turn
 * after() runs the work at once unless the awaited test is set, returns true and nothing has
 * painted yet; then the work joins a shared list. The first entry in an empty list starts a
 * two-second timer, and framePainted() flushes the list one turn after painting; whichever comes
 * first runs it.
 */
#include "platform/core/FirstFrame.h"

#include "platform/core/Dispatch.h"

#include <QCoreApplication>
#include <QTimer>

#include <vector>

namespace plat {

namespace {
struct FirstFrameState {
    bool painted = false;
    bool (*awaited)() = nullptr;
    std::vector<std::function<void()>> waiting;
};
FirstFrameState &firstFrameState()
{
    static FirstFrameState state;
    return state;
}

void runWaitingForFirstFrame()
{
    std::vector<std::function<void()>> work;
    // Swapped out before running, so a later flush (the timer firing after a paint) finds an empty
    // list and runs nothing twice.
    work.swap(firstFrameState().waiting);
    for (auto &w : work)
        w();
}

constexpr int kFirstFrameWaitMs = 2000;
} // namespace

void FirstFrame::after(std::function<void()> work)
{
    // Decided on the next turn: a launch shows its window after asking.
    dispatchMain([work = std::move(work)]() mutable {
        FirstFrameState &state = firstFrameState();
        if (state.painted || !state.awaited || !state.awaited()) {
            work();
            return;
        }
        state.waiting.push_back(std::move(work));
        if (state.waiting.size() == 1)
            QTimer::singleShot(kFirstFrameWaitMs, QCoreApplication::instance(), runWaitingForFirstFrame);
    });
}

void FirstFrame::setAwaitedTest(bool (*awaited)()) { firstFrameState().awaited = awaited; }

void FirstFrame::framePainted()
{
    if (firstFrameState().painted)
        return;
    firstFrameState().painted = true;
    // On the next turn, once the frame has gone to the screen.
    dispatchMain(runWaitingForFirstFrame);
}

bool FirstFrame::painted() { return firstFrameState().painted; }

} // namespace plat
