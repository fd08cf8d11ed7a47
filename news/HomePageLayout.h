#pragma once

#include "platform/view/Control.h"

#include <QString>

#include <memory>

class HeadScrollView;
namespace plat {
class Button;
class ScrollView;
class View;
}

// What the school, district and community home pages share: the common background from y 150,
// a scroll view of content (W, 299) under a banner of three sample pictures, and picture buttons
// with a title and a line of filler text. Frames are laid out from the bottom of the bar.
struct HomePageLayout {
    std::shared_ptr<plat::ScrollView> scrollView;
    std::shared_ptr<HeadScrollView> banner;

    // Lays out the background, the scroll view and the banner in `view`.
    static HomePageLayout inView(const std::shared_ptr<plat::View> &view);
    // Button `index` (0 to 3) of the home, in the scroll view.
    std::shared_ptr<plat::Button> addButton(int index, const QString &title, const QString &picture,
                                            plat::Control::Action action) const;
};
