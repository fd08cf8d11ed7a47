/*
 * Runs a map screen that shows one place and fits the zoom around it and the person's first known
 * position. loadView builds the map with the screen as its delegate; viewDidLoad then either waits
 * for the map's location callbacks or, when the person's position is not shown, draws the pin at
 * once. Every redraw goes through _showAnnotionsOnMap, which rebuilds annotations_, zooms with
 * regionToFit and re-adds the place pin. Directions geocode the address, take a start from the
 * live, first or stored position, and hand both ends to the platform's walking directions.
 */
#include "location/MapViewController.h"

#include "store/UserInfo.h"

#include "platform/core/Format.h"
#include "platform/core/Timer.h"
#include "platform/device/Directions.h"
#include "platform/device/Geocoder.h"
#include "platform/view/AlertView.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/core/StringConstant.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr plat::StringConstant kShowPinsKey = u"_showAnnotionsOnMap";
constexpr plat::StringConstant kSelectPinKey = u"selectPin";

// A coordinate counts only when both parts are finite and the platform calls it valid; pins,
// zooms, positions and geocoder results are all filtered through this.
bool usable(const plat::LocationCoordinate2D &c)
{
    return std::isfinite(c.latitude) && std::isfinite(c.longitude) && plat::LocationCoordinate2DIsValid(c);
}

void showAlert(const QString &title, const QString &message, const QString &button)
{
    plat::AlertView::make(title, message, {}, button)->show();
}

} // namespace

MapViewController::MapViewController(const plat::LocationCoordinate2D &location, const QString &title)
    : location_(location), locationTitle_(title), address_(title)
{
    setTitle(QStringLiteral("地图"));
}

// Detaches from the map so that no delegate call reaches a screen that is being destroyed.
MapViewController::~MapViewController()
{
    if (auto map = mapView_.lock())
        map->setDelegate({});
}

std::shared_ptr<MapViewController> MapViewController::initWithLocation(const plat::LocationCoordinate2D &location,
                                                                       const QString &locationTitle)
{
    return std::make_shared<MapViewController>(location, locationTitle);
}

void MapViewController::loadView()
{
    // The map is the screen's root view, and the screen keeps only a weak reference, so mapView()
    // returns null once the view is gone and every caller checks for that.
    auto map = std::make_shared<plat::MapView>(plat::Application::applicationFrame());
    map->setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleHeight);
    map->setMapType(plat::MapType::Standard);
    map->setZoomEnabled(true);
    map->setScrollEnabled(true);
    map->setUserTrackingMode(plat::UserTrackingMode::None);
    map->setDelegate(sharedSelf(this));
    mapView_ = map;
    setView(map);
}

void MapViewController::viewDidLoad()
{
    // The base look paints the view white; the map keeps its land colour.
    const QColor land = mapView() ? mapView()->backgroundColor() : QColor();
    FuUIViewViewController::viewDidLoad();
    if (auto map = mapView()) {
        map->setBackgroundColor(land);
        map->setShowsUserLocation(showUserLocation_);
    }
    // With the person's position hidden, no location callback will trigger the pin, so it is drawn
    // now.
    if (!showUserLocation_)
        _showAnnotionsOnMap();
    loadTheNavButton();
}

void MapViewController::loadTheNavButton()
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::System);
    button->setFrame(QRectF(0, 0, 60, 16));
    button->setBackgroundColor(Qt::transparent);
    button->setTitle(QStringLiteral("线路规划"), plat::ControlStateNormal);
    button->setTitleColor(QColor(52, 173, 142), plat::ControlStateNormal);
    // Weak capture: the bar button does not keep the screen alive, and a tap after it is gone does
    // nothing.
    auto weak = weakSelf(this);
    button->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->jumpToDaohang();
    }, plat::ControlEventTouchUpInside);
    navigationItem().setRightBarButtonItem(plat::BarButtonItem::withCustomView(button));
}

void MapViewController::setShowUserLocation(bool show)
{
    showUserLocation_ = show;
    // Before the view loads there is no map; viewDidLoad applies the stored flag then.
    if (auto map = mapView())
        map->setShowsUserLocation(show);
}

std::optional<plat::CoordinateRegion>
MapViewController::regionToFit(const std::vector<plat::LocationCoordinate2D> &coordinates)
{
    // Starting from the null rect makes the first point's union just that point, so points are
    // only ever added.
    plat::MapRect bounds = plat::kMapRectNull;
    for (const plat::LocationCoordinate2D &c : coordinates) {
        if (!usable(c))
            continue;
        const plat::MapPoint p = plat::MapPointForCoordinate(c);
        bounds = plat::MapRectUnion(bounds, plat::MapRectMake(p.x, p.y, 0, 0));
    }
    // No usable coordinate leaves nothing to fit; callers then leave the map's region as it is.
    if (bounds.isNull())
        return std::nullopt;
    const plat::CoordinateRegion covering = plat::CoordinateRegionForMapRect(bounds);
    // Example: a covering span of 0.01° latitude and 0.02° longitude becomes 0.012, raised to
    // 0.014, and 0.024.
    const double lat = std::max(covering.span.latitudeDelta * kSpanMargin, kMinimumSpan);
    const double lon = std::max(covering.span.longitudeDelta * kSpanMargin, kMinimumSpan);
    return plat::CoordinateRegionMake(covering.center, plat::CoordinateSpanMake(lat, lon));
}

void MapViewController::_zoomMapViewToFitAnnotations(
    const std::vector<std::shared_ptr<plat::PointAnnotation>> &annotations, bool animated)
{
    std::vector<plat::LocationCoordinate2D> coordinates;
    for (const auto &a : annotations)
        if (a)
            coordinates.push_back(a->coordinate());
    const std::optional<plat::CoordinateRegion> region = regionToFit(coordinates);
    auto map = mapView();
    // Without a region or a loaded map, the current zoom is kept.
    if (region && map)
        map->setRegion(*region, animated);
}

void MapViewController::_showAnnotionsOnMap()
{
    auto map = mapView();
    // A second run (after another location failure) replaces the pin instead of stacking one more.
    if (map && placePin_)
        map->removeAnnotation(placePin_);
    placePin_.reset();
    annotations_.clear();

    // The place always joins the fitted list; an invalid coordinate is dropped inside regionToFit,
    // so with no known person the zoom stays unchanged.
    auto place = std::make_shared<plat::PointAnnotation>(location_, locationTitle_);
    annotations_.push_back(place);
    // The person is fitted into the zoom but not pinned: the map shows its own marker.
    if (showUserLocation_ && usable(userLocation_))
        annotations_.push_back(std::make_shared<plat::PointAnnotation>(userLocation_));
    _zoomMapViewToFitAnnotations(annotations_, false);
    // A place without a usable coordinate (bad merchant data) gets no pin.
    if (map && usable(location_)) {
        placePin_ = place;
        map->addAnnotation(place);
    }
}

std::shared_ptr<plat::AnnotationView> MapViewController::viewForAnnotation(plat::MapView &mapView,
                                                                           const plat::AnnotationPtr &annotation)
{
    // The person's own position gets no custom view, so the map draws its default marker.
    if (!annotation || std::dynamic_pointer_cast<plat::UserLocation>(annotation) ||
        annotation == mapView.userLocation())
        return nullptr;
    auto self = sharedSelf(this);
    std::weak_ptr<MapViewController> weak = self;

    // Reused pins only get the new annotation; they keep the disclosure button set up when they
    // were first made.
    auto pin = std::dynamic_pointer_cast<plat::PinAnnotationView>(
        mapView.dequeueReusableAnnotationViewWithIdentifier(kPinIdentifier));
    if (pin) {
        pin->setAnnotation(annotation);
    } else {
        pin = std::make_shared<plat::PinAnnotationView>(annotation, kPinIdentifier);
        auto disclosure = plat::Button::buttonWithType(plat::ButtonType::DetailDisclosure);
        disclosure->setFrame(QRectF(0, 0, 40, 40));
        // Weak, so the button does not keep the screen alive after the pin view outlives it.
        disclosure->addTarget([weak](plat::Control &) {
            if (auto screen = weak.lock())
                screen->jumpToDaohang();
        }, plat::ControlEventTouchUpInside);
        pin->setRightCalloutAccessoryView(disclosure);
    }
    pin->setPinColor(plat::PinAnnotationColor::Red);
    pin->setCanShowCallout(true);
    pin->setAnimatesDrop(true);

    // The callout with the title opens by itself a moment after the pin drops.
    std::weak_ptr<plat::Annotation> weakAnnotation = annotation;
    plat::performAfterDelay(self, kSelectPinKey, 0.5, [weak, weakAnnotation] {
        auto screen = weak.lock();
        auto a = weakAnnotation.lock();
        if (!screen || !a)
            return;
        if (auto map = screen->mapView())
            map->selectAnnotation(a, true);
    });
    return pin;
}

void MapViewController::didUpdateUserLocation(plat::MapView &, const std::shared_ptr<plat::UserLocation> &userLocation)
{
    // Only the first usable position is taken; later moves do not refit the zoom or redraw the
    // pin.
    if (usable(userLocation_) || !userLocation || !usable(userLocation->coordinate()))
        return;
    userLocation_ = userLocation->coordinate();
    _showAnnotionsOnMap();
}

void MapViewController::didFailToLocateUserWithError(plat::MapView &, const plat::DeviceError &error)
{
    // Only location errors with code 1 bring the alert asking to turn on location services; other
    // errors still show the place.
    if (error.domain == plat::kLocationErrorDomain && error.code == 1)
        showAlert(QStringLiteral("无法定位"),
                  QStringLiteral("请至\"设置->隐私->定位服务\"中，为\"Qorvane\"开启定位服"), QStringLiteral("确定"));
    auto self = shared_from_this();
    std::weak_ptr<MapViewController> weak = std::static_pointer_cast<MapViewController>(self);
    // Any pending redraw is cancelled first, so failures close together lead to one redraw a
    // quarter second after the last.
    plat::cancelPreviousPerformRequests(self.get(), kShowPinsKey);
    plat::performAfterDelay(self, kShowPinsKey, 0.25, [weak] {
        if (auto screen = weak.lock())
            screen->_showAnnotionsOnMap();
    });
}

plat::LocationCoordinate2D MapViewController::currentPosition() const
{
    // Preference: the map's live position, then the first position this screen saw, then the
    // stored user record, else the invalid coordinate.
    if (auto map = mapView())
        if (auto user = map->userLocation(); user && usable(user->coordinate()))
            return user->coordinate();
    if (usable(userLocation_))
        return userLocation_;
    // The device position the app stored last (latitude in mapx, longitude in mapy).
    const UserInfo &user = UserInfo::SharedUserfo();
    // Both stored strings must parse as numbers; an empty or malformed value falls through to the
    // invalid coordinate.
    bool latOk = false, lonOk = false;
    const plat::LocationCoordinate2D stored{user.mapx().toDouble(&latOk), user.mapy().toDouble(&lonOk)};
    if (latOk && lonOk && usable(stored))
        return stored;
    return plat::kLocationCoordinate2DInvalid;
}

void MapViewController::jumpToDaohang()
{
    // An answer that comes after the screen has gone opens nothing.
    plat::Geocoder geocoder;
    geocoder.geocodeAddressString(address_, [weak = weakSelf(this)](const std::vector<plat::Placemark> &placemarks,
                                                                    const plat::DeviceError &) {
        auto self = weak.lock();
        if (!self)
            return;
        const plat::Placemark *destination = nullptr;
        // The geocoding error is not read: an empty or unusable result falls to the alert asking
        // for a valid address.
        for (const plat::Placemark &placemark : placemarks)
            if (usable(placemark.location.coordinate())) {
                destination = &placemark;
                break;
            }
        if (!destination) {
            showAlert(QStringLiteral("提示"), QStringLiteral("请输入有效的地址"), QStringLiteral("取消"));
            return;
        }
        // The start is read when the answer arrives, so a position gained while geocoding is used.
        const plat::LocationCoordinate2D from = self->currentPosition();
        if (!usable(from)) {
            showAlert(QStringLiteral("无法定位"), QString(), QStringLiteral("确定"));
            return;
        }
        plat::openWalkingDirections(from, destination->location.coordinate(), destination->name);
    });
}

void MapViewController::longPress(plat::GestureRecognizer &gesture)
{
    auto map = mapView();
    // Only the start of the press acts; later state changes of the same gesture are ignored.
    if (gesture.state() != plat::GestureRecognizer::Began || !map)
        return;
    const plat::LocationCoordinate2D touched = map->convertPoint(gesture.locationInView(map.get()), map.get());
    coordate_ = touched;
    latude_ = touched.latitude;
    longtitude_ = touched.longitude;
    UserInfo &user = UserInfo::SharedUserfo();
    user.setMapx(plat::format("%lf", {touched.latitude}));
    user.setMapy(plat::format("%lf", {touched.longitude}));
    user.save();
    // Only the pin moves; address_ is unchanged, so directions still geocode the original title.
    location_ = touched;
    // All pins of the last fit are taken off before the redraw builds a new list around the
    // pressed point.
    map->removeAnnotations({annotations_.begin(), annotations_.end()});
    annotations_.clear();
    _showAnnotionsOnMap();
}
