// The launch's location road end to end: the tracker started at launch, its first accepted fix,
// the reverse geocoding and the city switch offer; a refused permission and its alert.
#include "app/AppDelegate.h"

#include "location/HUILocationManager.h"
#include "net/LQHttpClient.h"
#include "platform/core/NotificationCenter.h"
#include "platform/device/LocationManager.h"
#include "platform/device/LocationSource.h"
#include "platform/view/AlertView.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace testing_support;
using plat::AuthorizationStatus;
using plat::LocationCoordinate2D;

namespace {

const LocationCoordinate2D kJinan{36.6512, 117.1201};
const LocationCoordinate2D kQingdao{36.0671, 120.3826};

class LaunchLocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = TestServer::withSeed();
        LQHttpClient::ShareLQHttpClient().setServerRoot(server->baseUrl());
        plat::LocationSource::shared().setMode(plat::LocationSource::Mode::InjectedOnly);
        token = plat::NotificationCenter::defaultCenter().addObserverForName(
            "ChangeCityNow", {}, [this](const plat::Notification &n) { posted << n.object.toString(); });
    }
    void TearDown() override
    {
        plat::NotificationCenter::defaultCenter().removeObserver(token);
        plat::LocationManager::setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
        plat::setApplicationDelegate(nullptr);
    }
    void launch()
    {
        app = std::make_shared<AppDelegate>();
        plat::setApplicationDelegate(app);
        ASSERT_TRUE(app->didFinishLaunchingWithOptions({}));
        ASSERT_TRUE(finishAnimations());
    }
    static plat::LocationManager &platformManager()
    {
        return HUILocationManager::sharedManager().locationManager();
    }
    // A fix taken `secondsAgo` seconds ago.
    static void fix(const LocationCoordinate2D &c, double secondsAgo = 0)
    {
        plat::LocationManager::injectLocation(
            plat::Location(c, 0, 65, -1, QDateTime::currentDateTimeUtc().addMSecs(qint64(-secondsAgo * 1000))));
    }
    // The one alert on screen with that title, none queued behind it.
    static bool onlyAlertIs(const QString &title)
    {
        return currentAlert() && currentAlert()->title() == title && plat::AlertView::pendingAlertCount() == 1;
    }

    std::unique_ptr<TestServer> server;
    std::shared_ptr<AppDelegate> app;
    plat::ObserverToken token;
    QStringList posted;
    UserInfo &user = UserInfo::SharedUserfo();
};

} // namespace

TEST_F(LaunchLocation, FirstAcceptedFixStopsTrackingGeocodesItAndOffersTheSwitch)
{
    user.setSelectCity("济南");
    user.setCityId("370100");
    user.setUserGPRSCity("");
    launch();
    HUILocationManager &tracker = HUILocationManager::sharedManager();
    ASSERT_TRUE(platformManager().isUpdatingLocation()) << "tracking starts with the launch";
    EXPECT_TRUE(tracker.notificationsEnabled());
    EXPECT_EQ(tracker.desiredAccuracy(), plat::kLocationAccuracyNearestTenMeters);
    EXPECT_EQ(tracker.distanceFilter(), 100.0);

    // A stale fix is not accepted: tracking goes on and nothing is stored.
    fix(kJinan, 11);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(platformManager().isUpdatingLocation());
    EXPECT_EQ(user.userGPRSCity(), "");
    EXPECT_FALSE(currentAlert());

    // The first accepted fix, in another city than the chosen one.
    fix(kQingdao);
    ASSERT_TRUE(waitUntil([] { return currentAlert() != nullptr; }));
    EXPECT_FALSE(platformManager().isUpdatingLocation()) << "tracking stops at the first fix";
    EXPECT_EQ(tracker.newestLocation(), kQingdao);
    EXPECT_EQ(user.userGPRSCity(), "青岛市");
    EXPECT_EQ(user.mapx(), QString::asprintf("%lf", kQingdao.latitude));
    EXPECT_EQ(user.mapy(), QString::asprintf("%lf", kQingdao.longitude));
    EXPECT_TRUE(onlyAlertIs(QString()));
    EXPECT_EQ(currentAlert()->message(), "GPS定位您在青岛市,需要切换到青岛市吗?");

    // Later fixes are never seen: the position stays the first one.
    fix(kJinan);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(tracker.newestLocation(), kQingdao);
    EXPECT_EQ(user.mapx(), QString::asprintf("%lf", kQingdao.latitude));
    EXPECT_EQ(plat::AlertView::pendingAlertCount(), 1);

    ASSERT_TRUE(tapAlertButton("切换"));
    EXPECT_EQ(user.selectCity(), "青岛市");
    EXPECT_EQ(user.userGPRSCity(), "青岛");
    EXPECT_EQ(user.cityId(), "370200");
    EXPECT_EQ(posted, QStringList{"青岛市"});
}

TEST_F(LaunchLocation, FixInTheChosenCityIsStoredWithoutAnOffer)
{
    user.setSelectCity("济南");
    launch();
    // Away from wherever the platform manager last reported, so that its distance filter passes.
    const LocationCoordinate2D here{kJinan.latitude + 0.01, kJinan.longitude};
    fix(here);
    ASSERT_TRUE(waitUntil([&] { return user.userGPRSCity() == "济南市"; }));
    EXPECT_FALSE(platformManager().isUpdatingLocation());
    EXPECT_EQ(user.mapx(), QString::asprintf("%lf", here.latitude));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_FALSE(currentAlert());
    EXPECT_TRUE(posted.isEmpty());
}

// A refusal at launch (a restricted device) or while the launch's tracking waits for its first
// fix: "无法定位" once, and nothing stored.
TEST_F(LaunchLocation, RefusedPermissionShowsCannotLocateOnce)
{
    struct Case {
        const char *name;
        AuthorizationStatus atLaunch;
        bool refuseAfterLaunch;
    };
    const Case cases[] = {
        {"restricted at launch", AuthorizationStatus::Restricted, false},
        {"refused after launch, before a fix", AuthorizationStatus::AuthorizedWhenInUse, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HUILocationManager::sharedManager().stopUpdateUserLocation(); // as before a launch
        plat::LocationManager::setAuthorizationStatus(c.atLaunch);
        user.setUserGPRSCity("");
        user.setMapx("");
        launch();
        if (c.refuseAfterLaunch) {
            ASSERT_TRUE(platformManager().isUpdatingLocation());
            plat::LocationManager::setAuthorizationStatus(AuthorizationStatus::Denied);
        }
        ASSERT_TRUE(waitUntil([] { return currentAlert() != nullptr; }));
        EXPECT_TRUE(onlyAlertIs("无法定位"));
        EXPECT_EQ(currentAlert()->message(), "请至\"设置->隐私->定位服务\"中，为\"Qorvane\"开启定位服");
        ASSERT_TRUE(tapAlertButton("确定"));
        fix(kQingdao);
        ASSERT_TRUE(waitForQuiet());
        EXPECT_FALSE(currentAlert());
        EXPECT_FALSE(platformManager().isUpdatingLocation());
        EXPECT_EQ(user.userGPRSCity(), "");
        EXPECT_EQ(user.mapx(), "");
        EXPECT_TRUE(posted.isEmpty());
        plat::setApplicationDelegate(nullptr);
        app.reset();
    }
}
