#pragma once

#include "platform/widgets/RefreshView.h"

namespace plat {

// The pull-up strip below a list's content (see RefreshView). It sits under the last row, or
// at the bottom of the visible area when the content is shorter, and is hidden there until it
// is pulled or refreshing.
class RefreshFooter : public RefreshView {
public:
    RefreshFooter() : RefreshView(Edge::Bottom) {}
    static std::shared_ptr<RefreshFooter> attachedTo(const std::shared_ptr<ScrollView> &scrollView)
    {
        auto footer = std::make_shared<RefreshFooter>();
        footer->attach(scrollView);
        return footer;
    }
};

} // namespace plat
