/*
 * Checks the shared UserInfo record against the standard user defaults it writes through to: the
 * defaults on a fresh install, the key each field is stored under, the isShare and selectCity
 * rules, reading back after the defaults are reset, and how over-long values are bounded by their
 * kind. The kFields table pairs each plain field's getter and setter member pointers with its
 * storage key and fallback, so one loop can drive every field. The last test reuses the table to
 * fill every field at once.
 */
#include "store/UserInfo.h"

#include "platform/core/UserDefaults.h"

#include <QFileInfo>

#include <vector>

#include <gtest/gtest.h>

namespace {
// One row per plain string field; key is the name the setter stores under, which differs from the
// field name for userLevel, myselfScore, iOSDownUrl and userGPRSCity.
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
        // A fresh record reads the fallback where there is one, otherwise a null string, which
        // tells absent apart from a stored empty value.
        if (f.fallback)
            EXPECT_EQ((u.*f.get)(), QString::fromUtf8(f.fallback));
        else
            EXPECT_TRUE((u.*f.get)().isNull());

        (u.*f.set)("v1");
        EXPECT_EQ((u.*f.get)(), "v1");
        EXPECT_EQ(prefs.stringForKey(f.key), "v1"); // written through under its own key

        (u.*f.set)("");
        // Storing an empty string brings the fallback back for fields that have one; the others
        // keep the empty string, which then reads as empty rather than null.
        if (f.fallback)
            EXPECT_EQ((u.*f.get)(), QString::fromUtf8(f.fallback));
        else
            EXPECT_EQ((u.*f.get)(), "");
    }
    // The level is written under userLeve, so nothing may appear under its field name.
    EXPECT_TRUE(prefs.stringForKey("userLevel").isNull());
}

TEST(UserInfo, SelectCityDefaultsOnlyWhenAbsent)
{
    UserInfo &u = UserInfo::SharedUserfo();
    // Unlike the fallback fields in kFields, selectCity keeps a stored empty string instead of
    // falling back to 济南.
    EXPECT_EQ(u.selectCity(), "济南");
    u.setSelectCity("");
    EXPECT_EQ(u.selectCity(), "");
    u.setSelectCity("青岛");
    EXPECT_EQ(u.selectCity(), "青岛");
}

TEST(UserInfo, IsShareReadsOneOnlyForAStoredOne)
{
    UserInfo &u = UserInfo::SharedUserfo();
    // Each pair is the value stored and what isShare then reads: only an exact 1 reads 1; absent,
    // empty, 0 and other text such as yes all read 0.
    const std::pair<const char *, const char *> cases[] = {
        {nullptr, "0"}, {"", "0"}, {"0", "0"}, {"1", "1"}, {"yes", "0"}};
    for (const auto &[stored, reads] : cases) {
        SCOPED_TRACE(stored ? stored : "absent");
        // A null QString stands for absent.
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
    // The reset plays the part of a restart: the saved values must still read back after it.
    plat::UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(u.userId(), "7");
    EXPECT_EQ(u.hasLogin(), "1");
}

// Values are bounded by their kind before they are stored: an over-long link or other value is not
// kept (it reads as absent, its default), an over-long nickname is cut where a character ends.
TEST(UserInfo, OverLongValuesAreNotKeptOrCutByTheirKind)
{
    UserInfo &u = UserInfo::SharedUserfo();
    const QString face = QString::fromUtf8("😀"); // two UTF-16 units
    const struct {
        const char *what;
        void (UserInfo::*set)(const QString &);
        QString (UserInfo::*get)() const;
        QString value;
        QString reads;
    } cases[] = {
        {"a link at its bound", &UserInfo::setIOSDownUrl, &UserInfo::iOSDownUrl,
         "https://x/" + QString(StoredValue::kMaxLinkLength - 10, 'a'), "https://x/" + QString(StoredValue::kMaxLinkLength - 10, 'a')},
        {"a link over it", &UserInfo::setIOSDownUrl, &UserInfo::iOSDownUrl,
         "https://x/" + QString(StoredValue::kMaxLinkLength, 'a'), QString()},
        {"a picture path over it", &UserInfo::setUserheadIcon, &UserInfo::userheadIcon,
         "upload/" + QString(StoredValue::kMaxLinkLength, 'a'), QString()},
        {"an id over its bound", &UserInfo::setUserId, &UserInfo::userId, QString(StoredValue::kMaxValueLength + 1, '7'), QString()},
        {"a level over it", &UserInfo::setUserLevel, &UserInfo::userLevel, QString(300 * 1024, '9'), "50"},
        {"a nickname at its bound", &UserInfo::setNikename, &UserInfo::nikename, QString(StoredValue::kMaxNameLength, 'n'),
         QString(StoredValue::kMaxNameLength, 'n')},
        {"a nickname over it", &UserInfo::setNikename, &UserInfo::nikename, QString(300 * 1024, 'n'),
         QString(StoredValue::kMaxNameLength - 1, 'n') + QStringLiteral("…")},
        {"a nickname whose last character straddles the cut", &UserInfo::setNikename, &UserInfo::nikename,
         QString(StoredValue::kMaxNameLength - 2, 'n') + face + "n",
         QString(StoredValue::kMaxNameLength - 2, 'n') + QStringLiteral("…")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        (u.*c.set)("before");
        (u.*c.set)(c.value);
        EXPECT_EQ((u.*c.get)(), c.reads);
        // EXPECT_EQ treats null and empty QStrings as equal, so isNull is compared on its own to
        // catch an empty read where absent is expected.
        EXPECT_EQ((u.*c.get)().isNull(), c.reads.isNull());
    }
}

// Whatever the replies and the user put in every field, the record stays readable: with every
// field at the longest value it keeps, in the character that escapes longest, the next start is
// still signed in.
TEST(UserInfo, NoValueMakesTheRecordUnreadable)
{
    UserInfo &u = UserInfo::SharedUserfo();
    const QChar longest(0x1f);
    std::vector<std::pair<void (UserInfo::*)(const QString &), QString (UserInfo::*)() const>> fields{
        {&UserInfo::setSelectCity, &UserInfo::selectCity}, {&UserInfo::setIsShare, &UserInfo::isShare}};
    for (const Field &f : kFields)
        fields.emplace_back(f.set, f.get);
    for (const auto &[set, get] : fields) {
        (u.*set)(QString(300 * 1024, longest));
        if ((u.*get)().size() < StoredValue::kMaxNameLength)
            (u.*set)(QString(StoredValue::kMaxLinkLength, longest));
        if ((u.*get)().size() < StoredValue::kMaxNameLength)
            (u.*set)(QString(StoredValue::kMaxValueLength, longest));
    }
    // The loop also filled hasLogin and userId, so they are set again afterwards; the saved record
    // must then fit within kMaxRecordBytes and still read back as signed in after the reset.
    u.setHasLogin("1");
    u.setUserId("7");
    ASSERT_TRUE(u.save());
    EXPECT_LE(QFileInfo(plat::UserDefaults::standardUserDefaults().filePath()).size(), plat::UserDefaults::kMaxRecordBytes);
    plat::UserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(u.hasLogin(), "1");
    EXPECT_EQ(u.userId(), "7");
}
