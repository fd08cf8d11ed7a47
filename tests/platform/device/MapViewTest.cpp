/*
 * Tests MapView's geometry, annotation views, callouts, user-location marker, gestures and drawing
 * inside a real Window. The fixture puts a 320 by 455 map at y 64 in a key window, limits the
 * shared LocationSource to injected locations, and centres the map on kJinan with a 0.05 degree
 * span. A MapRecorder delegate counts view requests, logs select, deselect and accessory events by
 * title, and keeps each user-location coordinate, while businessPin supplies reusable pin views
 * that carry a detail button. The tests compare map points, coordinates and on-screen points, wait
 * for animations through waitUntil, and check pixels in rendered images.
 */
#include "platform/device/LocationManager.h"
#include "platform/device/LocationSource.h"
#include "platform/device/MapView.h"
#include "platform/view/Button.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace plat;
using namespace testing_support;

namespace {

const LocationCoordinate2D kJinan{36.6512, 117.1201};
const LocationCoordinate2D kQuancheng{36.6617, 117.0167}; // about 9 km west
const LocationCoordinate2D kNearby{36.6580, 117.1300};    // about 1 km north-east

// make is optional: when it is unset, viewForAnnotation returns null so the map falls back to its
// default views, but made counts every request either way.
struct MapRecorder : MapViewDelegate {
    std::function<std::shared_ptr<AnnotationView>(MapView &, const AnnotationPtr &)> make;
    int made = 0;
    // Events are stored as text with the annotation's title, so a whole sequence can be compared
    // with one vector.
    std::vector<std::string> log;
    // Only compared by address against the expected button; never dereferenced.
    Control *tappedControl = nullptr;
    std::vector<LocationCoordinate2D> userFixes;

    std::shared_ptr<AnnotationView> viewForAnnotation(MapView &map, const AnnotationPtr &a) override
    {
        ++made;
        return make ? make(map, a) : nullptr;
    }
    void didSelectAnnotationView(MapView &, const std::shared_ptr<AnnotationView> &v) override
    {
        log.push_back("select " + v->annotation()->title().toStdString());
    }
    void didDeselectAnnotationView(MapView &, const std::shared_ptr<AnnotationView> &v) override
    {
        log.push_back("deselect " + v->annotation()->title().toStdString());
    }
    void calloutAccessoryControlTapped(MapView &, const std::shared_ptr<AnnotationView> &v, Control &c) override
    {
        log.push_back("accessory " + v->annotation()->title().toStdString());
        tappedControl = &c;
    }
    void didUpdateUserLocation(MapView &, const std::shared_ptr<UserLocation> &user) override
    {
        userFixes.push_back(user->coordinate());
    }
};

// The map screen's pin: reused under "businessClientPin", with a detail button in the callout.
std::shared_ptr<AnnotationView> businessPin(MapView &map, const AnnotationPtr &a)
{
    // Null for the user-location annotation leaves the map to use its own view for it.
    if (std::dynamic_pointer_cast<UserLocation>(a))
        return nullptr;
    // A view dequeued under businessClientPin still has its detail button, so the button is built
    // only for new views. Colour, callout and drop animation are set again on every return because
    // a reused view may still hold another pin's settings.
    auto view = std::dynamic_pointer_cast<PinAnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier("businessClientPin"));
    if (!view) {
        view = std::make_shared<PinAnnotationView>(a, "businessClientPin");
        auto detail = Button::buttonWithType(ButtonType::DetailDisclosure);
        detail->setFrame(QRectF(0, 0, 40, 40));
        view->setRightCalloutAccessoryView(detail);
    }
    view->setPinColor(PinAnnotationColor::Red);
    view->setCanShowCallout(true);
    view->setAnimatesDrop(true);
    return view;
}

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocationSource::shared().setMode(LocationSource::Mode::InjectedOnly);
        window = std::make_shared<Window>();
        // This frame sets the 64 point window offset and the 320/455 aspect that later checks
        // depend on.
        map = std::make_shared<MapView>(QRectF(0, 64, 320, 455));
        window->addSubview(map);
        window->makeKeyAndVisible();
        delegate = std::make_shared<MapRecorder>();
        map->setDelegate(delegate);
        map->setRegion({kJinan, {0.05, 0.05}});
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<MapView> map;
    std::shared_ptr<MapRecorder> delegate;
};

// Coordinates match when latitude and longitude each differ by less than eps degrees; the default
// of 1e-7 allows for rounding through map-point conversion.
bool near(LocationCoordinate2D a, LocationCoordinate2D b, double eps = 1e-7)
{
    return std::abs(a.latitude - b.latitude) < eps && std::abs(a.longitude - b.longitude) < eps;
}

// The span is the full height and width around the centre, so a coordinate inside lies within half
// a delta on each axis. There is no wrap across the 180 meridian.
bool regionContains(const CoordinateRegion &r, LocationCoordinate2D c)
{
    return std::abs(c.latitude - r.center.latitude) <= r.span.latitudeDelta / 2
           && std::abs(c.longitude - r.center.longitude) <= r.span.longitudeDelta / 2;
}

} // namespace

TEST(MapGeometry, MapPointsRoundTripAndKnownPoints)
{
    // World map points form a square of side kMapSizeWorld with coordinate (0,0) at its middle.
    // kMapMaxLatitude maps to y 0, and higher latitudes such as 89.9 are clamped there.
    EXPECT_EQ(MapPointForCoordinate({0, 0}), MapPointMake(kMapSizeWorld / 2, kMapSizeWorld / 2));
    EXPECT_NEAR(MapPointForCoordinate({kMapMaxLatitude, -180}).y, 0, 1);
    EXPECT_NEAR(MapPointForCoordinate({89.9, 0}).y, 0, 1) << "clamped to the map's edge";
    const LocationCoordinate2D cases[] = {kJinan, {0, 0}, {-33.8688, 151.2093}, {60.5, -170.25}, {85, 179.99}, {-85, -180}};
    for (const auto &c : cases) {
        const MapPoint p = MapPointForCoordinate(c);
        EXPECT_TRUE(near(CoordinateForMapPoint(p), c, 1e-9)) << c.latitude << "," << c.longitude;
        // A region's rectangle holds the region and is centred on its centre.
        const CoordinateRegion region{c, {0.5, 0.25}};
        const MapRect rect = MapRectForCoordinateRegion(region);
        EXPECT_NEAR(rect.midX(), p.x, 1e-3);
        EXPECT_NEAR(rect.midY(), p.y, 1e-3);
        const CoordinateRegion back = CoordinateRegionForMapRect(rect);
        EXPECT_TRUE(near(back.center, c, 1e-9));
        EXPECT_GE(back.span.latitudeDelta, std::min(region.span.latitudeDelta, 2 * (kMapMaxLatitude - std::abs(c.latitude))) - 1e-9);
        EXPECT_NEAR(back.span.longitudeDelta, region.span.longitudeDelta, 1e-9);
    }
    // A kilometre of latitude is about 0.009 degrees.
    EXPECT_NEAR(CoordinateRegionMakeWithDistance(kJinan, 1000, 1000).span.latitudeDelta, 0.008983, 1e-5);
}

TEST_F(MapViewTest, RegionIsFittedAroundItsCentreAndPointsConvertBothWays)
{
    struct Case {
        CoordinateRegion region;
    };
    // Each region must come back with the same centre and at least its spans, because the map
    // widens whichever side is too short for the view's aspect. The tall and wide rows force each
    // direction.
    const Case cases[] = {
        {{kJinan, {0.014, 0.014}}},
        {{kJinan, {0.5, 0.01}}},     // tall: widened
        {{kJinan, {0.001, 0.3}}},    // wide: heightened
        {{{-33.8688, 151.2093}, {2, 2}}},
        {{{0, 0}, {40, 40}}},
    };
    const double aspect = 320.0 / 455.0;
    for (const auto &c : cases) {
        map->setRegion(c.region);
        const CoordinateRegion shown = map->region();
        EXPECT_TRUE(near(shown.center, c.region.center)) << c.region.span.latitudeDelta;
        EXPECT_TRUE(near(map->centerCoordinate(), c.region.center));
        EXPECT_GE(shown.span.latitudeDelta, c.region.span.latitudeDelta * 0.999);
        EXPECT_GE(shown.span.longitudeDelta, c.region.span.longitudeDelta - 1e-9);
        // regionThatFits predicts exactly the span that setRegion ends up showing, without
        // changing the map.
        EXPECT_EQ(map->regionThatFits(c.region).span, shown.span);
        const MapRect r = map->visibleMapRect();
        EXPECT_NEAR(r.size.width / r.size.height, aspect, 1e-9);
        // One side is exactly what was asked.
        const MapRect asked = MapRectForCoordinateRegion(c.region);
        // Fitting grows only one side, so either the width or the height of the visible rectangle
        // equals the requested one.
        EXPECT_TRUE(std::abs(r.size.width - asked.size.width) < 1e-3 || std::abs(r.size.height - asked.size.height) < 1e-3);

        // The centre lands at (160, 227.5), half of 320 by 455, in the map's own space. Converting
        // to the window (null view) adds the map's 64 point top offset.
        EXPECT_NEAR(map->convertCoordinate(c.region.center, map.get()).x(), 160, 1e-6);
        EXPECT_NEAR(map->convertCoordinate(c.region.center, map.get()).y(), 227.5, 1e-6);
        const QPointF inWindow = map->convertCoordinate(c.region.center, nullptr);
        EXPECT_NEAR(inWindow.y(), 64 + 227.5, 1e-6);
        // Both corners and an inner point go to coordinates and back to within 1e-6 points.
        for (const QPointF p : {QPointF(0, 0), QPointF(320, 455), QPointF(37.5, 400)}) {
            const LocationCoordinate2D coordinate = map->convertPoint(p, map.get());
            const QPointF back = map->convertCoordinate(coordinate, map.get());
            EXPECT_NEAR(back.x(), p.x(), 1e-6);
            EXPECT_NEAR(back.y(), p.y(), 1e-6);
        }
        // The corners are the region's edges.
        const LocationCoordinate2D topLeft = map->convertPoint(QPointF(0, 0), map.get());
        EXPECT_NEAR(topLeft.longitude, shown.center.longitude - shown.span.longitudeDelta / 2, 1e-9);
    }
    // Nonsense is ignored.
    const CoordinateRegion before = map->region();
    // An invalid centre or a NaN span is ignored, and the region stays as it was.
    map->setRegion({kLocationCoordinate2DInvalid, {1, 1}});
    map->setRegion({kJinan, {std::nan(""), 1}});
    EXPECT_EQ(map->region(), before);
}

TEST_F(MapViewTest, ZoomToFitTwoCoordinatesShowsBoth)
{
    // As the map screen fits the place and the person: the covering region, spans * 1.2.
    MapRect rect = kMapRectNull;
    for (const auto &c : {kJinan, kQuancheng}) {
        const MapPoint p = MapPointForCoordinate(c);
        // Starting from kMapRectNull, unioning in each zero-size point rectangle grows the
        // rectangle to just cover both coordinates.
        rect = MapRectUnion(rect, MapRectMake(p.x, p.y, 0, 0));
    }
    CoordinateRegion region = CoordinateRegionForMapRect(rect);
    // A floor of 0.014 degrees on each span applies when the two coordinates are very close.
    region.span.latitudeDelta = std::max(region.span.latitudeDelta * 1.2, 0.014);
    region.span.longitudeDelta = std::max(region.span.longitudeDelta * 1.2, 0.014);
    map->setRegion(region, true);
    for (const auto &c : {kJinan, kQuancheng}) {
        EXPECT_TRUE(regionContains(map->region(), c));
        EXPECT_TRUE(map->visibleMapRect().contains(MapPointForCoordinate(c)));
    }

    // With padding: both inside the bounds less the padding once the animation ends.
    map->setRegion({{10, 10}, {1, 1}});
    // The checks below read these insets as top 60, left 20, bottom 30, right 20, leaving x 20 to
    // 300 and y 60 to 425 of the 320 by 455 map.
    map->setVisibleMapRect(rect, makeEdgeInsets(60, 20, 30, 20), true);
    EXPECT_TRUE(map->visibleMapRect().contains(MapPointForCoordinate(kJinan))) << "the model value changes at once";
    // kJinan is the eastern of the two coordinates, so when the animation ends it sits exactly on
    // the right padding edge at x 300.
    ASSERT_TRUE(waitUntil([&] {
        const QPointF p = map->convertCoordinate(kJinan, map.get());
        return std::abs(p.x() - 300) < 1e-3; // the animation has ended, not only come near
    }));
    for (const auto &c : {kJinan, kQuancheng}) {
        const QPointF p = map->convertCoordinate(c, map.get());
        EXPECT_GE(p.x(), 20 - 1e-6);
        EXPECT_LE(p.x(), 300 + 1e-6);
        EXPECT_GE(p.y(), 60 - 1e-6);
        EXPECT_LE(p.y(), 425 + 1e-6);
    }
}

TEST_F(MapViewTest, AnnotationViewsComeFromTheDelegateAndAreReusedByIdentifier)
{
    delegate->make = businessPin;
    auto a = std::make_shared<PointAnnotation>(kJinan, "经十路 1 号");
    auto b = std::make_shared<PointAnnotation>(kNearby, "千佛山");
    map->addAnnotation(a);
    auto view = map->viewForAnnotation(a);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->reuseIdentifier(), "businessClientPin");
    EXPECT_EQ(view->annotation(), a);
    // Annotation views live in a container subview of the map, not in the map itself.
    EXPECT_EQ(view->superview()->superview(), map);
    // The needle's point is on the coordinate.
    const QPointF at = map->convertCoordinate(kJinan, view->superview().get());
    EXPECT_NEAR(view->center().x(), at.x(), 1e-6);
    // Pins are anchored at their bottom centre: the horizontal centre and bottom edge sit on the
    // coordinate in the container's space.
    EXPECT_NEAR(view->frame().bottom(), at.y(), 1e-6);

    map->removeAnnotation(a);
    // Removing the annotation detaches its view and queues it, so adding b returns the same
    // object, now bound to b.
    EXPECT_FALSE(map->viewForAnnotation(a));
    EXPECT_FALSE(view->superview());
    map->addAnnotation(b);
    EXPECT_EQ(map->viewForAnnotation(b), view) << "the removed pin's view is reused";
    EXPECT_EQ(view->annotation(), b);
    EXPECT_EQ(map->annotations(), (std::vector<AnnotationPtr>{b}));

    // Far away: no view, and the view goes back to the queue when its pin leaves the screen.
    auto far = std::make_shared<PointAnnotation>(LocationCoordinate2D{39.9, 116.4}, "北京");
    map->addAnnotation(far);
    // An off-screen annotation gets no view. After recentring, b leaves the screen, and its view
    // is queued and then handed to far.
    EXPECT_FALSE(map->viewForAnnotation(far));
    map->setCenterCoordinate(far->coordinate());
    EXPECT_FALSE(map->viewForAnnotation(b));
    EXPECT_EQ(map->viewForAnnotation(far), view);
    // Three requests: one for a, one for b (which reused a's view) and one for far once it came
    // into view.
    EXPECT_EQ(delegate->made, 3);
    EXPECT_EQ(map->annotations().size(), 2u);
}

TEST_F(MapViewTest, DefaultViewsWhenTheDelegateGivesNone)
{
    auto a = std::make_shared<PointAnnotation>(kJinan, "经十路 1 号");
    map->addAnnotation(a);
    // With make unset the delegate returns null, and the map supplies a red PinAnnotationView that
    // can show a callout.
    auto pin = std::dynamic_pointer_cast<PinAnnotationView>(map->viewForAnnotation(a));
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->pinColor(), PinAnnotationColor::Red);
    EXPECT_TRUE(pin->canShowCallout());
    EXPECT_EQ(delegate->made, 1);

    map->setShowsUserLocation(true);
    LocationManager::injectLocation(Location(kNearby));
    ASSERT_TRUE(waitUntil([&] { return !delegate->userFixes.empty(); }));
    // The user-location annotation gets a UserLocationView by default.
    EXPECT_TRUE(std::dynamic_pointer_cast<UserLocationView>(map->viewForAnnotation(map->userLocation())));
    EXPECT_EQ(delegate->made, 2) << "the delegate is asked for the person's view too";
}

TEST_F(MapViewTest, SelectionShowsTheCalloutAndItsAccessoryReachesTheDelegate)
{
    delegate->make = businessPin;
    auto a = std::make_shared<PointAnnotation>(kJinan, "经十路 1 号", "历下区");
    auto untitled = std::make_shared<PointAnnotation>(kNearby);
    map->addAnnotations({a, untitled});
    auto view = map->viewForAnnotation(a);
    ASSERT_TRUE(view);
    EXPECT_FALSE(map->calloutView());

    // Selecting builds the callout from the annotation's title and subtitle and gives it the
    // view's own right accessory.
    map->selectAnnotation(a, true);
    auto callout = map->calloutView();
    ASSERT_TRUE(callout);
    EXPECT_TRUE(view->isSelected());
    EXPECT_EQ(callout->titleLabel()->text(), "经十路 1 号");
    EXPECT_EQ(callout->subtitleLabel()->text(), "历下区");
    EXPECT_EQ(callout->rightAccessoryView(), view->rightCalloutAccessoryView());
    EXPECT_EQ(map->selectedAnnotations(), (std::vector<AnnotationPtr>{a}));
    // Above the pin, its arrow on the pin's top.
    EXPECT_NEAR(callout->frame().bottom(), view->frame().top() + view->calloutOffset().y(), 1e-6);
    ASSERT_TRUE(waitUntil([&] { return !callout->isAnimating(); }));

    tap(view->rightCalloutAccessoryView());
    EXPECT_EQ(delegate->tappedControl, view->rightCalloutAccessoryView().get());
    // The log holds exactly a select followed by the accessory, so tapping the accessory changed
    // no selection.
    EXPECT_EQ(delegate->log, (std::vector<std::string>{"select 经十路 1 号", "accessory 经十路 1 号"}));

    // A tap on the map puts it down; the callout fades away.
    tapAt(window, QPointF(20, 500));
    EXPECT_FALSE(view->isSelected());
    EXPECT_EQ(delegate->log.back(), "deselect 经十路 1 号");
    ASSERT_TRUE(waitUntil([&] { return !callout->superview(); }));

    // A tap on the pin selects it; a pin without a title shows no callout.
    ASSERT_TRUE(waitPastDelay(0.35)); // past the double-tap interval
    tap(view);
    EXPECT_EQ(delegate->log.back(), "select 经十路 1 号");
    EXPECT_TRUE(map->calloutView());
    // Selecting the untitled annotation replaces the selection, deselecting a, and shows no
    // callout because it has no title.
    map->selectAnnotation(untitled, false);
    EXPECT_FALSE(view->isSelected());
    EXPECT_FALSE(map->calloutView());
    // The accessory of a hidden callout no longer reports.
    delegate->tappedControl = nullptr;
    // The button is fired directly because no callout is on screen; the map must no longer pass
    // its events on.
    std::static_pointer_cast<Control>(view->rightCalloutAccessoryView())->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_FALSE(delegate->tappedControl);

    // Removing the selected annotation deselects it.
    map->selectAnnotation(a, false);
    map->removeAnnotation(a);
    EXPECT_EQ(delegate->log.back(), "deselect 经十路 1 号");
    EXPECT_FALSE(map->calloutView());
}

TEST_F(MapViewTest, UserLocationMarkerFollowsInjectedFixes)
{
    map->setShowsUserLocation(true);
    // Before any location is injected, the user annotation exists with an invalid coordinate and
    // is not listed among the annotations.
    EXPECT_FALSE(LocationCoordinate2DIsValid(map->userLocation()->coordinate()));
    EXPECT_TRUE(map->annotations().empty()) << "no position yet";

    // Each injected location gives exactly one user-location update. Unlike a pin, the dot is
    // centred on its coordinate.
    for (const auto &c : {kJinan, kNearby}) {
        const std::size_t before = delegate->userFixes.size();
        LocationManager::injectLocation(Location(c));
        ASSERT_TRUE(waitUntil([&] { return delegate->userFixes.size() == before + 1; }));
        EXPECT_EQ(delegate->userFixes.back(), c);
        EXPECT_EQ(map->userLocation()->coordinate(), c);
        auto dot = map->viewForAnnotation(map->userLocation());
        ASSERT_TRUE(dot);
        const QPointF at = map->convertCoordinate(c, dot->superview().get());
        EXPECT_NEAR(dot->center().x(), at.x(), 1e-6);
        EXPECT_NEAR(dot->center().y(), at.y(), 1e-6);
        EXPECT_TRUE(map->isUserLocationVisible());
    }
    EXPECT_EQ(map->annotations(), (std::vector<AnnotationPtr>{map->userLocation()}));

    // Hiding the user location removes the annotation and its view and stops updates, so the count
    // stays at the loop's two.
    map->setShowsUserLocation(false);
    EXPECT_TRUE(map->annotations().empty());
    EXPECT_FALSE(map->viewForAnnotation(map->userLocation()));
    LocationManager::injectLocation(Location(kJinan));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(delegate->userFixes.size(), 2u) << "no fixes once hidden";
}

TEST_F(MapViewTest, DragPansWheelAndDoubleTapZoom)
{
    const CoordinateRegion start = map->region();
    // Dragging to the right brings the west into view.
    drag(window, QPointF(100, 300), QPointF(200, 300), 10);
    const CoordinateRegion panned = map->region();
    const double degreesPerPoint = start.span.longitudeDelta / 320;
    EXPECT_NEAR(panned.center.longitude, start.center.longitude - 100 * degreesPerPoint, degreesPerPoint * 0.5);
    EXPECT_NEAR(panned.span.longitudeDelta, start.span.longitudeDelta, 1e-9);

    // The position is scaled by the host's scale because the event goes to the host viewport in
    // its pixels. A delta of 240 is two of Qt's 120-unit notches, and together they halve the
    // span.
    QWheelEvent wheel(QPointF(160, 300) * window->host()->scale(), QPointF(), QPoint(), QPoint(0, 240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window->host()->viewport(), &wheel);
    EXPECT_NEAR(map->region().span.longitudeDelta, panned.span.longitudeDelta / 2, 1e-9) << "two notches: half";

    // A double tap zooms in by two about the tapped point, animated.
    const double before = map->region().span.longitudeDelta;
    const QPointF point(80, 200);
    const LocationCoordinate2D under = map->convertPoint(point, nullptr);
    ASSERT_TRUE(waitPastDelay(0.35)); // the last tap's double-tap interval
    tapAt(window, point);
    tapAtNow(window, point); // the double tap's second
    // The span halves at once while the pan animates. Waiting until the tapped point shows the
    // same coordinate again confirms the zoom is centred on that point.
    EXPECT_NEAR(map->region().span.longitudeDelta, before / 2, 1e-9);
    ASSERT_TRUE(waitUntil([&] { return near(map->convertPoint(point, nullptr), under, 1e-9); }));

    // With zoom disabled the same wheel event leaves the span unchanged.
    map->setZoomEnabled(false);
    QCoreApplication::sendEvent(window->host()->viewport(), &wheel);
    EXPECT_NEAR(map->region().span.longitudeDelta, before / 2, 1e-9);
}

TEST_F(MapViewTest, RendersPinsAndACallout)
{
    delegate->make = businessPin;
    map->setRegion({{36.656, 117.07}, {0.12, 0.12}});
    auto a = std::make_shared<PointAnnotation>(kJinan, "经十路 1 号", "历下区");
    auto b = std::make_shared<PointAnnotation>(kQuancheng, "泉城广场");
    map->addAnnotations({a, b});
    // b is recoloured after the delegate made it red, so the two pins are drawn in different
    // colours.
    std::static_pointer_cast<PinAnnotationView>(map->viewForAnnotation(b))->setPinColor(PinAnnotationColor::Purple);
    map->setShowsUserLocation(true);
    LocationManager::injectLocation(Location(36.64, 117.05));
    ASSERT_TRUE(waitUntil([&] { return !delegate->userFixes.empty(); }));
    map->selectAnnotation(a, true);
    // Every view must stop animating before rendering, so the image shows the final layout.
    ASSERT_TRUE(waitUntil([&] {
        for (auto &v : findAll<View>(map))
            if (v->isAnimating())
                return false;
        return true;
    }));
    const QString path = renderToArtifact(window, "map_pins_callout.png");
    ASSERT_FALSE(path.isEmpty());
    const QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The red pin's head is drawn where the pin stands.
    const QPointF head = map->viewForAnnotation(a)->convertPointToView(QPointF(12, 8), nullptr);
    const QColor c = image.pixelColor((head * 2).toPoint());
    EXPECT_GT(c.red(), 180);
    EXPECT_LT(c.green(), 120);
}

TEST_F(MapViewTest, ACalloutThatWouldCrossAnEdgeMovesTheMapUntilItIsInside)
{
    delegate->make = businessPin;
    // A strip of a map, as on a detail page: a pin in its middle has no room above for its callout.
    map->setFrame(QRectF(25, 200, 255, 115));
    map->setRegion({kJinan, {0.014, 0.014}});
    auto a = std::make_shared<PointAnnotation>(kJinan, "泉城广场", "欢迎来到泉城济南");
    map->addAnnotation(a);
    auto view = map->viewForAnnotation(a);
    ASSERT_TRUE(view);
    // Waits for the drop animation so pinBefore records the resting frame.
    ASSERT_TRUE(waitUntil([&] { return !view->isAnimating(); }));
    const QRectF pinBefore = view->frame();

    tap(view);
    auto callout = map->calloutView();
    ASSERT_TRUE(callout);
    ASSERT_TRUE(waitUntil([&] {
        for (auto &v : findAll<View>(map))
            if (v->isAnimating())
                return false;
        return !callout->isAnimating();
    }));
    // The callout has to end up about 5 points inside each edge of the map.
    const QRectF inside = map->bounds().adjusted(4.99, 4.99, -4.99, -4.99);
    // The map pans to it on its own clock.
    EXPECT_TRUE(waitUntil([&] { return inside.contains(callout->frame()); })) << callout->frame().y();
    // The map scrolls to fit the callout, which moves the pin down while its bottom stays inside
    // the map.
    EXPECT_GT(view->frame().y(), pinBefore.y()); // the map moved down under it
    EXPECT_LE(view->frame().bottom(), map->bounds().bottom());
    // Still above the pin, its arrow on the pin's top.
    EXPECT_NEAR(callout->frame().bottom(), view->frame().top() + view->calloutOffset().y(), 1e-6);

    // The detail button shows its ringed "i" in the tint colour and a person's tap reaches it.
    const QString path = renderToArtifact(window, "map_callout_inside.png");
    ASSERT_FALSE(path.isEmpty());
    const QImage image(path);
    auto button = view->rightCalloutAccessoryView();
    int tinted = 0;
    // The button's box is taken in window coordinates and doubled into image pixels. More than 20
    // bluish pixels (blue above 150, red below 120) show the tinted glyph was drawn.
    const QRectF box = button->convertRectToView(button->bounds(), nullptr);
    for (int y = int(box.top() * 2); y < int(box.bottom() * 2); ++y)
        for (int x = int(box.left() * 2); x < int(box.right() * 2); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() > 150 && c.red() < 120)
                ++tinted;
        }
    EXPECT_GT(tinted, 20);
    tap(button);
    EXPECT_EQ(delegate->tappedControl, button.get());
}
