#pragma once

#include "net/Intents.h"
#include "net/LQHttpClient.h"
#include "ui/HUDHelpers.h"

#include <functional>
#include <memory>

// How a screen's requests end, built on net/Requests.h. The screen is always held weakly: a
// completion never keeps its screen, and one that has gone hears nothing.

// A reply handed to `replied` on the screen: a member function taking the reply, or a callable
// taking the screen and the reply.
template <class Screen, class Replied>
RequestCompletionBlock::Replied onScreen(std::weak_ptr<Screen> weak, Replied replied)
{
    return [weak = std::move(weak), replied = std::move(replied)](const plat::JsonValue &reply) {
        if (auto self = weak.lock())
            std::invoke(replied, *self, reply);
    };
}

// A reply that first takes down the screen's progress overlay (in the animation type of
// hideProgressOverlay) and, once it has hidden, goes to `replied` on the screen, as onScreen.
template <class Screen, class Replied>
RequestCompletionBlock::Replied replyAfterOverlay(std::weak_ptr<Screen> weak, Replied replied, int hideAnimation = 1)
{
    return [weak, replied, hideAnimation](const plat::JsonValue &reply) {
        auto self = weak.lock();
        if (!self)
            return;
        hideProgressOverlayOfView(self->view(), hideAnimation, [weak, replied, reply] {
            if (auto s = weak.lock())
                std::invoke(replied, *s, reply);
        });
    };
}

// Shows a progress overlay on `view` (with `text`, in the animation type of showProgressOverlay)
// and returns what takes it down again. An acting request's overlay is the action's: only its
// own reply or failure takes it down, never the end of a page load (hideOverlayAfterPageLoad).
std::function<void()> showOverlayUntilFailure(const std::shared_ptr<plat::View> &view, const QString &text,
                                              int animationType, RequestKind kind);

// What the end of a screen's page load (a web page finished or failed) does to the screen's
// overlay on `view`: takes down the topmost spinner overlay that no action waits behind (in
// animation type 1) and runs `completion` once it has hidden; with none, or only an action's
// overlay, `completion` runs at once, and the action's overlay stays until its reply.
void hideOverlayAfterPageLoad(const std::shared_ptr<plat::View> &view, std::function<void()> completion = {});

// Shows a progress overlay on `view` for the wait of `completion`'s request (with `text`, in the
// animation type of showProgressOverlay: zooming in by default): should the request fail, the
// overlay goes.
template <RequestKind Kind>
Completion<Kind> behindOverlay(const std::shared_ptr<plat::View> &view, Completion<Kind> completion,
                               const QString &text = QString(), int animationType = 2)
{
    return std::move(completion).alsoOnFailure(showOverlayUntilFailure(view, text, animationType, Kind));
}

// A screen's reading request behind its overlay: the overlay shows now; a reply takes it down and
// then goes to `replied`; a failure takes it down and gives the screen back.
template <class Screen, class Replied>
ReadingCompletion readBehindOverlay(Requests &owner, const std::shared_ptr<Screen> &screen, Replied replied,
                                    const QString &text = QString(), int animationType = 2)
{
    return behindOverlay(screen->view(),
                         RequestCompletionBlock::reading(owner, replyAfterOverlay(std::weak_ptr<Screen>(screen),
                                                                                  std::move(replied))),
                         text, animationType);
}

// What a tap's request gives back on the screen when it ends without an answer: `undo` (what
// the tap made busy).
template <class Screen>
RequestCompletionBlock::Undo undoOnScreen(std::weak_ptr<Screen> weak, std::function<void(Screen &)> undo)
{
    if (!undo)
        return {};
    return [weak = std::move(weak), undo = std::move(undo)] {
        if (auto self = weak.lock())
            undo(*self);
    };
}

// The line requestFailedText() as a toast on the screen.
template <class Screen>
RequestCompletionBlock::Undo sayFailedOnScreen(std::weak_ptr<Screen> weak)
{
    return [weak = std::move(weak)] {
        if (auto self = weak.lock())
            showToast(self->view(), requestFailedText());
    };
}

// The line intentPendingLine() as a toast on the screen.
template <class Screen>
RequestCompletionBlock::Recheck sayPendingOnScreen(std::weak_ptr<Screen> weak)
{
    return [weak = std::move(weak)] {
        if (auto self = weak.lock())
            showToast(self->view(), intentPendingLine());
    };
}

// What a failed money or form tap gives back: `undo` on the screen (what the tap made busy),
// then, once, the line requestFailedText() as a toast.
template <class Screen>
RequestCompletionBlock::Undo tapFailed(std::weak_ptr<Screen> weak, std::function<void(Screen &)> undo)
{
    return [giveBack = undoOnScreen(weak, std::move(undo)), say = sayFailedOnScreen(weak)] {
        if (giveBack)
            giveBack();
        say();
    };
}

// What a paying request's unknown end does on the screen, once its last send got no answer: says
// intentPendingLine() in one line, then `reread` on the screen, which sends the reads that show
// what the server now holds (the tap stays held until they have ended).
template <class Screen>
RequestCompletionBlock::Recheck recheckOnScreen(std::weak_ptr<Screen> weak, std::function<void(Screen &)> reread)
{
    return [weak = std::move(weak), reread = std::move(reread)] {
        auto self = weak.lock();
        if (!self)
            return;
        showToast(self->view(), intentPendingLine());
        if (reread)
            reread(*self);
    };
}

// A screen's acting request (sent once) whose failure runs `undo` on the screen and says in one
// line that the tap did not go through; `replied` goes to the screen as onScreen.
template <class Screen, class Replied>
ActingCompletion actOnScreen(Requests &owner, const std::shared_ptr<Screen> &screen, Replied replied,
                             std::function<void(Screen &)> undo = {})
{
    std::weak_ptr<Screen> weak = screen;
    return RequestCompletionBlock::acting(owner, onScreen(weak, std::move(replied)), undoOnScreen(weak, std::move(undo)))
        .onlyOnFailure(sayFailedOnScreen(weak))
        .onPending(sayPendingOnScreen(weak));
}

// The same behind the screen's progress overlay (with `text`, shown and hidden in the animation
// types given): a reply takes the overlay down and then goes to `replied`; a failure takes it
// down, runs `undo` and says so.
template <class Screen, class Replied>
ActingCompletion actBehindOverlay(Requests &owner, const std::shared_ptr<Screen> &screen, const QString &text,
                                  Replied replied, std::function<void(Screen &)> undo, int showAnimation = 2,
                                  int hideAnimation = 1)
{
    std::weak_ptr<Screen> weak = screen;
    return behindOverlay(screen->view(),
                         RequestCompletionBlock::acting(owner, replyAfterOverlay(weak, std::move(replied), hideAnimation),
                                                        undoOnScreen(weak, std::move(undo)))
                             .onlyOnFailure(sayFailedOnScreen(weak))
                             .onPending(sayPendingOnScreen(weak)),
                         text, showAnimation);
}
