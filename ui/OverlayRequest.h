#pragma once

#include "net/LQHttpClient.h"
#include "ui/HUDHelpers.h"

#include <functional>
#include <memory>

// A completion that takes down the screen's progress overlay and, once it has hidden, hands the
// reply to `replied` on the screen: a member function taking the reply, or a callable taking the
// screen and the reply. The screen is held weakly: one that has gone hears nothing.
template <class Screen, class Replied>
RequestCompletionBlock replyAfterOverlay(std::weak_ptr<Screen> weak, Replied replied)
{
    return [weak, replied](const plat::JsonValue &reply) {
        auto self = weak.lock();
        if (!self)
            return;
        hideProgressOverlayOfView(self->view(), 1, [weak, replied, reply] {
            if (auto s = weak.lock())
                std::invoke(replied, *s, reply);
        });
    };
}

// A screen's request behind its progress overlay: shows the overlay (zooming in), sends through
// `send` with a completion of replyAfterOverlay and returns the operation sent.
template <class Screen, class Send>
RequestOperation requestBehindOverlay(const std::shared_ptr<Screen> &screen, Send &&send,
                                      void (Screen::*replied)(const plat::JsonValue &))
{
    showProgressOverlay(screen->view(), QString(), 2);
    return send(replyAfterOverlay(std::weak_ptr<Screen>(screen), replied));
}
