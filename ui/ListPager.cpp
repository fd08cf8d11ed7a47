/*
 * Drives page-by-page loading for a table view, with an optional pull-down header and a load-more
 * footer. attachedTo creates the pager, points the refresh views' callbacks at pulled(), and
 * starts their refreshing so the first page gets asked for. ask() calls the request function with
 * currentPage_ and a completion that hands the reply to handler_; the screen then calls
 * pageReceived or pageRefused, and reset starts over from the first page. A generation counter
 * bumped by reset sends replies to older requests to dropped_ instead of the handler.
 */
#include "ui/ListPager.h"

#include "platform/core/Timer.h"
#include "platform/net/HttpOperation.h"
#include "platform/view/TableView.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"

namespace {
// Shared by every pager: seconds after a pull until its refresh indicator is ended.
double gIndicatorSeconds = 1.0;
}

double ListPager::indicatorSeconds() { return gIndicatorSeconds; }
void ListPager::setIndicatorSeconds(double seconds) { gIndicatorSeconds = seconds; }

ListPager::ListPager(PageRequest request, Handler handler, std::function<void()> dropped)
    : request_(std::move(request)), handler_(std::move(handler)), dropped_(std::move(dropped))
{
}

ListPager::~ListPager()
{
    // Gone with its screen: its transfer ends with requests_.
    for (plat::RefreshView *view : {static_cast<plat::RefreshView *>(header_.get()), static_cast<plat::RefreshView *>(footer_.get())}) {
        if (view) {
            view->beginRefreshingCallback = nullptr;
            // Cancels the delayed endRefreshing that pulled() queued on this view, so it cannot
            // run after the pager is gone.
            plat::cancelPreviousPerformRequests(view);
        }
    }
}

std::shared_ptr<ListPager> ListPager::attachedTo(const std::shared_ptr<plat::TableView> &table, PageRequest request,
                                                 Handler handler, std::function<void()> dropped)
{
    return attachedTo(table, Paging(), std::move(request), std::move(handler), std::move(dropped));
}

std::shared_ptr<ListPager> ListPager::attachedTo(const std::shared_ptr<plat::TableView> &table, const Paging &paging,
                                                 PageRequest request, Handler handler,
                                                 std::function<void()> dropped)
{
    std::shared_ptr<ListPager> pager(new ListPager(std::move(request), std::move(handler), std::move(dropped)));
    pager->paging_ = paging;
    pager->currentPage_ = paging.firstPage;
    std::weak_ptr<ListPager> weak = pager;
    if (paging.header) {
        pager->header_ = plat::RefreshHeader::attachedTo(table);
        pager->header_->beginRefreshingCallback = [weak](plat::RefreshView &) {
            if (auto self = weak.lock())
                self->pulled(true);
        };
    }
    pager->footer_ = plat::RefreshFooter::attachedTo(table);
    pager->footer_->beginRefreshingCallback = [weak](plat::RefreshView &) {
        if (auto self = weak.lock())
            self->pulled(false);
    };
    // When the header takes part, the header pull asks for the first page and the footer pull asks
    // nothing more; without a header the footer's first pull does the asking.
    if (pager->header_)
        pager->header_->beginRefreshing();
    pager->footer_->beginRefreshing();
    return pager;
}

void ListPager::detach()
{
    // With request_ null, ask() returns without asking.
    request_ = nullptr; // asks nothing more
    // The page on its way is given up now, and what its request put up (an overlay) with it.
    if (operation_)
        operation_->abandon();
    for (plat::RefreshView *view : {static_cast<plat::RefreshView *>(header_.get()), static_cast<plat::RefreshView *>(footer_.get())}) {
        if (view) {
            view->beginRefreshingCallback = nullptr;
            plat::cancelPreviousPerformRequests(view);
            view->detach();
        }
    }
}

void ListPager::pulled(bool fromHeader)
{
    const bool first = currentPage_ == paging_.firstPage;
    // A header pull on a later page restarts from the first page when headerRestart is set.
    // Without it the header pull asks nothing.
    if (fromHeader && !first && headerRestart) {
        headerRestart();
        reset(0);
        ask();
    } else if (fromHeader ? first : currentPage_ - paging_.firstPage < totalPage_ || (first && !header_))
        ask();
    std::shared_ptr<plat::RefreshView> view;
    if (fromHeader)
        view = header_;
    else
        view = footer_;
    std::weak_ptr<plat::RefreshView> weakView = view;
    // The indicator ends after the set delay whether or not a page was asked for; the key lets
    // detach and the destructor cancel it.
    plat::performAfterDelay(view, QStringLiteral("done"), gIndicatorSeconds, [weakView] {
        if (auto v = weakView.lock())
            v->endRefreshing();
    });
}

bool ListPager::isAsking() const
{
    if (!waiting_)
        return false;
    // Once the reply has come it is being handled until the screen says what it held.
    return replied_ || (operation_ && operation_->isExecuting());
}

void ListPager::ask()
{
    // Refuses while a request is out or its reply is still being handled, and after detach.
    if (isAsking() || !request_)
        return;
    waiting_ = true;
    replied_ = false;
    std::weak_ptr<ListPager> weak = weak_from_this();
    const int generation = generation_;
    auto completion = RequestCompletionBlock::reading(requests_, [weak, generation](const plat::JsonValue &reply) {
        auto self = weak.lock();
        if (!self)
            return;
        // A reply that arrives after a reset belongs to an older generation and goes to dropped_
        // instead of the handler.
        if (self->generation_ != generation) {
            if (self->dropped_)
                self->dropped_();
            return;
        }
        self->replied_ = true;
        if (self->handler_)
            self->handler_(reply);
    });
    completion.alsoOnFailure([weak, generation] {
        auto self = weak.lock();
        if (!self)
            return;
        // A failure clears the flags only for the current generation, so a late failure cannot
        // disturb a newer request.
        if (self->generation_ == generation)
            self->waiting_ = self->replied_ = false;
    });
    operation_ = request_(currentPage_, std::move(completion));
    // A null operation means no request went out, so waiting_ is cleared and a later pull can ask
    // again.
    if (!operation_)
        waiting_ = false;
}

void ListPager::pageReceived(int totalPage)
{
    waiting_ = replied_ = false;
    totalPage_ = totalPage;
    // The next footer pull compares the pages fetched with this total.
    ++currentPage_;
}

void ListPager::pageRefused() { waiting_ = replied_ = false; }

void ListPager::reset(int totalPage)
{
    // Bumping the generation turns any reply still on its way into a dropped one; the operation is
    // released without being abandoned.
    ++generation_;
    waiting_ = replied_ = false;
    operation_.reset();
    currentPage_ = paging_.firstPage;
    totalPage_ = totalPage;
}
