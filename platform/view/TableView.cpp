/*
 * Lays out a vertically scrolling list of sections and rows taken from a data source and a
 * delegate, and makes cells only for the rows in view. ensureGeometry caches each section's top,
 * header height, cumulative row offsets and footer height; every hit test, rect query and layout
 * pass reads that cache, and invalidateGeometry marks it stale and asks for layout. layoutSubviews
 * then places the table header and footer views, the visible cells (kept in cells_), the section
 * header and footer views and the index bar. Row and section changes gather in pending_ between
 * beginUpdates and endUpdates, and applyUpdates moves visible cells and the selection to their new
 * rows, or reloads everything when the counts disagree. Swipes, taps and index touches lead back
 * to the data source and delegate.
 */
#include "platform/view/TableView.h"

#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Window.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>

namespace plat {

namespace {
// Width of the index strip at the right edge; layoutSubviews uses it for the index bar's frame.
constexpr double kIndexWidth = 15;

// Cleans a height from a setter or the delegate: NaN and infinities become 0, and negatives become
// 0 (for example -5 gives 0 and 20 stays 20). This keeps the cumulative offsets non-decreasing,
// which the binary searches in sectionAtY, indexPathForRowAtPoint and layoutCells depend on.
double sane(double h) { return std::isfinite(h) ? std::max(0.0, h) : 0.0; }

// A section title: bold dark text on a light band (plain), small grey capitals (grouped).
std::shared_ptr<View> makeTitleView(const QString &title, bool grouped, bool header, double width, double height)
{
    // The band covers the full width and height it is given.
    auto view = std::make_shared<View>(QRectF(0, 0, width, height));
    view->setBackgroundColor(grouped ? Color::clearColor() : Color::rgb(247, 247, 247));
    // Touches pass through the band to the table underneath.
    view->setUserInteractionEnabled(false);
    auto label = std::make_shared<Label>();
    // Only grouped headers are upper-cased; plain headers and all footers keep their text.
    label->setText(grouped && header ? title.toUpper() : title);
    label->setBackgroundColor(Color::clearColor());
    if (grouped) {
        label->setFont(Font::systemFontOfSize(header ? 14 : 13));
        label->setTextColor(Color::rgb(109, 109, 114));
        label->setNumberOfLines(0);
        // Grouped titles wrap, so their height is measured against the width minus a 15-point
        // margin on each side.
        const double th = label->sizeThatFits(QSizeF(width - 30, 0)).height();
        // A grouped header's text sits 7 points above the band's bottom (a 55-point band with 17
        // points of text puts the label at y = 31). A footer's text starts 7 points from the top,
        // the same 7 that defaultFooterHeight adds.
        label->setFrame(header ? QRectF(15, height - 7 - th, width - 30, th) : QRectF(15, 7, width - 30, th));
    } else {
        label->setFont(Font::boldSystemFontOfSize(14));
        label->setTextColor(Color::rgb(40, 40, 40));
        // Plain titles stay on one line, and the label fills the whole band height.
        label->setFrame(QRectF(15, 0, width - 30, height));
    }
    // The label keeps its margins if the band is later resized in width.
    label->setAutoresizingMask(FlexibleWidth);
    view->addSubview(label);
    return view;
}
} // namespace

// The section index at the right edge: titles spread over the height; a touch or a drag on it
// jumps to the section of the title under the finger. It keeps its touches from the table's
// scrolling and swiping.
class TableIndexBar : public View {
public:
    // The bar keeps a raw pointer back to its table; the table owns the bar, so the bar never
    // outlives it.
    explicit TableIndexBar(TableView *table) : table_(table) { setBackgroundColor(Color::clearColor()); }
    void setTitles(const QStringList &titles)
    {
        titles_ = titles;
        setNeedsDisplay();
    }
    // Each title gets at most 14.5 points, and a short bar shares its height evenly: 10 titles in
    // 100 points get 10 each, and 10 titles in 400 points get 14.5. With no titles it returns 0,
    // which avoids dividing by zero.
    double lineHeight() const { return titles_.isEmpty() ? 0 : std::min(14.5, bounds().height() / titles_.size()); }
    // Centres the column of titles: 10 titles of 14.5 in a 400-point bar take 145 points, so the
    // first title starts 127.5 below the top.
    double firstTop() const { return bounds().top() + (bounds().height() - lineHeight() * titles_.size()) / 2; }
    void draw(QPainter &p, const QRectF &r) override
    {
        const double lh = lineHeight();
        double y = firstTop();
        p.save();
        p.setFont(Font::boldSystemFontOfSize(11));
        p.setPen(color_);
        for (const QString &t : titles_) {
            const QRectF cell(r.left(), y, r.width(), lh);
            // The search sentinel is drawn as a magnifier (a circle and a short handle), not as
            // text.
            if (t == TableViewIndexSearch) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(color_, 1.3));
                const QPointF c = cell.center() + QPointF(-1, -1);
                p.drawEllipse(c, 3.2, 3.2);
                p.drawLine(c + QPointF(2.3, 2.3), c + QPointF(5, 5));
                // Puts back the thin pen before the next title is drawn as text.
                p.setPen(color_);
            } else {
                p.drawText(cell, Qt::AlignCenter, t);
            }
            y += lh;
        }
        p.restore();
    }
    void touchesBegan(const std::vector<Touch> &touches) override { pick(touches); }
    void touchesMoved(const std::vector<Touch> &touches) override { pick(touches); }
    // Clearing last_ lets a new touch on the same title jump again.
    void touchesEnded(const std::vector<Touch> &) override { last_ = -1; }
    void touchesCancelled(const std::vector<Touch> &) override { last_ = -1; }
    // Refuses every recognizer, so the table's pan and swipe never start from the bar and the
    // touches stay with pick.
    bool gestureRecognizerShouldBegin(const GestureRecognizer &) const override { return false; }
    QColor color_ = Color::systemTint();
    // Set by TableView::layoutSubviews. pick subtracts it, because the bar's own frame may still
    // sit at an older offset.
    double visibleTop_ = 0; // the bar's top below the table's visible top, at its last layout

private:
    void pick(const std::vector<Touch> &touches)
    {
        if (touches.empty() || titles_.isEmpty())
            return;
        // Measured from the table's visible top: the bar may not have followed a jump yet.
        const double y = touches.front().locationInView(table_).y() - table_->contentOffset().y() - visibleTop_;
        // Floors the position into a title slot and clamps it, so a touch above or below the
        // column picks the first or last title. For example, y = 150 with firstTop 127.5 and a
        // line height of 14.5 gives 1.55, which picks title 1.
        const int index = std::clamp(int(std::floor((y - firstTop()) / lineHeight())), 0, int(titles_.size()) - 1);
        // Dragging within one title does not jump again.
        if (index == last_)
            return;
        last_ = index;
        // Keeps the table, and with it this bar, alive until the jump and whatever callbacks it
        // runs have returned.
        auto keep = table_->shared_from_this();
        table_->jumpToSectionIndex(index);
    }
    TableView *table_; // the table owns the bar
    QStringList titles_;
    int last_ = -1;
};

// --- data source and delegate defaults -----------------------------------------------------

QString TableViewDataSource::titleForHeaderInSection(TableView &, int) { return {}; }
// A null string means no footer. ensureGeometry and headerViewFor test isNull, so an empty but
// non-null title still reserves space.
QString TableViewDataSource::titleForFooterInSection(TableView &, int) { return {}; }
QStringList TableViewDataSource::sectionIndexTitlesForTableView(TableView &) { return {}; }
// By default the nth index title goes to the nth section.
int TableViewDataSource::sectionForSectionIndexTitle(TableView &, const QString &, int index) { return index; }
// No row is editable by default, so handleSwipe never shows a delete button unless this is
// overridden.
bool TableViewDataSource::canEditRowAtIndexPath(TableView &, const IndexPath &) { return false; }
void TableViewDataSource::commitEditingStyle(TableView &, TableViewCellEditingStyle, const IndexPath &) {}

// No value means the row takes rowHeight_ (see ensureGeometry).
std::optional<double> TableViewDelegate::heightForRowAtIndexPath(TableView &, const IndexPath &) { return {}; }
std::optional<double> TableViewDelegate::heightForHeaderInSection(TableView &, int) { return {}; }
std::optional<double> TableViewDelegate::heightForFooterInSection(TableView &, int) { return {}; }
// No view means headerViewFor falls back to a title band made from the data source's title.
std::shared_ptr<View> TableViewDelegate::viewForHeaderInSection(TableView &, int) { return nullptr; }
std::shared_ptr<View> TableViewDelegate::viewForFooterInSection(TableView &, int) { return nullptr; }
void TableViewDelegate::willDisplayCell(TableView &, TableViewCell &, const IndexPath &) {}
void TableViewDelegate::didSelectRowAtIndexPath(TableView &, const IndexPath &) {}
void TableViewDelegate::didDeselectRowAtIndexPath(TableView &, const IndexPath &) {}
TableViewCellEditingStyle TableViewDelegate::editingStyleForRowAtIndexPath(TableView &, const IndexPath &)
{
    // Delete by default, so handleSwipe goes on when the delegate does not override this.
    return TableViewCellEditingStyle::Delete;
}
QString TableViewDelegate::titleForDeleteConfirmationButtonForRowAtIndexPath(TableView &, const IndexPath &)
{
    // An empty title is replaced in handleSwipe by the built-in label.
    return {};
}

// --- TableView -----------------------------------------------------------------------------

namespace {
// The enclosing scroll views each table watches, with its observer's id.
using Enclosing = std::vector<std::pair<std::weak_ptr<ScrollView>, int>>;
// A function-local static map, built on first use and keyed by the table's address. Entries are
// removed by unwatchEnclosing, which the destructor also calls.
std::unordered_map<const TableView *, Enclosing> &enclosingOf()
{
    static std::unordered_map<const TableView *, Enclosing> map;
    return map;
}

void unwatchEnclosing(const TableView *table)
{
    // A table with no entry watches nothing.
    auto it = enclosingOf().find(table);
    if (it == enclosingOf().end())
        return;
    // Scroll views that are already gone fail the lock and are skipped; only live ones lose their
    // observer.
    for (auto &[weak, id] : it->second)
        if (auto scroll = weak.lock())
            scroll->removeScrollObserver(id);
    enclosingOf().erase(it);
}

// The part of the bounds on screen: a table inside a scrolling page (as tall as its rows) shows
// only what the enclosing scroll views and the window show, so it makes cells for that part.
// Scrolling an enclosing view moves that part, so the table watches each one.
QRectF shownRect(TableView &table)
{
    // Starts from the whole bounds and narrows only the vertical extent.
    QRectF shown = table.bounds();
    std::vector<ScrollView *> chain;
    // Walks every ancestor up to the root and records the scroll views in order, nearest first.
    for (auto v = table.superview(); v; v = v->superview()) {
        auto *scroll = dynamic_cast<ScrollView *>(v.get());
        if (scroll)
            chain.push_back(scroll);
        // Scroll views, clipping views and the window each limit what shows. Their bounds are
        // converted into the table's coordinates and intersected.
        if (scroll || v->clipsToBounds() || dynamic_cast<Window *>(v.get())) {
            // Only the rows' extent matters: cut from above and below.
            const QRectF r = table.convertRectFromView(v->bounds(), v.get());
            shown.setTop(std::max(shown.top(), r.top()));
            // The outer max keeps the bottom at or below the top, so a table scrolled fully out of
            // view gets zero height instead of a negative one. For example, a top of 300 and a
            // clip bottom of 200 give a bottom of 300.
            shown.setBottom(std::max(shown.top(), std::min(shown.bottom(), r.bottom())));
        }
    }
    auto found = enclosingOf().find(&table);
    const std::size_t watched = found == enclosingOf().end() ? 0 : found->second.size();
    // Compares the current chain of scroll views with the watched one, element by element, so
    // observers are registered again only when the hierarchy has changed.
    bool same = chain.size() == watched;
    for (std::size_t i = 0; same && i < chain.size(); ++i)
        same = found->second[i].first.lock().get() == chain[i];
    if (!same) {
        unwatchEnclosing(&table);
        // With no enclosing scroll views, the table's map entry stays removed.
        if (chain.empty())
            return shown;
        Enclosing &enclosing = enclosingOf()[&table];
        std::weak_ptr<View> weakTable = table.weak_from_this();
        for (ScrollView *scroll : chain) {
            // The observer holds the table weakly, so a scroll view never keeps the table alive.
            // Scrolling asks for a layout, which calls shownRect again through layoutCells.
            const int id = scroll->addScrollObserver([weakTable](ScrollView &) {
                if (auto t = weakTable.lock())
                    t->setNeedsLayout();
            });
            // Stores a weak pointer and the observer id, which is all unwatchEnclosing needs.
            enclosing.emplace_back(sharedSelf(scroll), id);
        }
    }
    return shown;
}
} // namespace

TableView::TableView(const QRectF &frame, TableViewStyle style) : ScrollView(frame), style_(style)
{
    // The table bounces vertically even when its content is shorter than its bounds.
    setAlwaysBounceVertical(true);
    separatorColor_ = Color::rgb(200, 199, 204);
    indexColor_ = Color::systemTint();
    if (style == TableViewStyle::Grouped) {
        setBackgroundColor(Color::rgb(239, 239, 244));
        // Grouped tables reserve 17.5 points above and below each section. headerAuto_ and
        // footerAuto_ stay on until a height setter is called.
        sectionHeaderHeight_ = sectionFooterHeight_ = 17.5;
    } else {
        setBackgroundColor(Color::whiteColor());
    }
    // The index bar stays hidden and unattached until layoutSubviews finds index titles.
    indexBar_ = std::make_shared<TableIndexBar>(this);
    indexBar_->setHidden(true);
    // The recognizer is attached to the table on its first layout, not here. Its callback captures
    // a raw this, which is valid because the table owns the recognizer.
    swipe_ = std::make_shared<SwipeGestureRecognizer>([this](GestureRecognizer &) { handleSwipe(); });
    swipe_->setDirection(SwipeGestureRecognizer::Left);
}

// Removes the observers that shownRect registered on enclosing scroll views.
TableView::~TableView() { unwatchEnclosing(this); }

void TableView::setDataSource(const std::shared_ptr<TableViewDataSource> &dataSource)
{
    dataSource_ = dataSource;
    // A new data source discards every cell, header view and pending change.
    reloadData();
}

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate> &delegate)
{
    tableDelegate_ = delegate;
    // The ScrollView base also receives the delegate, so its scroll callbacks reach it.
    ScrollView::setDelegate(delegate);
    invalidateGeometry();
}

void TableView::setRowHeight(double height)
{
    // Rows without a delegate height use this value.
    rowHeight_ = sane(height);
    invalidateGeometry();
}

void TableView::setSectionHeaderHeight(double height)
{
    sectionHeaderHeight_ = sane(height);
    // An explicit height turns off the grouped style's automatic header heights (55, 38 and 35 in
    // defaultHeaderHeight).
    headerAuto_ = false;
    invalidateGeometry();
}

void TableView::setSectionFooterHeight(double height)
{
    sectionFooterHeight_ = sane(height);
    // An explicit height turns off the measured grouped footers in defaultFooterHeight.
    footerAuto_ = false;
    invalidateGeometry();
}

void TableView::setSectionIndexColor(const QColor &color)
{
    indexColor_ = color;
    // The bar draws with its own copy of the colour, so it is updated and redrawn here.
    indexBar_->color_ = color;
    indexBar_->setNeedsDisplay();
}

void TableView::setTableHeaderView(const std::shared_ptr<View> &view)
{
    // The old header view leaves the table. Its height sets where the sections start, so the
    // geometry is rebuilt.
    if (tableHeaderView_)
        tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = view;
    if (view)
        addSubview(view);
    invalidateGeometry();
}

void TableView::setTableFooterView(const std::shared_ptr<View> &view)
{
    // The footer's height adds to the content size, so the geometry is rebuilt.
    if (tableFooterView_)
        tableFooterView_->removeFromSuperview();
    tableFooterView_ = view;
    if (view)
        addSubview(view);
    invalidateGeometry();
}

// --- geometry ------------------------------------------------------------------------------

void TableView::invalidateGeometry()
{
    // Recomputed lazily by the next ensureGeometry, at the latest during layout.
    geometryValid_ = false;
    setNeedsLayout();
}

double TableView::defaultHeaderHeight(int section, bool hasTitle) const
{
    // Plain style or an explicit height: a titled section gets sectionHeaderHeight_. A grouped
    // section gets it even without a title, and an untitled plain section gets 0.
    if (style_ == TableViewStyle::Plain || !headerAuto_)
        return hasTitle || style_ == TableViewStyle::Grouped ? sectionHeaderHeight_ : 0;
    // Automatic grouped heights: a titled section gets 55 if it is the first section and 38
    // otherwise.
    if (hasTitle)
        return section == 0 ? 55 : 38;
    // An untitled first section gets 35, and later untitled sections get sectionHeaderHeight_
    // (17.5 by default).
    return section == 0 ? 35 : sectionHeaderHeight_;
}

double TableView::defaultFooterHeight(int, const QString &title) const
{
    // Same rule as for headers: only a null title counts as none, and grouped tables always
    // reserve the footer height.
    if (style_ == TableViewStyle::Plain || !footerAuto_)
        return !title.isNull() || style_ == TableViewStyle::Grouped ? sectionFooterHeight_ : 0;
    if (title.isNull())
        return sectionFooterHeight_;
    Label probe;
    probe.setFont(Font::systemFontOfSize(13));
    probe.setNumberOfLines(0);
    probe.setText(title);
    // Automatic grouped footers measure the wrapped title, round it up, then add the 7-point top
    // margin and the base footer height. For example, text 31.2 points tall gives 32 + 7 + 17.5 =
    // 56.5.
    return std::ceil(probe.sizeThatFits(QSizeF(bounds().width() - 30, 0)).height()) + 7 + sectionFooterHeight_;
}

// Builds every Section afresh. rows holds cumulative offsets from the rows' top, plus one last
// entry for their total: rows of 44 and 60 give {0, 44, 104}.
void TableView::ensureGeometry()
{
    if (geometryValid_)
        return;
    // Marked valid before the data source is called, so a query made from inside those calls
    // returns early instead of recursing. Such a query reads the previous sections_ until the
    // assignment below.
    geometryValid_ = true;
    auto ds = dataSource_.lock();
    auto dl = tableDelegate_.lock();
    // No data source means no sections, and a negative count is treated as 0.
    const int n = ds ? std::max(0, ds->numberOfSectionsInTableView(*this)) : 0;
    std::vector<Section> sections(static_cast<size_t>(n));
    // Sections start below the table header view.
    double y = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    sectionsTop_ = y;
    for (int s = 0; s < n; ++s) {
        Section &sec = sections[size_t(s)];
        sec.top = y;
        const QString headerTitle = ds->titleForHeaderInSection(*this, s);
        std::optional<double> hh = dl ? dl->heightForHeaderInSection(*this, s) : std::nullopt;
        if (!hh) {
            // A plain section whose delegate supplies a header view counts as titled, so it gets a
            // header height.
            bool titled = !headerTitle.isNull();
            if (!titled && dl && style_ == TableViewStyle::Plain)
                titled = dl->viewForHeaderInSection(*this, s) != nullptr;
            hh = defaultHeaderHeight(s, titled);
        }
        sec.headerHeight = sane(*hh);
        // A negative row count is treated as 0.
        const int rows = std::max(0, ds->numberOfRowsInSection(*this, s));
        // One more entry than rows, for the end offset.
        sec.rows.resize(size_t(rows) + 1);
        double r = 0;
        for (int i = 0; i < rows; ++i) {
            sec.rows[size_t(i)] = r;
            const std::optional<double> h = dl ? dl->heightForRowAtIndexPath(*this, IndexPath{s, i}) : std::nullopt;
            r += h ? sane(*h) : rowHeight_;
        }
        sec.rows[size_t(rows)] = r;
        std::optional<double> fh = dl ? dl->heightForFooterInSection(*this, s) : std::nullopt;
        if (!fh) {
            QString footerTitle = ds->titleForFooterInSection(*this, s);
            // A non-null empty title makes defaultFooterHeight reserve footer height for the
            // delegate's view in plain style.
            if (footerTitle.isNull() && dl && style_ == TableViewStyle::Plain && dl->viewForFooterInSection(*this, s))
                footerTitle = QStringLiteral("");
            fh = defaultFooterHeight(s, footerTitle);
        }
        sec.footerHeight = sane(*fh);
        // Each section starts where the previous one ends.
        y = sec.bottom();
    }
    sections_ = std::move(sections);
    sectionsBottom_ = y;
    const double footer = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    // The content height covers all sections plus the table footer view.
    setContentSize(QSizeF(bounds().width(), y + footer));
    // Index titles are reread with each rebuild and passed to the bar.
    indexTitles_ = ds ? ds->sectionIndexTitlesForTableView(*this) : QStringList();
    indexBar_->setTitles(indexTitles_);
}

int TableView::numberOfSections()
{
    ensureGeometry();
    return int(sections_.size());
}

int TableView::numberOfRowsInSection(int section)
{
    ensureGeometry();
    // Sections out of range report 0 rows, which is how validRow rejects them.
    return section >= 0 && section < int(sections_.size()) ? sections_[size_t(section)].rowCount() : 0;
}

bool TableView::validRow(const IndexPath &ip)
{
    // This also brings the geometry up to date, so callers can index sections_ after it passes.
    return ip.row >= 0 && ip.row < numberOfRowsInSection(ip.section);
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath &ip)
{
    if (!validRow(ip))
        return QRectF();
    const Section &sec = sections_[size_t(ip.section)];
    const double top = sec.rowsTop() + sec.rows[size_t(ip.row)];
    // The row's height is the difference between two consecutive offsets.
    return QRectF(0, top, bounds().width(), sec.rows[size_t(ip.row) + 1] - sec.rows[size_t(ip.row)]);
}

QRectF TableView::rectForSection(int section)
{
    ensureGeometry();
    if (section < 0 || section >= int(sections_.size()))
        return QRectF();
    const Section &sec = sections_[size_t(section)];
    return QRectF(0, sec.top, bounds().width(), sec.bottom() - sec.top);
}

QRectF TableView::rectForHeaderInSection(int section)
{
    const QRectF r = rectForSection(section);
    // The header takes the section's top headerHeight points.
    return r.isNull() ? r : QRectF(r.topLeft(), QSizeF(r.width(), sections_[size_t(section)].headerHeight));
}

QRectF TableView::rectForFooterInSection(int section)
{
    const QRectF r = rectForSection(section);
    if (r.isNull())
        return r;
    const double h = sections_[size_t(section)].footerHeight;
    // The footer is the last footerHeight points of the section.
    return QRectF(0, r.bottom() - h, r.width(), h);
}

int TableView::sectionAtY(double y)
{
    ensureGeometry();
    // Finds the first section that starts below y and steps back one. A y above every section
    // (inside the table header) gives -1, and a y below the last section gives the last index.
    auto it = std::upper_bound(sections_.begin(), sections_.end(), y,
                               [](double v, const Section &s) { return v < s.top; });
    return int(it - sections_.begin()) - 1;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF &point)
{
    const int s = sectionAtY(point.y());
    // Points outside the table's width, or above the first section, hit no row.
    if (s < 0 || point.x() < 0 || point.x() >= bounds().width())
        return std::nullopt;
    const Section &sec = sections_[size_t(s)];
    const double y = point.y() - sec.rowsTop();
    // Points in the section's header or footer miss the rows.
    if (y < 0 || y >= sec.rows.back())
        return std::nullopt;
    // The same step back after upper_bound: with rows {0, 44, 104}, y = 50 and y = 44 both give
    // row 1, because a boundary belongs to the row that starts there.
    const int row = int(std::upper_bound(sec.rows.begin(), sec.rows.end(), y) - sec.rows.begin()) - 1;
    if (row < 0 || row >= sec.rowCount())
        return std::nullopt;
    return IndexPath{s, row};
}

// --- cells ---------------------------------------------------------------------------------

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const QString &identifier)
{
    return cells_.takeSpare(identifier);
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath &ip)
{
    // Lays out first, so cells_ matches the current offset. Rows out of view have no cell here,
    // which handleSwipe checks.
    layoutIfNeeded();
    return cells_.at(ip);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell &cell) const
{
    return cells_.indexPathOf(cell);
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells()
{
    layoutIfNeeded();
    return cells_.cells();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows()
{
    layoutIfNeeded();
    return cells_.indexPaths();
}

void TableView::configureCell(const IndexPath &ip, TableViewCell &cell)
{
    const bool show = separatorStyle_ != TableViewCellSeparatorStyle::None;
    // Only the section's last row can get a full-width separator.
    const bool last = ip.row == numberOfRowsInSection(ip.section) - 1;
    const bool full = style_ == TableViewStyle::Grouped && last;
    // In grouped style the last row's separator runs edge to edge, and every other separator keeps
    // the set insets.
    cell.setSeparator(show, separatorColor_, full ? 0 : separatorInset_.left, full ? 0 : separatorInset_.right);
    // Selection state comes from cells_ and is applied without animation.
    cell.setSelected(cells_.selected() == ip, false);
    // Only the swiped row keeps its delete button.
    if (swiped_ != ip)
        cell.hideDeleteButton();
}

void TableView::placeCell(const IndexPath &ip, const std::shared_ptr<TableViewCell> &cell)
{
    const QRectF r = rectForRowAtIndexPath(ip);
    // Sets the frame only when it has changed, so cells already in place are not laid out again.
    if (cell->frame() != r)
        cell->setFrame(r);
}

void TableView::refreshCells()
{
    // Applies separator and selection settings to every shown cell again, then asks for a layout.
    for (auto &[ip, c] : cells_.shown())
        configureCell(ip, *c);
    setNeedsLayout();
}

void TableView::layoutCells()
{
    // A table that does not scroll lies in a scrolling page that shows part of it.
    const QRectF visible = isScrollEnabled() ? bounds() : shownRect(*this);
    std::set<IndexPath> wanted;
    // Starts at the section under the visible top and stops at the first section that begins below
    // the visible bottom.
    for (int s = std::max(0, sectionAtY(visible.top())); s < int(sections_.size()); ++s) {
        const Section &sec = sections_[size_t(s)];
        if (sec.top >= visible.bottom())
            break;
        const double y0 = visible.top() - sec.rowsTop();
        // First row whose span contains the visible top. A visible top inside the header gives a
        // negative y0 and row 0.
        int r = std::max(0, int(std::upper_bound(sec.rows.begin(), sec.rows.end(), y0) - sec.rows.begin()) - 1);
        // Takes rows until one starts at or below the visible bottom.
        for (; r < sec.rowCount() && sec.rowsTop() + sec.rows[size_t(r)] < visible.bottom(); ++r)
            wanted.insert(IndexPath{s, r});
    }
    // Rows that left view are dropped before new cells are requested, so the data source can
    // dequeue those cells.
    cells_.keepOnly(wanted);
    auto ds = dataSource_.lock();
    auto dl = tableDelegate_.lock();
    for (const IndexPath &ip : wanted) {
        if (auto shown = cells_.at(ip)) {
            configureCell(ip, *shown);
            placeCell(ip, shown);
            continue;
        }
        auto cell = cells_.show(*this, ip, ds ? ds->cellForRowAtIndexPath(*this, ip) : nullptr);
        configureCell(ip, *cell);
        placeCell(ip, cell);
        // A cell is laid out each time it is shown: a reused one has new texts for its labels.
        cell->setNeedsLayout();
        // willDisplayCell runs once when a row enters view, not on every layout.
        if (dl)
            dl->willDisplayCell(*this, *cell, ip);
    }
}

std::shared_ptr<View> TableView::headerViewFor(int section, bool header)
{
    auto dl = tableDelegate_.lock();
    auto ds = dataSource_.lock();
    // A delegate view wins over a title band.
    if (dl)
        if (auto v = header ? dl->viewForHeaderInSection(*this, section) : dl->viewForFooterInSection(*this, section))
            return v;
    const QString title = !ds ? QString()
        : header                ? ds->titleForHeaderInSection(*this, section)
                                : ds->titleForFooterInSection(*this, section);
    // With neither a view nor a non-null title, the section shows nothing there.
    if (title.isNull())
        return nullptr;
    const Section &sec = sections_[size_t(section)];
    return makeTitleView(title, style_ == TableViewStyle::Grouped, header, bounds().width(),
                         header ? sec.headerHeight : sec.footerHeight);
}

void TableView::layoutHeaders(const QRectF &visible)
{
    // Plain headers stick at the visible top just below the content inset.
    const double stickTop = visible.top() + contentInset().top;
    std::set<int> wanted;
    for (int s = std::max(0, sectionAtY(visible.top())); s < int(sections_.size()); ++s) {
        if (sections_[size_t(s)].top >= visible.bottom())
            break;
        wanted.insert(s);
    }
    bool added = false;
    // Header and footer views of sections that left view are removed from the table and from the
    // maps.
    for (auto *map : {&headers_, &footers_}) {
        for (auto it = map->begin(); it != map->end();) {
            if (wanted.count(it->first)) {
                ++it;
                continue;
            }
            if (it->second)
                it->second->removeFromSuperview();
            it = map->erase(it);
        }
    }
    for (int s : wanted) {
        const Section &sec = sections_[size_t(s)];
        for (bool header : {true, false}) {
            auto &map = header ? headers_ : footers_;
            const double h = header ? sec.headerHeight : sec.footerHeight;
            auto it = map.find(s);
            if (it == map.end()) {
                // A zero-height slot is not asked for a view. An empty entry is still stored, so
                // the delegate is not asked again until the section leaves view or the data
                // reloads.
                auto v = h > 0 ? headerViewFor(s, header) : nullptr;
                it = map.emplace(s, v).first;
                if (v) {
                    addSubview(v);
                    added = true;
                }
            }
            const auto &v = it->second;
            if (!v)
                continue;
            // Footers sit directly below the section's last row.
            double y = header ? sec.top : sec.rowsTop() + sec.rows.back();
            if (header && style_ == TableViewStyle::Plain && stickTop > y)
                y = std::min(stickTop, sec.bottom() - h);
            const QRectF r(0, y, bounds().width(), h);
            if (v->frame() != r)
                v->setFrame(r);
        }
    }
    // New header views are added on top of the index bar, so the bar is raised again to stay
    // visible.
    if (added && !indexBar_->isHidden())
        bringSubviewToFront(indexBar_);
}

void TableView::layoutSubviews()
{
    // Frame changes made here can ask for another layout; a nested call returns at once.
    if (inLayout_)
        return;
    inLayout_ = true;
    // Keeps the table alive through data source and delegate callbacks made during layout.
    auto self = shared_from_this();
    // The swipe recognizer is attached on the first layout and once only.
    if (swipe_->view().get() != this)
        addGestureRecognizer(swipe_);
    ensureGeometry();
    const QRectF b = bounds();
    // The content width follows the bounds, so the table never scrolls sideways.
    if (contentSize().width() != b.width())
        setContentSize(QSizeF(b.width(), contentSize().height()));
    // The base layout runs before cells and headers are placed.
    ScrollView::layoutSubviews();
    if (auto background = cells_.backgroundView())
        background->setFrame(b);
    if (tableHeaderView_)
        tableHeaderView_->setFrame(QRectF(0, 0, b.width(), tableHeaderView_->frame().height()));
    if (tableFooterView_)
        tableFooterView_->setFrame(QRectF(0, sectionsBottom_, b.width(), tableFooterView_->frame().height()));
    layoutCells();
    layoutHeaders(b);
    const bool index = !indexTitles_.isEmpty();
    if (index) {
        if (indexBar_->superview().get() != this)
            addSubview(indexBar_);
        const EdgeInsets in = contentInset();
        double top = b.top() + in.top;
        // A header raised in front of the index (a search bar while searching) would hide its
        // first titles: the index starts below it.
        if (tableHeaderView_ && !subviews().empty() && subviews().back() == tableHeaderView_)
            top = std::max(top, tableHeaderView_->frame().bottom());
        // Recorded for pick, which measures touches from the table's visible top.
        indexBar_->visibleTop_ = top - b.top();
        // A negative height is raised to 0 when the insets leave no room.
        indexBar_->setFrame(QRectF(b.right() - kIndexWidth, top, kIndexWidth,
                                   std::max(0.0, b.bottom() - in.bottom - top)));
    }
    indexBar_->setHidden(!index);
    inLayout_ = false;
}

std::shared_ptr<View> TableView::sectionIndexView() const { return indexBar_; }

// --- changes -------------------------------------------------------------------------------

void TableView::reloadData()
{
    // Drops the delete button, every cell, every header and footer view, and any batched changes.
    // The data source is asked again on the next layout.
    hideDeleteButton();
    cells_.clear();
    for (auto *map : {&headers_, &footers_})
        for (auto &[s, v] : std::exchange(*map, {}))
            if (v)
                v->removeFromSuperview();
    // Changes gathered inside an open batch are discarded; the batch depth itself is unchanged.
    pending_ = Updates();
    invalidateGeometry();
}

bool TableView::Updates::empty() const
{
    return deletedRows.empty() && insertedRows.empty() && reloadedRows.empty() && deletedSections.empty()
        && insertedSections.empty() && reloadedSections.empty();
}

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates()
{
    // An endUpdates without a matching beginUpdates is ignored.
    if (updateDepth_ == 0)
        return;
    // Only the outermost endUpdates applies the batch, and pending_ starts empty again.
    if (--updateDepth_ == 0)
        applyUpdates(std::exchange(pending_, Updates()));
}

// Outside a batch a change is applied at once. Inside one, its list is appended to pending_ and
// applied at the outermost endUpdates.
#define TABLE_UPDATE(field, list)                                                                                     \
    do {                                                                                                              \
        Updates u;                                                                                                    \
        u.field = list;                                                                                               \
        if (updateDepth_ > 0)                                                                                         \
            pending_.field.insert(pending_.field.end(), list.begin(), list.end());                                    \
        else                                                                                                          \
            applyUpdates(std::move(u));                                                                               \
    } while (0)

void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath> &ips, TableViewRowAnimation)
{
    TABLE_UPDATE(reloadedRows, ips);
}
void TableView::reloadSections(const std::vector<int> &sections, TableViewRowAnimation)
{
    TABLE_UPDATE(reloadedSections, sections);
}
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath> &ips, TableViewRowAnimation)
{
    TABLE_UPDATE(insertedRows, ips);
}
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath> &ips, TableViewRowAnimation)
{
    TABLE_UPDATE(deletedRows, ips);
}
void TableView::insertSections(const std::vector<int> &sections, TableViewRowAnimation)
{
    TABLE_UPDATE(insertedSections, sections);
}
void TableView::deleteSections(const std::vector<int> &sections, TableViewRowAnimation)
{
    TABLE_UPDATE(deletedSections, sections);
}
#undef TABLE_UPDATE

// Applies deletes (old indexes) and inserts (new indexes): visible cells and the selection move
// with their rows. When the data source's new counts do not match the changes, everything reloads.
void TableView::applyUpdates(Updates u)
{
    // Keeps the table alive while the data source is queried and cells move.
    auto self = shared_from_this();
    hideDeleteButton();
    ensureGeometry();
    // Records the old row counts before the geometry is rebuilt from the data source's new counts.
    std::vector<int> oldRows;
    for (auto &sec : sections_)
        oldRows.push_back(sec.rowCount());
    // Forces a rebuild, and old header views are dropped because sections may have moved.
    geometryValid_ = false;
    for (auto *map : {&headers_, &footers_})
        for (auto &[s, v] : std::exchange(*map, {}))
            if (v)
                v->removeFromSuperview();
    ensureGeometry();
    setNeedsLayout();

    std::set<int> delSec(u.deletedSections.begin(), u.deletedSections.end());
    std::set<int> insSec(u.insertedSections.begin(), u.insertedSections.end());
    std::set<int> reSec(u.reloadedSections.begin(), u.reloadedSections.end());
    std::set<IndexPath> delRows(u.deletedRows.begin(), u.deletedRows.end());
    std::set<IndexPath> insRows(u.insertedRows.begin(), u.insertedRows.end());
    std::set<IndexPath> reRows(u.reloadedRows.begin(), u.reloadedRows.end());

    // Maps an old section to its new index. Deleted sections map to -1. Each deleted section
    // before it moves it up, and each inserted index at or before the running value (in ascending
    // order) moves it down. Deleting {1} and inserting {0} sends old section 2 first to 1, then to
    // 2.
    auto mapSection = [&](int s) -> int {
        if (delSec.count(s))
            return -1;
        int ns = s - int(std::count_if(delSec.begin(), delSec.end(), [s](int d) { return d < s; }));
        for (int ins : insSec)
            if (ins <= ns)
                ++ns;
        return ns;
    };
    // The same for rows: deletions count in the old section, insertions in the new one. Old row 3
    // with {0, 5} deleted becomes 2, and an insert at row 1 then makes it 3.
    auto mapRow = [&](const IndexPath &ip) -> std::optional<IndexPath> {
        const int ns = mapSection(ip.section);
        if (ns < 0 || delRows.count(ip))
            return std::nullopt;
        int r = ip.row - int(std::count_if(delRows.begin(), delRows.end(), [&](const IndexPath &d) {
                    return d.section == ip.section && d.row < ip.row;
                }));
        for (const IndexPath &ins : insRows)
            if (ins.section == ns && ins.row <= r)
                ++r;
        return IndexPath{ns, r};
    };

    // The counts must agree with the changes.
    bool consistent = int(sections_.size()) == int(oldRows.size()) - int(delSec.size()) + int(insSec.size());
    for (int s = 0; consistent && s < int(oldRows.size()); ++s) {
        const int ns = mapSection(s);
        if (ns < 0 || reSec.count(s))
            continue;
        const int deleted = int(std::count_if(delRows.begin(), delRows.end(), [s](auto &d) { return d.section == s; }));
        const int inserted = int(std::count_if(insRows.begin(), insRows.end(), [ns](auto &d) { return d.section == ns; }));
        consistent = ns < int(sections_.size()) && sections_[size_t(ns)].rowCount() == oldRows[size_t(s)] - deleted + inserted;
    }
    // On any mismatch everything reloads, and the previous offset is kept as far as the new
    // content allows.
    if (!consistent) {
        const auto offset = contentOffset();
        reloadData();
        ensureGeometry();
        setContentOffset(clampOffset(offset));
        return;
    }
    // A mapped destination outside the new data counts as gone.
    auto existing = [&](std::optional<IndexPath> to) { return to && validRow(*to) ? to : std::nullopt; };
    cells_.move(
        [&](const IndexPath &ip) {
            // Rows in reloaded rows or sections get no destination in this first mapping; the
            // second mapping moves every surviving row, reloaded ones included.
            return reRows.count(ip) || reSec.count(ip.section) ? std::nullopt : existing(mapRow(ip));
        },
        [&](const IndexPath &ip) { return existing(mapRow(ip)); });
    // Rows past the new end leave; the offset stays within the content.
    setContentOffset(clampOffset(contentOffset()));
}

// --- scrolling and selection ---------------------------------------------------------------

void TableView::scrollToRowAtIndexPath(const IndexPath &ip, TableViewScrollPosition position, bool animated)
{
    // Rows that don't exist are ignored.
    if (!validRow(ip))
        return;
    const QRectF r = rectForRowAtIndexPath(ip);
    const EdgeInsets in = contentInset();
    const double shown = bounds().height() - in.top - in.bottom;
    // In plain style the row's own sticky header covers the top of the section, so a scroll to the
    // top leaves room for it.
    const double header = style_ == TableViewStyle::Plain ? sections_[size_t(ip.section)].headerHeight : 0;
    const double top = contentOffset().y() + in.top;
    double y = contentOffset().y();
    // None scrolls only as far as needed: to the top if the row is hidden above, to the bottom if
    // it is cut off below, and not at all if it is fully shown.
    if (position == TableViewScrollPosition::None) {
        if (r.top() - header < top)
            position = TableViewScrollPosition::Top;
        else if (r.bottom() > top + shown)
            position = TableViewScrollPosition::Bottom;
        else
            return;
    }
    switch (position) {
    // For example, a row at 500 with a 28-point header and a 64-point inset gives an offset of
    // 408, which puts the row just below the header at the visible top.
    case TableViewScrollPosition::Top: y = r.top() - header - in.top; break;
    case TableViewScrollPosition::Middle: y = r.center().y() - shown / 2 - in.top; break;
    case TableViewScrollPosition::Bottom: y = r.bottom() - shown - in.top; break;
    default: break;
    }
    // The target offset is clamped to the content, so rows near either end may stop short of the
    // chosen position.
    setContentOffset(clampOffset(QPointF(contentOffset().x(), y)), animated);
}

void TableView::selectRowAtIndexPath(const std::optional<IndexPath> &ip, bool animated, TableViewScrollPosition position)
{
    // An empty or out-of-range path reaches cells_.select with exists set to false and never
    // scrolls.
    const bool exists = ip && validRow(*ip);
    cells_.select(ip, exists, animated);
    if (exists && position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*ip, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath &ip, bool animated)
{
    cells_.deselect(ip, animated);
}

void TableView::jumpToSectionIndex(int index)
{
    ensureGeometry();
    if (index < 0 || index >= indexTitles_.size())
        return;
    const QString title = indexTitles_[index];
    if (title == TableViewIndexSearch) {
        // The search title scrolls to the very top, including any table header.
        setContentOffset(minimumContentOffset(), false);
        return;
    }
    auto ds = dataSource_.lock();
    // The data source chooses the section. Without one, the index position is used as the section.
    const int s = ds ? ds->sectionForSectionIndexTitle(*this, title, index) : index;
    if (s < 0 || s >= int(sections_.size()))
        return;
    // Puts the section's top just below the top inset, clamped to the content and without
    // animation.
    const double y = sections_[size_t(s)].top - contentInset().top;
    setContentOffset(clampOffset(QPointF(contentOffset().x(), y)), false);
}

// --- touches -------------------------------------------------------------------------------

void TableView::touchesBegan(const std::vector<Touch> &touches)
{
    // Any new touch first puts a shown delete button away.
    hideDeleteButton();
    ScrollView::touchesBegan(touches);
}

void TableView::willBeginDragging()
{
    hideDeleteButton();
    // A drag cancels the highlight of the row it started on.
    cells_.dropHighlight();
}

bool TableView::cellTouchBegan(ListCell &cell)
{
    if (swiped_) { // a touch anywhere first puts the delete button away
        hideDeleteButton();
        // Returning false keeps this touch from highlighting a row.
        return false;
    }
    cells_.highlight(cell);
    return true;
}

void TableView::cellTouchCancelled(ListCell &cell)
{
    cells_.unhighlight(cell);
}

void TableView::cellTapped(ListCell &cell)
{
    // Delegate callbacks may release the table, so it is held here.
    auto self = shared_from_this();
    auto dl = tableDelegate_.lock();
    // tapTarget_ marks a row tap that is still running, and deleteTapped checks it.
    cells_.tap(
        tapTarget_, cell, [&](const IndexPath &old) { if (dl) dl->didDeselectRowAtIndexPath(*this, old); },
        [&](const IndexPath &ip) { if (dl) dl->didSelectRowAtIndexPath(*this, ip); });
}

void TableView::handleSwipe()
{
    auto self = shared_from_this();
    auto ds = dataSource_.lock();
    if (!ds)
        return;
    // Needs a data source, a row under the swipe, an editable row, the Delete style (or no
    // delegate) and a cell in view.
    const auto ip = indexPathForRowAtPoint(swipe_->locationInView(this));
    if (!ip || !ds->canEditRowAtIndexPath(*this, *ip))
        return;
    auto dl = tableDelegate_.lock();
    if (dl && dl->editingStyleForRowAtIndexPath(*this, *ip) != TableViewCellEditingStyle::Delete)
        return;
    auto cell = cellForRowAtIndexPath(*ip);
    if (!cell)
        return;
    // Only one row shows a delete button at a time.
    hideDeleteButton();
    QString title = dl ? dl->titleForDeleteConfirmationButtonForRowAtIndexPath(*this, *ip) : QString();
    // A null or empty title falls back to the built-in label.
    if (title.isEmpty())
        title = QStringLiteral("删除");
    // Remembered so configureCell keeps this row's button and hideDeleteButton can find it.
    swiped_ = ip;
    auto weakTable = weakSelf(this);
    std::weak_ptr<TableViewCell> weakCell = cell;
    // The button's action holds the table and cell weakly, so it does nothing once either is gone.
    cell->showDeleteButton(title, [weakTable, weakCell] {
        auto table = weakTable.lock();
        auto c = weakCell.lock();
        if (table && c)
            table->deleteTapped(*c);
    });
}

// A tap of the rows, not of the delete button, which goes with the row.
void TableView::deleteTapped(TableViewCell &cell)
{
    if (tapTarget_.isHeld())
        return; // what a row's tap started still runs
    // tapTarget_ stays held while the data source commits the delete.
    TapScope tap(tapTarget_);
    // The row comes from the cell's current place, not from swiped_.
    const auto at = indexPathForCell(cell);
    hideDeleteButton();
    auto source = dataSource_.lock();
    if (at && source)
        source->commitEditingStyle(*this, TableViewCellEditingStyle::Delete, *at);
}

void TableView::hideDeleteButton()
{
    if (!swiped_)
        return;
    // If the swiped row has left view, only the remembered path is cleared.
    if (auto cell = cells_.at(*swiped_))
        cell->hideDeleteButton();
    swiped_.reset();
}

} // namespace plat
