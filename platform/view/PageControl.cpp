/*
 * Keeps a page count and a current page clamped to each other, draws one centred dot per page, and
 * turns a finished tap into a one-page step that sends a value-changed event.
 */
#include "platform/view/PageControl.h"

#include <QPainter>

namespace plat {

namespace {
constexpr double kDot = 7;
constexpr double kGap = 9;
} // namespace

PageControl::PageControl() = default;

PageControl::PageControl(const QRectF &frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages)
{
    // A negative count becomes 0, and the current page stays within 0 to pages - 1, or 0 when
    // there are no pages.
    pages_ = std::max(0, pages);
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page)
{
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

QSizeF PageControl::sizeForNumberOfPages(int pages)
{
    // For 3 pages the width is 3 × 7 + 2 × 9 = 39; the height is always 37.
    return QSizeF(pages > 0 ? pages * kDot + (pages - 1) * kGap : 0, 37);
}

std::shared_ptr<View> PageControl::hitTest(const QPointF &point)
{
    // While no dots are shown, touches pass through.
    return showsDots() ? Control::hitTest(point) : nullptr;
}

void PageControl::endTracking(const Touch &touch)
{
    if (!isEnabled() || !showsDots() || !isWithinSlop(touch.locationInView(this)))
        return;
    const double x = touch.locationInView(this).x();
    const double mid = bounds().center().x();
    // A tap left of the centre goes back one page; at either end the clamp keeps the page, so
    // nothing is sent.
    const int next = std::clamp(x < mid ? current_ - 1 : current_ + 1, 0, pages_ - 1);
    if (next == current_)
        return;
    setCurrentPage(next);
    sendActionsForControlEvents(ControlEventValueChanged);
}

void PageControl::draw(QPainter &painter, const QRectF &)
{
    if (!showsDots())
        return;
    const QSizeF s = sizeForNumberOfPages(pages_);
    const QRectF b = bounds();
    // The row of dots starts half its width left of the centre.
    double x = b.center().x() - s.width() / 2;
    const double y = b.center().y() - kDot / 2;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < pages_; ++i, x += kDot + kGap) {
        painter.setBrush(i == current_ ? currentDot_ : dot_);
        painter.drawEllipse(QRectF(x, y, kDot, kDot));
    }
}

} // namespace plat
