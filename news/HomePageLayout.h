#pragma once

#include "platform/view/Control.h"
#include "platform/view/ViewController.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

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
    // The four buttons of a school home (a district's with `district`), in the scroll view; a tap
    // calls `tapped` with its button.
    std::vector<std::shared_ptr<plat::Button>> addButtons(bool district, std::function<void(plat::Button &)> tapped) const;

    // The title and picture of button `tag` (0 to 3) of a school or a district home.
    static QString buttonTitle(int tag, bool district);
    static QString buttonPicture(int tag, bool district);
    // What button `tag` opens: 0 the introduction titled `introTitle`, 1 the notices of news kind
    // `noticeKind`, 2 the forum, 3 the nearby services; null for any other tag.
    static plat::ViewControllerPtr screenForButton(int tag, const QString &introTitle, const QString &noticeKind);
};
