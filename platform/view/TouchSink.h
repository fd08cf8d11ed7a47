#pragma once

#include "platform/view/View.h"

#include <functional>
#include <vector>

namespace plat {

// Keeps every touch that reaches it: none goes on to its superview (overlays, panels, dimming
// layers). A subclass that answers a tap overrides touchesEnded.
class TouchSink : public View {
public:
    using View::View;
    void touchesBegan(const std::vector<Touch> &) override {}
    void touchesMoved(const std::vector<Touch> &) override {}
    void touchesEnded(const std::vector<Touch> &) override {}
    void touchesCancelled(const std::vector<Touch> &) override {}
};

// A TouchSink that runs onTap when a touch ends on it (a dimming layer that a tap closes).
class TapSink : public TouchSink {
public:
    using TouchSink::TouchSink;
    std::function<void()> onTap;
    void touchesEnded(const std::vector<Touch> &) override
    {
        if (auto tap = onTap)
            tap();
    }
};

} // namespace plat
