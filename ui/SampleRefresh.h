#pragma once

#include <functional>
#include <memory>

namespace plat {
class RefreshFooter;
class RefreshHeader;
class TableView;
} // namespace plat

// The pull-to-refresh header and footer of a list of fixed sample content. Each starts refreshing
// when attached and at every pull, calls `requestData` (which asks nothing) and ends after
// ListPager's indicator time (1 s). Both come off the table when this goes.
class SampleRefresh {
public:
    static std::unique_ptr<SampleRefresh> attachedTo(const std::shared_ptr<plat::TableView> &table,
                                                     std::function<void()> requestData);
    ~SampleRefresh();

    std::shared_ptr<plat::RefreshHeader> header() const { return header_; }
    std::shared_ptr<plat::RefreshFooter> footer() const { return footer_; }

private:
    SampleRefresh() = default;
    std::shared_ptr<plat::RefreshHeader> header_;
    std::shared_ptr<plat::RefreshFooter> footer_;
};
