#include "store/UserInfo.h"

#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

namespace {
struct Field {
    const char *name;
    QString (UserInfo::*get)() const;
    void (UserInfo::*set)(const QString &);
    const char *key;
    const char *fallback; // nullptr: absent stays absent
};

const Field kFields[] = {
    {"hasLogin", &UserInfo::hasLogin, &UserInfo::setHasLogin, "hasLogin", "0"},
    {"autoLogin", &UserInfo::autoLogin, &UserInfo::setAutoLogin, "autoLogin", "1"},
    {"userId", &UserInfo::userId, &UserInfo::setUserId, "userId", nullptr},
    {"nowPhone", &UserInfo::nowPhone, &UserInfo::setNowPhone, "nowPhone", nullptr},
    {"nikename", &UserInfo::nikename, &UserInfo::setNikename, "nikename", "昵称"},
    {"userheadIcon", &UserInfo::userheadIcon, &UserInfo::setUserheadIcon, "userheadIcon", nullptr},
    {"userLevel", &UserInfo::userLevel, &UserInfo::setUserLevel, "userLeve", "50"},
    {"myselfScore", &UserInfo::myselfScore, &UserInfo::setMyselfScore, "score", "0"},
    {"sex", &UserInfo::sex, &UserInfo::setSex, "sex", "F"},
    {"birthday", &UserInfo::birthday, &UserInfo::setBirthday, "birthday", "1990-01-01"},
    {"iOSDownUrl", &UserInfo::iOSDownUrl, &UserInfo::setIOSDownUrl, "iOSUrl", nullptr},
    {"cityId", &UserInfo::cityId, &UserInfo::setCityId, "cityId", "370100"},
    {"userGPRSCity", &UserInfo::userGPRSCity, &UserInfo::setUserGPRSCity, "UserGPRSCity", nullptr},
    {"mapx", &UserInfo::mapx, &UserInfo::setMapx, "mapx", nullptr},
    {"mapy", &UserInfo::mapy, &UserInfo::setMapy, "mapy", nullptr},
};
} // namespace

TEST(UserInfo, FreshInstallDefaultsKeysAndEmptyValues)
{
    UserInfo &u = UserInfo::SharedUserfo();
    auto &prefs = plat::UserDefaults::standardUserDefaults();
    for (const Field &f : kFields) {
        SCOPED_TRACE(f.name);
        if (f.fallback)
            EXPECT_EQ((u.*f.get)(), QString::fromUtf8(f.fallback));
        else
            EXPECT_TRUE((u.*f.get)().isNull());

        (u.*f.set)("v1");
        EXPECT_EQ((u.*f.get)(), "v1");
        EXPECT_EQ(prefs.stringForKey(f.key), "v1"); // written through under its own key

        (u.*f.set)("");
        if (f.fallback)
            EXPECT_EQ((u.*f.get)(), QString::fromUtf8(f.fallback));
        else
            EXPECT_EQ((u.*f.get)(), "");
    }
    EXPECT_TRUE(prefs.stringForKey("userLevel").isNull());
}

TEST(UserInfo, SelectCityDefaultsOnlyWhenAbsent)
{
    UserInfo &u = UserInfo::SharedUserfo();
    EXPECT_EQ(u.selectCity(), "济南");
    u.setSelectCity("");
    EXPECT_EQ(u.selectCity(), "");
    u.setSelectCity("青岛");
    EXPECT_EQ(u.selectCity(), "青岛");
}

TEST(UserInfo, IsShareReadsOneOnlyForAStoredOne)
{
    UserInfo &u = UserInfo::SharedUserfo();
    const std::pair<const char *, const char *> cases[] = {
        {nullptr, "0"}, {"", "0"}, {"0", "0"}, {"1", "1"}, {"yes", "0"}};
    for (const auto &[stored, reads] : cases) {
        SCOPED_TRACE(stored ? stored : "absent");
        u.setIsShare(stored ? QString::fromUtf8(stored) : QString());
        EXPECT_EQ(u.isShare(), reads);
    }
}

TEST(UserInfo, SavedValuesSurviveARestart)
{
    UserInfo &u = UserInfo::SharedUserfo();
    u.setUserId("7");
    u.setHasLogin("1");
    ASSERT_TRUE(u.save());
    plat::UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(u.userId(), "7");
    EXPECT_EQ(u.hasLogin(), "1");
}
