#pragma once

#include "platform/core/Json.h"
#include "ui/ListPager.h"

#include <QList>

#include <algorithm>
#include <memory>

// What a paged list screen holds, with its getters: the table, the pager that asks its pages
// (null until attached) and the rows received so far. The screen derives from it beside its
// base screen and fills the members itself.
template <class Rows = QList<plat::JsonValue>>
class PagedList {
public:
    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    std::shared_ptr<ListPager> pager() const { return pager_; }
    const Rows &dataArray() const { return dataArray_; }
    // The next page to ask, and the page count of the last reply.
    int currentPage() const { return pager_ ? pager_->currentPage() : 1; }
    int totalPage() const { return pager_ ? pager_->totalPage() : 0; }

protected:
    ~PagedList() = default;

    // A row taken off the list at once (a swipe's delete), to be put back where it was should
    // its delete fail or be refused. One at -1 was never on the list; putting it back does nothing.
    struct RemovedRow {
        typename Rows::value_type row;
        qsizetype at = 0;
    };
    RemovedRow takeRowOff(qsizetype at)
    {
        RemovedRow removed{dataArray_[at], at};
        dataArray_.removeAt(at);
        return removed;
    }
    void putBack(const RemovedRow &removed)
    {
        if (removed.at < 0)
            return;
        dataArray_.insert(std::min(removed.at, dataArray_.size()), removed.row);
        if (listView_)
            listView_->reloadData();
    }
    // The completion of the server's delete of a row taken off (`removed`), behind the overlay of
    // `screen` (the screen deriving from this list): "删除成功" once accepted; a refusal puts the row
    // back and says "删除失败"; a failure puts it back and says the tap failed.
    template <class Screen>
    static ActingCompletion deleteOfTakenRow(Requests &owner, const std::shared_ptr<Screen> &screen,
                                             const RemovedRow &removed)
    {
        return actBehindOverlay<Screen>(
            owner, screen, QString(),
            [removed](Screen &s, const plat::JsonValue &reply) {
                if (reply["status"].string() == QLatin1String("200")) {
                    showToast(s.view(), QStringLiteral("删除成功"));
                    return;
                }
                static_cast<PagedList &>(s).putBack(removed);
                showToast(s.view(), QStringLiteral("删除失败"));
            },
            [removed](Screen &s) { static_cast<PagedList &>(s).putBack(removed); });
    }

    Rows dataArray_;
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<ListPager> pager_;
};
