#include "platform/core/AppFolders.h"
#include "platform/core/UserDefaults.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

using plat::UserDefaults;

TEST(UserDefaults, SettersWriteThroughAndAbsentKeysReadEmpty)
{
    auto &d = UserDefaults::standardUserDefaults();
    EXPECT_TRUE(d.stringForKey("userId").isNull());
    EXPECT_FALSE(d.boolForKey("flag"));
    d.setObject(QString("42"), "userId");
    d.setBool(true, "flag");
    d.setInteger(7, "count");
    EXPECT_EQ(d.stringForKey("userId"), "42");
    EXPECT_TRUE(d.boolForKey("flag"));
    EXPECT_EQ(d.integerForKey("count"), 7);
    d.setObject(QVariant(), "userId");
    EXPECT_TRUE(d.stringForKey("userId").isNull());
}

TEST(UserDefaults, SynchronizeFlushesAndValuesSurviveARestart)
{
    auto &d = UserDefaults::standardUserDefaults();
    d.setObject(QString("济南"), "selectCity");
    d.setObject(QString("a&b=c"), "odd/key with space");
    ASSERT_TRUE(d.synchronize());
    ASSERT_TRUE(QFile::exists(d.filePath()));
    EXPECT_TRUE(d.filePath().startsWith(plat::AppFolders::preferences()));

    // Another process reading the same file sees the flushed values.
    QSettings other(d.filePath(), QSettings::IniFormat);
    EXPECT_EQ(other.value("selectCity").toString(), "济南");

    UserDefaults::resetStandardUserDefaults();
    auto &again = UserDefaults::standardUserDefaults();
    EXPECT_EQ(again.stringForKey("selectCity"), "济南");
    EXPECT_EQ(again.stringForKey("odd/key with space"), "a&b=c");
}

TEST(UserDefaults, FollowsTheAppRoot)
{
    const QString first = UserDefaults::standardUserDefaults().filePath();
    UserDefaults::standardUserDefaults().setObject(QString("1"), "hasLogin");
    UserDefaults::standardUserDefaults().synchronize();
    const QString oldRoot = plat::AppFolders::root();
    plat::AppFolders::setRoot(oldRoot + "/other");
    EXPECT_NE(UserDefaults::standardUserDefaults().filePath(), first);
    EXPECT_TRUE(UserDefaults::standardUserDefaults().stringForKey("hasLogin").isNull());
    plat::AppFolders::setRoot(oldRoot);
    EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("hasLogin"), "1");
}

// What the app writes is readable by its owner only: its folders, and the preferences file
// however often it is rewritten.
TEST(UserDefaults, TheAppFoldersAndThePreferencesAreOwnerOnly)
{
    const QString oldRoot = plat::AppFolders::root();
    plat::AppFolders::setRoot(oldRoot + "/private");
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    for (const QString &folder : {plat::AppFolders::root(), plat::AppFolders::documents(), plat::AppFolders::caches(),
                                  plat::AppFolders::preferences(), plat::AppFolders::root() + "/Library"})
        EXPECT_EQ(QFile::permissions(folder) & others, 0) << folder.toStdString();

    UserDefaults &d = UserDefaults::standardUserDefaults();
    for (int i = 0; i < 3; ++i) {
        d.setObject(QString::number(i), "secret");
        ASSERT_TRUE(d.synchronize());
        EXPECT_TRUE(QFile::exists(d.filePath()));
        EXPECT_EQ(QFile::permissions(d.filePath()) & others, 0);
    }
    plat::AppFolders::setRoot(oldRoot);
}
