/*
 * Attaches a pull-to-refresh footer, and a header when asked, to a table. Each begins refreshing
 * at once and at every pull: it calls requestData and ends its own refreshing after
 * ListPager::indicatorSeconds(). The destructor takes both off the table and leaves nothing
 * scheduled to fire.
 */
#include "ui/SampleRefresh.h"

#include "platform/core/Timer.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "ui/ListPager.h"

namespace {

void startSampleRefresh(plat::RefreshView &view, const std::function<void()> &requestData)
{
    if (requestData)
        requestData();
    // The delayed end holds the view weakly and is registered on it under "done". The destructor
    // can therefore cancel it, and a view gone by then is skipped.
    auto weak = weakSelf(&view);
    plat::performAfterDelay(weak.lock(), QStringLiteral("done"), ListPager::indicatorSeconds(), [weak] {
        if (auto v = weak.lock())
            v->endRefreshing();
    });
}

} // namespace

std::unique_ptr<SampleRefresh> SampleRefresh::attachedTo(const std::shared_ptr<plat::TableView> &table,
                                                         std::function<void()> requestData, bool withHeader)
{
    std::unique_ptr<SampleRefresh> refresh(new SampleRefresh);
    if (withHeader) {
        refresh->header_ = plat::RefreshHeader::attachedTo(table);
        refresh->header_->beginRefreshingCallback = [requestData](plat::RefreshView &view) {
            startSampleRefresh(view, requestData);
        };
    }
    refresh->footer_ = plat::RefreshFooter::attachedTo(table);
    refresh->footer_->beginRefreshingCallback = [requestData](plat::RefreshView &view) {
        startSampleRefresh(view, requestData);
    };
    // Both start refreshing right after they are attached, as if pulled.
    if (refresh->header_)
        refresh->header_->beginRefreshing();
    refresh->footer_->beginRefreshing();
    return refresh;
}

SampleRefresh::~SampleRefresh()
{
    for (plat::RefreshView *view : {static_cast<plat::RefreshView *>(header_.get()), static_cast<plat::RefreshView *>(footer_.get())}) {
        if (!view)
            continue;
        // The callback is cleared and any pending end cancelled before detaching, so neither
        // requestData nor endRefreshing runs for a view after this object goes.
        view->beginRefreshingCallback = nullptr;
        plat::cancelPreviousPerformRequests(view);
        view->detach();
    }
}
