/*
 * Tests the screen that shows one place on a map, optionally with the person's position. It covers
 * the static regionToFit zoom rule, how the first position pins the place and fits both points,
 * and how location failures fall back to showing the place alone. It also covers the directions
 * actions, which geocode the title and open a walking route through the device URL opener. The
 * fixture pushes the screen onto a navigation controller in a shown window and records every
 * opened URL instead of leaving the app. Positions come only from injectLocation, and zoom checks
 * go through holds, which allows for the map widening its region.
 */
#include "location/MapViewController.h"

#include "store/UserInfo.h"

#include "platform/core/Timer.h"
#include "platform/device/Directions.h"
#include "platform/device/Geocoder.h"
#include "platform/device/LocationManager.h"
#include "platform/device/LocationSource.h"
#include "platform/device/URLOpener.h"
#include "platform/view/Button.h"
#include "platform/view/NavigationController.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

using namespace testing_support;
using plat::LocationCoordinate2D;

namespace {

// kPlace is the pinned place and kUser is an injected position, close enough that both fit in one
// view.
const LocationCoordinate2D kPlace{36.6656, 117.0215}; // a street in Jinan
const LocationCoordinate2D kUser{36.6300, 117.1000};
const QString kAddress = QStringLiteral("山东省济南市历下区泉城路");

class MapScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::LocationSource::shared().setMode(plat::LocationSource::Mode::InjectedOnly);
        // The opener reports success and records each URL, so tests can compare exactly what the
        // screen tried to open.
        plat::setDeviceURLOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
        nav = plat::NavigationController::initWithRootViewController(plat::ViewController::make());
        window = showInWindow(nav);
    }
    // Removes the opener so later tests do not write into a fixture that no longer exists.
    void TearDown() override { plat::setDeviceURLOpener({}); }

    // Hiding the user position must happen before the push, because it decides whether the place
    // is pinned at once or only after a first position arrives.
    void open(const QString &title = kAddress, LocationCoordinate2D place = kPlace, bool showUser = true)
    {
        screen = MapViewController::initWithLocation(place, title);
        if (!showUser)
            screen->setShowUserLocation(false);
        nav->pushViewController(screen, true);
        ASSERT_TRUE(finishAnimations());
        map = screen->mapView();
        ASSERT_TRUE(map);
    }

    // The place pins on the map (the person's own marker left out).
    int placePins() const
    {
        int n = 0;
        for (const auto &a : map->annotations())
            if (!std::dynamic_pointer_cast<plat::UserLocation>(a))
                ++n;
        return n;
    }

    // Returns null when there is no right item or when its custom view is not a Button.
    std::shared_ptr<plat::Button> directionsButton() const
    {
        auto item = screen->navigationItem().rightBarButtonItem();
        return item ? std::dynamic_pointer_cast<plat::Button>(item->customView()) : nullptr;
    }

    // Whether the shown region holds the asked one (the map widens it to its aspect ratio).
    static bool holds(const plat::CoordinateRegion &shown, const plat::CoordinateRegion &asked)
    {
        const double eps = 1e-6;
        return std::abs(shown.center.latitude - asked.center.latitude) < 1e-4 &&
               std::abs(shown.center.longitude - asked.center.longitude) < 1e-4 &&
               shown.span.latitudeDelta >= asked.span.latitudeDelta - eps &&
               shown.span.longitudeDelta >= asked.span.longitudeDelta - eps &&
               (std::abs(shown.span.latitudeDelta - asked.span.latitudeDelta) < 1e-4 ||
                std::abs(shown.span.longitudeDelta - asked.span.longitudeDelta) < 1e-4);
    }

    QList<QUrl> opened;
    std::shared_ptr<plat::NavigationController> nav;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<MapViewController> screen;
    std::shared_ptr<plat::MapView> map;
};

} // namespace

// Each span is 1.2 times the extent of the valid points, with 0.014 as the minimum. Two points
// 0.5° apart in latitude and 1.0° apart in longitude give 0.6 × 1.2. A 0.001° latitude gap gives
// 0.0012, which is raised to 0.014. Points at the same latitude get 0.014 in latitude.
TEST(MapZoom, SpansAreTheCoveringRegionTimesOnePointTwoNeverBelowTheMinimum)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char *name;
        std::vector<LocationCoordinate2D> points;
        LocationCoordinate2D center;
        double latSpan, lonSpan;
    };
    // A centre latitude of 0 marks a case whose centre latitude is not checked; only the longitude
    // bounds below apply to it.
    const Case cases[] = {
        {"one point", {kPlace}, kPlace, 0.014, 0.014},
        {"two far apart", {{36.0, 117.0}, {36.5, 118.0}}, {0, 117.5}, 0.6, 1.2},
        {"two very close", {kPlace, {kPlace.latitude + 0.001, kPlace.longitude + 0.002}}, {0, 0}, 0.014, 0.014},
        {"wide east-west only", {{36.0, 117.0}, {36.0, 117.1}}, {36.0, 117.05}, 0.014, 0.12},
        {"invalid points left out", {kPlace, plat::kLocationCoordinate2DInvalid, {nan, nan}}, kPlace, 0.014, 0.014},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto region = MapViewController::regionToFit(c.points);
        ASSERT_TRUE(region);
        EXPECT_NEAR(region->span.latitudeDelta, c.latSpan, 1e-6);
        EXPECT_NEAR(region->span.longitudeDelta, c.lonSpan, 1e-6);
        if (c.center.latitude != 0) {
            EXPECT_NEAR(region->center.latitude, c.center.latitude, 1e-6);
        }
        EXPECT_GT(region->center.longitude, 116.9);
        EXPECT_LT(region->center.longitude, 118.1);
    }
    // With no points, or with only invalid or NaN points, there is no region to fit.
    EXPECT_FALSE(MapViewController::regionToFit({}));
    EXPECT_FALSE(MapViewController::regionToFit({plat::kLocationCoordinate2DInvalid, {nan, 1.0}}));
}

TEST_F(MapScreen, FirstUserPositionPinsThePlaceAndFitsBoth)
{
    open();
    EXPECT_EQ(screen->title(), "地图");
    EXPECT_TRUE(map->showsUserLocation());
    EXPECT_EQ(placePins(), 0); // waits for the person's position
    plat::LocationManager::injectLocation(plat::Location(kUser));
    ASSERT_TRUE(waitUntil([&] { return screen->userLocation() == kUser; }));

    // The first position adds the place pin with the title as its name, then fits the view to both
    // the place and the person.
    ASSERT_EQ(screen->annotations().size(), 2u);
    EXPECT_EQ(screen->annotations()[0]->coordinate(), kPlace);
    EXPECT_EQ(screen->annotations()[0]->title(), kAddress);
    EXPECT_EQ(screen->annotations()[1]->coordinate(), kUser);
    EXPECT_EQ(placePins(), 1); // the person is fitted, not pinned
    const auto fit = MapViewController::regionToFit({kPlace, kUser});
    ASSERT_TRUE(fit);
    EXPECT_TRUE(holds(map->region(), *fit));

    // The pin's view, and its callout opening by itself half a second later.
    auto pinView = std::dynamic_pointer_cast<plat::PinAnnotationView>(map->viewForAnnotation(screen->placeAnnotation()));
    ASSERT_TRUE(pinView);
    EXPECT_EQ(pinView->reuseIdentifier(), "businessClientPin");
    EXPECT_EQ(pinView->pinColor(), plat::PinAnnotationColor::Red);
    EXPECT_TRUE(pinView->canShowCallout());
    EXPECT_TRUE(pinView->animatesDrop());
    EXPECT_FALSE(map->calloutView());
    ASSERT_TRUE(waitUntil([&] { return map->calloutView() != nullptr; }));
    EXPECT_EQ(map->calloutView()->titleLabel()->text(), kAddress);
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(renderToArtifact(window, "map_screen.png").isEmpty());

    // Later positions change nothing.
    plat::LocationManager::injectLocation(plat::Location(36.9, 117.5));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(screen->userLocation(), kUser);
    EXPECT_EQ(placePins(), 1);
}

TEST_F(MapScreen, RefusedLocationAlertsThenShowsThePlaceAlone)
{
    // Refused permission raises an alert and still pins the place, at the minimum zoom, while the
    // alert is up.
    plat::LocationManager::setAuthorizationStatus(plat::AuthorizationStatus::Denied);
    open();
    ASSERT_TRUE(waitUntil([] { return currentAlert() != nullptr; }));
    EXPECT_EQ(currentAlert()->title(), "无法定位");
    EXPECT_EQ(currentAlert()->message(), "请至\"设置->隐私->定位服务\"中，为\"Qorvane\"开启定位服");
    ASSERT_TRUE(waitUntil([&] { return placePins() == 1; }));
    ASSERT_TRUE(tapAlertButton("确定"));
    ASSERT_EQ(screen->annotations().size(), 1u);
    EXPECT_TRUE(holds(map->region(), {kPlace, {0.014, 0.014}}));
}

TEST_F(MapScreen, OtherLocationErrorsShowThePlaceOnceWithoutAlert)
{
    open();
    const plat::DeviceError unknown{plat::kLocationErrorDomain, 0, "unknown"};
    // Two quick failures share a single delayed call, so only one pin appears, and no alert is
    // shown for errors other than refusal.
    screen->didFailToLocateUserWithError(*map, unknown);
    screen->didFailToLocateUserWithError(*map, unknown);
    EXPECT_EQ(plat::pendingPerformRequests(screen.get()), 1); // one call for both
    EXPECT_EQ(placePins(), 0); // a quarter of a second later, once
    ASSERT_TRUE(waitUntil([&] { return placePins() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return plat::pendingPerformRequests(screen.get()) == 0; })); // what was delayed has run
    EXPECT_EQ(placePins(), 1);
    EXPECT_FALSE(currentAlert());
    EXPECT_TRUE(holds(map->region(), {kPlace, {0.014, 0.014}}));

    // Another failure later replaces the pin rather than stacking a second one.
    screen->didFailToLocateUserWithError(*map, unknown);
    ASSERT_TRUE(waitUntil([&] { return plat::pendingPerformRequests(screen.get()) == 0; }));
    EXPECT_EQ(placePins(), 1);
}

TEST_F(MapScreen, WithoutTheUserPositionThePinShowsAtOnceAndBadCoordinatesAreSkipped)
{
    open(kAddress, kPlace, false);
    EXPECT_FALSE(map->showsUserLocation());
    EXPECT_EQ(placePins(), 1);
    EXPECT_TRUE(holds(map->region(), {kPlace, {0.014, 0.014}}));

    // The first screen is popped without animation so the next one opens as the top controller.
    nav->popViewControllerAnimated(false);
    // Coordinates outside the valid latitude and longitude ranges produce no pin.
    open("坏数据", {1000, -5000}, false); // a merchant with an impossible position
    EXPECT_EQ(placePins(), 0);
}

TEST_F(MapScreen, DirectionsButtonOpensWalkingRouteToTheGeocodedAddress)
{
    open();
    auto button = directionsButton();
    ASSERT_TRUE(button);
    // The button's title, colour and frame size are set by the screen, and a left item is present
    // as well.
    EXPECT_EQ(button->currentTitle(), "线路规划");
    EXPECT_EQ(button->titleColorForState(plat::ControlStateNormal), QColor(52, 173, 142));
    EXPECT_EQ(button->frame().size(), QSizeF(60, 16));
    EXPECT_TRUE(screen->navigationItem().leftBarButtonItem());

    plat::LocationManager::injectLocation(plat::Location(kUser));
    ASSERT_TRUE(waitUntil([&] { return screen->userLocation() == kUser; }));
    ASSERT_TRUE(tap(button));
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));

    // The expected URL is built with the same geocoder table and URL builder, from the first
    // placemark found for the title to the person's position.
    const auto places = plat::Geocoder::forwardPlacemarks(plat::Geocoder::cityTable(), kAddress);
    ASSERT_FALSE(places.empty());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], plat::walkingDirectionsURL(kUser, places[0].location.coordinate(), places[0].name));
    EXPECT_TRUE(opened[0].toString().contains("foot"));

    // The pin callout's disclosure button does the same.
    ASSERT_TRUE(waitUntil([&] { return map->calloutView() != nullptr; }));
    // The disclosure button must be shown and tappable after animations finish, and tapping it
    // opens a second, equal route.
    auto disclosure = std::dynamic_pointer_cast<plat::Button>(map->calloutView()->rightAccessoryView());
    ASSERT_TRUE(disclosure);
    EXPECT_EQ(disclosure->frame().size(), QSizeF(40, 40));
    ASSERT_TRUE(finishAnimations());
    ASSERT_TRUE(isShown(disclosure));
    ASSERT_TRUE(tap(disclosure));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
}

TEST_F(MapScreen, AddressThatDoesNotGeocodeAlertsAndOpensNothing)
{
    // A title that geocodes to nothing brings up an alert, and no URL is opened.
    open("@@@", kPlace, false);
    ASSERT_TRUE(tap(directionsButton()));
    ASSERT_TRUE(waitUntil([] { return currentAlert() != nullptr; }));
    EXPECT_EQ(currentAlert()->title(), "提示");
    EXPECT_EQ(currentAlert()->message(), "请输入有效的地址");
    EXPECT_TRUE(tapAlertButton("取消"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MapScreen, DirectionsStartFromTheStoredPositionUntilTheMapHasOne)
{
    // The stored latitude and longitude strings serve as the start point while the map has no
    // position of its own; the URL carries them as stored.
    UserInfo::SharedUserfo().setMapx("36.600000");
    UserInfo::SharedUserfo().setMapy("117.000000");
    open(kAddress, kPlace, false);
    ASSERT_TRUE(tap(directionsButton()));
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_TRUE(opened[0].toString().contains("36.600000"));

    // With no position at all, the person is told rather than left waiting.
    UserInfo::SharedUserfo().setMapx(QString());
    ASSERT_TRUE(tap(directionsButton()));
    ASSERT_TRUE(waitUntil([] { return currentAlert() != nullptr; }));
    EXPECT_EQ(currentAlert()->title(), "无法定位");
    EXPECT_EQ(opened.size(), 1);
}

// The long-press handler, on a recogniser the test installs (the screen installs none).
TEST_F(MapScreen, LongPressMovesThePlaceStoresItAndShowsThePinAgain)
{
    open(kAddress, kPlace, false);
    // The screen installs no long-press recogniser, so the test attaches one that calls the
    // screen's handler.
    for (const auto &own : map->gestureRecognizers())
        EXPECT_FALSE(std::dynamic_pointer_cast<plat::LongPressGestureRecognizer>(own));
    auto recognizer = std::make_shared<plat::LongPressGestureRecognizer>(
        [this](plat::GestureRecognizer &g) { screen->longPress(g); });
    map->addGestureRecognizer(recognizer);

    UserInfo &user = UserInfo::SharedUserfo();
    user.setMapx("1.000000");
    user.setMapy("2.000000");
    // The point at a quarter of the width and 70% of the height lies away from the centre, so the
    // pressed coordinate differs from kPlace.
    const QPointF inMap(map->bounds().width() * 0.25, map->bounds().height() * 0.7);
    const LocationCoordinate2D pressed = map->convertPoint(inMap, map.get());
    ASSERT_FALSE(pressed == kPlace);
    // The press helpers take window coordinates, so the map point is converted to them.
    const QPointF inWindow = map->convertPointToView(inMap, nullptr);

    press(window, inWindow);
    ASSERT_TRUE(waitUntil([&] { return recognizer->state() == plat::GestureRecognizer::Began; }));
    // Moving and letting go afterwards (Changed, Ended) take nothing more.
    moveTo(window, inWindow + QPointF(60, -80));
    release(window, inWindow + QPointF(60, -80));
    ASSERT_TRUE(finishAnimations());

    EXPECT_EQ(screen->location(), pressed);
    EXPECT_EQ(screen->coordate(), pressed);
    EXPECT_EQ(screen->latude(), pressed.latitude);
    EXPECT_EQ(screen->longtitude(), pressed.longitude);
    // The pressed coordinate is stored as "%lf" text, with six decimals, replacing the earlier
    // stored values.
    EXPECT_EQ(user.mapx(), QString::asprintf("%lf", pressed.latitude));
    EXPECT_EQ(user.mapy(), QString::asprintf("%lf", pressed.longitude));

    // One pin, at the pressed point, with the title kept; the zoom follows it.
    ASSERT_EQ(screen->annotations().size(), 1u);
    EXPECT_EQ(placePins(), 1);
    EXPECT_EQ(screen->placeAnnotation()->coordinate(), pressed);
    EXPECT_EQ(screen->placeAnnotation()->title(), kAddress);
    EXPECT_TRUE(holds(map->region(), {pressed, {0.014, 0.014}}));
    EXPECT_FALSE(renderToArtifact(window, "map_long_press.png").isEmpty());
}
