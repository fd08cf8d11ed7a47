/*
 * Keeps a pull-to-refresh strip in step with its scroll view: attach() builds the label and
 * spinner and registers a scroll observer that calls scrolled(), which places the strip and moves
 * the state from the drag. setState() updates text, spinner and placement before its callback
 * runs. beginRefreshing() adds addedInset_ to the scroll view's inset on this edge and
 * endRefreshing() takes it back, while pulledDistance() and place() subtract it so the strip's own
 * inset never counts as a pull.
 */
#include "platform/widgets/RefreshView.h"

#include "platform/view/ActivityIndicatorView.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace plat {

namespace {
const QColor kTextColor(150, 150, 150);
constexpr double kArrowX = 45; // centre of the arrow and the spinner from the left edge
} // namespace

// The 320-wide frame is only a starting size; place() gives the strip the scroll view's width on
// attach and on each scroll.
RefreshView::RefreshView(Edge edge) : View(QRectF(0, 0, 320, kHeight)), edge_(edge)
{
    setBackgroundColor(Qt::transparent);
}

RefreshView::~RefreshView()
{
    if (auto sv = scrollView_.lock(); sv && observerId_)
        sv->removeScrollObserver(observerId_);
}

void RefreshView::attach(const std::shared_ptr<ScrollView> &scrollView)
{
    // A strip attaches once; a second call or a null view changes nothing.
    if (!scrollView || scrollView_.lock())
        return;
    label_ = std::make_shared<Label>();
    label_->setFont(Font::boldSystemFontOfSize(13));
    label_->setTextColor(kTextColor);
    label_->setTextAlignment(TextAlignment::Center);
    label_->setText(textForState(state_));
    addSubview(label_);
    spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::Gray);
    addSubview(spinner_);

    scrollView_ = scrollView;
    scrollView->setAlwaysBounceVertical(true);
    auto weak = weakSelf(this);
    // The closure holds the strip weakly, so the scroll view's observer list does not keep it
    // alive.
    observerId_ = scrollView->addScrollObserver([weak](ScrollView &sv) {
        if (auto self = weak.lock())
            self->scrolled(sv);
    });
    scrollView->addSubview(shared_from_this());
    place(*scrollView);
}

void RefreshView::detach()
{
    // Held so the strip outlives removeFromSuperview(), which may drop its last other owner;
    // endRefreshing() runs first so the inset is given back while the scroll view is still known.
    auto self = shared_from_this();
    endRefreshing();
    if (auto sv = scrollView_.lock()) {
        sv->removeScrollObserver(observerId_);
        if (superview() == sv)
            removeFromSuperview();
    }
    observerId_ = 0;
    scrollView_.reset();
}

QString RefreshView::textForState(State state) const
{
    const bool top = edge_ == Edge::Top;
    switch (state) {
    case State::Normal:
        return top ? QStringLiteral("下拉可以刷新") : QStringLiteral("上拉可以加载更多");
    case State::Pulling:
        return top ? QStringLiteral("松开立即刷新") : QStringLiteral("松开立即加载");
    case State::Refreshing:
        return top ? QStringLiteral("正在刷新...") : QStringLiteral("正在加载...");
    }
    return {};
}

QString RefreshView::statusText() const { return label_ ? label_->text() : textForState(state_); }

double RefreshView::pulledDistance(const ScrollView &sv) const
{
    const EdgeInsets in = sv.contentInset();
    const double y = sv.contentOffset().y();
    // The header measures the offset above its resting top: inset top 0 and offset -80 give 80;
    // while refreshing (inset 64, addedInset_ 64) a rest at -64 gives 64.
    if (edge_ == Edge::Top)
        return -(y + in.top - addedInset_);
    const double bottom = in.bottom - addedInset_;
    // The footer's resting offset is content plus bottom inset minus view height, but never above
    // the top rest: content 300 in a 500-high view gives max(-200, 0) = 0, so offset 80 is a pull
    // of 80.
    const double maxY = std::max(sv.contentSize().height() + bottom - sv.bounds().height(), -in.top);
    return y - maxY;
}

void RefreshView::place(ScrollView &sv)
{
    const double width = sv.bounds().width();
    if (edge_ == Edge::Top) {
        setFrame(QRectF(0, -kHeight, width, kHeight));
        return;
    }
    const EdgeInsets in = sv.contentInset();
    // Our own bottom inset is left out so the strip does not move when refreshing adds it; content
    // 300 with 500 visible puts the strip at y 500, not 300.
    const double visible = sv.bounds().height() - in.top - (in.bottom - addedInset_);
    const double content = sv.contentSize().height();
    setFrame(QRectF(0, std::max(content, visible), width, kHeight));
    // Under a short list the strip would float in the middle: shown only while in use.
    setHidden(content < visible && state_ == State::Normal && pulledDistance(sv) <= 0);
}

void RefreshView::scrolled(ScrollView &sv)
{
    place(sv);
    if (state_ == State::Refreshing)
        return;
    // While dragging, the state only follows the distance past kHeight; letting go in Pulling
    // starts refreshing, letting go in Normal does nothing.
    if (sv.isDragging())
        setState(pulledDistance(sv) > kHeight ? State::Pulling : State::Normal);
    else if (state_ == State::Pulling)
        beginRefreshing(); // released past the threshold
}

void RefreshView::setState(State state)
{
    if (state == state_)
        return;
    state_ = state;
    if (label_)
        label_->setText(textForState(state));
    if (spinner_) {
        if (state == State::Refreshing)
            spinner_->startAnimating();
        else
            spinner_->stopAnimating();
    }
    setNeedsDisplay();
    // Placed again because the footer's hiding depends on the state.
    if (auto sv = scrollView_.lock())
        place(*sv);
    if (refreshStateChangeCallback) {
        // Called through a copy so the callback may replace or clear refreshStateChangeCallback
        // without destroying the function that is running.
        auto callback = refreshStateChangeCallback;
        callback(*this, state);
    }
}

void RefreshView::beginRefreshing()
{
    if (state_ == State::Refreshing)
        return;
    auto self = shared_from_this(); // a callback may drop the last owner
    auto sv = scrollView_.lock();
    if (sv) {
        EdgeInsets in = sv->contentInset();
        if (edge_ == Edge::Top) {
            addedInset_ = kHeight;
            in.top += addedInset_;
        } else {
            // Placed first because the inset below is measured from the strip's current frame.
            place(*sv);
            // The inset also covers any gap between the content's end and the strip: content 300
            // under a strip at 500 gives 64 + 200 = 264, keeping the strip in sight.
            addedInset_ = kHeight + std::max(0.0, frame().top() - sv->contentSize().height());
            in.bottom += addedInset_;
        }
        sv->setContentInset(in);
    }
    setState(State::Refreshing);
    // Only the header scrolls itself, and only when no finger holds the list and it sits below its
    // new top rest, so the added 64 points come into view.
    if (sv && edge_ == Edge::Top && !sv->isDragging() && sv->contentOffset().y() > -sv->contentInset().top)
        sv->setContentOffset(QPointF(sv->contentOffset().x(), -sv->contentInset().top), true);
    if (beginRefreshingCallback) {
        auto callback = beginRefreshingCallback;
        callback(*this);
    }
}

void RefreshView::endRefreshing()
{
    if (state_ != State::Refreshing)
        return;
    auto self = shared_from_this();
    auto sv = scrollView_.lock();
    if (sv) {
        // Exactly the amount beginRefreshing() added is subtracted.
        EdgeInsets in = sv->contentInset();
        (edge_ == Edge::Top ? in.top : in.bottom) -= addedInset_;
        addedInset_ = 0;
        sv->setContentInset(in);
    }
    addedInset_ = 0;
    setState(State::Normal);
    if (sv)
        settle(*sv);
}

void RefreshView::settle(ScrollView &sv)
{
    // No settling during a drag, so the list is not pulled from under the finger; otherwise an
    // offset outside min..max, such as a header rest of -64 once its inset is gone, animates back
    // into range.
    if (sv.isDragging())
        return;
    const QPointF lo = sv.minimumContentOffset(), hi = sv.maximumContentOffset();
    const QPointF here = sv.contentOffset();
    const QPointF target(std::clamp(here.x(), lo.x(), hi.x()), std::clamp(here.y(), lo.y(), hi.y()));
    if (target != here)
        sv.setContentOffset(target, true);
}

void RefreshView::layoutSubviews()
{
    const QRectF b = bounds();
    if (label_)
        label_->setFrame(QRectF(0, 0, b.width(), b.height()));
    if (spinner_) {
        const QSizeF s = spinner_->sizeThatFits(QSizeF());
        const QSizeF size = s.isEmpty() ? QSizeF(20, 20) : s;
        // Centred on kArrowX, the spot of the arrow, which draw() leaves out while refreshing.
        spinner_->setFrame(QRectF(QPointF(kArrowX - size.width() / 2, (b.height() - size.height()) / 2), size));
    }
}

void RefreshView::draw(QPainter &painter, const QRectF &rect)
{
    View::draw(painter, rect);
    if (state_ == State::Refreshing)
        return;
    // An arrow along the pull: down on the header, up on the footer; turned once past the threshold.
    bool down = edge_ == Edge::Top;
    if (state_ == State::Pulling)
        down = !down;
    const double cx = kArrowX, cy = bounds().height() / 2, half = 13;
    // dir 1 points the tip down: with height 64 (cy 32) and half 13 the shaft runs from 19 to 45,
    // and the head's arms reach the tip at 45 from 6 points either side at 38.
    const double dir = down ? 1 : -1;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(kTextColor, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawLine(QPointF(cx, cy - dir * half), QPointF(cx, cy + dir * half));
    QPainterPath head;
    head.moveTo(cx - 6, cy + dir * (half - 7));
    head.lineTo(cx, cy + dir * half);
    head.lineTo(cx + 6, cy + dir * (half - 7));
    painter.drawPath(head);
    painter.restore();
}

} // namespace plat
