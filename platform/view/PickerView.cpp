/*
 * Draws a row of spinning wheels, one Wheel record per component. Row counts come from a weakly
 * held data source, and titles or row views come from an optional delegate. reloadAllComponents
 * and loadWheel rebuild these records. layoutSubviews places the delegate's views and draw paints
 * titles, both from each wheel's fractional position around the band centre. A touch drags a
 * wheel's position directly; settle then eases it to a whole row on a 16 ms QTimer that calls
 * tick. wheelDidSettle reports to the delegate only the rows a person chose.
 */
#include "platform/view/PickerView.h"

#include "platform/view/Animation.h"
#include "platform/view/Font.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>

#include <cmath>

namespace plat {

namespace {
// Used whenever the delegate returns a row height of 0 or less.
constexpr double kDefaultRowHeight = 32;
// Duration of the eased glide onto a row in tick.
constexpr double kSettleSeconds = 0.25;
// Vertical movement in points below which a touch still counts as a tap rather than a drag.
constexpr double kDragSlop = 4;
// Horizontal space between component columns; componentAt splits it between neighbours.
constexpr double kWheelGap = 4;
} // namespace

// Default frame 320 by 216, the same height sizeThatFits reports.
PickerView::PickerView() : PickerView(QRectF(0, 0, 320, 216)) {}

PickerView::PickerView(const QRectF &frame) : View(frame)
{
    font_ = Font::systemFontOfSize(21);
    setClipsToBounds(true);
    setBackgroundColor(Qt::white);
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(16);
    // The timer is owned by this view, so the connection that captures a raw this goes away with
    // it.
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { tick(); });
}

PickerView::~PickerView() { timer_->stop(); }

void PickerView::setDataSource(std::weak_ptr<PickerViewDataSource> dataSource)
{
    dataSource_ = std::move(dataSource);
    // Row counts, titles and views are all cached in wheels_, so a new data source or delegate
    // forces a full reload.
    reloadAllComponents();
}

void PickerView::setDelegate(std::weak_ptr<PickerViewDelegate> delegate)
{
    delegate_ = std::move(delegate);
    // Same as for the data source: cached titles and views must be rebuilt from the new delegate.
    reloadAllComponents();
}

void PickerView::setFont(const QFont &font)
{
    font_ = font;
    setNeedsDisplay();
}

int PickerView::numberOfRowsInComponent(int component) const
{
    // Reads the cached count, not the data source; gives 0 for an out-of-range component.
    return component >= 0 && component < numberOfComponents() ? wheels_[size_t(component)].rows : 0;
}

double PickerView::rowHeightForComponent(int component) const
{
    auto d = delegate();
    // Delegate calls take a non-const PickerView, hence the cast from this const getter.
    auto *self = const_cast<PickerView *>(this);
    const double h = d ? d->rowHeightForComponent(*self, component) : 0;
    // For example, a delegate returning 0, or no delegate, gives 32.
    return h > 0 ? h : kDefaultRowHeight;
}

int PickerView::selectedRowInComponent(int component) const
{
    return component >= 0 && component < numberOfComponents() ? wheels_[size_t(component)].selected : -1;
}

std::shared_ptr<View> PickerView::viewForRow(int row, int component) const
{
    if (component < 0 || component >= numberOfComponents())
        return nullptr;
    const auto &views = wheels_[size_t(component)].views;
    return row >= 0 && row < int(views.size()) ? views[size_t(row)] : nullptr;
}

void PickerView::reloadAllComponents()
{
    auto ds = dataSource();
    // A negative count is treated as 0; without a data source every wheel is dropped.
    const int count = ds ? std::max(0, ds->numberOfComponentsInPickerView(*this)) : 0;
    // Views of wheels beyond the new count leave the view hierarchy before resize destroys their
    // records.
    for (size_t c = size_t(count); c < wheels_.size(); ++c)
        for (auto &v : wheels_[c].views)
            if (v)
                v->removeFromSuperview();
    wheels_.resize(size_t(count));
    // Every remaining wheel reloads, keeping its selection clamped to the new row count.
    for (int c = 0; c < count; ++c)
        loadWheel(c);
    setNeedsLayout();
    setNeedsDisplay();
}

void PickerView::reloadComponent(int component)
{
    if (component < 0 || component >= numberOfComponents())
        return;
    loadWheel(component);
    setNeedsLayout();
    setNeedsDisplay();
}

void PickerView::loadWheel(int component)
{
    // This holds the picker only if it is already owned by a shared_ptr; otherwise self is null
    // and nothing is kept alive.
    auto self = weak_from_this().lock(); // the data source may drop the picker
    Wheel &w = wheels_[size_t(component)];
    auto ds = dataSource();
    auto d = delegate();
    const int rows = ds ? std::max(0, ds->numberOfRowsInComponent(*this, component)) : 0;
    // The previous views are moved out so each can be offered back as reusingView for the same row
    // index.
    std::vector<std::shared_ptr<View>> old = std::move(w.views);
    w.views.clear();
    w.titles.assign(size_t(rows), QString());
    w.rows = rows;
    for (int r = 0; r < rows; ++r) {
        std::shared_ptr<View> reuse = r < int(old.size()) ? old[size_t(r)] : nullptr;
        std::shared_ptr<View> v = d ? d->viewForRow(*this, r, component, reuse) : nullptr;
        if (v) {
            // views grows only once the delegate returns a view, so it stays empty when all rows
            // are titles; rows without a view keep a null slot and get a title.
            w.views.resize(size_t(rows));
            w.views[size_t(r)] = v;
        } else if (d) {
            w.titles[size_t(r)] = d->titleForRow(*this, r, component);
        }
    }
    // Old views that the delegate did not hand back are removed from the picker.
    for (auto &v : old)
        if (v && std::find(w.views.begin(), w.views.end(), v) == w.views.end())
            v->removeFromSuperview();
    for (auto &v : w.views)
        if (v && v->superview().get() != this)
            addSubview(v);
    if (rows == 0) {
        w.selected = -1;
        w.position = 0;
    } else {
        // The selection survives reloads, clamped: a selection of 7 with 5 new rows becomes 4, and
        // -1 becomes 0. The position jumps there and any settle is cancelled.
        w.selected = std::clamp(w.selected < 0 ? 0 : w.selected, 0, rows - 1);
        w.position = w.selected;
    }
    w.settling = false;
}

QRectF PickerView::rectForComponent(int component) const
{
    const int n = numberOfComponents();
    if (component < 0 || component >= n)
        return QRectF();
    const QRectF b = bounds();
    auto d = delegate();
    auto *self = const_cast<PickerView *>(this);
    std::vector<double> widths(static_cast<size_t>(n));
    double fixed = 0;
    int flexible = 0;
    for (int c = 0; c < n; ++c) {
        widths[size_t(c)] = d ? d->widthForComponent(*self, c) : 0;
        if (widths[size_t(c)] > 0)
            fixed += widths[size_t(c)];
        else
            ++flexible;
    }
    const double gaps = kWheelGap * (n - 1);
    // Flexible columns share what is left after an 8-point margin on each side, the gaps and the
    // fixed widths. For example, width 320 with three flexible columns gives (320 - 16 - 8) / 3 ≈
    // 98.67 each.
    const double share = flexible ? std::max(0.0, (b.width() - 2 * 8 - gaps - fixed) / flexible) : 0;
    for (auto &w : widths)
        if (w <= 0)
            w = share;
    double total = gaps;
    for (double w : widths)
        total += w;
    // The columns are centred as a block: with the numbers above, total = 296 + 8 = 304, so x
    // starts at (320 - 304) / 2 = 8.
    double x = b.left() + (b.width() - total) / 2;
    for (int c = 0; c < component; ++c)
        x += widths[size_t(c)] + kWheelGap;
    return QRectF(x, b.top(), widths[size_t(component)], b.height());
}

QSizeF PickerView::sizeThatFits(const QSizeF &size) const
{
    // The height is always 216; the width is taken from the proposal when it is positive,
    // otherwise from the current bounds.
    return QSizeF(size.width() > 0 ? size.width() : bounds().width(), 216);
}

void PickerView::layoutSubviews()
{
    const double mid = bandCenter();
    for (int c = 0; c < numberOfComponents(); ++c) {
        Wheel &w = wheels_[size_t(c)];
        const QRectF col = rectForComponent(c);
        const double h = rowHeightForComponent(c);
        for (int r = 0; r < int(w.views.size()); ++r) {
            auto &v = w.views[size_t(r)];
            if (!v)
                continue;
            // y is the row's top, and a row whose index equals position sits centred on the band.
            // For example, mid 108, h 32, position 2.5 and r = 3 give y = 108 + 16 - 16 = 108.
            const double y = mid + (r - w.position) * h - h / 2;
            // Rows outside the bounds are hidden rather than removed, so they reappear as the
            // wheel turns.
            const bool visible = y + h > bounds().top() && y < bounds().bottom();
            v->setHidden(!visible);
            if (visible) {
                v->setFrame(QRectF(col.left(), y, col.width(), h));
                // Alpha drops 0.22 per row of distance from the band, down to a floor of 0.25.
                v->setAlpha(std::max(0.25, 1.0 - std::abs(r - w.position) * 0.22));
            }
        }
    }
}

void PickerView::draw(QPainter &painter, const QRectF &)
{
    const QRectF b = bounds();
    const double mid = bandCenter();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font_);
    for (int c = 0; c < numberOfComponents(); ++c) {
        const Wheel &w = wheels_[size_t(c)];
        const QRectF col = rectForComponent(c);
        const double h = rowHeightForComponent(c);
        for (int r = 0; r < w.rows; ++r) {
            // Rows that have a delegate view are placed by layoutSubviews instead of drawn.
            if (r < int(w.views.size()) && w.views[size_t(r)])
                continue;
            const double offset = r - w.position;
            const double y = mid + offset * h - h / 2;
            if (y + h < b.top() || y > b.bottom())
                continue;
            // Rows away from the band shrink and fade as on a turning drum.
            const double distance = std::abs(offset);
            QColor color(0, 0, 0);
            color.setAlphaF(std::max(0.2, 1.0 - distance * 0.22));
            // A row within half a row of the band is drawn fully opaque.
            painter.setPen(distance < 0.5 ? QColor(0, 0, 0) : color);
            painter.save();
            const QPointF centre(col.center().x(), y + h / 2);
            // The vertical squeeze shrinks 8% per row of distance, down to 0.6, scaled about the
            // row's own centre.
            const double squeeze = std::max(0.6, 1.0 - distance * 0.08);
            painter.translate(centre);
            painter.scale(1.0, squeeze);
            painter.drawText(QRectF(-col.width() / 2, -h / 2, col.width(), h), Qt::AlignCenter,
                             w.titles[size_t(r)]);
            painter.restore();
        }
    }
    // The selection band.
    double band = kDefaultRowHeight;
    // The band takes component 0's row height even when other components differ.
    if (numberOfComponents() > 0)
        band = rowHeightForComponent(0);
    painter.setPen(QPen(QColor(0xC8, 0xC7, 0xCC), 0.5));
    painter.drawLine(QPointF(b.left(), mid - band / 2), QPointF(b.right(), mid - band / 2));
    painter.drawLine(QPointF(b.left(), mid + band / 2), QPointF(b.right(), mid + band / 2));
    painter.restore();
}

int PickerView::componentAt(const QPointF &point) const
{
    for (int c = 0; c < numberOfComponents(); ++c) {
        // Each column's hit area is widened by half a gap on each side, so a touch between columns
        // goes to a neighbour; a touch outside all columns returns -1.
        const QRectF col = rectForComponent(c).adjusted(-kWheelGap / 2, 0, kWheelGap / 2, 0);
        if (point.x() >= col.left() && point.x() < col.right())
            return c;
    }
    return -1;
}

bool PickerView::isTurning() const
{
    // A touch counts only once it has passed the drag slop; settling wheels count on their own.
    return (touchComponent_ >= 0 && dragging_) ||
           std::any_of(wheels_.begin(), wheels_.end(), [](const Wheel &w) { return w.settling; });
}

void PickerView::selectRow(int row, int component, bool animated)
{
    if (component < 0 || component >= numberOfComponents())
        return;
    Wheel &w = wheels_[size_t(component)];
    if (w.rows == 0)
        return;
    // Programmatic selection never reports to the delegate and animates only when the picker is in
    // a window.
    settle(component, std::clamp(row, 0, w.rows - 1), animated && window(), false);
}

void PickerView::settle(int component, int row, bool animated, bool report)
{
    Wheel &w = wheels_[size_t(component)];
    // reportOnSettle is set only by a reported settle whose row differs, and it is cleared only
    // when a settle finishes.
    if (report && row != w.selected)
        w.reportOnSettle = true;
    w.selected = row;
    // A non-animated settle, or one with the wheel already within 1e-6 of the row, completes and
    // reports synchronously.
    if (!animated || std::abs(w.position - row) < 1e-6) {
        w.position = row;
        w.settling = false;
        setNeedsLayout();
        setNeedsDisplay();
        if (w.reportOnSettle) {
            w.reportOnSettle = false;
            wheelDidSettle(row, component);
        }
        return;
    }
    // The animation starts from the current fractional position, which may be mid-drag or past an
    // end.
    w.settleFrom = w.position;
    w.settleTo = row;
    w.settleStart = AnimationEngine::instance().now();
    w.settling = true;
    // One timer serves every wheel; tick stops it when none is settling.
    if (!timer_->isActive())
        timer_->start();
}

void PickerView::tick()
{
    // Keeps the picker alive while delegate callbacks run at the end of the tick.
    auto self = weak_from_this().lock();
    const double now = AnimationEngine::instance().now();
    bool any = false;
    std::vector<std::pair<int, int>> settled;
    for (int c = 0; c < numberOfComponents(); ++c) {
        Wheel &w = wheels_[size_t(c)];
        if (!w.settling)
            continue;
        const double t = std::clamp((now - w.settleStart) / kSettleSeconds, 0.0, 1.0);
        // An ease-out cubic: t = 0.5 gives 1 - 0.125 = 0.875.
        const double eased = 1 - (1 - t) * (1 - t) * (1 - t);
        w.position = w.settleFrom + (w.settleTo - w.settleFrom) * eased;
        if (t >= 1) {
            w.position = w.settleTo;
            w.settling = false;
            if (w.reportOnSettle)
                settled.emplace_back(w.selected, c);
            w.reportOnSettle = false;
        } else {
            any = true;
        }
    }
    if (!any)
        timer_->stop();
    setNeedsLayout();
    setNeedsDisplay();
    for (auto [row, component] : settled)
        wheelDidSettle(row, component);
}

void PickerView::wheelDidSettle(int row, int component)
{
    if (auto d = delegate())
        d->didSelectRow(*this, row, component);
}

void PickerView::touchesBegan(const std::vector<Touch> &touches)
{
    // Only the first touch is used.
    const QPointF p = touches.front().locationInView(this);
    touchComponent_ = componentAt(p);
    dragging_ = false;
    touchStartY_ = p.y();
    if (touchComponent_ >= 0) {
        Wheel &w = wheels_[size_t(touchComponent_)];
        w.settling = false; // a touch stops the wheel where it is
        // The drag later moves relative to this position.
        touchStartPosition_ = w.position;
    }
}

void PickerView::touchesMoved(const std::vector<Touch> &touches)
{
    if (touchComponent_ < 0)
        return;
    const QPointF p = touches.front().locationInView(this);
    // Until the finger moves 4 points vertically the touch stays a possible tap.
    if (!dragging_ && std::abs(p.y() - touchStartY_) < kDragSlop)
        return;
    dragging_ = true;
    Wheel &w = wheels_[size_t(touchComponent_)];
    if (w.rows == 0)
        return;
    const double h = rowHeightForComponent(touchComponent_);
    // A finger moving down brings earlier rows to the band. For example, with h = 32, dragging
    // down 64 points lowers the position by 2.
    double pos = touchStartPosition_ - (p.y() - touchStartY_) / h;
    // Past either end the wheel gives way by a third.
    if (pos < 0)
        pos /= 3;
    else if (pos > w.rows - 1)
        pos = (w.rows - 1) + (pos - (w.rows - 1)) / 3;
    w.position = pos;
    setNeedsLayout();
    setNeedsDisplay();
}

void PickerView::touchesEnded(const std::vector<Touch> &touches)
{
    const int c = touchComponent_;
    touchComponent_ = -1;
    if (c < 0 || c >= numberOfComponents())
        return;
    Wheel &w = wheels_[size_t(c)];
    if (w.rows == 0)
        return;
    int row;
    if (dragging_) {
        // After a drag, the wheel settles on the row nearest its current position.
        row = int(std::lround(w.position));
    } else {
        const double h = rowHeightForComponent(c);
        const double y = touches.front().locationInView(this).y();
        // For a tap, the row under the finger is chosen. For example, position 4 and a tap 40
        // points above the band with h = 32 give lround(2.75) = 3.
        row = int(std::lround(w.position + (y - bandCenter()) / h));
    }
    row = std::clamp(row, 0, w.rows - 1);
    // The settle is animated and reports only if the row changes.
    settle(c, row, true, true);
}

void PickerView::touchesCancelled(const std::vector<Touch> &)
{
    const int c = touchComponent_;
    touchComponent_ = -1;
    // A cancelled touch returns the wheel to its previous selection without reporting.
    if (c >= 0 && c < numberOfComponents() && wheels_[size_t(c)].rows > 0)
        settle(c, wheels_[size_t(c)].selected, true, false);
}

} // namespace plat
