#pragma once

#include "platform/device/Annotation.h"
#include "platform/device/AnnotationView.h"
#include "platform/device/CalloutView.h"
#include "platform/device/DeviceError.h"
#include "platform/device/MapGeometry.h"
#include "platform/view/Control.h"
#include "platform/view/View.h"

#include <map>
#include <memory>
#include <vector>

class QTimer;

namespace plat {

class MapView;
class LocationManager;
class PanGestureRecognizer;
class TapGestureRecognizer;

enum class MapType { Standard, Satellite, Hybrid };
enum class UserTrackingMode { None, Follow, FollowWithHeading };

// Listener of a map view; every operation is optional. Held weakly.
class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // The view for an annotation; null gives the default (a red pin, or the blue dot for the
    // map's UserLocation). Dequeue a reusable one first (dequeueReusableAnnotationViewWithIdentifier).
    virtual std::shared_ptr<AnnotationView> viewForAnnotation(MapView &, const AnnotationPtr &) { return nullptr; }
    virtual void didAddAnnotationViews(MapView &, const std::vector<std::shared_ptr<AnnotationView>> &) {}
    virtual void didSelectAnnotationView(MapView &, const std::shared_ptr<AnnotationView> &) {}
    virtual void didDeselectAnnotationView(MapView &, const std::shared_ptr<AnnotationView> &) {}
    // A control among a callout's accessory views was tapped.
    virtual void calloutAccessoryControlTapped(MapView &, const std::shared_ptr<AnnotationView> &, Control &) {}
    virtual void regionWillChangeAnimated(MapView &, bool /*animated*/) {}
    virtual void regionDidChangeAnimated(MapView &, bool /*animated*/) {}
    virtual void didUpdateUserLocation(MapView &, const std::shared_ptr<UserLocation> &) {}
    virtual void didFailToLocateUserWithError(MapView &, const DeviceError &) {}
};

// A map of a region of the earth, drawn plainly (no tiles): a land colour, a grid of meridians
// and parallels every round number of degrees or minutes for the span shown, and a scale bar.
//
// What it shows is a rectangle of the flat world (visibleMapRect), fitted to the view's aspect
// ratio around the centre asked for: setRegion and setVisibleMapRect give what must be seen and
// the map shows at least that. region() reports what is shown. Pan by dragging, zoom in by a
// double tap (about the tapped point) or by the wheel (about the centre).
//
// Annotations are kept in the order added. Views are asked of the delegate for the annotations
// near the shown rectangle and go back to the reuse queue when they leave it (or when their
// annotation is removed). With showsUserLocation the map runs its own location manager and
// shows the person's position as its UserLocation annotation once a fix has come.
class MapView : public View {
public:
    MapView();
    explicit MapView(const QRectF &frame);
    ~MapView() override;

    void setDelegate(std::weak_ptr<MapViewDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }

    // --- what is shown ---------------------------------------------------------------------
    CoordinateRegion region() const;
    void setRegion(const CoordinateRegion &region, bool animated = false);
    // The region that would be shown for `region` (the same centre, widened to the aspect ratio).
    CoordinateRegion regionThatFits(const CoordinateRegion &region) const;
    LocationCoordinate2D centerCoordinate() const;
    void setCenterCoordinate(LocationCoordinate2D coordinate, bool animated = false);
    MapRect visibleMapRect() const;
    void setVisibleMapRect(const MapRect &rect, bool animated = false);
    // Shows `rect` within the bounds less `edgePadding`.
    void setVisibleMapRect(const MapRect &rect, const EdgeInsets &edgePadding, bool animated);
    MapRect mapRectThatFits(const MapRect &rect, const EdgeInsets &edgePadding = {}) const;

    MapType mapType() const { return mapType_; }
    void setMapType(MapType type) { mapType_ = type; setNeedsDisplay(); }
    bool isZoomEnabled() const { return zoomEnabled_; }
    void setZoomEnabled(bool enabled) { zoomEnabled_ = enabled; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    UserTrackingMode userTrackingMode() const { return trackingMode_; }
    void setUserTrackingMode(UserTrackingMode mode) { trackingMode_ = mode; }

    // --- conversions (view: the map's own bounds when null is not wanted; null = window) ----
    QPointF convertCoordinate(LocationCoordinate2D coordinate, const View *toPointToView) const;
    LocationCoordinate2D convertPoint(const QPointF &point, const View *toCoordinateFromView) const;
    // Between the map's bounds and map points.
    QPointF pointForMapPoint(MapPoint point) const;
    MapPoint mapPointForPoint(const QPointF &point) const;

    // --- the person's position ----------------------------------------------------------------
    bool showsUserLocation() const { return showsUser_; }
    void setShowsUserLocation(bool shows);
    std::shared_ptr<UserLocation> userLocation() const { return user_; }
    // Whether the person's position is known and inside the shown rectangle.
    bool isUserLocationVisible() const;

    // --- annotations ---------------------------------------------------------------------------
    void addAnnotation(const AnnotationPtr &annotation);
    void addAnnotations(const std::vector<AnnotationPtr> &annotations);
    void removeAnnotation(const AnnotationPtr &annotation);
    void removeAnnotations(const std::vector<AnnotationPtr> &annotations);
    // The annotations in the order added, the UserLocation included while it is shown.
    std::vector<AnnotationPtr> annotations() const;
    // The view the map shows for an annotation now (null when it has none).
    std::shared_ptr<AnnotationView> viewForAnnotation(const AnnotationPtr &annotation) const;
    std::shared_ptr<AnnotationView> dequeueReusableAnnotationViewWithIdentifier(const QString &identifier);

    void selectAnnotation(const AnnotationPtr &annotation, bool animated);
    void deselectAnnotation(const AnnotationPtr &annotation, bool animated);
    std::vector<AnnotationPtr> selectedAnnotations() const;
    // The callout shown now (null when none). Selecting pans the map when the callout would cross
    // its edges, so the callout and the annotation view stay inside.
    std::shared_ptr<CalloutView> calloutView() const;

    void draw(QPainter &painter, const QRectF &rect) override;
    void layoutSubviews() override;
    void touchesEnded(const std::vector<Touch> &touches) override;
    void wheelScrolled(const QPointF &delta) override;
    void didMoveToSuperview() override;
    void didMoveToWindow() override;

    // Seconds a region change takes when animated.
    static constexpr double kAnimationDuration = 0.3;

private:
    friend class AnnotationView;
    class LocationListener;
    struct Entry {
        AnnotationPtr annotation;
        std::shared_ptr<AnnotationView> view;
    };

    void setUp();
    bool ensureBuilt();
    MapRect fitted(const MapRect &rect, const QSizeF &size) const;
    MapRect clamped(MapRect rect) const;
    void changeRect(const MapRect &target, bool animated, bool notify = true);
    void stepAnimation();
    void rectChanged();
    void layoutAnnotations();
    void placeView(const Entry &entry);
    std::shared_ptr<AnnotationView> makeView(const AnnotationPtr &annotation);
    // Gives the annotation a view on the annotation layer, placed; null when the delegate, asked
    // for the view, took the annotation away.
    Entry *attachView(const AnnotationPtr &annotation);
    void recycle(Entry &entry);
    Entry *entryFor(const Annotation *annotation);
    const Entry *entryFor(const Annotation *annotation) const;
    void annotationViewTapped(AnnotationView &view);
    void showCallout(const std::shared_ptr<AnnotationView> &view, bool animated);
    void hideCallout(bool animated);
    void placeCallout();
    void revealCallout(const std::shared_ptr<AnnotationView> &view, bool animated);
    void receiveLocation(const Location &location);
    void failToLocate(const DeviceError &error);
    void zoomBy(double factor, const QPointF &about, bool animated);
    void drawGrid(QPainter &painter) const;
    void drawScaleBar(QPainter &painter) const;

    std::weak_ptr<MapViewDelegate> delegate_;
    MapRect requested_ = MapRectForCoordinateRegion({{36.6512, 117.1201}, {0.2, 0.2}});
    MapRect shown_ = kMapRectNull; // fitted to the bounds; null until the bounds have a size
    std::vector<Entry> entries_;
    Entry userEntry_;
    std::map<QString, std::vector<std::shared_ptr<AnnotationView>>> reuse_;
    std::shared_ptr<View> annotationLayer_;
    std::shared_ptr<View> calloutLayer_;
    std::shared_ptr<CalloutView> callout_;
    std::weak_ptr<AnnotationView> selected_;
    std::vector<std::pair<std::weak_ptr<Control>, int>> accessoryTargets_; // the callout's taps
    unsigned calloutGeneration_ = 0;
    std::shared_ptr<UserLocation> user_;
    std::unique_ptr<LocationManager> locationManager_;
    std::shared_ptr<LocationListener> listener_;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<TapGestureRecognizer> doubleTap_;
    MapRect panStart_;
    // A running animation of the shown rectangle.
    std::unique_ptr<QTimer> timer_;
    MapRect animFrom_, animTo_;
    double animStart_ = 0;
    MapType mapType_ = MapType::Standard;
    UserTrackingMode trackingMode_ = UserTrackingMode::None;
    bool zoomEnabled_ = true;
    bool scrollEnabled_ = true;
    bool showsUser_ = false;
    bool built_ = false;
};

} // namespace plat
