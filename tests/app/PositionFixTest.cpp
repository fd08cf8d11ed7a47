// The first position fix: the located city is stored and a switch is offered.
#include "app/AppDelegate.h"

#include "platform/core/NotificationCenter.h"
#include "platform/view/AlertView.h"
#include "store/UserInfo.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {
// Each test launches a fresh app delegate and records, as strings, the object of every
// "ChangeCityNow" notification in `posted`.
class PositionFix : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = std::make_shared<AppDelegate>();
        plat::setApplicationDelegate(app);
        ASSERT_TRUE(app->didFinishLaunchingWithOptions({}));
        ASSERT_TRUE(finishAnimations());
        token = plat::NotificationCenter::defaultCenter().addObserverForName(
            "ChangeCityNow", {}, [this](const plat::Notification &n) { posted << n.object.toString(); });
    }
    void TearDown() override
    {
        // The observer's block captures `this`, so it is removed before the fixture is destroyed.
        plat::NotificationCenter::defaultCenter().removeObserver(token);
        plat::setApplicationDelegate(nullptr);
    }
    void fixIn(const QString &locality)
    {
        plat::Placemark placemark;
        placemark.locality = locality;
        app->didReverseGeocode({plat::Placemark{}, placemark}); // a placemark without a city is skipped
    }

    std::shared_ptr<AppDelegate> app;
    plat::ObserverToken token;
    QStringList posted;
    // A reference to the shared user store, so each test first sets the selected city and its code
    // itself.
    UserInfo &user = UserInfo::SharedUserfo();
};
} // namespace

TEST_F(PositionFix, SameCityIsStoredWithoutAnOffer)
{
    user.setSelectCity("济南");
    user.setCityId("370100");
    fixIn("济南市");
    // The located name is stored as given, with the 市 suffix.
    EXPECT_EQ(user.userGPRSCity(), "济南市");
    EXPECT_EQ(user.cityId(), "370100");
    EXPECT_FALSE(user.mapx().isNull());
    // The stored coordinate is written with exactly six digits after the decimal point.
    EXPECT_EQ(user.mapx().section('.', 1).size(), 6);
    finishAnimations();
    // The selected "济南" and the located "济南市" count as one city, so no switch is offered.
    EXPECT_FALSE(currentAlert());
}

TEST_F(PositionFix, AnotherCityIsOfferedAndSwitchTakesTheListsCode)
{
    user.setSelectCity("北京");
    user.setCityId("110100");
    fixIn("济南市");
    // The chosen city's code is not overwritten by the fix.
    EXPECT_EQ(user.cityId(), "110100");
    ASSERT_TRUE(waitUntil([] { return currentAlert() != nullptr; }));
    EXPECT_EQ(currentAlert()->message(), "GPS定位您在济南市,需要切换到济南市吗?");
    ASSERT_TRUE(tapAlertButton("切换"));
    // After 切换 the located and selected names trade forms, and the code "370100" comes from the
    // city list.
    EXPECT_EQ(user.userGPRSCity(), "济南");
    EXPECT_EQ(user.selectCity(), "济南市");
    EXPECT_EQ(user.cityId(), "370100");
    EXPECT_EQ(posted, QStringList{"济南市"});
}

TEST_F(PositionFix, DeclinedOrUnknownCityChangesNothing)
{
    user.setSelectCity("北京");
    user.setCityId("110100");
    fixIn("济南市");
    ASSERT_TRUE(waitUntil([] { return currentAlert() != nullptr; }));
    ASSERT_TRUE(tapAlertButton("取消"));
    EXPECT_EQ(user.selectCity(), "北京");
    EXPECT_EQ(user.cityId(), "110100");

    // Lets the first alert finish leaving before the next fix raises its own.
    finishAnimations();
    // A locality missing from the city list still gets an offer, but 切换 keeps the selection and
    // posts nothing.
    fixIn("无名市");
    ASSERT_TRUE(waitUntil([] { return currentAlert() != nullptr; }));
    ASSERT_TRUE(tapAlertButton("切换"));
    EXPECT_EQ(user.selectCity(), "北京");
    EXPECT_TRUE(posted.isEmpty());
}
