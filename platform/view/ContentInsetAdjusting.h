#pragma once

#include "platform/view/Geometry.h"

namespace plat {

// Implemented by views that take the automatic insets of the bars a screen lays out under
// (scroll views). A screen with automaticallyAdjustsScrollViewInsets gives them to its view
// when the view implements this, else to the view's first subview when that one does; it
// calls again with the new insets whenever the bars over the screen change. `insets` are the
// whole heights of the bars (top: status bar plus navigation bar; bottom: the tab bar); the
// receiver adds the change since the previous call to its content inset.
class ContentInsetAdjusting {
public:
    virtual ~ContentInsetAdjusting() = default;
    virtual void setAutomaticContentInsets(const EdgeInsets &insets) = 0;
};

} // namespace plat
