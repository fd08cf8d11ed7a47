#pragma once

#include "platform/view/TouchSink.h"

#include <functional>
#include <memory>

namespace plat {

// A white panel that slides up from the bottom of the key window over a dimming layer; the
// payment and share sheets are built on it. The window keeps the sheet while it is shown.
class BottomSheet : public TouchSink {
public:
    explicit BottomSheet(double panelHeight);

    // Where the content goes: the panel, as wide as the window, panelHeight high.
    std::shared_ptr<View> panel() const { return panel_; }
    // Called when the dimmed part is tapped (nothing by default).
    std::function<void()> onDimmingTapped;

    // Shows over the key window; false when there is none. Its panel takes touches once it has
    // slid in and settled, kDuration + kSettle after it was shown (the sheet swallows them until
    // then).
    bool present();
    // Slides away and leaves the window; `completion` runs once it has gone. While it slides its
    // panel takes no touches and the sheet swallows every touch.
    void dismiss(std::function<void()> completion = {});
    bool isDismissing() const { return dismissing_; }

    void touchesEnded(const std::vector<Touch> &touches) override;
    void wheelScrolled(const QPointF &) override {}

    static constexpr double kDuration = 0.25;
    static constexpr double kSettle = 0.25;

private:
    std::shared_ptr<View> panel_;
    double height_;
    bool dismissing_ = false;
};

} // namespace plat
