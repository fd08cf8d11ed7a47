#include "platform/core/AppFolders.h"
#include "platform/core/UserDefaults.h"
#include "tests/support/CostTesting.h"
#include "tests/support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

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

// The preferences file stays owner-only whatever became of it while the app ran: widened to 0644,
// replaced by another writer's copy at 0644, or removed (made anew by the next sync, under the
// tests' file mode mask of 022). QSettings keeps the mode of the file it rewrites, so each stayed
// 0644 after every later write.
TEST(UserDefaults, APreferencesFileMadeReadableByOthersIsOwnerOnlyAgainAfterAWrite)
{
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions widened = ownerOnly | QFile::ReadGroup | QFile::ReadOther;
    const auto mode = [](const QString &path) { // without the flags of this user's own access
        return QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
    };
    struct Case {
        const char *name;
        std::function<void(const QString &path)> happen;
        bool kept; // the file is still there when the app writes
    };
    const Case cases[] = {
        {"its mode widened", [&](const QString &path) { QFile::setPermissions(path, widened); }, true},
        {"replaced by a copy readable by others",
         [&](const QString &path) {
             const QString copy = path + ".copy";
             QFile::copy(path, copy);
             QFile::setPermissions(copy, widened);
             ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData());
         },
         true},
        {"removed", [](const QString &path) { QFile::remove(path); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults &d = UserDefaults::standardUserDefaults();
        const QString path = d.filePath();
        ASSERT_TRUE(d.setObject(QString("before"), "userId"));
        ASSERT_TRUE(d.synchronize());
        ASSERT_EQ(mode(path), ownerOnly);
        c.happen(path);
        ASSERT_EQ(QFile::exists(path), c.kept);

        // What is on disk (another QSettings of this process would see what is not written yet).
        const auto onDisk = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        ASSERT_TRUE(d.setObject(QString("after"), "userId"));
        if (c.kept) {
            // QSettings' own write, on a later turn of the loop, keeps the mode it finds.
            EXPECT_TRUE(waitUntil([&] { return onDisk().contains("userId=after"); }, 10000));
            EXPECT_EQ(mode(path), ownerOnly);
        }
        ASSERT_TRUE(d.synchronize());
        EXPECT_TRUE(onDisk().contains("userId=after"));
        EXPECT_EQ(mode(path), ownerOnly);
        UserDefaults::resetStandardUserDefaults();
        QFile::remove(path);
    }
}

// A user record that is not a regular file (a named pipe, a socket, a link, a folder) is no
// record: reading it never waits, nothing is read from it, and the app can keep a new record.
// Garbage and an empty file read as no record too.
TEST(UserDefaults, ARecordThatIsNotARegularFileIsNoRecord)
{
    const QString folder = plat::AppFolders::preferences();
    const QString path = folder + "/qorvane.ini";
    const QString elsewhere = plat::AppFolders::root() + "/elsewhere";
    struct Case {
        const char *name;
        std::function<bool()> place;
        bool keepsANewRecord;
    };
    const Case cases[] = {
        {"a named pipe", [&] { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }, true},
        {"a link to a named pipe",
         [&] {
             return ::mkfifo(QFile::encodeName(elsewhere).constData(), 0600) == 0
                    && QFile::link(elsewhere, path);
         },
         true},
        {"a socket",
         [&] {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             const QByteArray name = QFile::encodeName(path);
             if (fd < 0 || name.size() >= qsizetype(sizeof address.sun_path))
                 return false;
             std::memcpy(address.sun_path, name.constData(), size_t(name.size()) + 1);
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         },
         true},
        {"garbage",
         [&] {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.write(QByteArray("\x00\xff[\x01=\n\x7f", 7)) == 7;
         },
         true},
        {"an empty file", [&] { return QFile(path).open(QIODevice::WriteOnly); }, true},
        // Last: what the app could not keep stays in Qt's memory of the file for the run.
        {"a folder", [&] { return QDir().mkpath(path); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::resetStandardUserDefaults();
        QDir(path).removeRecursively();
        QFile::remove(path);
        QFile::remove(elsewhere);
        ASSERT_TRUE(c.place());

        // Read on a thread of its own, so that a read that waits fails the case, and a writer
        // that comes then lets it end.
        std::atomic<bool> read{false};
        QString hasLogin = "unread";
        std::thread reader([&] {
            UserDefaults defaults(path);
            hasLogin = defaults.stringForKey("hasLogin");
            read = true;
        });
        const bool inTime = waitUntil([&] { return read.load(); }, 5000);
        if (!inTime)
            for (const QString &pipe : {path, elsewhere})
                if (const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
                    ::close(fd);
        reader.join();
        EXPECT_TRUE(inTime) << "reading the record waited";
        if (!inTime)
            continue; // the rest would wait on this thread
        EXPECT_TRUE(hasLogin.isNull()) << hasLogin.toStdString();

        UserDefaults &defaults = UserDefaults::standardUserDefaults();
        EXPECT_TRUE(defaults.stringForKey("hasLogin").isNull());
        defaults.setObject(QString("1"), "hasLogin");
        EXPECT_EQ(defaults.synchronize(), c.keepsANewRecord);
        if (c.keepsANewRecord) {
            UserDefaults::resetStandardUserDefaults();
            EXPECT_TRUE(QFileInfo(path).isFile() && !QFileInfo(path).isSymLink());
            EXPECT_EQ(UserDefaults::standardUserDefaults().stringForKey("hasLogin"), "1");
        }
    }
    UserDefaults::resetStandardUserDefaults();
    QDir(path).removeRecursively();
    QFile::remove(path);
}

// A record is read up to its bound. One of exactly the bound is read; a larger one, up to 1 GB of
// holes behind a valid head, is no record, at once, and is left as it is: what the run sets stays
// in memory and is never written over it.
TEST(UserDefaults, ARecordOverTheBoundIsNoRecordAndIsLeftAsItIs)
{
    const QString path = plat::AppFolders::preferences() + "/qorvane.ini";
    const QByteArray head = "[General]\nhasLogin=1\n;";
    const QByteArray atTheBound = head + QByteArray(UserDefaults::kMaxRecordBytes - head.size() - 1, 'x') + "\n";
    struct Case {
        const char *name;
        qint64 size;
        bool read;
    };
    const Case cases[] = {
        {"at the bound", UserDefaults::kMaxRecordBytes, true},
        {"a byte over", UserDefaults::kMaxRecordBytes + 1, false},
        {"1 GB", qint64(1) << 30, false},
    };
    // The first case is the control: a record over the bound costs about what one at it costs.
    testing_support::Cost atTheBoundCost;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(atTheBound), atTheBound.size());
            ASSERT_TRUE(file.resize(c.size)); // sparse past the bound
        }
        const QDateTime modified = QFileInfo(path).lastModified();
        std::optional<UserDefaults> defaults;
        QString hasLogin;
        const testing_support::Cost cost = testing_support::costOf([&] {
            defaults.emplace(path);
            hasLogin = defaults->stringForKey("hasLogin");
        });
        std::printf("[ figures  ] %-12s %s\n", c.name, cost.describe().c_str());
        if (c.read) {
            EXPECT_EQ(hasLogin, "1");
            atTheBoundCost = cost;
            continue;
        }
        // Reading the whole 1 GB took seconds.
        EXPECT_TRUE(testing_support::costsAtMost(cost, atTheBoundCost, testing_support::Figure::Cpu, 3, 100));
        EXPECT_TRUE(hasLogin.isNull()) << hasLogin.toStdString();
        defaults->setObject(QString("0"), "hasLogin");
        EXPECT_FALSE(defaults->synchronize());
        EXPECT_EQ(defaults->stringForKey("hasLogin"), "0");
        EXPECT_EQ(defaults->filePath(), path);
        EXPECT_EQ(QFileInfo(path).size(), c.size);
        EXPECT_EQ(QFileInfo(path).lastModified(), modified);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.read(atTheBound.size()), atTheBound);
    }
    QFile::remove(path);
}

// A write that could take the record past its read bound is refused whole: the record keeps what
// it held, in memory and on disk. Values of the characters that escape longest are taken up to
// the bound and no further, and the file written is read back whole.
TEST(UserDefaults, AWriteThatCouldTakeTheRecordPastItsBoundIsRefused)
{
    testing_support::CapturedLog log;
    UserDefaults &d = UserDefaults::standardUserDefaults();
    const QString path = d.filePath();
    ASSERT_TRUE(d.setObject(QString("1"), "hasLogin"));
    ASSERT_TRUE(d.setObject(QString("https://example.com/v1"), "iOSUrl"));
    ASSERT_TRUE(d.synchronize());
    const auto contents = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = contents();

    EXPECT_FALSE(d.setObject(QString(300 * 1024, 'a'), "iOSUrl"));
    EXPECT_FALSE(d.setObject(QByteArray(300 * 1024, '\x80'), "blob"));
    EXPECT_EQ(log.lines("iOSUrl not set").size(), 1) << log.lines().join('\n').toStdString();
    EXPECT_EQ(d.stringForKey("iOSUrl"), "https://example.com/v1");
    EXPECT_FALSE(d.objectForKey("blob").isValid());
    ASSERT_TRUE(d.synchronize());
    EXPECT_EQ(contents(), before);

    const struct {
        const char *name;
        QVariant value;
    } fills[] = {
        {"control characters", QString(2000, QChar(0x1f))},
        {"control characters before digits", QString("\x01" "a").repeated(1000)},
        {"non-ASCII", QString(2000, QChar(0x4e00))},
        {"bytes", QByteArray(2000, '\x80')},
        {"a list", QStringList(500, QString("\x01" "1"))},
    };
    for (const auto &fill : fills) {
        SCOPED_TRACE(fill.name);
        UserDefaults::resetStandardUserDefaults();
        QFile::remove(path);
        UserDefaults &record = UserDefaults::standardUserDefaults();
        ASSERT_TRUE(record.setObject(QString("1"), "hasLogin"));
        int kept = 0;
        while (record.setObject(fill.value, QString("fill/%1").arg(kept)))
            ++kept;
        EXPECT_GT(kept, 3);
        ASSERT_TRUE(record.synchronize());
        const qint64 size = QFileInfo(path).size();
        EXPECT_LE(size, UserDefaults::kMaxRecordBytes);
        UserDefaults::resetStandardUserDefaults();
        UserDefaults &again = UserDefaults::standardUserDefaults();
        EXPECT_EQ(again.stringForKey("hasLogin"), "1") << size << " bytes";
        EXPECT_EQ(again.objectForKey(QString("fill/%1").arg(kept - 1)), fill.value);
    }
}
