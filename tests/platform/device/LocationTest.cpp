/*
 * Tests how LocationManager delivers injected and configured locations to a delegate. The fixture
 * sets the shared LocationSource to InjectedOnly before creating a manager, and gives it a
 * Recorder that captures every callback. Each test drives the manager through the static
 * injectLocation and setAuthorizationStatus calls. Deliveries arrive on a later main-thread turn,
 * so checks come after waitUntil or waitForQuiet rather than straight after the injecting call.
 * Further cases cover the distance filter, denied and revoked access, authorization requests kept
 * in UserDefaults, where the configured position comes from, and coordinate parsing and distance.
 */
#include "platform/core/Dispatch.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/LocationManager.h"
#include "platform/device/LocationSource.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace plat;

namespace {

// Keeps each callback in arrival order so a test can index the nth delivery; entry i of previous
// is the old location passed with entry i of fixes.
struct Recorder : LocationManagerDelegate {
    std::vector<Location> fixes;
    std::vector<Location> previous;
    std::vector<DeviceError> errors;
    std::vector<AuthorizationStatus> statuses;
    bool offMainThread = false;

    void didUpdateToLocation(LocationManager &, const Location &n, const Location &o) override
    {
        // Once set, this flag is never cleared, so a single check at the end covers every earlier
        // delivery.
        offMainThread |= !isMainThread();
        fixes.push_back(n);
        previous.push_back(o);
    }
    void didFailWithError(LocationManager &, const DeviceError &e) override { errors.push_back(e); }
    void didChangeAuthorizationStatus(LocationManager &, AuthorizationStatus s) override { statuses.push_back(s); }
};

class LocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mode is set on the shared source before the manager exists and is reset for every
        // test, so the manager sees only locations the test injects.
        LocationSource::shared().setMode(LocationSource::Mode::InjectedOnly);
        manager = std::make_unique<LocationManager>();
        recorder = std::make_shared<Recorder>();
        manager->setDelegate(recorder);
    }
    // The manager is destroyed here while the fixture still holds the recorder.
    void TearDown() override { manager.reset(); }

    std::unique_ptr<LocationManager> manager;
    std::shared_ptr<Recorder> recorder;
};

const Location jinan(36.6512, 117.1201);

} // namespace

TEST_F(LocationTest, InjectedFixReachesDelegateOnMainThreadUntilStopped)
{
    // The rest of this test relies on starting from AuthorizedWhenInUse, so updating needs no
    // request first.
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::AuthorizedWhenInUse);
    manager->startUpdatingLocation();
    LocationManager::injectLocation(jinan);
    EXPECT_TRUE(recorder->fixes.empty()) << "delivered on a later turn, not inside the call";
    ASSERT_TRUE(waitUntil([&] { return recorder->fixes.size() == 1; }));
    EXPECT_EQ(recorder->fixes[0].coordinate(), jinan.coordinate());
    // The first delivery has no earlier location, so the old location passed with it has an
    // invalid coordinate.
    EXPECT_FALSE(LocationCoordinate2DIsValid(recorder->previous[0].coordinate()));
    EXPECT_FALSE(recorder->offMainThread);

    // From another thread: still delivered on the main thread.
    std::thread([] { LocationManager::injectLocation(Location(36.0671, 120.3826)); }).join();
    ASSERT_TRUE(waitUntil([&] { return recorder->fixes.size() == 2; }));
    EXPECT_FALSE(recorder->offMainThread);
    // The old location passed with the second delivery is the first one reported, even though the
    // two came from different threads.
    EXPECT_EQ(recorder->previous[1].coordinate(), jinan.coordinate());

    // A fix already queued when updating stops is not reported.
    LocationManager::injectLocation(Location(39.9042, 116.4074));
    // Stopping also drops the location injected just before it, which is still queued, so the
    // count stays at 2 and location() keeps the last reported coordinate.
    manager->stopUpdatingLocation();
    LocationManager::injectLocation(Location(39.9042, 116.4074));
    // Lets every queued delivery run before counting, so a missing callback is really missing and
    // not just not yet due.
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(recorder->fixes.size(), 2u);
    EXPECT_EQ(manager->location()->coordinate(), LocationCoordinate2DMake(36.0671, 120.3826));
}

TEST_F(LocationTest, DistanceFilterDropsFixesNearTheLastReportedOne)
{
    // Each new location is measured against the last reported one, not the last injected one.
    manager->setDistanceFilter(100);
    manager->startUpdatingLocation();
    const double metrePerDegree = 111195.0;
    const Location near(jinan.coordinate().latitude + 60 / metrePerDegree, 117.1201);
    const Location nearAgain(jinan.coordinate().latitude + 95 / metrePerDegree, 117.1201);
    const Location far(jinan.coordinate().latitude + 150 / metrePerDegree, 117.1201);
    // With 100 m: near (60 m) and nearAgain (95 m from jinan, not from near) are dropped and far
    // (150 m) is reported, so previous[1] is still jinan.
    for (const auto &fix : {jinan, near, nearAgain, far})
        LocationManager::injectLocation(fix);
    ASSERT_TRUE(waitUntil([&] { return recorder->fixes.size() == 2; }));
    ASSERT_TRUE(waitForQuiet());
    ASSERT_EQ(recorder->fixes.size(), 2u) << "fixes within 100 m of the last reported one are dropped";
    EXPECT_EQ(recorder->fixes[1].coordinate(), far.coordinate());
    EXPECT_EQ(recorder->previous[1].coordinate(), jinan.coordinate());
}

TEST_F(LocationTest, DeniedAccessReportsErrorCodeOneAndNoFixes)
{
    // Denied is set before starting, so the start itself fails with one error, no location is
    // delivered, and updating is switched off.
    LocationManager::setAuthorizationStatus(AuthorizationStatus::Denied);
    manager->startUpdatingLocation();
    LocationManager::injectLocation(jinan);
    ASSERT_TRUE(waitUntil([&] { return !recorder->errors.empty(); }));
    EXPECT_EQ(recorder->errors[0].domain, kLocationErrorDomain);
    EXPECT_EQ(recorder->errors[0].code, kLocationErrorDenied);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(recorder->fixes.empty());
    EXPECT_FALSE(manager->isUpdatingLocation());
}

TEST_F(LocationTest, AccessRevokedWhileUpdatingStopsWithAnError)
{
    manager->startUpdatingLocation();
    // Revoking access during updates gives a status callback and an error with the same denied
    // code, and updating stops.
    LocationManager::setAuthorizationStatus(AuthorizationStatus::Restricted);
    ASSERT_TRUE(waitUntil([&] { return !recorder->errors.empty(); }));
    EXPECT_EQ(recorder->errors[0].code, kLocationErrorDenied);
    ASSERT_EQ(recorder->statuses.size(), 1u);
    EXPECT_EQ(recorder->statuses[0], AuthorizationStatus::Restricted);
    EXPECT_FALSE(manager->isUpdatingLocation());
}

TEST_F(LocationTest, RequestGrantsOnlyWhenNotDeterminedAndFixesFollow)
{
    LocationManager::setAuthorizationStatus(AuthorizationStatus::NotDetermined);
    // This reset produces its own status callback, and the test waits for it so it is not mixed up
    // with the later grant.
    ASSERT_TRUE(waitUntil([&] { return recorder->statuses.size() == 1; }));
    manager->startUpdatingLocation();
    LocationManager::injectLocation(jinan);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(recorder->fixes.empty()) << "nothing before the person allows it";

    // The request changes the status only from NotDetermined, which adds a second status callback.
    manager->requestWhenInUseAuthorization();
    ASSERT_TRUE(waitUntil([&] { return recorder->statuses.size() == 2; }));
    EXPECT_EQ(recorder->statuses[1], AuthorizationStatus::AuthorizedWhenInUse);
    manager->requestAlwaysAuthorization(); // already determined: no change
    LocationManager::injectLocation(jinan);
    ASSERT_TRUE(waitUntil([&] { return recorder->fixes.size() == 1; }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(recorder->statuses.size(), 2u);
    // The granted status is stored under location/authorization as whenInUse.
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("location/authorization"), "whenInUse");
}

TEST_F(LocationTest, GoneDelegateAndGoneManagerAreNeverCalled)
{
    manager->startUpdatingLocation();
    LocationManager::injectLocation(jinan);
    recorder.reset(); // the manager holds its delegate weakly
    // The queued delivery runs with its delegate gone, and the test passes only if nothing tries
    // to call it.
    ASSERT_TRUE(waitForQuiet());

    auto second = std::make_unique<LocationManager>();
    auto listener = std::make_shared<Recorder>();
    second->setDelegate(listener);
    second->startUpdatingLocation();
    LocationManager::injectLocation(jinan);
    second.reset(); // destroyed with a delivery queued
    ASSERT_TRUE(waitForQuiet());
    // listener outlives second, so an empty list shows that the delivery queued for a destroyed
    // manager is dropped.
    EXPECT_TRUE(listener->fixes.empty());
}

TEST_F(LocationTest, ConfiguredPositionFromEnvironmentThenSettingThenDefault)
{
    struct Case {
        const char *env;
        const char *setting;
        LocationCoordinate2D expected;
    };
    // The environment variable wins when it parses, then the setting, then defaultCoordinate. Row
    // two shows a space after the comma is accepted. In row four the variable cannot be parsed and
    // latitude 91 is out of range, so both fall through to the default.
    const Case cases[] = {
        {"", "", LocationSource::defaultCoordinate()},
        {"", "36.0671, 120.3826", {36.0671, 120.3826}},
        {"39.9042,116.4074", "36.0671,120.3826", {39.9042, 116.4074}},
        {"not a place", "91,0", LocationSource::defaultCoordinate()},
    };
    for (const auto &c : cases) {
        qputenv("QORVANE_LOCATION", c.env);
        UserDefaults::standardUserDefaults().setObject(QString::fromUtf8(c.setting), "location");
        EXPECT_EQ(LocationSource::configuredCoordinate(), c.expected) << c.env << " / " << c.setting;
    }
    // Unset so the variable cannot override the setting below or in later tests.
    qunsetenv("QORVANE_LOCATION");

    UserDefaults::standardUserDefaults().setObject("36.0671,120.3826", "location");
    // In ConfiguredOnly mode the source reports the configured position by itself once updating
    // starts, with no injection, stamped with the current time to within a second.
    LocationSource::shared().setMode(LocationSource::Mode::ConfiguredOnly);
    manager->startUpdatingLocation();
    ASSERT_TRUE(waitUntil([&] { return recorder->fixes.size() == 1; }));
    EXPECT_EQ(recorder->fixes[0].coordinate(), LocationCoordinate2DMake(36.0671, 120.3826));
    EXPECT_LE(std::abs(recorder->fixes[0].timestamp().secsTo(QDateTime::currentDateTime())), 1);
}

TEST(Location, DistanceAndCoordinateText)
{
    const Location jinanCentre(36.6512, 117.1201), qingdao(36.0671, 120.3826);
    // Distance is in metres, so dividing by 1000 checks about 295 km with 10 km of slack.
    EXPECT_NEAR(jinanCentre.distanceFromLocation(qingdao) / 1000, 295, 10);
    EXPECT_DOUBLE_EQ(jinanCentre.distanceFromLocation(jinanCentre), 0);
    EXPECT_FALSE(LocationCoordinate2DIsValid(kLocationCoordinate2DInvalid));
    EXPECT_LT(Location().horizontalAccuracy(), 0);
    // Rejected inputs: empty text, a lone number, non-numbers, a third part, a latitude past 90
    // and a longitude past 180.
    for (const char *bad : {"", "36.6", "a,b", "36.6,117.1,3", "95,10", "10,190"})
        EXPECT_FALSE(parseCoordinate(bad).has_value()) << bad;
}

TEST_F(LocationTest, AutomaticModeGivesAFixFromTheMachineOrTheConfiguredPosition)
{
    LocationSource::shared().setMode(LocationSource::Mode::Automatic);
    manager->startUpdatingLocation();
    // Here and in CI there is no answering position source: the configured position stands in
    // within a few seconds.
    ASSERT_TRUE(waitUntil([&] { return !recorder->fixes.empty(); }));
    EXPECT_TRUE(LocationCoordinate2DIsValid(recorder->fixes[0].coordinate()));
    // The configured coordinate is required only when no machine position source answered.
    if (!LocationSource::shared().usingPositioning()) {
        EXPECT_EQ(recorder->fixes[0].coordinate(), LocationSource::configuredCoordinate());
    }
    manager->stopUpdatingLocation();
}
