/*
 * Draws a map view without tiles: a background, a latitude/longitude grid and a scale bar, with
 * annotation views and a callout on two transparent layers above. The displayed area is held as a
 * requested map rectangle and a shown one, which differ only while a 16 ms timer animates between
 * them. Conversions and drawing fit the rectangle to the view's aspect ratio and clamp it to the
 * world before use. Setters, gestures, the wheel and the callout reveal move the map through
 * changeRect, which tells the delegate and re-runs layoutAnnotations. That pass makes views only
 * for annotations near the visible area and recycles the rest into per-identifier reuse queues,
 * while the map's own LocationManager feeds the user-location annotation.
 */
#include "platform/device/MapView.h"

#include "platform/device/LocationManager.h"
#include "platform/view/Animation.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/core/StringConstant.h"

#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace plat {

namespace {
// Reuse identifier of the default pin views made by makeView.
constexpr plat::StringConstant kDefaultPinIdentifier = u"pin";
// Reuse identifier of the user-location view.
constexpr plat::StringConstant kUserIdentifier = u"userLocation";
constexpr std::size_t kReuseLimit = 32; // views kept per identifier

// A rectangle of the given size whose middle is c.
MapRect centred(const MapPoint &c, double width, double height)
{
    return MapRectMake(c.x - width / 2, c.y - height / 2, width, height);
}

// Formats the absolute value to the grid step's precision; the caller appends the hemisphere. A
// step of at least one degree gives whole degrees, at least one minute gives degrees and rounded
// minutes, and anything finer adds seconds. For example, 36.6512 with a one-minute step gives 36
// degrees and a rest of 39.072 minutes, shown as 36°39′.
QString degreesText(double value, double step)
{
    const double a = std::abs(value);
    // The small epsilons absorb floating error, so a value such as 2.9999999999 accumulated from
    // step sums still floors to 3.
    int deg = int(std::floor(a + 1e-9));
    double rest = (a - deg) * 60;
    int min = int(std::floor(rest + 1e-6));
    const int sec = int(std::round((rest - min) * 60));
    if (step >= 1)
        return QStringLiteral("%1°").arg(deg);
    if (step >= 1.0 / 60 - 1e-12)
        return QStringLiteral("%1°%2′").arg(deg).arg(int(std::round(rest)) % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1°%2′%3″").arg(deg).arg(min, 2, 10, QLatin1Char('0')).arg(sec % 60, 2, 10, QLatin1Char('0'));
}
// A layer of the map (annotations, callout): takes no touches itself, only its subviews do.
class MapLayer : public View {
public:
    std::shared_ptr<View> hitTest(const QPointF &point) override
    {
        auto hit = View::hitTest(point);
        // Returning null when the hit is the layer itself lets touches on empty layer areas fall
        // through to the map beneath.
        return hit.get() == this ? nullptr : hit;
    }
};
} // namespace

// Hands the map's location manager's news to the map. The manager and this listener are the
// map's own, so the map outlives every call.
class MapView::LocationListener : public LocationManagerDelegate {
public:
    explicit LocationListener(MapView *map) : map_(map) {}
    void didUpdateLocations(LocationManager &, const std::vector<Location> &locations) override
    {
        // Only the newest fix of a batch is used; an empty batch is ignored.
        if (!locations.empty())
            map_->receiveLocation(locations.back());
    }
    void didFailWithError(LocationManager &, const DeviceError &error) override { map_->failToLocate(error); }

private:
    MapView *map_;
};

// Both constructors share setUp. The layers and recognizers are only attached later, in
// ensureBuilt.
MapView::MapView() : View() { setUp(); }

MapView::MapView(const QRectF &frame) : View(frame) { setUp(); }

MapView::~MapView()
{
    // The animation timer's callback captures this, so it is stopped before the members go away.
    if (timer_)
        timer_->stop();
    if (locationManager_)
        locationManager_->stopUpdatingLocation();
}

void MapView::setUp()
{
    setBackgroundColor(QColor(238, 235, 226));
    setClipsToBounds(true);
    annotationLayer_ = std::make_shared<MapLayer>();
    calloutLayer_ = std::make_shared<MapLayer>();
    // The layers are made here but added as subviews only in ensureBuilt.
    for (auto &layer : {annotationLayer_, calloutLayer_}) {
        layer->setBackgroundColor(QColor(0, 0, 0, 0));
        layer->setFrame(bounds());
    }
    user_ = std::make_shared<UserLocation>();
    // userEntry_ is kept apart from entries_, so the user annotation cannot be added or removed
    // like an ordinary one.
    userEntry_.annotation = user_;
    callout_ = std::make_shared<CalloutView>();

    pan_ = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer &g) {
        auto &pan = static_cast<PanGestureRecognizer &>(g);
        switch (g.state()) {
        case GestureRecognizer::Began:
            if (timer_)
                timer_->stop();
            // The gesture works from the fitted rectangle at its start. Setting both shown and
            // requested to it cuts off any running animation, so the drag applies to where the map
            // is now.
            panStart_ = fitted(requested_, bounds().size());
            shown_ = requested_ = panStart_;
            if (auto d = delegate())
                d->regionWillChangeAnimated(*this, false);
            // Began falls through, so the first translation is applied as well.
            [[fallthrough]];
        case GestureRecognizer::Changed: {
            const QPointF t = pan.translationInView(this);
            // Map points per view point. For example, a rectangle 2000 map points wide in a
            // 200-point view moves 10 map points per point dragged; dragging right moves the
            // rectangle left.
            const double scale = bounds().width() > 0 ? panStart_.size.width / bounds().width() : 0;
            MapRect r = panStart_;
            r.origin.x -= t.x() * scale;
            r.origin.y -= t.y() * scale;
            // notify is false: the delegate hears regionWillChange once at Began and
            // regionDidChange at the end, not on each step.
            changeRect(r, false, false);
            break;
        }
        case GestureRecognizer::Ended:
        case GestureRecognizer::Cancelled:
            if (auto d = delegate())
                d->regionDidChangeAnimated(*this, false);
            break;
        default:
            break;
        }
    });
    doubleTap_ = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer &g) {
        if (zoomEnabled_)
            zoomBy(0.5, g.locationInView(this), true);
    });
    doubleTap_->setNumberOfTapsRequired(2);
}

bool MapView::ensureBuilt()
{
    // Idempotent: the layers and recognizers are added exactly once.
    if (built_)
        return true;
    if (weak_from_this().expired())
        return false; // still being made: a view gets its subviews once it is shared
    built_ = true;
    addSubview(annotationLayer_);
    addSubview(calloutLayer_);
    addGestureRecognizer(pan_);
    addGestureRecognizer(doubleTap_);
    return true;
}

// --- what is shown --------------------------------------------------------------------------

MapRect MapView::fitted(const MapRect &rect, const QSizeF &size) const
{
    // Null rectangles and empty sizes are returned unchanged.
    if (rect.isNull() || size.width() <= 0 || size.height() <= 0)
        return rect;
    const double aspect = size.width() / size.height();
    // One side grows, never shrinks, to match the view's aspect about the same middle; the 1e-6
    // floor avoids dividing by zero. For example, a 100×100 rectangle in a 200×100 view becomes
    // 200×100.
    double w = std::max(rect.size.width, 1e-6), h = std::max(rect.size.height, 1e-6);
    if (w / h < aspect)
        w = h * aspect;
    else
        h = w / aspect;
    return centred({rect.midX(), rect.midY()}, w, h);
}

MapRect MapView::clamped(MapRect r) const
{
    if (r.isNull())
        return r;
    const MapPoint c{r.midX(), r.midY()};
    // No larger than the world, no closer than a map point a point.
    double shrink = std::max(r.size.width / kMapSizeWorld, r.size.height / kMapSizeWorld);
    // shrink > 1 means the rectangle is larger than the world on some side; dividing both sides by
    // it keeps the aspect ratio.
    if (shrink > 1)
        r = centred(c, r.size.width / shrink, r.size.height / shrink);
    // The smallest width is one map point per view point, and the height scales with it to keep
    // the aspect ratio.
    const double minWidth = std::max(1.0, bounds().width());
    if (r.size.width < minWidth && r.size.width > 0)
        r = centred(c, minWidth, r.size.height * minWidth / r.size.width);
    // The origin is pushed back inside the world; for example, an x origin of -50 becomes 0.
    r.origin.x = std::clamp(r.origin.x, 0.0, kMapSizeWorld - r.size.width);
    r.origin.y = std::clamp(r.origin.y, 0.0, kMapSizeWorld - r.size.height);
    return r;
}

// Built from requested_, not the animating rectangle, so during an animation this already reports
// the destination.
MapRect MapView::visibleMapRect() const { return clamped(fitted(requested_, bounds().size())); }

CoordinateRegion MapView::region() const { return CoordinateRegionForMapRect(visibleMapRect()); }

CoordinateRegion MapView::regionThatFits(const CoordinateRegion &region) const
{
    // The region goes through the same fitting and clamping a setRegion call would, then back to a
    // region.
    return CoordinateRegionForMapRect(clamped(fitted(MapRectForCoordinateRegion(region), bounds().size())));
}

void MapView::setRegion(const CoordinateRegion &region, bool animated)
{
    // An invalid centre or a non-finite span is ignored, with no delegate call.
    if (!LocationCoordinate2DIsValid(region.center) || !std::isfinite(region.span.latitudeDelta)
        || !std::isfinite(region.span.longitudeDelta))
        return;
    changeRect(MapRectForCoordinateRegion(region), animated);
}

LocationCoordinate2D MapView::centerCoordinate() const
{
    const MapRect r = visibleMapRect();
    return CoordinateForMapPoint({r.midX(), r.midY()});
}

void MapView::setCenterCoordinate(LocationCoordinate2D coordinate, bool animated)
{
    if (!LocationCoordinate2DIsValid(coordinate))
        return;
    const MapRect r = visibleMapRect();
    // Keeps the current size and moves only the centre.
    changeRect(centred(MapPointForCoordinate(coordinate), r.size.width, r.size.height), animated);
}

void MapView::setVisibleMapRect(const MapRect &rect, bool animated) { setVisibleMapRect(rect, EdgeInsets{}, animated); }

void MapView::setVisibleMapRect(const MapRect &rect, const EdgeInsets &edgePadding, bool animated)
{
    if (rect.isNull())
        return;
    changeRect(mapRectThatFits(rect, edgePadding), animated);
}

MapRect MapView::mapRectThatFits(const MapRect &rect, const EdgeInsets &edgePadding) const
{
    const QRectF b = bounds();
    const QRectF inner = insetRect(b, edgePadding);
    if (rect.isNull() || inner.width() <= 0 || inner.height() <= 0)
        return clamped(fitted(rect, b.size()));
    // Map points per view point: the larger of the two ratios, so the whole rectangle fits inside
    // the padded area.
    const double scale = std::max(rect.size.width / inner.width(), rect.size.height / inner.height());
    // Places the full-bounds rectangle so the requested middle lands at the padded area's centre.
    // With 100 points of top padding that centre lies 50 points lower, so the rectangle starts 50
    // × scale map points higher.
    const double x = rect.midX() - (inner.center().x() - b.left()) * scale;
    const double y = rect.midY() - (inner.center().y() - b.top()) * scale;
    return clamped(MapRectMake(x, y, b.width() * scale, b.height() * scale));
}

void MapView::changeRect(const MapRect &target, bool animated, bool notify)
{
    // Null or non-finite targets are dropped before the delegate hears anything.
    if (target.isNull() || !std::isfinite(target.origin.x) || !std::isfinite(target.origin.y)
        || !std::isfinite(target.size.width) || !std::isfinite(target.size.height))
        return;
    // notify is false only for pan steps, which tell the delegate themselves.
    auto delegate = notify ? this->delegate() : nullptr;
    if (delegate)
        delegate->regionWillChangeAnimated(*this, animated);
    requested_ = clamped(target);
    // Without a window an animation would not be seen, so the change is applied at once and
    // regionDidChange reports false.
    if (!animated || !window()) {
        if (timer_)
            timer_->stop();
        shown_ = requested_;
        rectChanged();
        if (delegate)
            delegate->regionDidChangeAnimated(*this, false);
        return;
    }
    // The animation starts from what is on screen, so a new target mid-animation carries on from
    // there. When nothing has been shown yet it starts at the target.
    animFrom_ = shown_.isNull() ? requested_ : clamped(fitted(shown_, bounds().size()));
    animTo_ = clamped(fitted(requested_, bounds().size()));
    animStart_ = AnimationEngine::instance().now();
    // Created once and reused by later animations.
    if (!timer_) {
        timer_ = std::make_unique<QTimer>();
        timer_->setInterval(16);
        QObject::connect(timer_.get(), &QTimer::timeout, [this] { stepAnimation(); });
    }
    timer_->start();
}

void MapView::stepAnimation()
{
    // Progress t runs from 0 to 1 over kAnimationDuration, and the easing gives e = 0.125 at t =
    // 0.25 and e = 0.875 at t = 0.75.
    const double t = std::clamp((AnimationEngine::instance().now() - animStart_) / kAnimationDuration, 0.0, 1.0);
    const double e = t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2; // ease in and out
    auto mix = [e](double a, double b) { return a + (b - a) * e; };
    shown_ = MapRectMake(mix(animFrom_.origin.x, animTo_.origin.x), mix(animFrom_.origin.y, animTo_.origin.y),
                         mix(animFrom_.size.width, animTo_.size.width),
                         mix(animFrom_.size.height, animTo_.size.height));
    if (t >= 1) {
        timer_->stop();
        // The last step snaps to requested_, so the shown rectangle ends exactly where it was
        // asked to.
        shown_ = requested_;
    }
    auto self = shared_from_this(); // a delegate may drop the map
    rectChanged();
    if (t >= 1)
        if (auto d = delegate())
            d->regionDidChangeAnimated(*this, true);
}

void MapView::rectChanged()
{
    setNeedsDisplay();
    layoutAnnotations();
}

void MapView::zoomBy(double factor, const QPointF &about, bool animated)
{
    const MapRect r = visibleMapRect();
    const MapPoint p = mapPointForPoint(about);
    // Scales about the map point under `about`, which stays under the same view point. A factor of
    // 0.5 halves the size (zooming in) and 2 doubles it.
    const MapRect target = MapRectMake(p.x - (p.x - r.minX()) * factor, p.y - (p.y - r.minY()) * factor,
                                       r.size.width * factor, r.size.height * factor);
    changeRect(target, animated);
}

void MapView::wheelScrolled(const QPointF &delta)
{
    if (!zoomEnabled_ || delta.y() == 0)
        return;
    // A wheel notch (40 points) zooms by the square root of two; away from the person zooms in.
    zoomBy(std::pow(0.5, delta.y() / 80.0), bounds().center(), false);
}

void MapView::touchesEnded(const std::vector<Touch> &touches)
{
    // A tap on the map itself (not a drag: the pan takes those) puts the selection down.
    (void)touches;
    // Deselects whatever is selected, with animation.
    if (auto view = selected_.lock())
        deselectAnnotation(view->annotation(), true);
}

// --- conversions --------------------------------------------------------------------------

QPointF MapView::pointForMapPoint(MapPoint p) const
{
    const QRectF b = bounds();
    // Uses shown_, so annotations follow the animation; before anything is shown it uses
    // requested_.
    const MapRect r = clamped(fitted(shown_.isNull() ? requested_ : shown_, b.size()));
    // A degenerate rectangle maps every map point to the view's centre.
    if (r.size.width <= 0 || r.size.height <= 0)
        return b.center();
    return QPointF(b.left() + (p.x - r.minX()) / r.size.width * b.width(),
                   b.top() + (p.y - r.minY()) / r.size.height * b.height());
}

MapPoint MapView::mapPointForPoint(const QPointF &point) const
{
    const QRectF b = bounds();
    const MapRect r = clamped(fitted(shown_.isNull() ? requested_ : shown_, b.size()));
    // Empty bounds map every view point to the rectangle's middle.
    if (b.width() <= 0 || b.height() <= 0)
        return {r.midX(), r.midY()};
    return {r.minX() + (point.x() - b.left()) / b.width() * r.size.width,
            r.minY() + (point.y() - b.top()) / b.height() * r.size.height};
}

QPointF MapView::convertCoordinate(LocationCoordinate2D coordinate, const View *toPointToView) const
{
    const QPointF p = pointForMapPoint(MapPointForCoordinate(coordinate));
    // A target of this view itself skips the view conversion.
    return toPointToView == this ? p : convertPointToView(p, toPointToView);
}

LocationCoordinate2D MapView::convertPoint(const QPointF &point, const View *toCoordinateFromView) const
{
    const QPointF p = toCoordinateFromView == this ? point : convertPointFromView(point, toCoordinateFromView);
    return CoordinateForMapPoint(mapPointForPoint(p));
}

// --- annotations --------------------------------------------------------------------------

MapView::Entry *MapView::entryFor(const Annotation *annotation)
{
    if (!annotation)
        return nullptr;
    // The user annotation is answered from userEntry_, never from entries_.
    if (annotation == user_.get())
        return &userEntry_;
    // A linear search by pointer identity.
    for (auto &e : entries_)
        if (e.annotation.get() == annotation)
            return &e;
    return nullptr;
}

const MapView::Entry *MapView::entryFor(const Annotation *annotation) const
{
    // Reuses the non-const lookup, which modifies nothing.
    return const_cast<MapView *>(this)->entryFor(annotation);
}

void MapView::addAnnotation(const AnnotationPtr &annotation)
{
    // Null, the user annotation and duplicates (by identity) are ignored; the view is made later
    // by layoutAnnotations.
    if (!annotation || annotation == user_ || entryFor(annotation.get()))
        return;
    entries_.push_back({annotation, nullptr});
    layoutAnnotations();
}

void MapView::addAnnotations(const std::vector<AnnotationPtr> &annotations)
{
    for (auto &a : annotations)
        if (a && a != user_ && !entryFor(a.get()))
            entries_.push_back({a, nullptr});
    // One layout pass covers the whole batch.
    layoutAnnotations();
}

void MapView::removeAnnotation(const AnnotationPtr &annotation) { removeAnnotations({annotation}); }

void MapView::removeAnnotations(const std::vector<AnnotationPtr> &annotations)
{
    for (auto &a : annotations) {
        if (!a || a == user_)
            continue;
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry &e) { return e.annotation == a; });
        if (it == entries_.end())
            continue;
        // Moved out and erased before recycling, because recycle may call the delegate, which
        // could change entries_.
        Entry entry = std::move(*it);
        entries_.erase(it);
        recycle(entry);
    }
}

std::vector<AnnotationPtr> MapView::annotations() const
{
    std::vector<AnnotationPtr> out;
    out.reserve(entries_.size() + 1);
    for (auto &e : entries_)
        out.push_back(e.annotation);
    // The user annotation is listed only while showing, and only once a fix has arrived.
    if (showsUser_ && user_->location_)
        out.push_back(user_);
    return out;
}

std::shared_ptr<AnnotationView> MapView::viewForAnnotation(const AnnotationPtr &annotation) const
{
    const Entry *e = entryFor(annotation.get());
    return e ? e->view : nullptr;
}

std::shared_ptr<AnnotationView> MapView::dequeueReusableAnnotationViewWithIdentifier(const QString &identifier)
{
    auto it = reuse_.find(identifier);
    if (it == reuse_.end() || it->second.empty())
        return nullptr;
    // Last in, first out.
    auto view = std::move(it->second.back());
    it->second.pop_back();
    return view;
}

std::shared_ptr<AnnotationView> MapView::makeView(const AnnotationPtr &annotation)
{
    std::shared_ptr<AnnotationView> view;
    // The delegate gets the first choice. After that, the user annotation falls back to a reused
    // or new UserLocationView, and anything else to a default pin that can show a callout.
    if (auto d = delegate())
        view = d->viewForAnnotation(*this, annotation);
    if (!view && annotation == user_) {
        view = dequeueReusableAnnotationViewWithIdentifier(kUserIdentifier);
        if (!view)
            view = std::make_shared<UserLocationView>(annotation);
    }
    if (!view) {
        view = dequeueReusableAnnotationViewWithIdentifier(kDefaultPinIdentifier);
        if (!view) {
            view = std::make_shared<PinAnnotationView>(annotation, kDefaultPinIdentifier);
            view->setCanShowCallout(true);
        }
    }
    // Whatever its source, the view is bound to this annotation and map, overwriting what a reused
    // view still held.
    view->annotation_ = annotation;
    view->map_ = sharedSelf(this);
    return view;
}

void MapView::recycle(Entry &entry)
{
    // The entry loses its view even when the view is not queued for reuse.
    auto view = std::move(entry.view);
    if (!view)
        return;
    // A selected view is first deselected, its callout hidden and the delegate told.
    if (selected_.lock() == view) {
        view->setSelected(false, false);
        selected_.reset();
        hideCallout(false);
        if (auto d = delegate())
            d->didDeselectAnnotationView(*this, view);
    }
    view->removeAllAnimations();
    view->removeFromSuperview();
    view->map_.reset();
    view->prepareForReuse();
    // Views without an identifier, and views beyond kReuseLimit for one identifier, are dropped.
    if (!view->reuseIdentifier().isEmpty()) {
        auto &queue = reuse_[view->reuseIdentifier()];
        if (queue.size() < kReuseLimit)
            queue.push_back(std::move(view));
    }
}

void MapView::placeView(const Entry &entry)
{
    if (!entry.view)
        return;
    const QPointF p = pointForMapPoint(MapPointForCoordinate(entry.annotation->coordinate()));
    const QPointF c = p + entry.view->centerOffset();
    // Only a changed centre is set.
    if (entry.view->center() != c)
        entry.view->setCenter(c);
}

MapView::Entry *MapView::attachView(const AnnotationPtr &annotation)
{
    auto view = makeView(annotation);
    Entry *e = entryFor(annotation.get()); // looked up again: the delegate may change the list
    if (!e)
        return nullptr;
    e->view = view;
    // Taken from any earlier superview first, since a reused or delegate-made view may still sit
    // elsewhere.
    view->removeFromSuperview();
    // The person's dot goes under the pins.
    if (annotation == user_)
        annotationLayer_->insertSubview(view, 0);
    else
        annotationLayer_->addSubview(view);
    placeView(*e);
    return e;
}

void MapView::layoutAnnotations()
{
    // Does nothing until the map is shared and has a size; layoutSubviews runs it again later.
    if (!ensureBuilt() || bounds().isEmpty())
        return;
    auto self = shared_from_this(); // the delegate may drop the map
    // Views for what is near the shown rectangle (half a screen around it), none for the rest.
    const MapRect shown = clamped(fitted(shown_.isNull() ? requested_ : shown_, bounds().size()));
    // near is twice the shown rectangle each way, centred on it; a shown rectangle 1000 wide gives
    // near from minX - 500 to maxX + 500.
    const MapRect near = MapRectMake(shown.minX() - shown.size.width / 2, shown.minY() - shown.size.height / 2,
                                     shown.size.width * 2, shown.size.height * 2);
    std::vector<std::shared_ptr<AnnotationView>> added;
    auto visit = [&](const AnnotationPtr &annotation) {
        Entry *e = entryFor(annotation.get()); // looked up again: the delegate may change the list
        if (!e)
            return;
        const LocationCoordinate2D c = annotation->coordinate();
        // The user annotation also needs showsUser_ and a fix.
        const bool wanted = LocationCoordinate2DIsValid(c) && near.contains(MapPointForCoordinate(c))
                            && (annotation != user_ || (showsUser_ && user_->location_));
        if (!wanted) {
            // The selected view is kept even when far away, so its callout stays attached.
            if (e->view && selected_.lock() != e->view)
                recycle(*e);
            return;
        }
        if (!e->view) {
            if ((e = attachView(annotation)))
                added.push_back(e->view);
            return;
        }
        placeView(*e);
    };
    // Walks a copy of the annotation pointers, because making views calls the delegate, which may
    // add or remove entries.
    std::vector<AnnotationPtr> all;
    for (auto &e : entries_)
        all.push_back(e.annotation);
    // The user annotation is visited last.
    all.push_back(user_);
    for (auto &a : all)
        visit(a);
    // The callout follows its view's new position.
    placeCallout();
    for (auto &view : added) {
        auto pin = std::dynamic_pointer_cast<PinAnnotationView>(view);
        // Only newly added pins that animate their drop, and only in a window.
        if (!pin || !pin->animatesDrop() || !window())
            continue;
        // Falls from above the map into place.
        const QPointF end = pin->center();
        // The pin is placed just above the top edge without animation, then falls to its place
        // with ease-in.
        View::performWithoutAnimation([&] { pin->setCenter(QPointF(end.x(), -pin->bounds().height())); });
        View::animate(0.35, 0, AnimationCurveEaseIn, [pin, end] { pin->setCenter(end); });
    }
    if (!added.empty())
        if (auto d = delegate())
            d->didAddAnnotationViews(*this, added);
}

void MapView::layoutSubviews()
{
    ensureBuilt();
    // The layers always cover the map's bounds.
    for (auto &layer : {annotationLayer_, calloutLayer_})
        layer->setFrame(bounds());
    layoutAnnotations();
}

void MapView::didMoveToSuperview() { ensureBuilt(); }

// Animations need a window, so a new layout pass is requested.
void MapView::didMoveToWindow() { setNeedsLayout(); }

// --- selection and the callout ---------------------------------------------------------------

void MapView::selectAnnotation(const AnnotationPtr &annotation, bool animated)
{
    Entry *e = entryFor(annotation.get());
    if (!e || !ensureBuilt())
        return;
    auto self = shared_from_this();
    // An annotation without a view, such as one far off screen, gets a view made now.
    if (!e->view && !(e = attachView(annotation)))
        return;
    auto view = e->view;
    auto previous = selected_.lock();
    if (previous == view)
        return;
    // The old selection is removed without animation, so only one callout exists.
    if (previous)
        deselectAnnotation(previous->annotation(), false);
    selected_ = view;
    view->setSelected(true, animated);
    annotationLayer_->bringSubviewToFront(view);
    // A callout needs canShowCallout and a non-empty title.
    if (view->canShowCallout() && !annotation->title().isEmpty())
        showCallout(view, animated);
    if (auto d = delegate())
        d->didSelectAnnotationView(*this, view);
}

void MapView::deselectAnnotation(const AnnotationPtr &annotation, bool animated)
{
    auto view = selected_.lock();
    // A null annotation deselects whatever is selected; a request for any other annotation is
    // ignored.
    if (!view || (annotation && view->annotation() != annotation))
        return;
    auto self = shared_from_this();
    selected_.reset();
    view->setSelected(false, animated);
    hideCallout(animated);
    if (auto d = delegate())
        d->didDeselectAnnotationView(*this, view);
}

std::vector<AnnotationPtr> MapView::selectedAnnotations() const
{
    if (auto view = selected_.lock())
        return {view->annotation()};
    return {};
}

std::shared_ptr<CalloutView> MapView::calloutView() const
{
    // Counts as shown while in the hierarchy and not fully transparent.
    return callout_->superview() && callout_->alpha() > 0 ? callout_ : nullptr;
}

void MapView::annotationViewTapped(AnnotationView &view)
{
    // Tapping the view that is already selected changes nothing.
    if (selected_.lock().get() == &view)
        return;
    if (auto annotation = view.annotation())
        selectAnnotation(annotation, true);
}

void MapView::showCallout(const std::shared_ptr<AnnotationView> &view, bool animated)
{
    // Clears the previous accessory targets and callout first.
    hideCallout(false);
    // The generation lets a pending hide animation tell that the callout was shown again.
    ++calloutGeneration_;
    auto annotation = view->annotation();
    callout_->setContent(annotation->title(), annotation->subtitle(), view->leftCalloutAccessoryView(),
                         view->rightCalloutAccessoryView());
    auto weakMap = weakSelf(this);
    std::weak_ptr<AnnotationView> weakView = view;
    for (auto &accessory : {view->leftCalloutAccessoryView(), view->rightCalloutAccessoryView()}) {
        auto control = std::dynamic_pointer_cast<Control>(accessory);
        if (!control)
            continue;
        // The targets hold weak pointers, so a control kept elsewhere cannot keep the map or view
        // alive. The tokens are kept so hideCallout can remove the targets.
        const int token = control->addTarget(
            [weakMap, weakView](Control &c) {
                auto map = weakMap.lock();
                auto v = weakView.lock();
                if (!map || !v)
                    return;
                if (auto d = map->delegate())
                    d->calloutAccessoryControlTapped(*map, v, c);
            },
            ControlEventTouchUpInside);
        accessoryTargets_.emplace_back(control, token);
    }
    calloutLayer_->addSubview(callout_);
    // Clears leftover animation state from a hide that may still be running.
    callout_->removeAllAnimations();
    callout_->setTransform(QTransform());
    callout_->setAlpha(1);
    placeCallout();
    // Placed and revealed at full size before the scale-in starts, so revealCallout measures the
    // final frame.
    revealCallout(view, animated);
    if (animated && window()) {
        View::performWithoutAnimation([this] {
            callout_->setTransform(transformMakeScale(0.4, 0.4));
            callout_->setAlpha(0);
        });
        auto callout = callout_;
        View::animate(0.2, 0, AnimationCurveEaseOut, [callout] {
            callout->setTransform(QTransform());
            callout->setAlpha(1);
        });
    }
}

void MapView::hideCallout(bool animated)
{
    // Targets are removed even when the callout is not shown.
    for (auto &[weakControl, token] : accessoryTargets_)
        if (auto control = weakControl.lock())
            control->removeTarget(token);
    accessoryTargets_.clear();
    if (!callout_->superview())
        return;
    if (!animated || !window()) {
        callout_->removeAllAnimations();
        callout_->removeFromSuperview();
        return;
    }
    auto callout = callout_;
    auto weakMap = weakSelf(this);
    const unsigned generation = calloutGeneration_;
    View::animate(
        0.15, [callout] { callout->setAlpha(0); },
        [callout, weakMap, generation](bool) {
            // Unless it was shown again meanwhile, take it away.
            auto map = weakMap.lock();
            if (!map || map->calloutGeneration_ == generation)
                callout->removeFromSuperview();
        });
}

// As on the phone, a callout that would stand past the map's edges moves the map under it until
// the callout (and the annotation view under it) lies within the bounds, 5 points in; when both
// cannot fit, the callout's top edge wins.
void MapView::revealCallout(const std::shared_ptr<AnnotationView> &view, bool animated)
{
    const QRectF b = bounds();
    if (b.isEmpty())
        return;
    const QRectF callout = callout_->frame();
    const QRectF pin = view->frame();
    constexpr double margin = 5;
    double dy = 0;
    // The map first moves up until the pin's bottom is 5 points inside; if that pushes the
    // callout's top out, it moves down until the top is 5 points inside. For example, with bounds
    // 0 to 400 and the pin's bottom at 420, dy is -25.
    if (pin.bottom() > b.bottom() - margin)
        dy = b.bottom() - margin - pin.bottom();
    if (callout.top() + dy < b.top() + margin)
        dy = b.top() + margin - callout.top();
    // The callout keeps within the sides by itself while its anchor is inside; the anchor is kept
    // far enough in for the arrow.
    const double anchorX = pin.center().x() + view->calloutOffset().x();
    const double inset = margin + callout.width() / 2;
    double dx = 0;
    // The sides are adjusted only when the view is wider than the callout plus both margins.
    if (b.width() > 2 * inset) {
        if (anchorX < b.left() + inset && callout.left() < b.left() + margin)
            dx = b.left() + margin - callout.left();
        else if (anchorX > b.right() - inset && callout.right() > b.right() - margin)
            dx = b.right() - margin - callout.right();
    }
    if (dx == 0 && dy == 0)
        return;
    // Moving the content by (dx, dy) puts the point that far the other way at the centre.
    setCenterCoordinate(convertPoint(b.center() - QPointF(dx, dy), this), animated);
    placeCallout();
}

void MapView::placeCallout()
{
    auto view = selected_.lock();
    if (!view || !callout_->superview())
        return;
    const QRectF f = view->frame();
    // The anchor is the view frame's top centre, shifted by calloutOffset.
    const QPointF anchor(f.center().x() + view->calloutOffset().x(), f.top() + view->calloutOffset().y());
    // The width limit leaves 5 points on each side.
    callout_->place(anchor, bounds().width() - 10, bounds());
}

// --- the person's position ---------------------------------------------------------------------

void MapView::setShowsUserLocation(bool shows)
{
    if (shows == showsUser_)
        return;
    showsUser_ = shows;
    if (shows) {
        // A fresh manager and listener each time; the listener is held strongly here because the
        // manager keeps only a weak pointer.
        listener_ = std::make_shared<LocationListener>(this);
        locationManager_ = std::make_unique<LocationManager>();
        locationManager_->setDelegate(listener_);
        locationManager_->setDistanceFilter(kDistanceFilterNone);
        locationManager_->requestWhenInUseAuthorization();
        user_->updating_ = true;
        locationManager_->startUpdatingLocation();
        return;
    }
    // Drops the manager and listener, forgets the fix and recycles the user view.
    locationManager_.reset();
    listener_.reset();
    user_->updating_ = false;
    user_->location_.reset();
    recycle(userEntry_);
}

bool MapView::isUserLocationVisible() const
{
    // Tested against the requested rectangle, not the animating one.
    return showsUser_ && user_->location_ && visibleMapRect().contains(MapPointForCoordinate(user_->coordinate()));
}

void MapView::receiveLocation(const Location &location)
{
    // Fixes that arrive after showing was turned off, or that have invalid coordinates, are
    // dropped.
    if (!showsUser_ || !LocationCoordinate2DIsValid(location.coordinate()))
        return;
    user_->location_ = location;
    layoutAnnotations();
    if (auto d = delegate())
        d->didUpdateUserLocation(*this, user_);
}

void MapView::failToLocate(const DeviceError &error)
{
    if (auto d = delegate())
        d->didFailToLocateUserWithError(*this, error);
}

// --- drawing -------------------------------------------------------------------------------------

void MapView::draw(QPainter &painter, const QRectF &)
{
    const QRectF b = bounds();
    // Non-standard map types get a flat fill over the background colour.
    if (mapType_ != MapType::Standard)
        painter.fillRect(b, QColor(96, 116, 82));
    drawGrid(painter);
    drawScaleBar(painter);
}

void MapView::drawGrid(QPainter &painter) const
{
    const QRectF b = bounds();
    if (b.isEmpty())
        return;
    const MapRect r = clamped(fitted(shown_.isNull() ? requested_ : shown_, b.size()));
    const LocationCoordinate2D topLeft = CoordinateForMapPoint({r.minX(), r.minY()});
    const LocationCoordinate2D bottomRight = CoordinateForMapPoint({r.maxX(), r.maxY()});
    const double lonSpan = bottomRight.longitude - topLeft.longitude;
    // The largest round step that still draws at least three lines across.
    static const double steps[] = {30, 20, 10, 5, 2, 1, 30 / 60.0, 20 / 60.0, 10 / 60.0, 5 / 60.0, 2 / 60.0,
                                   1 / 60.0, 30 / 3600.0, 20 / 3600.0, 10 / 3600.0, 5 / 3600.0, 2 / 3600.0,
                                   1 / 3600.0};
    // Defaults to the finest step, one second, when even that gives fewer than three lines.
    double step = steps[std::size(steps) - 1];
    // Steps run from coarse to fine. For example, with a 12-degree span, 30, 20, 10 and 5 give
    // fewer than three lines, and 2 gives six, so the step is 2.
    for (double s : steps)
        if (lonSpan / s >= 3) {
            step = s;
            break;
        }
    painter.save();
    const QColor line = mapType_ == MapType::Standard ? QColor(200, 196, 186) : QColor(140, 160, 120);
    const QColor text = mapType_ == MapType::Standard ? QColor(150, 144, 132) : QColor(220, 230, 210);
    painter.setFont(Font::systemFontOfSize(9));
    // At most 200 lines per direction bound both loops.
    const int maxLines = 200;
    int drawn = 0;
    // Starts at the first multiple of the step at or east of the left edge.
    for (double lon = std::ceil(topLeft.longitude / step) * step; lon <= bottomRight.longitude && drawn < maxLines;
         lon += step, ++drawn) {
        // Meridians are vertical on Mercator, so latitude 0 gives the right x at any height.
        const double x = pointForMapPoint(MapPointForCoordinate({0, lon})).x();
        painter.setPen(QPen(line, 0.6));
        painter.drawLine(QPointF(x, b.top()), QPointF(x, b.bottom()));
        painter.setPen(text);
        painter.drawText(QPointF(x + 2, b.top() + 10), degreesText(lon, step) + (lon < 0 ? "W" : "E"));
    }
    drawn = 0;
    for (double lat = std::ceil(bottomRight.latitude / step) * step; lat <= topLeft.latitude && drawn < maxLines;
         lat += step, ++drawn) {
        // Parallels are horizontal, so their y depends only on latitude.
        const double y = pointForMapPoint(MapPointForCoordinate({lat, topLeft.longitude})).y();
        painter.setPen(QPen(line, 0.6));
        painter.drawLine(QPointF(b.left(), y), QPointF(b.right(), y));
        painter.setPen(text);
        painter.drawText(QPointF(b.left() + 2, y - 2), degreesText(lat, step) + (lat < 0 ? "S" : "N"));
    }
    painter.restore();
}

void MapView::drawScaleBar(QPainter &painter) const
{
    const QRectF b = bounds();
    if (b.isEmpty())
        return;
    const MapRect r = clamped(fitted(shown_.isNull() ? requested_ : shown_, b.size()));
    const double lat = CoordinateForMapPoint({r.midX(), r.midY()}).latitude;
    // Metres per view point: map points per view point times metres per map point at the centre
    // latitude.
    const double metersPerPoint = r.size.width / b.width() * MetersPerMapPointAtLatitude(lat);
    // Rejects zero and NaN.
    if (!(metersPerPoint > 0))
        return;
    // The longest round distance (1, 2 or 5 times a power of ten) within 80 points.
    const double most = 80 * metersPerPoint;
    // For example, if most is 350 m the power of ten is 100; 500 is too long and 200 fits, so the
    // bar shows 200 m and is 200 / metersPerPoint points long.
    double meters = std::pow(10.0, std::floor(std::log10(most)));
    for (double m : {5.0, 2.0})
        if (meters * m <= most) {
            meters *= m;
            break;
        }
    const double length = meters / metersPerPoint;
    const QString label = meters >= 1000 ? QStringLiteral("%1 km").arg(meters / 1000) : QStringLiteral("%1 m").arg(meters);
    const QPointF origin(b.left() + 10, b.bottom() - 12);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A wider white line under the dark one gives the bar a halo.
    painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(origin, origin + QPointF(length, 0));
    painter.setPen(QPen(QColor(60, 60, 60), 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(origin, origin + QPointF(length, 0));
    painter.drawLine(origin, origin + QPointF(0, -5));
    painter.drawLine(origin + QPointF(length, 0), origin + QPointF(length, -5));
    painter.setFont(Font::systemFontOfSize(10));
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(origin + QPointF(2, -5), label);
    painter.restore();
}

} // namespace plat
