#pragma once

#include "platform/widgets/RefreshView.h"

namespace plat {

// The pull-down strip above a list's content (see RefreshView).
class RefreshHeader : public RefreshView {
public:
    RefreshHeader() : RefreshView(Edge::Top) {}
    static std::shared_ptr<RefreshHeader> attachedTo(const std::shared_ptr<ScrollView> &scrollView)
    {
        auto header = std::make_shared<RefreshHeader>();
        header->attach(scrollView);
        return header;
    }
};

} // namespace plat
