/*
 * Paints a rounded track and, when progress is above 0, a bar in the tint colour from the left
 * edge whose width is the progress fraction of the bounds.
 */
#include "platform/view/ProgressView.h"

#include "platform/view/Color.h"

#include <QPainter>

#include <cmath>

namespace plat {

ProgressView::ProgressView() : tint_(Color::systemTint()) {}

ProgressView::ProgressView(const QRectF &frame) : View(frame), tint_(Color::systemTint()) {}

void ProgressView::setProgress(double progress)
{
    // NaN becomes 0; any other value is clamped to the range 0 to 1.
    progress_ = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::draw(QPainter &painter, const QRectF &)
{
    const QRectF b = bounds();
    // The corner radius is at most 1 point: a height of 1 gives 0.5.
    const double radius = std::min(b.height() / 2, 1.0);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(track_);
    painter.drawRoundedRect(b, radius, radius);
    if (progress_ > 0) {
        painter.setBrush(tint_);
        painter.drawRoundedRect(QRectF(b.x(), b.y(), b.width() * progress_, b.height()), radius, radius);
    }
}

} // namespace plat
