/*
 * Draws a twelve-spoke spinner whose brightest spoke moves one place per timer tick.
 * startAnimating, stopAnimating and didMoveToWindow all go through updateTimer, which keeps a
 * repeating timer exactly while the view is animating and in a window. Each tick advances step_
 * and asks for a redraw, and draw fades each spoke by how far it trails step_.
 */
#include "platform/view/ActivityIndicatorView.h"

#include "platform/core/Timer.h"
#include "platform/view/Window.h"

#include <QPainter>

#include <cmath>

namespace plat {

ActivityIndicatorView::ActivityIndicatorView(Style style) : style_(style)
{
    setStyle(style);
    setUserInteractionEnabled(false);
    // Starts hidden because it starts stopped, with hidesWhenStopped on.
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView()
{
    if (timer_)
        timer_->invalidate();
}

void ActivityIndicatorView::setStyle(Style style)
{
    style_ = style;
    color_ = style == Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
    const QSizeF s = sizeThatFits({});
    const QPointF c = center();
    setBounds(QRectF(QPointF(0, 0), s));
    // A size change keeps the centre. A centre of exactly (0,0) counts as unplaced, and the view
    // is then placed so its frame starts at the origin.
    setCenter(c.isNull() ? QPointF(s.width() / 2, s.height() / 2) : c);
    setNeedsDisplay();
}

QSizeF ActivityIndicatorView::sizeThatFits(const QSizeF &) const
{
    return style_ == Style::WhiteLarge ? QSizeF(37, 37) : QSizeF(20, 20);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    hidesWhenStopped_ = hides;
    // While animating, the view stays shown; the new setting takes effect at the next stop.
    if (!animating_)
        setHidden(hides);
}

void ActivityIndicatorView::startAnimating()
{
    animating_ = true;
    setHidden(false);
    updateTimer();
}

void ActivityIndicatorView::stopAnimating()
{
    animating_ = false;
    if (hidesWhenStopped_)
        setHidden(true);
    updateTimer();
}

void ActivityIndicatorView::didMoveToWindow() { updateTimer(); }

void ActivityIndicatorView::updateTimer()
{
    // Both conditions are needed: the timer is dropped when the view leaves its window, even if it
    // is still animating.
    const bool run = animating_ && window();
    if (run && !timer_) {
        auto self = sharedSelf(this);
        timer_ = Timer::scheduledTimer<ActivityIndicatorView>(
            1.0 / 12, self,
            std::function<void(ActivityIndicatorView &, Timer &)>([](ActivityIndicatorView &v, Timer &) {
                // Twelve ticks a second and one spoke per tick, so a full turn takes a second.
                v.step_ = (v.step_ + 1) % 12;
                v.setNeedsDisplay();
            }),
            true);
    } else if (!run && timer_) {
        timer_->invalidate();
        timer_.reset();
    }
}

void ActivityIndicatorView::draw(QPainter &painter, const QRectF &)
{
    const QRectF b = bounds();
    const double r = std::min(b.width(), b.height()) / 2;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(b.center());
    for (int i = 0; i < 12; ++i) {
        QColor c = color_;
        const int age = (step_ - i + 12) % 12;
        // age counts how many steps a spoke trails the head. Example: step_ 3 and spoke 5 give age
        // 10 and alpha times 4/14; the head keeps full alpha and the oldest spoke keeps 3/14.
        c.setAlphaF(c.alphaF() * (1.0 - age / 14.0));
        painter.save();
        painter.rotate(i * 30.0);
        painter.setPen(QPen(c, r * 0.18, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -r * 0.5), QPointF(0, -r * 0.92));
        painter.restore();
    }
}

} // namespace plat
