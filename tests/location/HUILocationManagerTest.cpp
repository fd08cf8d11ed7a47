/*
 * Tests the tracker that wraps the platform location manager. It checks the tracker's defaults,
 * how it handles permission, the age filter on fixes, and how each accepted fix or heading is
 * passed to a callback, a delegate and, when enabled, a notification. It also checks the one-shot
 * time-out check that each start arms. The location source is put in injected-only mode, so fixes
 * arrive only through injectLocation or through direct calls to the tracker's delegate methods.
 * The fixture wires both a Recorder delegate and closures, so tests can compare what each channel
 * heard. waitUntil and waitForQuiet let queued deliveries run before a check.
 */
#include "location/HUILocationManager.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/device/LocationSource.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

using plat::AuthorizationStatus;
using plat::Location;
using plat::LocationCoordinate2D;
using plat::LocationManager;

namespace {

// Two fixed coordinates far enough apart that reporting one in place of the other shows up in an
// equality check.
const LocationCoordinate2D kJinan{36.6512, 117.1201};
const LocationCoordinate2D kQingdao{36.0671, 120.3826};

// Builds a fix stamped msAgo milliseconds before now; a negative msAgo dates it in the future.
// Only the timestamp varies between calls; the other constructor arguments stay fixed.
Location fixAged(const LocationCoordinate2D &c, qint64 msAgo)
{
    return Location(c, 0, 65, -1, QDateTime::currentDateTimeUtc().addMSecs(-msAgo));
}

// Delegate that logs every call it receives, so tests can count calls and check the previous-fix
// argument against what the closures heard.
struct Recorder : HUILocationManagerDelegate {
    // Each pair is (new, previous), in the order didUpdateToLocation passes them.
    std::vector<std::pair<LocationCoordinate2D, LocationCoordinate2D>> fixes;
    std::vector<double> directions;
    std::vector<plat::DeviceError> errors;
    int timeOuts = 0;
    int stops = 0;

    void didUpdateToLocation(HUILocationManager &, const LocationCoordinate2D &n, const LocationCoordinate2D &p) override
    {
        fixes.emplace_back(n, p);
    }
    void didUpdateUserDirection(HUILocationManager &, double d) override { directions.push_back(d); }
    void didFailWithError(HUILocationManager &, const plat::DeviceError &e) override { errors.push_back(e); }
    void locationManagerDidLocationTimeOut(HUILocationManager &) override { ++timeOuts; }
    void locationManagerDidStopUpdateLocation(HUILocationManager &) override { ++stops; }
};

class TrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mode is set before the tracker is created, so the tracker never starts on a real
        // device source.
        plat::LocationSource::shared().setMode(plat::LocationSource::Mode::InjectedOnly);
        tracker = HUILocationManager::create();
        recorder = std::make_shared<Recorder>();
        tracker->setDelegate(recorder);
        tracker->setDidUpdateToLocation([this](const LocationCoordinate2D &n, const LocationCoordinate2D &) {
            callbackFixes.push_back(n);
        });
        tracker->setDidLocationTimeOut([this] { ++callbackTimeOuts; });
    }

    std::shared_ptr<HUILocationManager> tracker;
    std::shared_ptr<Recorder> recorder;
    std::vector<LocationCoordinate2D> callbackFixes;
    int callbackTimeOuts = 0;
};

} // namespace

// The shared tracker is a single instance, while create() gives independent trackers.
// newestDirection starts at -10.0, which lies outside the 0–360 range of a heading.
TEST(HUILocationManager, SharedTrackerStartsWithItsSettingsAndTracksOnCreation)
{
    plat::LocationSource::shared().setMode(plat::LocationSource::Mode::InjectedOnly);
    HUILocationManager &shared = HUILocationManager::sharedManager();
    EXPECT_EQ(&shared, &HUILocationManager::sharedManager());

    auto tracker = HUILocationManager::create();
    EXPECT_FALSE(plat::LocationCoordinate2DIsValid(tracker->newestLocation()));
    EXPECT_EQ(tracker->newestDirection(), -10.0);
    EXPECT_EQ(tracker->locationTimeOut(), 5.0);
    EXPECT_EQ(tracker->desiredAccuracy(), plat::kLocationAccuracyBestForNavigation);
    EXPECT_EQ(tracker->distanceFilter(), 10.0);
    EXPECT_FALSE(tracker->notificationsEnabled());
    EXPECT_TRUE(tracker->locationManager().isUpdatingLocation()) << "permission given: tracking starts at once";
    EXPECT_EQ(plat::pendingPerformRequests(tracker.get()), 0) << "but no time-out is armed";

    // The accuracy and distance setters are forwarded to the wrapped platform manager, which is
    // where they are read back.
    tracker->setDesiredAccuracy(plat::kLocationAccuracyNearestTenMeters);
    tracker->setDistanceFilter(100);
    EXPECT_EQ(tracker->locationManager().desiredAccuracy(), plat::kLocationAccuracyNearestTenMeters);
    EXPECT_EQ(tracker->locationManager().distanceFilter(), 100.0);
}

TEST(HUILocationManager, PermissionIsAskedWhenNotDeterminedAndTrackingFollowsTheAnswer)
{
    plat::LocationSource::shared().setMode(plat::LocationSource::Mode::InjectedOnly);
    // With permission not yet decided, creating the tracker asks for it; the test platform answers
    // with when-in-use access at once.
    LocationManager::setAuthorizationStatus(AuthorizationStatus::NotDetermined);
    auto asking = HUILocationManager::create();
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::AuthorizedWhenInUse);
    // The answer is heard on a later turn; tracking starts then.
    EXPECT_TRUE(waitUntil([&] { return asking->locationManager().isUpdatingLocation(); }));

    // With permission denied, neither creation nor startUpdateUserLocation starts updates or arms
    // a check, and no error reaches the callback. A grant made later starts tracking without
    // another call.
    LocationManager::setAuthorizationStatus(AuthorizationStatus::Denied);
    ASSERT_TRUE(waitForQuiet()); // the change is heard
    auto denied = HUILocationManager::create();
    EXPECT_FALSE(denied->locationManager().isUpdatingLocation());
    int errors = 0;
    denied->setDidFailWithError([&](const plat::DeviceError &) { ++errors; });
    denied->startUpdateUserLocation();
    EXPECT_FALSE(denied->locationManager().isUpdatingLocation());
    EXPECT_EQ(plat::pendingPerformRequests(denied.get()), 0) << "nothing scheduled without permission";

    // Granted later (in the settings): tracking starts.
    LocationManager::setAuthorizationStatus(AuthorizationStatus::AuthorizedAlways);
    EXPECT_TRUE(waitUntil([&] { return denied->locationManager().isUpdatingLocation(); }));
    EXPECT_EQ(errors, 0);
}

// A fix is kept while its age, cut to whole seconds, is at most ten in either direction. For
// example, 10900 ms truncates to 10 s and is kept, whether past or future, while 11000 ms
// truncates to 11 s and is dropped.
TEST_F(TrackerTest, FixesFurtherThanTenWholeSecondsFromNowAreDropped)
{
    struct Case {
        qint64 msAgo;
        bool accepted;
    };
    const Case cases[] = {{0, true},        {10900, true},   {-10900, true}, {11000, false},
                          {-11000, false}, {600000, false}, {9000, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.msAgo);
        // Shifting latitude by msAgo/1e7 gives each case its own coordinate (10900 ms adds
        // 0.00109°), so newestLocation shows which case was accepted last.
        const LocationCoordinate2D at{kJinan.latitude + double(c.msAgo) / 1e7, kJinan.longitude};
        const auto before = recorder->fixes.size();
        // The delegate method is called directly, with an empty Location as the previous fix,
        // which bypasses the source and its queue.
        tracker->didUpdateToLocation(tracker->locationManager(), fixAged(at, c.msAgo), Location());
        EXPECT_EQ(recorder->fixes.size(), before + (c.accepted ? 1 : 0));
        if (c.accepted)
            EXPECT_EQ(tracker->newestLocation(), at);
        else
            EXPECT_NE(tracker->newestLocation(), at);
    }
    // The closure and the delegate must have heard exactly the same accepted fixes.
    EXPECT_EQ(callbackFixes.size(), recorder->fixes.size());
}

TEST_F(TrackerTest, AcceptedFixReachesCallbackDelegateAndNotification)
{
    std::vector<plat::Notification> posted;
    // The listener runs while the notification is posted. Reading newestLocation and
    // recorder->fixes there therefore requires the tracker to store the fix and tell the delegate
    // before it posts.
    auto token = plat::NotificationCenter::defaultCenter().addObserverForName(
        kHUILocationManagerNotificationUserLocationUpdated, {}, [&](const plat::Notification &n) {
            posted.push_back(n);
            // The listener reads the position from the tracker, as the app delegate does.
            EXPECT_EQ(n.object.value<HUILocationManager *>()->newestLocation(), recorder->fixes.back().first);
        });

    tracker->setNotificationsEnabled(true);
    LocationManager::injectLocation(Location(kJinan));
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 1; }));
    EXPECT_EQ(posted[0].object.value<HUILocationManager *>(), tracker.get());
    // The notification carries only the tracker as its object; the position has to be read from
    // the tracker.
    EXPECT_TRUE(posted[0].userInfo.isEmpty());
    ASSERT_EQ(recorder->fixes.size(), 1u);
    EXPECT_EQ(recorder->fixes[0].first, kJinan);
    EXPECT_FALSE(plat::LocationCoordinate2DIsValid(recorder->fixes[0].second)) << "no previous fix yet";
    EXPECT_EQ(callbackFixes, std::vector<LocationCoordinate2D>{kJinan});

    LocationManager::injectLocation(Location(kQingdao));
    ASSERT_TRUE(waitUntil([&] { return posted.size() == 2; }));
    // The previous coordinate passed with the second fix is the first accepted fix.
    EXPECT_EQ(recorder->fixes[1].second, kJinan);

    // Notifications off: callback and delegate still hear of the fix.
    tracker->setNotificationsEnabled(false);
    LocationManager::injectLocation(Location(kJinan));
    ASSERT_TRUE(waitUntil([&] { return recorder->fixes.size() == 3; }));
    EXPECT_EQ(callbackFixes.size(), 3u);
    EXPECT_EQ(posted.size(), 2u);
    plat::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(TrackerTest, NoFixWithinTheTimeOutIsReportedOncePerStart)
{
    // A 0.15 s time-out with no fix gives exactly one report on each channel, and the check is not
    // re-armed afterwards.
    tracker->setLocationTimeOut(0.15);
    tracker->startUpdateUserLocation();
    ASSERT_TRUE(waitUntil([&] { return callbackTimeOuts == 1; }));
    EXPECT_EQ(recorder->timeOuts, 1);
    EXPECT_EQ(plat::pendingPerformRequests(tracker.get()), 0) << "no second check";
    EXPECT_EQ(callbackTimeOuts, 1);

    // Updates go on: a late fix is still accepted and notified.
    tracker->setNotificationsEnabled(true);
    int posts = 0;
    auto token = plat::NotificationCenter::defaultCenter().addObserverForName(
        kHUILocationManagerNotificationUserLocationUpdated, {}, [&](const plat::Notification &) { ++posts; });
    // The time-out does not stop updates, so a fix arriving after it is still stored and posted.
    LocationManager::injectLocation(Location(kQingdao));
    ASSERT_TRUE(waitUntil([&] { return posts == 1; }));
    EXPECT_EQ(tracker->newestLocation(), kQingdao);
    plat::NotificationCenter::defaultCenter().removeObserver(token);

    // A fix in time: nothing is reported.
    tracker->startUpdateUserLocation();
    LocationManager::injectLocation(Location(kJinan));
    ASSERT_TRUE(waitUntil([&] { return tracker->newestLocation() == kJinan; }));
    ASSERT_TRUE(waitUntil([&] { return plat::pendingPerformRequests(tracker.get()) == 0; })); // the check ran
    EXPECT_EQ(callbackTimeOuts, 1);
}

// A second start cancels the check armed by the first, so only one report comes after 0.4 s.
TEST_F(TrackerTest, StartingAgainReplacesThePendingTimeOutCheck)
{
    tracker->setLocationTimeOut(0.4);
    tracker->startUpdateUserLocation();
    tracker->startUpdateUserLocation();
    EXPECT_EQ(plat::pendingPerformRequests(tracker.get()), 1) << "the first start's check is gone";
    ASSERT_TRUE(waitUntil([&] { return callbackTimeOuts == 1; }));
    EXPECT_EQ(plat::pendingPerformRequests(tracker.get()), 0);
    EXPECT_EQ(callbackTimeOuts, 1);
}

TEST_F(TrackerTest, APendingCheckDiesWithItsTracker)
{
    tracker->setLocationTimeOut(0.05);
    tracker->startUpdateUserLocation();
    // The address is kept only as a key for pendingPerformRequests and is never dereferenced after
    // reset.
    const void *gone = tracker.get();
    tracker.reset();
    // Once the tracker is destroyed, its pending check is still removed when it falls due, and
    // nothing reaches either channel.
    ASSERT_TRUE(waitUntil([&] { return plat::pendingPerformRequests(gone) == 0; })); // its time has come
    EXPECT_EQ(callbackTimeOuts, 0);
    EXPECT_EQ(recorder->timeOuts, 0);
}

TEST_F(TrackerTest, StopAndClearingTheDelegateStopUpdates)
{
    int stopCallbacks = 0;
    tracker->setDidStopUpdateLocation([&] { ++stopCallbacks; });
    tracker->startUpdateUserLocation();
    // Stopping informs both the stop callback and the delegate, once each.
    tracker->stopUpdateUserLocation();
    EXPECT_FALSE(tracker->locationManager().isUpdatingLocation());
    EXPECT_EQ(stopCallbacks, 1);
    EXPECT_EQ(recorder->stops, 1);

    // Setting the same delegate again changes nothing.
    tracker->startUpdateUserLocation();
    tracker->setDelegate(recorder);
    EXPECT_TRUE(tracker->locationManager().isUpdatingLocation());

    // Clearing the delegate stops updates and fires the stop callback. The delegate is already
    // cleared at that point, so the Recorder does not hear of the stop.
    tracker->setDelegate({});
    EXPECT_FALSE(tracker->locationManager().isUpdatingLocation());
    EXPECT_EQ(stopCallbacks, 2);
    EXPECT_EQ(recorder->stops, 1) << "the delegate is already gone when the stop is told";

    // A fix after the stop is not heard of.
    LocationManager::injectLocation(Location(kQingdao));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(callbackFixes.empty());
}

TEST_F(TrackerTest, PlatformErrorsArePassedOn)
{
    std::vector<plat::DeviceError> errors;
    tracker->setDidFailWithError([&](const plat::DeviceError &e) { errors.push_back(e); });
    // Revoking permission while tracking produces a location-domain denied error, passed once to
    // the closure and once to the delegate.
    LocationManager::setAuthorizationStatus(AuthorizationStatus::Denied);
    ASSERT_TRUE(waitUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors[0].domain, plat::kLocationErrorDomain);
    EXPECT_EQ(errors[0].code, plat::kLocationErrorDenied);
    ASSERT_EQ(recorder->errors.size(), 1u);
    EXPECT_EQ(recorder->errors[0].code, plat::kLocationErrorDenied);
}

TEST_F(TrackerTest, HeadingsAndTestModeFollowTheirRules)
{
    std::vector<double> directions;
    tracker->setDidUpdateUserDirection([&](double d) { directions.push_back(d); });
    tracker->setNotificationsEnabled(true);
    int posts = 0;
    auto token = plat::NotificationCenter::defaultCenter().addObserverForName(
        kHUILocationManagerNotificationUserDirectionUpdated, {}, [&](const plat::Notification &) { ++posts; });
    // Headings are given as {120, second, third}. A usable second value is taken as it is (90). A
    // zero second value falls back to the first value with the tracker's correction (120 gives
    // 126.5). A negative third value drops the reading. Each kept heading is also posted.
    tracker->didUpdateHeading(tracker->locationManager(), {120, 90, 5});  // true heading
    tracker->didUpdateHeading(tracker->locationManager(), {120, 0, 5});   // magnetic, corrected
    tracker->didUpdateHeading(tracker->locationManager(), {120, 90, -1}); // invalid: dropped
    EXPECT_EQ(directions, (std::vector<double>{90, 126.5}));
    EXPECT_EQ(recorder->directions, directions);
    EXPECT_EQ(tracker->newestDirection(), 126.5);
    EXPECT_EQ(posts, 2);
    plat::NotificationCenter::defaultCenter().removeObserver(token);

    // Test operations are ignored until test mode is on. Once it is on, locating and each latitude
    // or longitude step produce a fix derived from the newest one, so the third fix's previous is
    // the second.
    tracker->testLocateToLocation(kJinan);
    EXPECT_TRUE(callbackFixes.empty()) << "test operations do nothing unless enabled";
    tracker->setEnableTestModal(true);
    tracker->testLocateToLocation(kJinan);
    tracker->testAddLatitude(0.5);
    tracker->testAddLongitude(-1);
    ASSERT_EQ(callbackFixes.size(), 3u);
    EXPECT_EQ(callbackFixes[1], (LocationCoordinate2D{kJinan.latitude + 0.5, kJinan.longitude}));
    EXPECT_EQ(tracker->newestLocation(), (LocationCoordinate2D{kJinan.latitude + 0.5, kJinan.longitude - 1}));
    EXPECT_EQ(recorder->fixes[2].second, callbackFixes[1]);
}
