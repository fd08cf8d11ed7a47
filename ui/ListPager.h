#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/Application.h"
#include "platform/view/TableView.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/ScreenTable.h"

#include <functional>
#include <memory>

namespace plat {
class RefreshFooter;
class RefreshHeader;
} // namespace plat

// Paging of a list screen: a pull-to-refresh header and footer on its table.
//
// Both start refreshing when attached; the header asks page 1 only while no page has been
// received (later pulls do not reload), the footer asks the next page while its number is at
// most the page count of the last reply. Each indicator ends one second after its pull, whether
// or not the reply has come. Only one page is asked at a time: a pull while a page is on its way
// (or its reply is still being handled) sends nothing, so no page is appended twice.
//
// The pager owns its page requests: it makes each page's completion (net/Requests.h) and hands it
// to the screen's request, which adds what else its failure gives back (its overlay, through
// behindOverlay) and sends it. A failed page is no longer counted as asked, so the next pull asks
// the same page again.
//
// The screen appends a page's rows and then calls pageReceived(totalPage), or pageRefused()
// for a reply without rows (paging unchanged).
//
// A pager that goes (with its screen) cancels the transfer of its page. A detached pager asks
// nothing more and gives up the page it still waits for: that request ends at once as a failure,
// so what it put up (its overlay) goes, and nothing of it outlives the pager.
//
// reset(totalPage) starts the list over (a filter choice, another city): the first page comes next and
// a reply to any request sent before the reset is dropped unhandled (it adds no rows and moves
// no counter); askNow() then asks the first page at once.
//
// A Paging names how a list's pages are numbered and read. The older server actions number
// their pages from 0 and answer "succeed" "000" with their rows under a key of their own
// (olderPaging). A list without a pull-down header has its footer ask the first page too,
// so attaching one asks its first page at once and a failed first page is asked again by the
// next pull-up.
class ListPager : public std::enable_shared_from_this<ListPager> {
public:
    // Sends the request for `page` with `completion` (adding to what its failure gives back);
    // returns the operation sent.
    using PageRequest = std::function<RequestOperation(int page, ReadingCompletion completion)>;
    using Handler = RequestCompletionBlock::Replied;

    struct Paging {
        int firstPage = 1;
        QString successKey = QStringLiteral("status");
        QString successValue = QStringLiteral("200");
        QString rowsKey = QStringLiteral("dataList");
        bool header = true;
    };
    static Paging olderPaging(const QString &rowsKey, bool header = true)
    {
        return Paging{0, QStringLiteral("succeed"), QStringLiteral("000"), rowsKey, header};
    }
    static std::shared_ptr<ListPager> attachedTo(const std::shared_ptr<plat::TableView> &table, const Paging &paging,
                                                 PageRequest request, Handler handler,
                                                 std::function<void()> dropped = {});

    // `dropped` runs for a reply that a reset has made out of date, in place of `handler`.
    static std::shared_ptr<ListPager> attachedTo(const std::shared_ptr<plat::TableView> &table, PageRequest request,
                                                 Handler handler, std::function<void()> dropped = {});
    // The usual list screen: pages are asked through the screen's `request` (which shows its
    // progress overlay) and each reply goes to `replied` once that overlay has hidden. Both
    // hold the screen weakly, so the pager never keeps its screen.
    template <class Screen>
    static std::shared_ptr<ListPager> attachedTo(const std::shared_ptr<plat::TableView> &table,
                                                 const std::shared_ptr<Screen> &screen,
                                                 RequestOperation (Screen::*request)(int, ReadingCompletion),
                                                 void (Screen::*replied)(const plat::JsonValue &))
    {
        std::weak_ptr<Screen> weak = screen;
        return attachedTo(
            table,
            [weak, request](int page, ReadingCompletion completion) -> RequestOperation {
                auto self = weak.lock();
                return self ? ((*self).*request)(page, std::move(completion)) : nullptr;
            },
            replyAfterOverlay(weak, replied),
            [weak] {
                // A dropped reply still takes down the overlay its request put up.
                if (auto self = weak.lock())
                    hideProgressOverlayOfView(self->view(), 1, {});
            });
    }
    ~ListPager();

    // The number of the next page to ask (the first page's until a page has been received).
    int currentPage() const { return currentPage_; }
    // The page count of the last reply; 0 until one has come.
    int totalPage() const { return totalPage_; }
    bool isAsking() const;
    RequestOperation lastOperation() const { return operation_; }

    void pageReceived(int totalPage);
    void pageRefused();
    // Starts over from the first page with this page count; replies to earlier requests are dropped.
    void reset(int totalPage);
    // Asks the next page now, unless one is on its way.
    void askNow() { ask(); }
    // A page's reply: with status "200" (the paging's success) appends the rows of its
    // `dataList` (the paging's rows; only a list has rows) to `rows`, counts the page and returns
    // true; otherwise the page stays to be asked again and it returns false.
    template <class Rows>
    bool takePage(const plat::JsonValue &reply, Rows &rows)
    {
        if (reply[paging_.successKey].string() != paging_.successValue) {
            pageRefused();
            return false;
        }
        const plat::JsonValue list = reply[paging_.rowsKey];
        for (qsizetype i = 0; list.isArray() && i < list.count(); ++i)
            rows.append(list[i].raw());
        pageReceived(reply["totalPage"].intValue());
        return true;
    }

    std::shared_ptr<plat::RefreshHeader> header() const { return header_; }
    std::shared_ptr<plat::RefreshFooter> footer() const { return footer_; }
    const Paging &paging() const { return paging_; }
    // Takes the indicators off the table and gives up the page on its way (a screen that starts
    // its list over with a new pager).
    void detach();

    // When set, a pull-down after a page has come starts the list over: this runs (the screen
    // empties its rows at once), then the pager resets and asks the first page.
    std::function<void()> headerRestart;

    // How long an indicator stays after its pull (tests shorten it).
    static double indicatorSeconds();
    static void setIndicatorSeconds(double seconds);

private:
    ListPager(PageRequest request, Handler handler, std::function<void()> dropped);
    void ask();
    void pulled(bool fromHeader);

    Requests requests_;
    PageRequest request_;
    Handler handler_;
    std::function<void()> dropped_;
    int generation_ = 0; // grows with each reset
    std::shared_ptr<plat::RefreshHeader> header_;
    std::shared_ptr<plat::RefreshFooter> footer_;
    RequestOperation operation_;
    Paging paging_;
    int currentPage_ = 1;
    int totalPage_ = 0;
    bool waiting_ = false; // a page was asked and its reply not yet handled
    bool replied_ = false; // the reply has come and is being handled
};
