/*
 * Tracks and draws a pattern-lock grid. resetDotsStateWithBounds lays out cubeSize_ squared dots,
 * and the touch handlers move dots from normalDots_ to highlightedDots_ as the finger crosses them
 * while growing linePath_. draw strokes that path, then paints each dot with the image for its
 * list. When the finger lifts, the joined dots are reported and a delayed reset clears the grid.
 */
#include "ui/HUIPatternLockView.h"

#include "platform/core/Dispatch.h"
#include "platform/view/Color.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

HUIPatternLockViewDotPtr HUIPatternLockViewDot::dotWithNumber(uint64_t number, const QRectF &frame)
{
    auto dot = std::make_shared<HUIPatternLockViewDot>();
    dot->setNumber(number);
    dot->setFrame(frame);
    dot->setCenter(QPointF(frame.x() + frame.width() / 2, frame.y() + frame.height() / 2));
    return dot;
}

HUIPatternLockView::HUIPatternLockView(const QRectF &frame) : View(frame)
{
    // The defaults come first because the grid is built from dotWidth_ and cubeSize_.
    loadDefaultConfiguration();
    resetDotsStateWithBounds(bounds());
    setNeedsDisplay();
}

void HUIPatternLockView::loadDefaultConfiguration()
{
    dotWidth_ = 60;
    cubeSize_ = 3;
    lineColor_ = plat::Color::rgb(248, 200, 79);
    lineWidth_ = 8;
}

void HUIPatternLockView::setDotWidth(double width)
{
    dotWidth_ = width;
    resetDotsStateWithBounds(bounds());
    setNeedsDisplay();
}

void HUIPatternLockView::setCubeSize(uint64_t size)
{
    // A size of 0, 1 or 2 is stored as 3.
    cubeSize_ = std::max<uint64_t>(size, 3);
    setNeedsDisplay();
}

void HUIPatternLockView::setLineColor(const QColor &color)
{
    if (color == lineColor_)
        return;
    lineColor_ = color;
    setNeedsDisplay();
}

void HUIPatternLockView::setLineWidth(double width)
{
    lineWidth_ = width;
    setNeedsDisplay();
}

void HUIPatternLockView::resetDotsStateWithBounds(const QRectF &rect)
{
    normalDots_.clear();
    highlightedDots_.clear();
    linePath_.clear();
    gridSize_ = rect.size();
    const uint64_t n = cubeSize_;
    // Each dot is centred in a cell cw wide and ch high; for 300 x 300 bounds, three cells and
    // dotWidth 60, cw is 100 and the columns start at x = 20, 120 and 220.
    const double cw = rect.width() / double(n), ch = rect.height() / double(n), d = dotWidth_;
    for (uint64_t i = 0; i < n; ++i) {
        const double x = (cw - d) / 2 + cw * double(i);
        for (uint64_t j = 0; j < n; ++j) {
            const double y = (ch - d) / 2 + ch * double(j);
            // i is the column and j the row, so i * n + j numbers down each column: column 1, row
            // 2 is dot 5 at (120, 220).
            normalDots_.push_back(HUIPatternLockViewDot::dotWithNumber(i * n + j, QRectF(x, y, d, d)));
        }
    }
}

// A change of size rebuilds the grid (and drops any joined dots).
void HUIPatternLockView::layoutSubviews()
{
    if (bounds().size() != gridSize_) {
        resetDotsStateWithBounds(bounds());
        setNeedsDisplay();
    }
}

HUIPatternLockViewDotPtr HUIPatternLockView::normalDotContainsPoint(const QPointF &point) const
{
    // Only unjoined dots are searched, so a dot joins once per stroke; the frame test includes the
    // left and top edges but excludes the right and bottom.
    for (const auto &dot : normalDots_) {
        const QRectF f = dot->frame();
        if (point.x() >= f.left() && point.x() < f.right() && point.y() >= f.top() && point.y() < f.bottom())
            return dot;
    }
    return nullptr;
}

void HUIPatternLockView::highlight(const HUIPatternLockViewDotPtr &dot)
{
    normalDots_.erase(std::remove(normalDots_.begin(), normalDots_.end(), dot), normalDots_.end());
    highlightedDots_.push_back(dot);
}

void HUIPatternLockView::updateLinePathWithPoint(const QPointF &point)
{
    const size_t c = linePath_.size();
    if (auto dot = normalDotContainsPoint(point)) {
        // On the first dot the path starts with its centre plus a copy that then follows the
        // finger; each later dot goes just before that last entry.
        if (c == 0) {
            linePath_.push_back(dot->center());
            linePath_.push_back(dot->center()); // stands for the finger
        } else {
            linePath_.insert(linePath_.end() - 1, dot->center());
        }
        highlight(dot);
    } else if (c == 1) {
        linePath_.push_back(point);
    } else if (c > 1) {
        linePath_.back() = point;
    }
    setNeedsDisplay();
}

void HUIPatternLockView::endLinePathWithPoint(const QPointF &point)
{
    if (auto dot = normalDotContainsPoint(point))
        highlight(dot);
    // The finger's tail is dropped, leaving just the joined centres in joining order.
    linePath_.clear();
    for (const auto &dot : highlightedDots_)
        linePath_.push_back(dot->center());
}

void HUIPatternLockView::touchesBegan(const std::vector<plat::Touch> &touches)
{
    if (!touches.empty())
        updateLinePathWithPoint(touches.front().locationInView(this));
}

void HUIPatternLockView::touchesMoved(const std::vector<plat::Touch> &touches)
{
    if (touches.empty())
        return;
    // Every dot on the segment since the last event is joined, in order, so a fast move across
    // the grid does not skip a dot between two events.
    const QPointF from = touches.front().previousLocationInView(this);
    const QPointF to = touches.front().locationInView(this);
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    // With dotWidth 60 the step is 15, so a 100-point move gives 7 parts, and six points at
    // sevenths of the way are tested before the end point; only those over an unjoined dot are
    // applied.
    const double step = std::max(1.0, dotWidth_ / 4);
    const int parts = std::max(1, int(std::ceil(length / step)));
    for (int k = 1; k < parts; ++k) {
        const QPointF p = from + (to - from) * (double(k) / parts);
        if (normalDotContainsPoint(p))
            updateLinePathWithPoint(p);
    }
    updateLinePathWithPoint(to);
}

void HUIPatternLockView::touchesEnded(const std::vector<plat::Touch> &touches)
{
    if (touches.empty())
        return;
    endLinePathWithPoint(touches.front().locationInView(this));
    // The count and password are read before the delayed reset empties highlightedDots_; dots 0, 4
    // and 8 give "000004008".
    const uint64_t count = highlightedDots_.size();
    QString password;
    for (const auto &dot : highlightedDots_)
        password += QString::asprintf("%03llu", static_cast<unsigned long long>(dot->number()));

    std::weak_ptr<View> weak = weak_from_this();
    // The reset goes through a weak pointer, so it does nothing if the view is gone by then.
    plat::dispatchAfter(0.5, [weak] {
        if (auto self = std::static_pointer_cast<HUIPatternLockView>(weak.lock())) {
            self->resetDotsStateWithBounds(self->bounds());
            self->setNeedsDisplay();
        }
    });
    setNeedsDisplay();

    // A lift with no joined dots reports nothing; otherwise the closure is called before the
    // delegate.
    if (count > 0) {
        if (didDraw_)
            didDraw_(*this, count, password);
        if (auto d = delegate_.lock())
            d->didDrawPatternWithDotCounts(*this, count, password);
    }
}

void HUIPatternLockView::touchesCancelled(const std::vector<plat::Touch> &)
{
    resetDotsStateWithBounds(bounds());
    setNeedsDisplay();
}

void HUIPatternLockView::draw(QPainter &painter, const QRectF &)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!linePath_.empty()) {
        QPen pen(lineColor_, lineWidth_);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(linePath_.front());
        for (size_t i = 1; i < linePath_.size(); ++i) {
            // An entry equal to the first starts a new subpath; at touch-down the second entry is
            // such a copy, so nothing is stroked until the finger moves.
            if (linePath_[i] == linePath_.front())
                path.moveTo(linePath_[i]);
            else
                path.lineTo(linePath_[i]);
        }
        painter.drawPath(path);
    }
    painter.restore();
    // Dots are drawn after the restore, over the line, and only when their image is set.
    if (dotNormalImage_)
        for (const auto &dot : normalDots_)
            dotNormalImage_->draw(painter, dot->frame());
    if (dotHighlightedImage_)
        for (const auto &dot : highlightedDots_)
            dotHighlightedImage_->draw(painter, dot->frame());
}
