/*
 * Implements a scrolling grid that reuses its cells. The flow layout's prepare asks the data
 * source for section and item counts and the delegate for sizes and insets. It then caches each
 * section's item frames and lines in scroll order. CollectionView::ensureLayout reruns prepare
 * only after an invalidation or when the inset-reduced bounds size changes, and copies the
 * resulting content size to the scroll view. layoutSubviews asks the layout which items meet the
 * bounds, lets cells_ drop the others, and asks the data source only for cells that are missing.
 * reloadData, setDataSource, setDelegate and setCollectionViewLayout each invalidate the cached
 * layout. Touches and selection pass through cells_, which reports changes back through the
 * delegate.
 */
#include "platform/view/CollectionView.h"

#include "platform/view/Color.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace plat {

namespace {
// NaN or infinite lengths become 0, and negative ones are clamped to 0 (-5 gives 0).
double saneLength(double v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; }
} // namespace

// --- CollectionViewCell --------------------------------------------------------------------

CollectionViewCell::CollectionViewCell() : CollectionViewCell(QRectF(0, 0, 50, 50)) {}

CollectionViewCell::CollectionViewCell(const QRectF &frame) : ListCell(frame, QString()) {}

void CollectionViewCell::ensureBase()
{
    // Nothing is done once contentView is attached, or while no shared_ptr owns the cell yet, as
    // during construction. A later layout pass adds it.
    if (contentView_->superview().get() == this || !weak_from_this().lock())
        return;
    addSubview(contentView_);
}

void CollectionViewCell::layoutSubviews()
{
    ensureBase();
    // contentView always fills the cell, whatever the cell's frame.
    contentView_->setFrame(QRectF(QPointF(), bounds().size()));
    layoutBackgrounds();
}

// --- delegate defaults ---------------------------------------------------------------------

void CollectionViewDelegate::didSelectItemAtIndexPath(CollectionView &, const IndexPath &) {}
void CollectionViewDelegate::didDeselectItemAtIndexPath(CollectionView &, const IndexPath &) {}
std::optional<QSizeF> CollectionViewDelegate::sizeForItemAtIndexPath(CollectionView &, CollectionViewFlowLayout &,
                                                                     const IndexPath &)
{
    // No value tells prepare to use the layout's own itemSize and sectionInset.
    return std::nullopt;
}
std::optional<EdgeInsets> CollectionViewDelegate::insetForSectionAtIndex(CollectionView &, CollectionViewFlowLayout &, int)
{
    return std::nullopt;
}

// --- CollectionViewFlowLayout --------------------------------------------------------------

void CollectionViewFlowLayout::prepare(CollectionView &cv, const QSizeF &viewSize)
{
    const bool vertical = scrollDirection == CollectionViewScrollDirection::Vertical;
    auto ds = cv.dataSource();
    auto dl = cv.delegate();
    // Without a data source there are no sections, so the loop below, which dereferences ds, never
    // runs. Negative counts are clamped to zero.
    const int n = ds ? std::max(0, ds->numberOfSectionsInCollectionView(cv)) : 0;
    sections_.assign(static_cast<size_t>(n), Section());
    // "along" runs with the scrolling, "across" over the lines.
    auto along = [vertical](const QSizeF &s) { return vertical ? s.height() : s.width(); };
    auto across = [vertical](const QSizeF &s) { return vertical ? s.width() : s.height(); };
    const double extent = across(viewSize);
    double pos = 0;
    for (int s = 0; s < n; ++s) {
        Section &sec = sections_[size_t(s)];
        sec.start = pos;
        // The header only reserves space along the scroll axis; no view is placed there.
        pos += saneLength(along(headerReferenceSize));
        std::optional<EdgeInsets> custom = dl ? dl->insetForSectionAtIndex(cv, *this, s) : std::nullopt;
        const EdgeInsets in = custom ? *custom : sectionInset;
        const double before = vertical ? in.top : in.left, after = vertical ? in.bottom : in.right;
        const double crossStart = vertical ? in.left : in.top;
        // room is the cross length left inside the section insets, never negative.
        const double room = std::max(0.0, extent - (vertical ? in.left + in.right : in.top + in.bottom));
        pos += before;
        const int count = std::max(0, ds->numberOfItemsInSection(cv, s));
        std::vector<QSizeF> sizes(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            std::optional<QSizeF> sz = dl ? dl->sizeForItemAtIndexPath(cv, *this, IndexPath{s, i}) : std::nullopt;
            const QSizeF z = sz ? *sz : itemSize;
            sizes[size_t(i)] = QSizeF(saneLength(z.width()), saneLength(z.height()));
        }
        sec.items.resize(size_t(count));
        int i = 0;
        bool firstLine = true;
        // Lines are filled greedily. The first item of a line is always taken, even when it is
        // wider than room, so every line holds at least one item and the loop always advances.
        while (i < count) {
            if (!firstLine)
                pos += minimumLineSpacing;
            firstLine = false;
            Line line;
            line.firstItem = i;
            double used = across(sizes[size_t(i)]);
            double thick = along(sizes[size_t(i)]);
            int j = i + 1;
            // The 1e-6 tolerance keeps exact fits from failing on rounding. With room 320, items
            // 100 wide and spacing 10, 100+10+100+10+100 = 320, so three items fit.
            while (j < count && used + minimumInteritemSpacing + across(sizes[size_t(j)]) <= room + 1e-6) {
                used += minimumInteritemSpacing + across(sizes[size_t(j)]);
                thick = std::max(thick, along(sizes[size_t(j)]));
                ++j;
            }
            line.count = j - i;
            line.start = pos;
            line.end = pos + thick;
            double sumAcross = 0;
            for (int k = i; k < j; ++k)
                sumAcross += across(sizes[size_t(k)]);
            // The leftover space is split evenly between items. Three 90-point items in 320 leave
            // a gap of 25, so they start at 0, 115 and 230 past the inset. A lone item is centred:
            // a 100-point item starts at 110.
            const double gap = line.count > 1 ? (room - sumAcross) / (line.count - 1) : 0;
            double c = line.count > 1 ? crossStart : crossStart + (room - sumAcross) / 2;
            for (int k = i; k < j; ++k) {
                const QSizeF z = sizes[size_t(k)];
                // An item smaller than the line's thickness is centred along it.
                const double a = pos + (thick - along(z)) / 2;
                sec.items[size_t(k)] = vertical ? QRectF(c, a, z.width(), z.height()) : QRectF(a, c, z.width(), z.height());
                c += across(z) + gap;
            }
            sec.lines.push_back(line);
            pos += thick;
            i = j;
        }
        pos += after;
        sec.end = pos;
    }
    // The content keeps the view's cross length and runs as long as the laid-out sections.
    contentSize_ = vertical ? QSizeF(viewSize.width(), pos) : QSizeF(pos, viewSize.height());
}

std::vector<IndexPath> CollectionViewFlowLayout::indexPathsInRect(const QRectF &rect) const
{
    const bool vertical = scrollDirection == CollectionViewScrollDirection::Vertical;
    const double lo = vertical ? rect.top() : rect.left(), hi = vertical ? rect.bottom() : rect.right();
    std::vector<IndexPath> out;
    for (int s = 0; s < int(sections_.size()); ++s) {
        const Section &sec = sections_[size_t(s)];
        // Sections lying wholly before or after the range are skipped.
        if (sec.end <= lo || sec.start >= hi)
            continue;
        // Lines are stored in increasing position, so a binary search finds the first line ending
        // after lo, and the scan stops at the first line starting at or after hi.
        auto it = std::upper_bound(sec.lines.begin(), sec.lines.end(), lo,
                                   [](double v, const Line &l) { return v < l.end; });
        for (; it != sec.lines.end() && it->start < hi; ++it)
            for (int k = it->firstItem; k < it->firstItem + it->count; ++k)
                if (sec.items[size_t(k)].intersects(rect) || sec.items[size_t(k)].isEmpty())
                    out.push_back(IndexPath{s, k});
    }
    return out;
}

QRectF CollectionViewFlowLayout::frameForItem(const IndexPath &ip) const
{
    // An index path out of range gives a null rect, which scrollToItemAtIndexPath and
    // selectItemAtIndexPath treat as no such item.
    if (ip.section < 0 || ip.section >= int(sections_.size()))
        return QRectF();
    const auto &items = sections_[size_t(ip.section)].items;
    return ip.row >= 0 && ip.row < int(items.size()) ? items[size_t(ip.row)] : QRectF();
}

// --- CollectionView ------------------------------------------------------------------------

CollectionView::CollectionView(const QRectF &frame, std::shared_ptr<CollectionViewFlowLayout> layout)
    : ScrollView(frame), layout_(layout ? std::move(layout) : std::make_shared<CollectionViewFlowLayout>())
{
    setBackgroundColor(Color::blackColor());
}

CollectionView::~CollectionView() = default;

void CollectionView::setCollectionViewLayout(const std::shared_ptr<CollectionViewFlowLayout> &layout)
{
    // A null layout is ignored, but the data is still reloaded.
    if (layout)
        layout_ = layout;
    reloadData();
}

void CollectionView::setDataSource(const std::shared_ptr<CollectionViewDataSource> &dataSource)
{
    dataSource_ = dataSource;
    reloadData();
}

void CollectionView::setDelegate(const std::shared_ptr<CollectionViewDelegate> &delegate)
{
    collectionDelegate_ = delegate;
    // The delegate answers sizes and insets, so the layout is recomputed. Unlike reloadData, the
    // current cells are kept.
    ScrollView::setDelegate(delegate);
    layoutValid_ = false;
    setNeedsLayout();
}

void CollectionView::registerClass(CellFactory factory, const QString &identifier)
{
    factories_[identifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(const QString &identifier,
                                                                                           const IndexPath &)
{
    // A spare cell of the identifier is reused first. Otherwise the registered factory is called,
    // and a missing factory or a null result gives a plain cell.
    if (auto cell = cells_.takeSpare(identifier))
        return cell;
    auto it = factories_.find(identifier);
    std::shared_ptr<CollectionViewCell> cell = it != factories_.end() && it->second ? it->second() : nullptr;
    if (!cell)
        cell = std::make_shared<CollectionViewCell>();
    cell->setReuseIdentifier(identifier);
    return cell;
}

void CollectionView::reloadData()
{
    // Dropping every cell makes the next layout ask the data source again for all visible items.
    cells_.clear();
    layoutValid_ = false;
    setNeedsLayout();
}

void CollectionView::ensureLayout()
{
    const EdgeInsets in = contentInset();
    const QSizeF size(std::max(0.0, bounds().width() - in.left - in.right),
                      std::max(0.0, bounds().height() - in.top - in.bottom));
    // The inset-reduced size acts as the cache key, so scrolling alone never reruns prepare.
    if (layoutValid_ && preparedFor_ == size)
        return;
    layoutValid_ = true;
    preparedFor_ = size;
    layout_->prepare(*this, size);
    setContentSize(layout_->contentSize());
}

int CollectionView::numberOfSections()
{
    ensureLayout();
    return int(layout_->sections().size());
}

int CollectionView::numberOfItemsInSection(int section)
{
    ensureLayout();
    const auto &s = layout_->sections();
    return section >= 0 && section < int(s.size()) ? int(s[size_t(section)].items.size()) : 0;
}

QRectF CollectionView::frameForItemAtIndexPath(const IndexPath &ip)
{
    ensureLayout();
    return layout_->frameForItem(ip);
}

void CollectionView::layoutSubviews()
{
    // This flag prevents re-entry while cells are created and placed.
    if (inLayout_)
        return;
    inLayout_ = true;
    // Holding self keeps the view alive while data-source calls run.
    auto self = shared_from_this();
    ensureLayout();
    ScrollView::layoutSubviews();
    if (auto background = cells_.backgroundView())
        background->setFrame(bounds());
    const auto wanted = layout_->indexPathsInRect(bounds());
    const std::set<IndexPath> want(wanted.begin(), wanted.end());
    cells_.keepOnly(want);
    auto ds = dataSource_.lock();
    for (const IndexPath &ip : want) {
        auto cell = cells_.at(ip);
        if (!cell) {
            cell = cells_.show(*this, ip, ds ? ds->cellForItemAtIndexPath(*this, ip) : nullptr);
            // A new or reused cell is set to match the current selection, so no stale selected
            // look carries over.
            cell->setSelected(cells_.selected() == ip);
        }
        const QRectF r = layout_->frameForItem(ip);
        // A frame is set only when it changed, so unmoved cells are not touched.
        if (cell->frame() != r)
            cell->setFrame(r);
    }
    inLayout_ = false;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells()
{
    // The pending layout runs first, so the cells match the current bounds.
    layoutIfNeeded();
    return cells_.cells();
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems()
{
    layoutIfNeeded();
    return cells_.indexPaths();
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(const IndexPath &ip)
{
    layoutIfNeeded();
    return cells_.at(ip);
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell &cell) const
{
    return cells_.indexPathOf(cell);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(const QPointF &point)
{
    ensureLayout();
    // A tiny rect narrows the search to nearby lines, then each candidate's frame is tested
    // exactly.
    for (const IndexPath &ip : layout_->indexPathsInRect(QRectF(point, QSizeF(0.01, 0.01))))
        if (layout_->frameForItem(ip).contains(point))
            return ip;
    return std::nullopt;
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath &ip, CollectionViewScrollPosition position, bool animated)
{
    const QRectF r = frameForItemAtIndexPath(ip);
    if (r.isNull())
        return;
    const EdgeInsets in = contentInset();
    const QSizeF shown(bounds().width() - in.left - in.right, bounds().height() - in.top - in.bottom);
    QPointF off = contentOffset();
    switch (position) {
    // Each offset puts the item's edge at the inset's edge. For example, an item top at 200 with a
    // top inset of 20 gives an offset y of 180.
    case CollectionViewScrollPosition::Top: off.setY(r.top() - in.top); break;
    case CollectionViewScrollPosition::CenteredVertically: off.setY(r.center().y() - shown.height() / 2 - in.top); break;
    case CollectionViewScrollPosition::Bottom: off.setY(r.bottom() - shown.height() - in.top); break;
    case CollectionViewScrollPosition::Left: off.setX(r.left() - in.left); break;
    case CollectionViewScrollPosition::CenteredHorizontally: off.setX(r.center().x() - shown.width() / 2 - in.left); break;
    case CollectionViewScrollPosition::Right: off.setX(r.right() - shown.width() - in.left); break;
    // None scrolls just enough to show the item and skips the clamping below.
    case CollectionViewScrollPosition::None: scrollRectToVisible(r, animated); return;
    }
    setContentOffset(clampOffset(off), animated);
}

void CollectionView::selectItemAtIndexPath(const std::optional<IndexPath> &ip, bool animated,
                                           CollectionViewScrollPosition position)
{
    // Selection is applied through cells_ along with whether the item exists, and the view scrolls
    // only to an item that exists.
    const bool exists = ip && !frameForItemAtIndexPath(*ip).isNull();
    cells_.select(ip, exists, animated);
    if (exists && position != CollectionViewScrollPosition::None)
        scrollToItemAtIndexPath(*ip, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath &ip, bool animated)
{
    cells_.deselect(ip, animated);
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const
{
    const auto selected = cells_.selected();
    // Only one item is ever selected, so the list holds zero or one path.
    return selected ? std::vector<IndexPath>{*selected} : std::vector<IndexPath>{};
}

bool CollectionView::cellTouchBegan(ListCell &cell)
{
    cells_.highlight(cell);
    return true;
}

void CollectionView::cellTouchCancelled(ListCell &cell)
{
    cells_.unhighlight(cell);
}

void CollectionView::cellTapped(ListCell &cell)
{
    // The view is kept alive while cells_.tap reports the old item's deselection and then the new
    // item's selection to the delegate.
    auto self = shared_from_this();
    auto dl = collectionDelegate_.lock();
    cells_.tap(
        tapTarget_, cell, [&](const IndexPath &old) { if (dl) dl->didDeselectItemAtIndexPath(*this, old); },
        [&](const IndexPath &ip) { if (dl) dl->didSelectItemAtIndexPath(*this, ip); });
}

} // namespace plat
