/*
 * Implements views as a tree in which each view drives a QGraphicsItem (ViewItem) that paints its
 * background and content, with a lazily made BorderItem stacked above all subviews. Setters store
 * the model value and pass it to animateOrSet, which either records an animation in the
 * AnimationEngine, starting from the presentation value, or writes the presentation value at once
 * through setPresentation and syncItemGeometry. Subview order is mirrored in item z values;
 * insertAt and detachFromSuperview send the superview and window notifications around reparenting
 * the item. Layout is deferred: setNeedsLayout marks a view and posts a single queued pass over
 * all windows. One process-wide weak first-responder slot is shared by all views, and every change
 * to it posts a notification.
 */
#include "platform/view/View.h"

#include "platform/core/Image.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OwnFiles.h"
#include "platform/core/TapHold.h"
#include "platform/view/Animation.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Window.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QTimer>

#include <algorithm>

namespace plat {

namespace {
// Posted whenever the first-responder slot gains a view or is cleared.
void postFirstResponderChanged()
{
    NotificationCenter::defaultCenter().postNotificationName(QString::fromLatin1(View::FirstResponderChangedNotification));
}

// One slot for the whole process, held weakly: once a first responder is destroyed, lock() yields
// null, so nothing is left pointing at it.
std::weak_ptr<View> &firstResponderRef()
{
    static std::weak_ptr<View> responder;
    return responder;
}

// A radius of zero or less gives a plain rectangle, so square views skip the rounded path.
QPainterPath roundedPath(const QRectF &r, double radius)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(r, radius, radius);
    else
        path.addRect(r);
    return path;
}

// Paints an item and its children as the scene would, into any painter.
void paintTree(QPainter &painter, QGraphicsItem *item, bool root = false)
{
    // The root is drawn even when hidden, and its own opacity is left out. A child hidden relative
    // to its parent is skipped along with its whole subtree.
    if (!root && !item->isVisibleTo(item->parentItem()))
        return;
    painter.save();
    if (!root)
        painter.setOpacity(painter.opacity() * item->opacity());
    // exposedRect covers the whole bounding rect, so each item paints all of itself rather than a
    // dirty region.
    QStyleOptionGraphicsItem option;
    option.exposedRect = item->boundingRect();
    option.rect = option.exposedRect.toAlignedRect();
    // This inner save/restore limits ItemClipsToShape to the item's own paint. The children clip
    // set after it lasts until the outer restore.
    painter.save();
    if (item->flags() & QGraphicsItem::ItemClipsToShape)
        painter.setClipPath(item->shape(), Qt::IntersectClip);
    item->paint(&painter, &option, nullptr);
    painter.restore();
    if (item->flags() & QGraphicsItem::ItemClipsChildrenToShape)
        painter.setClipPath(item->shape(), Qt::IntersectClip);
    QList<QGraphicsItem *> children = item->childItems();
    // Children are painted from the lowest z up; the stable sort keeps list order among equal z
    // values, so a later child draws over an earlier one.
    std::stable_sort(children.begin(), children.end(),
                     [](QGraphicsItem *a, QGraphicsItem *b) { return a->zValue() < b->zValue(); });
    for (QGraphicsItem *child : children) {
        painter.save();
        // Combined with the current painter state, this maps child coordinates through the child's
        // own transform, then its position, then the parent's transform.
        painter.setTransform(child->transform() * QTransform::fromTranslate(child->x(), child->y()), true);
        paintTree(painter, child);
        painter.restore();
    }
    painter.restore();
}
} // namespace

// --- Touch --------------------------------------------------------------------------------

QPointF Touch::locationInView(const View *v) const
{
    // Touch locations are kept in root coordinates; a null view returns them unchanged.
    return v ? v->convertPointFromView(location, nullptr) : location;
}

QPointF Touch::previousLocationInView(const View *v) const
{
    return v ? v->convertPointFromView(previousLocation, nullptr) : previousLocation;
}

// --- ViewItem ------------------------------------------------------------------------------

ViewItem::ViewItem(View *view) : view_(view)
{
    // Items take no mouse buttons and no hover events: input reaches views through hitTest and the
    // touch methods instead.
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
}

QRectF ViewItem::boundingRect() const
{
    // Grows by the border width on every side: width 2 on a rect (0,0,100,50) gives
    // (-2,-2,104,54).
    const double b = view_->layer_.borderWidth();
    return rect_.adjusted(-b, -b, b, b);
}

QPainterPath ViewItem::shape() const
{
    // setClipsToBounds clips subviews to this shape through ItemClipsChildrenToShape, so they are
    // cut to the rounded outline when there is a radius.
    return roundedPath(rect_, view_->layer_.cornerRadius());
}

void ViewItem::setRect(const QRectF &rect)
{
    // An unchanged rect returns early and skips prepareGeometryChange, which would make the scene
    // re-index the item.
    if (rect == rect_)
        return;
    prepareGeometryChange();
    rect_ = rect;
    // The border item reads the presentation bounds, so it must announce a geometry change every
    // time the rect moves.
    updateBorder();
}

void ViewItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    View *v = view_;
    const QRectF r = rect_;
    const double radius = v->layer_.cornerRadius();
    painter->save();
    // The background is antialiased only when it has rounded corners.
    painter->setRenderHint(QPainter::Antialiasing, radius > 0);
    if (v->presBackground_.alpha() > 0) {
        if (radius > 0)
            painter->fillPath(roundedPath(r, radius), v->presBackground_);
        else
            painter->fillRect(r, v->presBackground_);
    }
    // The rounded clip applies only when clipping is on; otherwise draw() is still clipped to the
    // plain rect, so content never spills past the bounds.
    if (radius > 0 && v->clips_)
        painter->setClipPath(roundedPath(r, radius), Qt::IntersectClip);
    else
        painter->setClipRect(r, Qt::IntersectClip);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    // draw() receives the presentation bounds, so an animating view draws at the size it has on
    // screen.
    v->draw(*painter, r);
    painter->restore();
}

// The border is drawn above the subviews, as the phone's layer draws it.
class BorderItem : public QGraphicsItem {
public:
    explicit BorderItem(View *view, QGraphicsItem *parent) : QGraphicsItem(parent), view_(view)
    {
        setAcceptedMouseButtons(Qt::NoButton);
        // A z value of 1e9 keeps the border above every subview; restack numbers subviews from 1
        // upward.
        setZValue(1e9);
    }
    // The rect is in the parent ViewItem's coordinates, which are the view's bounds coordinates.
    QRectF boundingRect() const override { return view_->presentationBounds(); }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *) override
    {
        const Layer &layer = view_->layer();
        const double bw = layer.borderWidth(), radius = layer.cornerRadius();
        if (bw <= 0)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setPen(QPen(layer.borderColor(), bw));
        painter->setBrush(Qt::NoBrush);
        const QRectF r = view_->presentationBounds();
        // The stroke is inset by half its width, so it stays inside the bounds, and the radius
        // shrinks by the same amount so the outer edge follows the view's corner. Width 4 with
        // radius 10 draws at radius 8 on a rect inset by 2.
        const QRectF inner = r.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
        if (radius > 0)
            painter->drawRoundedRect(inner, std::max(0.0, radius - bw / 2), std::max(0.0, radius - bw / 2));
        else
            painter->drawRect(inner);
        painter->restore();
    }
    // Exposes the protected prepareGeometryChange so ViewItem can call it before the bounds that
    // this item reads change.
    void geometryWillChange() { prepareGeometryChange(); }

private:
    View *view_;
};

void ViewItem::updateBorder()
{
    // The border item is made the first time a border is wanted. When the width returns to 0 it is
    // hidden, not deleted.
    const bool want = view_->layer_.borderWidth() > 0;
    if (want && !border_)
        border_ = new BorderItem(view_, this);
    if (border_) {
        border_->geometryWillChange();
        border_->setVisible(want);
        border_->update();
    }
}

// --- Layer ---------------------------------------------------------------------------------

void Layer::setCornerRadius(double radius)
{
    // Geometry is announced before the value changes, because the bounding rect and shape both
    // depend on the radius and the border width.
    view_.item_->geometryWillChange();
    // A negative radius becomes 0.
    cornerRadius_ = std::max(0.0, radius);
    view_.item_->updateBorder();
    view_.item_->update();
}

void Layer::setBorderWidth(double width)
{
    view_.item_->geometryWillChange();
    borderWidth_ = std::max(0.0, width);
    view_.item_->updateBorder();
    view_.item_->update();
}

void Layer::setBorderColor(const QColor &color)
{
    borderColor_ = color;
    // A colour change touches only the border item; the view's content is not repainted.
    view_.item_->updateBorder();
}

// Reads and writes the view's clipsToBounds flag, so the layer setting and the view setting are
// one value.
bool Layer::masksToBounds() const { return view_.clipsToBounds(); }
void Layer::setMasksToBounds(bool masks) { view_.setClipsToBounds(masks); }

// --- View: life ----------------------------------------------------------------------------

View::View() : item_(new ViewItem(this)), layer_(*this)
{
    // Pushes the initial presentation values to the item, so its rect, position and transform
    // agree with the view from the start.
    syncItemGeometry();
}

View::View(const QRectF &frame) : View()
{
    // The delegated constructor builds the item and layer first, and the frame is applied
    // afterwards.
    setFrame(frame);
}

View::~View()
{
    // Subviews get no move notifications here. Their items are unparented and taken out of the
    // scene before item_ is deleted, since deleting a QGraphicsItem deletes its child items.
    for (auto &sub : subviews_) {
        sub->superview_.reset();
        sub->item_->setParentItem(nullptr);
        if (sub->item_->scene())
            sub->item_->scene()->removeItem(sub->item_);
    }
    // Recognizers may outlive the view, so their weak back-references are cleared.
    for (auto &r : recognizers_)
        r->view_.reset();
    delete item_;
}

// --- View: geometry ------------------------------------------------------------------------

static QRectF frameOf(const QPointF &center, const QRectF &bounds, const QTransform &transform)
{
    // Returns the axis-aligned box around the transformed bounds. A 100x50 view centred at
    // (200,100) gives (150,75,100,50); rotated by 90° it gives (175,50,50,100).
    const QSizeF s = bounds.size();
    if (transform.isIdentity())
        return QRectF(center.x() - s.width() / 2, center.y() - s.height() / 2, s.width(), s.height());
    const QTransform m = QTransform::fromTranslate(-s.width() / 2, -s.height() / 2) * transform
        * QTransform::fromTranslate(center.x(), center.y());
    return m.mapRect(QRectF(QPointF(0, 0), s));
}

QRectF View::frame() const { return frameOf(center_, bounds_, transform_); }
QRectF View::presentationFrame() const { return frameOf(presCenter_, presBounds_, presTransform_); }

void View::setFrame(const QRectF &frame)
{
    // Normalizing lets a rect with negative width or height still give a positive size. The bounds
    // origin is kept and only the size changes.
    const QRectF f = frame.normalized();
    setCenter(f.center());
    setBounds(QRectF(bounds_.topLeft(), f.size()));
}

void View::setBounds(const QRectF &bounds)
{
    const QSizeF oldSize = bounds_.size();
    const QRectF old = bounds_;
    // Negative sizes clamp to zero. boundsSizeChanged runs only when the size differs, so moving
    // the origin alone causes no autoresizing or relayout.
    bounds_ = QRectF(bounds.topLeft(), QSizeF(std::max(0.0, bounds.width()), std::max(0.0, bounds.height())));
    if (old == bounds_)
        return;
    animateOrSet(Prop::Bounds, old, bounds_);
    if (oldSize != bounds_.size())
        boundsSizeChanged(oldSize);
}

void View::setCenter(const QPointF &center)
{
    if (center == center_)
        return;
    const QPointF old = center_;
    center_ = center;
    animateOrSet(Prop::Center, old, center_);
}

void View::setTransform(const QTransform &transform)
{
    if (transform == transform_)
        return;
    const QTransform old = transform_;
    transform_ = transform;
    animateOrSet(Prop::Transform, QVariant::fromValue(old), QVariant::fromValue(transform_));
}

void View::setBackgroundColor(const QColor &color)
{
    // An invalid colour is stored as transparent, so a cleared background compares and animates
    // like any other colour.
    const QColor c = color.isValid() ? color : QColor(0, 0, 0, 0);
    if (c == backgroundColor_)
        return;
    const QColor old = backgroundColor_;
    backgroundColor_ = c;
    animateOrSet(Prop::Background, old, backgroundColor_);
}

void View::setAlpha(double alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_)
        return;
    const double old = alpha_;
    alpha_ = alpha;
    animateOrSet(Prop::Alpha, old, alpha_);
}

// Records the change as an animation inside an animation block; otherwise shows it at once
// (ending a running animation of the property).
bool View::animateOrSet(Prop prop, const QVariant &from, const QVariant &to)
{
    auto &engine = AnimationEngine::instance();
    const AnimationEngine::Context *ctx = engine.current();
    auto self = weak_from_this().lock();
    // The change animates only inside an animation block that has a positive duration, is not
    // disabled, and only when the view is held by a shared_ptr. A view not held that way always
    // changes at once.
    if (ctx && !ctx->disabled && ctx->duration > 0 && self) {
        // In every case `from` is replaced by the presentation value, so a change made
        // mid-animation continues from where the view appears instead of jumping.
        QVariant start = from;
        // Start from what is on screen now.
        switch (prop) {
        case Prop::Center: start = presCenter_; break;
        case Prop::Bounds: start = presBounds_; break;
        case Prop::Alpha: start = presAlpha_; break;
        case Prop::Transform: start = QVariant::fromValue(presTransform_); break;
        case Prop::Background: start = presBackground_; break;
        }
        engine.add(self, int(prop), start, to);
        return true;
    }
    // Outside a block, a running animation of this property is cancelled first, then the value is
    // shown at once.
    if (engine.isAnimating(this))
        engine.cancel(this, int(prop));
    setPresentation(prop, to);
    // The return value tells whether an animation was recorded.
    return false;
}

// Writes only the on-screen value; the setter has already stored the model value.
void View::setPresentation(Prop prop, const QVariant &value)
{
    switch (prop) {
    case Prop::Center:
        presCenter_ = value.toPointF();
        syncItemGeometry();
        break;
    case Prop::Bounds:
        presBounds_ = value.toRectF();
        syncItemGeometry();
        break;
    case Prop::Transform:
        presTransform_ = value.value<QTransform>();
        syncItemGeometry();
        break;
    case Prop::Alpha:
        presAlpha_ = value.toDouble();
        // Alpha becomes the item's opacity, which the scene also applies to the item's children.
        item_->setOpacity(presAlpha_);
        break;
    case Prop::Background:
        presBackground_ = value.value<QColor>();
        item_->update();
        break;
    }
}

// Makes item coordinates equal to bounds coordinates: the position is the center, and the
// transform moves the bounds' midpoint to the origin before applying the view's transform. Bounds
// (0,0,100,50) with center (200,100) put local (0,0) at (150,75).
void View::syncItemGeometry()
{
    item_->setRect(presBounds_);
    item_->setPos(presCenter_);
    const QPointF mid = presBounds_.center();
    item_->setTransform(QTransform::fromTranslate(-mid.x(), -mid.y()) * presTransform_);
    item_->update();
}

void View::boundsSizeChanged(const QSizeF &oldSize)
{
    // Iterates over a copy, so a subview removed or added during its resize cannot invalidate the
    // loop.
    if (autoresizesSubviews_) {
        auto subs = subviews_;
        for (auto &sub : subs)
            sub->applyAutoresizing(oldSize, bounds_.size());
    }
    // Any size change requests both a layout and a repaint.
    setNeedsLayout();
    setNeedsDisplay();
}

// Spreads the change of the superview's size over the flexible margins and sizes, in
// proportion to their current lengths (evenly when they are all zero).
void View::applyAutoresizing(const QSizeF &oldSize, const QSizeF &newSize)
{
    const unsigned m = autoresizing_;
    if (m == AutoresizingNone)
        return;
    QRectF f = frame();
    // Worked example: width 300→400 (delta 100), x=50, w=100, with a flexible left margin and
    // flexible width. sum=150, so x gains 33.3 and w gains 66.7; the fixed right margin stays at
    // 150.
    auto spread = [](double delta, bool fa, double &a, bool fb, double &b, bool fc, double c) {
        const int count = int(fa) + int(fb) + int(fc);
        if (count == 0 || delta == 0)
            return;
        const double sum = (fa ? std::max(0.0, a) : 0) + (fb ? std::max(0.0, b) : 0) + (fc ? std::max(0.0, c) : 0);
        auto share = [&](bool f, double v) { return !f ? 0.0 : sum > 0 ? delta * std::max(0.0, v) / sum : delta / count; };
        const double da = share(fa, a), db = share(fb, b);
        a += da;
        b += db;
    };
    double x = f.x(), w = f.width();
    // The right margin `c` is passed by value. It only weighs its share of the change and is never
    // written back; the right edge moves as x and w allow.
    spread(newSize.width() - oldSize.width(), m & FlexibleLeftMargin, x, m & FlexibleWidth, w,
           m & FlexibleRightMargin, oldSize.width() - f.right());
    double y = f.y(), h = f.height();
    spread(newSize.height() - oldSize.height(), m & FlexibleTopMargin, y, m & FlexibleHeight, h,
           m & FlexibleBottomMargin, oldSize.height() - f.bottom());
    // A width or height pushed below zero by shrinking clamps to zero.
    setFrame(QRectF(x, y, std::max(0.0, w), std::max(0.0, h)));
}

// --- View: hierarchy -----------------------------------------------------------------------

bool View::isDescendantOfView(const View *view) const
{
    // The walk starts at this view, so a view counts as a descendant of itself.
    for (const View *v = this; v; v = v->superview_.lock().get())
        if (v == view)
            return true;
    return false;
}

// `hold` keeps each superview alive while its raw pointer is used. Returns null when the topmost
// ancestor is not a window.
std::shared_ptr<Window> View::window() const
{
    const View *v = this;
    std::shared_ptr<View> hold;
    while (true) {
        if (v->asWindow())
            return std::static_pointer_cast<Window>(const_cast<View *>(v)->shared_from_this());
        hold = v->superview_.lock();
        if (!hold)
            return nullptr;
        v = hold.get();
    }
}

// An index past the end is clamped in insertAt, so the view is appended.
void View::addSubview(const std::shared_ptr<View> &view) { insertAt(view, subviews_.size() + 1); }

void View::insertSubview(const std::shared_ptr<View> &view, int index)
{
    insertAt(view, size_t(std::max(0, index)));
}

void View::insertSubviewAbove(const std::shared_ptr<View> &view, const std::shared_ptr<View> &sibling)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    if (it == subviews_.end())
        return addSubview(view);
    size_t index = size_t(it - subviews_.begin()) + 1;
    // If the view already sits before the sibling, removing it shifts the sibling down by one. For
    // [v,a,b], inserting v above b turns index 3 into 2, giving [a,b,v].
    if (view->superview_.lock().get() == this) {
        auto cur = std::find(subviews_.begin(), subviews_.end(), view);
        if (cur - subviews_.begin() < it - subviews_.begin())
            --index;
    }
    insertAt(view, index);
}

void View::insertSubviewBelow(const std::shared_ptr<View> &view, const std::shared_ptr<View> &sibling)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), sibling);
    // When the sibling is not found, inserting below puts the view at the very back, and inserting
    // above appends it at the front.
    if (it == subviews_.end())
        return insertAt(view, 0);
    size_t index = size_t(it - subviews_.begin());
    if (view->superview_.lock().get() == this) {
        auto cur = std::find(subviews_.begin(), subviews_.end(), view);
        if (cur - subviews_.begin() < it - subviews_.begin())
            --index;
    }
    insertAt(view, index);
}

// Subviews stack by rising z values, all above 0 (items of a view's own, such as a text
// editor, lie at or below it). A view put at the end or the front, or between two neighbours
// whose values leave room, gets a value of its own; only when there is no room are all numbered
// again, so adding n subviews costs O(n), not O(n²).
namespace {
// False when the neighbours leave no room: then all are numbered again.
bool restackOne(const std::vector<std::shared_ptr<View>> &subviews, size_t index)
{
    // An index past the end leaves nothing to renumber and counts as success.
    if (index >= subviews.size())
        return true;
    const double below = index > 0 ? subviews[index - 1]->item()->zValue() : 0.0;
    double z = 0;
    // The last slot gets one above the view below it (1 when it is alone). Other slots get the
    // midpoint: between 1 and 2 that is 1.5, and at the front before z 1 it is 0.5. The midpoint
    // fails only when doubles can no longer split the gap.
    if (index + 1 == subviews.size()) {
        z = index > 0 ? below + 1 : 1.0;
    } else {
        const double above = subviews[index + 1]->item()->zValue();
        z = below + (above - below) / 2;
        if (!(z > below && z < above))
            return false;
    }
    subviews[index]->item()->setZValue(z);
    return true;
}
} // namespace

void View::bringSubviewToFront(const std::shared_ptr<View> &view)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    // Moves the view to the end while keeping the others in their order.
    std::rotate(it, it + 1, subviews_.end());
    if (!restackOne(subviews_, subviews_.size() - 1))
        restack();
}

void View::sendSubviewToBack(const std::shared_ptr<View> &view)
{
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end())
        return;
    std::rotate(subviews_.begin(), it, it + 1);
    if (!restackOne(subviews_, 0))
        restack();
}

void View::restack()
{
    // Renumbers every subview 1..n, leaving 0 and below for a view's own items.
    for (size_t i = 0; i < subviews_.size(); ++i)
        subviews_[i]->item_->setZValue(double(i + 1));
}


void View::insertAt(const std::shared_ptr<View> &view, size_t index)
{
    // Rejects null, the view itself, any of its own ancestors (that would make a cycle) and
    // windows.
    if (!view || view.get() == this || isDescendantOfView(view.get()) || view->asWindow())
        return;
    auto self = shared_from_this();
    // Reordering among the same siblings sends no superview or window notifications and requests
    // no layout, but didAddSubview still runs.
    if (view->superview_.lock() == self) { // a new place among the same siblings
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        subviews_.erase(it);
        const size_t at = std::min(index, subviews_.size());
        subviews_.insert(subviews_.begin() + long(at), view);
        if (!restackOne(subviews_, at))
            restack();
        didAddSubview(view);
        return;
    }
    // `keep` holds the view while it is detached from its old superview, which may release the
    // last other owner.
    auto keep = view;
    const auto oldWindow = view->window();
    const auto newWindow = window();
    if (view->superview_.lock())
        view->detachFromSuperview(false);
    view->willMoveToSuperview(self);
    // Window notifications are sent only when the window changes: "will" before the item is
    // reparented, "did" after.
    if (oldWindow != newWindow)
        view->notifyMoveToWindow(newWindow, false);
    const size_t at = std::min(index, subviews_.size());
    subviews_.insert(subviews_.begin() + long(at), view);
    view->superview_ = self;
    view->item_->setParentItem(item_);
    if (!restackOne(subviews_, at))
        restack();
    if (oldWindow != newWindow)
        view->notifyMoveToWindow(newWindow, true);
    view->didMoveToSuperview();
    didAddSubview(view);
    setNeedsLayout();
}

void View::removeFromSuperview()
{
    if (!superview_.lock())
        return;
    detachFromSuperview(true);
}

void View::detachFromSuperview(bool cancelAnimations)
{
    auto sup = superview_.lock();
    if (!sup)
        return;
    auto self = shared_from_this();
    // The old window is captured first, because window() walks the superview chain that is cut
    // below.
    const auto oldWindow = window();
    sup->willRemoveSubview(self);
    if (cancelAnimations) {
        willMoveToSuperview(nullptr);
        if (oldWindow)
            notifyMoveToWindow(nullptr, false);
        // A first responder anywhere in the removed subtree is asked to resign.
        if (auto fr = currentFirstResponder(); fr && fr->isDescendantOfView(this))
            fr->resignFirstResponder();
        // Animations of the removed views end, unfinished.
        std::vector<View *> stack{this};
        // Walks the subtree with an explicit stack; the -1 cancels every property, as
        // removeAllAnimations does.
        while (!stack.empty()) {
            View *v = stack.back();
            stack.pop_back();
            AnimationEngine::instance().cancel(v, -1);
            for (auto &s : v->subviews_)
                stack.push_back(s.get());
        }
    }
    auto it = std::find(sup->subviews_.begin(), sup->subviews_.end(), self);
    if (it != sup->subviews_.end())
        sup->subviews_.erase(it);
    item_->setParentItem(nullptr);
    // An unparented item would stay in the scene as a top-level item, so it is removed to stop it
    // being drawn.
    if (item_->scene())
        item_->scene()->removeItem(item_);
    superview_.reset();
    sup->setNeedsLayout();
    if (cancelAnimations) {
        if (oldWindow)
            notifyMoveToWindow(nullptr, true);
        didMoveToSuperview();
    }
}

void View::notifyMoveToWindow(const std::shared_ptr<Window> &newWindow, bool did)
{
    // Both "will" and "did" reach a parent before its subviews, and the recursion goes over a copy
    // of the subview list.
    if (did)
        didMoveToWindow();
    else
        willMoveToWindow(newWindow);
    auto subs = subviews_;
    for (auto &s : subs)
        s->notifyMoveToWindow(newWindow, did);
}

std::shared_ptr<View> View::viewWithTag(int tag)
{
    // Depth-first search, the view itself before its subviews. When several views share a tag, the
    // first one in that order is returned.
    if (tag_ == tag)
        return shared_from_this();
    for (auto &s : subviews_)
        if (auto found = s->viewWithTag(tag))
            return found;
    return nullptr;
}

// --- View: look ----------------------------------------------------------------------------

void View::setHidden(bool hidden)
{
    hidden_ = hidden;
    // Hiding the item also hides every subview's item.
    item_->setVisible(!hidden);
}

void View::setClipsToBounds(bool clips)
{
    clips_ = clips;
    // The scene clips subviews to the item's shape, which is rounded when there is a corner
    // radius.
    item_->setFlag(QGraphicsItem::ItemClipsChildrenToShape, clips);
    item_->update();
}

void View::setContentMode(ContentMode mode)
{
    contentMode_ = mode;
    setNeedsDisplay();
}

void View::draw(QPainter &, const QRectF &) {}

void View::setNeedsDisplay() { item_->update(); }

// --- View: layout --------------------------------------------------------------------------

void View::setNeedsLayout()
{
    needsLayout_ = true;
    scheduleLayoutPass();
}

void View::scheduleLayoutPass()
{
    // However many views call setNeedsLayout before the event loop runs, only one pass is queued.
    // Without an application instance nothing is posted, and layout happens only through explicit
    // layoutIfNeeded calls.
    static bool posted = false;
    if (posted || !QCoreApplication::instance())
        return;
    posted = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        // The flag is reset before the pass, so a setNeedsLayout made during layout queues another
        // pass.
        posted = false;
        // Only views inside windows are reached by this pass.
        for (auto &w : Window::allWindows())
            w->layoutIfNeeded();
    });
}

void View::layoutIfNeeded()
{
    auto self = weak_from_this().lock(); // layout may drop the last other owner
    if (needsLayout_) {
        // The flag is cleared before layoutSubviews, so a setNeedsLayout from inside it marks the
        // view again.
        needsLayout_ = false;
        layoutSubviews();
    }
    // Parents lay out before their children, so children see their final sizes; the copy survives
    // changes to the subview list during layout.
    auto subs = subviews_;
    for (auto &s : subs)
        s->layoutIfNeeded();
}

// By default a view fits at its current size.
QSizeF View::sizeThatFits(const QSizeF &) const { return bounds_.size(); }

void View::sizeToFit()
{
    // The frame's top-left is kept and only the size comes from sizeThatFits.
    const QSizeF s = sizeThatFits(bounds_.size());
    const QRectF f = frame();
    setFrame(QRectF(f.topLeft(), s));
}

// --- View: coordinates ---------------------------------------------------------------------

QTransform View::transformToSuperview() const
{
    // Same composition as syncItemGeometry, but from model values, so conversions and hit tests
    // use the target geometry rather than what an animation currently shows.
    const QPointF mid = bounds_.center();
    return QTransform::fromTranslate(-mid.x(), -mid.y()) * transform_ * QTransform::fromTranslate(center_.x(), center_.y());
}

QTransform View::transformToRoot() const
{
    QTransform m;
    const View *v = this;
    std::shared_ptr<View> hold;
    // Stops at the window, whose own transform is left out, or at a view with no superview; root
    // coordinates are therefore the window's coordinates.
    while (!v->asWindow()) {
        hold = v->superview_.lock();
        if (!hold)
            break;
        m = m * v->transformToSuperview();
        v = hold.get();
    }
    return m;
}

QPointF View::convertPointToView(const QPointF &point, const View *view) const
{
    const QPointF root = transformToRoot().map(point);
    // A null view stands for root coordinates.
    return view ? view->transformToRoot().inverted().map(root) : root;
}

QPointF View::convertPointFromView(const QPointF &point, const View *view) const
{
    const QPointF root = view ? view->transformToRoot().map(point) : point;
    return transformToRoot().inverted().map(root);
}

QRectF View::convertRectToView(const QRectF &rect, const View *view) const
{
    QTransform m = transformToRoot();
    if (view)
        m = m * view->transformToRoot().inverted();
    return m.mapRect(rect);
}

QRectF View::convertRectFromView(const QRectF &rect, const View *view) const
{
    QTransform m = view ? view->transformToRoot() : QTransform();
    m = m * transformToRoot().inverted();
    return m.mapRect(rect);
}

// --- View: hit-testing and touches ---------------------------------------------------------

bool View::pointInside(const QPointF &p) const
{
    const QRectF &b = bounds_;
    // Half-open test: with width 100, x=99.9 is inside and x=100 is not.
    return p.x() >= b.left() && p.x() < b.right() && p.y() >= b.top() && p.y() < b.bottom();
}

std::shared_ptr<View> View::hitTest(const QPointF &point)
{
    // Hidden, non-interactive, nearly transparent (alpha below 0.01) or blocked views take no
    // hits, and neither do their subviews. Points outside the bounds are never passed to subviews,
    // even where subviews extend past them.
    if (hidden_ || !interaction_ || alpha_ < 0.01 || AnimationEngine::instance().blocksInteraction(this))
        return nullptr;
    if (!pointInside(point))
        return nullptr;
    auto subs = subviews_;
    // Frontmost subviews are tried first, so the topmost hit wins.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        bool invertible = false;
        const QTransform inv = (*it)->transformToSuperview().inverted(&invertible);
        // A subview with a singular transform (for example, scale 0) is skipped.
        if (!invertible)
            continue;
        if (auto hit = (*it)->hitTest(inv.map(point)))
            return hit;
    }
    // When no subview claims the point, this view is the hit.
    return shared_from_this();
}

void View::touchesBegan(const std::vector<Touch> &touches)
{
    // Unhandled touches are passed on to the next responder.
    if (auto next = nextResponder())
        next->touchesBegan(touches);
}

void View::touchesMoved(const std::vector<Touch> &touches)
{
    if (auto next = nextResponder())
        next->touchesMoved(touches);
}

void View::touchesEnded(const std::vector<Touch> &touches)
{
    if (auto next = nextResponder())
        next->touchesEnded(touches);
}

void View::touchesCancelled(const std::vector<Touch> &touches)
{
    if (auto next = nextResponder())
        next->touchesCancelled(touches);
}

void View::wheelScrolled(const QPointF &delta)
{
    if (auto next = nextResponder())
        next->wheelScrolled(delta);
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer> &recognizer)
{
    if (!recognizer)
        return;
    // A recognizer attached to another view is removed from it first, so it belongs to one view at
    // a time.
    if (auto old = recognizer->view(); old && old.get() != this)
        old->removeGestureRecognizer(recognizer);
    if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) == recognizers_.end())
        recognizers_.push_back(recognizer);
    // The back-reference is weak, so the recognizer does not keep the view alive.
    recognizer->view_ = weak_from_this();
}

void View::removeGestureRecognizer(const std::shared_ptr<GestureRecognizer> &recognizer)
{
    auto it = std::find(recognizers_.begin(), recognizers_.end(), recognizer);
    if (it == recognizers_.end())
        return;
    recognizer->view_.reset();
    recognizers_.erase(it);
}

// --- View: first responder -----------------------------------------------------------------

bool View::becomeFirstResponder()
{
    if (!canBecomeFirstResponder())
        return false;
    auto current = currentFirstResponder();
    if (current.get() == this)
        return true;
    // The current first responder must agree to resign; if it refuses, this view does not take
    // over.
    if (current && !current->resignFirstResponder())
        return false;
    firstResponderRef() = weak_from_this();
    postFirstResponderChanged();
    return true;
}

bool View::resignFirstResponder()
{
    // A view that is not first responder resigns successfully without posting anything.
    if (!isFirstResponder())
        return true;
    if (!canResignFirstResponder())
        return false;
    firstResponderRef().reset();
    postFirstResponderChanged();
    return true;
}

bool View::isFirstResponder() const { return firstResponderRef().lock().get() == this; }

std::shared_ptr<View> View::currentFirstResponder() { return firstResponderRef().lock(); }

bool View::endEditing(bool force)
{
    auto fr = currentFirstResponder();
    // Acts only when the first responder lies within this subtree.
    if (!fr || !fr->isDescendantOfView(this))
        return true;
    fr->resignFirstResponder();
    // With force, the slot is cleared even after a refused resignation, and the notification is
    // still posted. The result tells whether the responder has gone.
    if (force && fr->isFirstResponder()) {
        firstResponderRef().reset();
        postFirstResponderChanged();
    }
    return !fr->isFirstResponder();
}

// --- View: animation -----------------------------------------------------------------------

void View::animate(double duration, double delay, unsigned options, const std::function<void()> &animations,
                   std::function<void(bool)> completion)
{
    auto &engine = AnimationEngine::instance();
    // Each call gets a fresh group, which is closed after the block has run.
    auto group = std::make_shared<AnimationEngine::Group>();
    // Started to show an action's outcome: the tap stays held until it has run, and its
    // completion shows the rest of the outcome under the same hold.
    if (auto hold = keepOutcomeHold())
        completion = [hold = std::move(hold), completion = std::move(completion)](bool finished) {
            OutcomeScope outcome(hold);
            if (completion)
                completion(finished);
        };
    group->completion = std::move(completion);
    AnimationEngine::Context ctx;
    ctx.duration = std::max(0.0, duration);
    ctx.delay = std::max(0.0, delay);
    ctx.options = options;
    ctx.group = group;
    // A duration of zero or less disables the context, so the changes apply at once, but the group
    // and its completion are still handed to closeGroup.
    ctx.disabled = duration <= 0;
    // Setters consult engine.current() while `animations` runs, so the push and pop must bracket
    // the call.
    engine.push(ctx);
    if (animations)
        animations();
    engine.pop();
    engine.closeGroup(group);
}

void View::animate(double duration, const std::function<void()> &animations, std::function<void(bool)> completion)
{
    animate(duration, 0, AnimationCurveEaseInOut, animations, std::move(completion));
}

void View::performWithoutAnimation(const std::function<void()> &changes)
{
    auto &engine = AnimationEngine::instance();
    AnimationEngine::Context ctx;
    ctx.disabled = true;
    // The context gets a group of its own, so these changes never join an enclosing block's group;
    // being innermost, the disabled context wins even inside animate.
    ctx.group = std::make_shared<AnimationEngine::Group>();
    engine.push(ctx);
    if (changes)
        changes();
    engine.pop();
}

bool View::areAnimationsEnabled()
{
    const auto *ctx = AnimationEngine::instance().current();
    // Outside any block, animations count as enabled.
    return !ctx || !ctx->disabled;
}

void View::removeAllAnimations() { AnimationEngine::instance().cancel(this, -1); }

bool View::isAnimating() const { return AnimationEngine::instance().isAnimating(this); }

// --- View: rendering -----------------------------------------------------------------------

QImage View::renderToImage(double scale)
{
    // Pending layout runs first, so the image shows the laid-out state.
    layoutIfNeeded();
    const QRectF b = presBounds_;
    // The pixel size is the presentation bounds times the scale, at least 1x1: 100x50 at scale 2
    // gives 200x100.
    const QSize size = (b.size() * scale).toSize().expandedTo(QSize(1, 1));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    // Because item coordinates equal bounds coordinates, this puts the bounds' top-left at the
    // image origin.
    painter.translate(-b.topLeft());
    paintTree(painter, item_, true);
    // A window's overlays are painted separately, over the item tree.
    if (const Window *w = asWindow())
        w->paintOverlays(painter);
    painter.end();
    return image;
}

bool View::renderToPng(const QString &path, double scale)
{
    const QByteArray png = ImagePNGRepresentation(Image::fromQImage(renderToImage(scale)));
    // Fails when encoding produces no bytes or when the file cannot be replaced.
    return !png.isEmpty() && replaceFile(path, png);
}

} // namespace plat
