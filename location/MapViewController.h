#pragma once

#include "ui/FuUIViewViewController.h"

#include "platform/device/Annotation.h"
#include "platform/device/MapGeometry.h"
#include "platform/device/MapView.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ViewController.h"
#include "platform/core/StringConstant.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// "地图": one place on a map, a pin with a title at a coordinate, with the person's own position
// and a zoom that fits both. "线路规划" in the navigation bar, and the pin callout's disclosure
// button, open walking directions from the current position to where the address geocodes,
// through the device URL opener.
//
// The pin waits for the first valid position of the person (then the zoom fits both), or for a
// failure to locate (then, a quarter of a second later, the zoom shows the place alone).
class MapViewController : public FuUIViewViewController, public plat::MapViewDelegate {
public:
    static constexpr double kMinimumSpan = 0.014; // degrees
    static constexpr double kSpanMargin = 1.2;
    static constexpr plat::StringConstant kPinIdentifier = u"businessClientPin";

    // `title` is the pin's title and the address geocoded for directions.
    MapViewController(const plat::LocationCoordinate2D &location, const QString &title);
    ~MapViewController() override;
    static std::shared_ptr<MapViewController> initWithLocation(const plat::LocationCoordinate2D &location,
                                                               const QString &locationTitle);
    static std::shared_ptr<MapViewController> viewControllerWithLocation(const plat::LocationCoordinate2D &location,
                                                                         const QString &locationTitle)
    {
        return initWithLocation(location, locationTitle);
    }

    void loadView() override;
    void viewDidLoad() override;

    plat::LocationCoordinate2D location() const { return location_; }
    QString locationTitle() const { return locationTitle_; }
    QString address() const { return address_; }
    // The first valid position of the person (the invalid coordinate until then).
    plat::LocationCoordinate2D userLocation() const { return userLocation_; }
    bool showUserLocation() const { return showUserLocation_; }
    void setShowUserLocation(bool show);
    std::shared_ptr<plat::MapView> mapView() const { return mapView_.lock(); }
    // The points that the last zoom fitted (the place first, then the person when known).
    const std::vector<std::shared_ptr<plat::PointAnnotation>> &annotations() const { return annotations_; }
    // The place pin on the map (null until shown).
    std::shared_ptr<plat::PointAnnotation> placeAnnotation() const { return placePin_; }

    // The region that fits the coordinates: the covering region's centre, its spans times 1.2
    // but never below 0.014 degrees. Invalid coordinates are left out; nothing when none is left.
    static std::optional<plat::CoordinateRegion> regionToFit(const std::vector<plat::LocationCoordinate2D> &coordinates);

    void _showAnnotionsOnMap();
    void _zoomMapViewToFitAnnotations(const std::vector<std::shared_ptr<plat::PointAnnotation>> &annotations,
                                      bool animated);
    // Directions from the current position to where the address geocodes.
    void jumpToDaohang();
    // Moves the place to the pressed point when a long press begins: the point's coordinate is
    // kept, stored in the user record (mapx the latitude, mapy the longitude) and saved, and the
    // pins are shown again. The screen installs no recogniser for it.
    void longPress(plat::GestureRecognizer &gesture);
    // What the last long press took (the invalid coordinate and zeros before one).
    plat::LocationCoordinate2D coordate() const { return coordate_; }
    double latude() const { return latude_; }
    double longtitude() const { return longtitude_; }

    // Map view delegate.
    std::shared_ptr<plat::AnnotationView> viewForAnnotation(plat::MapView &mapView,
                                                            const plat::AnnotationPtr &annotation) override;
    void didUpdateUserLocation(plat::MapView &mapView, const std::shared_ptr<plat::UserLocation> &userLocation) override;
    void didFailToLocateUserWithError(plat::MapView &mapView, const plat::DeviceError &error) override;

private:
    void loadTheNavButton();
    plat::LocationCoordinate2D currentPosition() const;

    plat::LocationCoordinate2D location_;
    QString locationTitle_;
    QString address_;
    plat::LocationCoordinate2D userLocation_ = plat::kLocationCoordinate2DInvalid;
    bool showUserLocation_ = true;
    std::weak_ptr<plat::MapView> mapView_;
    std::vector<std::shared_ptr<plat::PointAnnotation>> annotations_;
    std::shared_ptr<plat::PointAnnotation> placePin_;
    plat::LocationCoordinate2D coordate_ = plat::kLocationCoordinate2DInvalid;
    double latude_ = 0;
    double longtitude_ = 0;
};
