/*
 * Implements the parts every list cell shares: slots for the background and selected-background
 * views, the selected and highlighted flags that decide whether the selected background is hidden,
 * and the touch sequence reported to the list, which is held weakly. A touch is "swallowed" when
 * there is no list or the list refuses it at touch down. A swallowed touch reports nothing
 * afterwards. An unswallowed touch reports one cancel once it moves more than 10 points, and
 * reports a tap on lift only if it never moved that far.
 */
#include "platform/view/ListCell.h"

#include "platform/view/Color.h"

#include <cmath>

namespace plat {

ListCell::ListCell(const QRectF &frame, const QString &reuseIdentifier)
    : View(frame), reuseIdentifier_(reuseIdentifier)
{
    // The content view is made here but not added; ensureBase puts it into the cell once the cell
    // is shared.
    contentView_ = std::make_shared<View>(QRectF(QPointF(), frame.size()));
    contentView_->setBackgroundColor(Color::clearColor());
}

void ListCell::replaceSubview(std::shared_ptr<View> &slot, const std::shared_ptr<View> &view,
                              const std::function<void(const std::shared_ptr<View> &)> &insert)
{
    // Runs first so the content view is already a subview when `insert` places a view below it.
    ensureBase();
    if (slot)
        slot->removeFromSuperview();
    slot = view;
    if (view)
        insert(view);
    // The new view gets its frame at the next layout, from layoutBackgrounds.
    setNeedsLayout();
}

void ListCell::setBackgroundView(const std::shared_ptr<View> &view)
{
    // Index 0 puts the background below every other subview.
    replaceSubview(backgroundView_, view, [this](const std::shared_ptr<View> &v) { insertSubview(v, 0); });
}

void ListCell::setSelectedBackgroundView(const std::shared_ptr<View> &view)
{
    replaceSubview(selectedBackgroundView_, view,
                   [this](const std::shared_ptr<View> &v) { insertSubviewBelow(v, contentView_); });
    // Gives a new selected background the right visibility for the current state straight away.
    updateStateLook();
}

void ListCell::setSelected(bool selected, bool)
{
    selected_ = selected;
    updateStateLook();
}

void ListCell::setHighlighted(bool highlighted, bool)
{
    highlighted_ = highlighted;
    updateStateLook();
}

// Hidden only when neither selected nor highlighted; with no selected background this does
// nothing.
void ListCell::updateStateLook()
{
    if (selectedBackgroundView_)
        selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
}

void ListCell::prepareForReuse()
{
    selected_ = highlighted_ = false;
    updateStateLook();
}

void ListCell::layoutBackgrounds()
{
    // In the cell's own coordinates, so both backgrounds cover the cell exactly.
    const QRectF b(QPointF(), bounds().size());
    if (backgroundView_)
        backgroundView_->setFrame(b);
    if (selectedBackgroundView_)
        selectedBackgroundView_->setFrame(b);
}

void ListCell::touchesBegan(const std::vector<Touch> &touches)
{
    touchMoved_ = false;
    touchStart_ = touches.empty() ? QPointF() : touches.front().location;
    auto host = list_.lock();
    // A list that is gone also swallows the touch.
    touchSwallowed_ = !host || !host->cellTouchBegan(*this);
}

void ListCell::touchesMoved(const std::vector<Touch> &touches)
{
    // After the first cancel the rest of the move is ignored, so the list hears it only once.
    if (touches.empty() || touchSwallowed_ || touchMoved_)
        return;
    const QPointF d = touches.front().location - touchStart_;
    // For example, a move of (6, 8) is exactly 10 and does not cancel; a move of (8, 8), about
    // 11.3, does.
    if (std::hypot(d.x(), d.y()) > 10) {
        touchMoved_ = true;
        if (auto host = list_.lock())
            host->cellTouchCancelled(*this);
    }
}

void ListCell::touchesEnded(const std::vector<Touch> &)
{
    auto host = list_.lock();
    // A lift after a long move does nothing; the list already heard the cancel.
    if (host && !touchSwallowed_ && !touchMoved_)
        host->cellTapped(*this);
}

void ListCell::touchesCancelled(const std::vector<Touch> &)
{
    if (auto host = list_.lock(); host && !touchSwallowed_)
        host->cellTouchCancelled(*this);
}

} // namespace plat
