#pragma once

#include "platform/core/TapHold.h"
#include "platform/view/IndexPath.h"
#include "platform/view/ListCell.h"
#include "platform/view/ReusePool.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace plat {

// The cells a list (a table or a collection) shows, whatever its layout: one cell per shown
// index path, spare cells by reuse identifier (a ReusePool of `spares` each), the list's
// background view below every cell, and the selection (one index path) with the highlight of
// the touched cell. The list says which index paths it shows (keepOnly, show) and frames the cells.
template <class Cell>
class ListCells {
public:
    explicit ListCells(std::size_t spares) : pool_(spares) {}

    bool allowsSelection = true;

    // A spare cell of the identifier, prepared for reuse; null when there is none.
    std::shared_ptr<Cell> takeSpare(const QString &identifier) { return pool_.take(identifier); }

    const std::map<IndexPath, std::shared_ptr<Cell>> &shown() const { return shown_; }
    std::shared_ptr<Cell> at(const IndexPath &ip) const
    {
        auto it = shown_.find(ip);
        return it == shown_.end() ? nullptr : it->second;
    }
    std::optional<IndexPath> indexPathOf(const ListCell &cell) const
    {
        for (auto &[ip, c] : shown_)
            if (c.get() == &cell)
                return ip;
        return std::nullopt;
    }
    std::vector<std::shared_ptr<Cell>> cells() const
    {
        std::vector<std::shared_ptr<Cell>> out;
        for (auto &[ip, c] : shown_)
            out.push_back(c);
        return out;
    }
    std::vector<IndexPath> indexPaths() const
    {
        std::vector<IndexPath> out;
        for (auto &[ip, c] : shown_)
            out.push_back(ip);
        return out;
    }

    // The cells of index paths not in `wanted` leave first, so that the ones that come can reuse them.
    void keepOnly(const std::set<IndexPath> &wanted)
    {
        for (auto it = shown_.begin(); it != shown_.end();) {
            if (wanted.count(it->first)) {
                ++it;
                continue;
            }
            auto cell = it->second;
            it = shown_.erase(it);
            retire(cell);
        }
    }
    // Shows at `ip` of `list` the cell its data source gave: a null one, or one already shown
    // elsewhere (never show one twice), gives a plain new cell. Returns the cell shown.
    template <class List>
    std::shared_ptr<Cell> show(List &list, const IndexPath &ip, std::shared_ptr<Cell> cell)
    {
        if (cell && indexPathOf(*cell))
            cell.reset();
        if (!cell)
            cell = std::make_shared<Cell>();
        pool_.forget(cell); // handed out from the pool, it is no longer spare
        static_cast<ListCell &>(*cell).list_ = sharedSelf(&list);
        if (cell->superview().get() != &list)
            list.insertSubview(cell, backgroundView_ && backgroundView_->superview().get() == &list ? 1 : 0);
        cell->setHidden(false);
        shown_[ip] = cell;
        return cell;
    }
    // Every cell leaves; the selection and the highlight go.
    void clear()
    {
        for (auto &[ip, cell] : std::exchange(shown_, {}))
            retire(cell);
        selected_.reset();
        highlighted_.reset();
    }
    // The rows moved: each shown cell and the selection go where `cellTo` and `selectionTo` say
    // (no value: the cell leaves, the selection goes); the highlight goes.
    using Move = std::function<std::optional<IndexPath>(const IndexPath &)>;
    void move(const Move &cellTo, const Move &selectionTo)
    {
        std::map<IndexPath, std::shared_ptr<Cell>> moved;
        for (auto &[ip, cell] : std::exchange(shown_, {})) {
            if (const auto to = cellTo(ip))
                moved[*to] = cell;
            else
                retire(cell);
        }
        shown_ = std::move(moved);
        if (selected_)
            selected_ = selectionTo(*selected_);
        highlighted_.reset();
    }

    std::optional<IndexPath> selected() const { return selected_; }
    // Deselects the selection unless it is `ip`, then selects `ip` when it exists.
    void select(const std::optional<IndexPath> &ip, bool exists, bool animated)
    {
        if (selected_ && selected_ != ip)
            deselect(*selected_, animated);
        if (!ip || !exists)
            return;
        selected_ = ip;
        if (auto cell = at(*ip))
            cell->setSelected(true, animated);
    }
    void deselect(const IndexPath &ip, bool animated)
    {
        if (selected_ == ip)
            selected_.reset();
        if (auto cell = at(ip))
            cell->setSelected(false, animated);
    }

    // Touch down on a shown cell highlights it while selection is allowed.
    void highlight(ListCell &cell)
    {
        if (!allowsSelection)
            return;
        if (auto ip = indexPathOf(cell)) {
            highlighted_ = ip;
            cell.setHighlighted(true);
        }
    }
    void unhighlight(ListCell &cell)
    {
        cell.setHighlighted(false);
        highlighted_.reset();
    }
    // A drag began: the touched cell is no longer highlighted.
    void dropHighlight()
    {
        if (!highlighted_)
            return;
        if (auto cell = at(*highlighted_))
            cell->setHighlighted(false);
        highlighted_.reset();
    }
    // A tap of the list's cells (`target`) selects the cell's index path: `deselected` hears the
    // previous selection go, then `selected` the new one, both inside the tap. While what an
    // earlier tap started still runs (`target` is held) it only takes the cell's highlight back.
    using Tell = std::function<void(const IndexPath &)>;
    void tap(const TapTarget &target, ListCell &cell, const Tell &deselected, const Tell &selected)
    {
        unhighlight(cell);
        if (target.isHeld())
            return;
        TapScope scope(target);
        const auto ip = indexPathOf(cell);
        if (!ip || !allowsSelection)
            return;
        if (selected_ && *selected_ != *ip) {
            const IndexPath old = *selected_;
            deselect(old, false);
            deselected(old);
        }
        selected_ = ip;
        cell.setSelected(true, false);
        selected(*ip);
    }

    std::shared_ptr<View> backgroundView() const { return backgroundView_; }
    void setBackgroundView(View &list, const std::shared_ptr<View> &view)
    {
        if (backgroundView_)
            backgroundView_->removeFromSuperview();
        backgroundView_ = view;
        if (view) {
            view->setUserInteractionEnabled(false);
            list.insertSubview(view, 0);
        }
        list.setNeedsLayout();
    }

private:
    // To the pool (hidden) or, when the pool has no room, out of the list.
    void retire(const std::shared_ptr<Cell> &cell)
    {
        ListCell &base = *cell;
        base.willLeaveList();
        if (!pool_.keep(cell)) {
            cell->removeFromSuperview();
            base.list_.reset();
        }
    }

    ReusePool<Cell> pool_;
    std::map<IndexPath, std::shared_ptr<Cell>> shown_;
    std::optional<IndexPath> selected_, highlighted_;
    std::shared_ptr<View> backgroundView_;
};

} // namespace plat
