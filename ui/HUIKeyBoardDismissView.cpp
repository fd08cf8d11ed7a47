/*
 * Covers a host view with a clear overlay that catches taps and ends editing in the host. Its hit
 * test hands touches over pass-through views to those views. The static helpers add an overlay
 * sized to the host's bounds, or remove every such overlay from it. Pass-through views are held
 * weakly, so the overlay never keeps them alive.
 */
#include "ui/HUIKeyBoardDismissView.h"

#include "platform/view/Color.h"

HUIKeyBoardDismissView::HUIKeyBoardDismissView(const QRectF &frame) : plat::View(frame)
{
    setBackgroundColor(plat::Color::clearColor());
    setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleHeight);
}

std::shared_ptr<HUIKeyBoardDismissView> HUIKeyBoardDismissView::initWithFrame(const QRectF &frame)
{
    auto view = std::make_shared<HUIKeyBoardDismissView>(frame);
    std::weak_ptr<HUIKeyBoardDismissView> weak = view;
    // Captured weakly, so the handler holds no strong reference to the view it is attached to.
    view->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &r) {
        if (auto v = weak.lock())
            v->_closeKeyBoard(r);
    }));
    return view;
}

void HUIKeyBoardDismissView::addKeyBoardDismissViewOnView(const std::shared_ptr<plat::View> &host,
                                                          const std::vector<std::shared_ptr<plat::View>> &passthroughViews)
{
    if (!host)
        return;
    auto overlay = initWithFrame(host->bounds());
    overlay->setPassthroughViews(passthroughViews);
    host->addSubview(overlay);
}

void HUIKeyBoardDismissView::removeKeyBoardDismissViewsOnView(const std::shared_ptr<plat::View> &host)
{
    if (!host)
        return;
    // Iterates over a copy, because each removal changes the host's subview list.
    const auto subs = host->subviews();
    for (const auto &sub : subs)
        if (std::dynamic_pointer_cast<HUIKeyBoardDismissView>(sub))
            sub->removeFromSuperview();
}

std::vector<std::shared_ptr<plat::View>> HUIKeyBoardDismissView::passthroughViews() const
{
    std::vector<std::shared_ptr<plat::View>> out;
    for (const auto &w : _passthroughViews)
        if (auto v = w.lock())
            out.push_back(v);
    return out;
}

void HUIKeyBoardDismissView::setPassthroughViews(const std::vector<std::shared_ptr<plat::View>> &views)
{
    _passthroughViews.clear();
    for (const auto &v : views)
        if (v)
            _passthroughViews.push_back(v);
}

std::shared_ptr<plat::View> HUIKeyBoardDismissView::hitTest(const QPointF &point)
{
    // A hidden, disabled, nearly transparent (alpha at most 0.01) or missed overlay returns null
    // and takes no part in the hit test.
    if (!pointInside(point) || isHidden() || !isUserInteractionEnabled() || alpha() <= 0.01)
        return nullptr;
    const auto host = superview();
    for (const auto &p : passthroughViews()) {
        bool hit = false;
        // Inside p's frame and inside each ancestor's frame up to the host (or the root).
        for (std::shared_ptr<plat::View> f = p; f; f = f->superview()) {
            const auto parent = f->superview();
            // Each frame is converted from its parent's space into the overlay's, so a point
            // outside any ancestor up to the host does not count as over the view.
            const QRectF r = convertRectFromView(f->frame(), parent.get());
            if (!r.contains(point))
                break;
            if (!parent || parent == host) {
                hit = true;
                break;
            }
        }
        // The touch goes to whatever p's own hit test returns for the point in p's coordinates.
        if (hit)
            return p->hitTest(convertPointToView(point, p.get()));
    }
    // Anywhere else the overlay takes the touch itself, so its tap recogniser sees it.
    return shared_from_this();
}

void HUIKeyBoardDismissView::_closeKeyBoard(plat::GestureRecognizer &recognizer)
{
    // Only a finished tap counts; the host is then asked to end editing, with force.
    if (recognizer.state() != plat::GestureRecognizer::Ended)
        return;
    if (auto host = superview())
        host->endEditing(true);
}
