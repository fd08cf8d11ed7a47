#include "platform/core/AppFolders.h"
#include "platform/sqlite/DatabaseQueue.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

using plat::Database;
using plat::DatabaseQueue;
using plat::ResultSet;

namespace {

QString dbPath(const QString &name = "test.db") { return plat::AppFolders::documentPath(name); }

class DatabaseTest : public ::testing::Test {
protected:
    Database db{dbPath()};

    void SetUp() override
    {
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(db.executeUpdate("CREATE TABLE IF NOT EXISTS FootRecord (TITLE TEXT,DETAIL TEXT,IMGURL TEXT,TYPE TEXT)"));
    }
};

TEST_F(DatabaseTest, BoundValuesRoundTripAndNullReadsAbsent)
{
    const QString tricky = QStringLiteral("It's \"济南\"'); DROP TABLE FootRecord; --");
    ASSERT_TRUE(db.executeUpdate("INSERT INTO FootRecord VALUES (?,?,?,?)", {tricky, QString(), QString(""), 0}));
    EXPECT_EQ(db.changes(), 1);
    EXPECT_EQ(db.lastInsertRowId(), 1);
    ASSERT_TRUE(db.executeUpdate("INSERT INTO FootRecord VALUES (?,?,?,?)", {"二", QVariant(), 2.5, QByteArray("\0b", 2)}));
    EXPECT_EQ(db.lastInsertRowId(), 2);

    ResultSet rows = db.executeQuery("SELECT * FROM FootRecord WHERE TITLE = ? OR TITLE = ?", {tricky, "二"});
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.columnCount(), 4);
    EXPECT_EQ(rows.stringForColumn("title"), tricky); // names ignore case
    EXPECT_TRUE(rows.stringForColumn("DETAIL").isNull());
    EXPECT_TRUE(rows.columnIsNull("DETAIL"));
    EXPECT_FALSE(rows.stringForColumnIndex(2).isNull()); // an empty text is not NULL
    EXPECT_TRUE(rows.stringForColumnIndex(2).isEmpty());
    EXPECT_EQ(rows.intForColumn("TYPE"), 0);
    EXPECT_TRUE(rows.stringForColumn("NOSUCH").isNull());
    EXPECT_TRUE(rows.stringForColumnIndex(9).isNull());
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.stringForColumnIndex(0), "二");
    EXPECT_TRUE(rows.stringForColumnIndex(1).isNull());
    EXPECT_DOUBLE_EQ(rows.doubleForColumn("IMGURL"), 2.5);
    EXPECT_EQ(rows.dataForColumn("TYPE"), QByteArray("\0b", 2));
    EXPECT_FALSE(rows.next());
    EXPECT_FALSE(rows.next());

    ASSERT_TRUE(db.executeUpdate("DELETE FROM FootRecord WHERE TITLE IS ?", {tricky}));
    EXPECT_EQ(db.changes(), 1);
    ResultSet count = db.executeQuery("SELECT COUNT(*) FROM FootRecord");
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.intForColumnIndex(0), 1);
}

TEST_F(DatabaseTest, ErrorsAreReportedNotCrashed)
{
    EXPECT_FALSE(db.executeUpdate("INSERT INTO Nowhere VALUES (?)", {1}));
    EXPECT_TRUE(db.hadError());
    EXPECT_TRUE(db.lastErrorMessage().contains("no such table")) << db.lastErrorMessage().toStdString();

    ResultSet bad = db.executeQuery("SELEC nonsense");
    EXPECT_FALSE(bad.isValid());
    EXPECT_FALSE(bad.next());
    EXPECT_TRUE(bad.stringForColumnIndex(0).isNull());
    EXPECT_TRUE(db.hadError());

    EXPECT_FALSE(db.executeUpdate("INSERT INTO FootRecord VALUES (?,?,?,?)", {"only one"}));
    EXPECT_TRUE(db.lastErrorMessage().contains("4")) << db.lastErrorMessage().toStdString();
    EXPECT_FALSE(db.executeUpdate(""));

    EXPECT_TRUE(db.executeUpdate("SELECT 1")); // success clears the error
    EXPECT_FALSE(db.hadError());

    // A result set left open does not keep the database from closing, and reads nothing after.
    ASSERT_TRUE(db.executeUpdate("INSERT INTO FootRecord (TITLE) VALUES (?)", {"x"}));
    ResultSet open = db.executeQuery("SELECT * FROM FootRecord");
    ASSERT_TRUE(open.next());
    EXPECT_TRUE(db.close());
    EXPECT_FALSE(open.next());
    EXPECT_TRUE(open.stringForColumnIndex(0).isNull());
    EXPECT_FALSE(db.executeUpdate("SELECT 1"));
    EXPECT_FALSE(db.executeQuery("SELECT 1").next());
    EXPECT_TRUE(db.open()); // and opens again
    EXPECT_TRUE(db.open());
}

TEST_F(DatabaseTest, ReadOnlyOpenCannotWrite)
{
    ASSERT_TRUE(db.executeUpdate("INSERT INTO FootRecord (TITLE) VALUES (?)", {"济南"}));
    db.close();

    Database readOnly(dbPath());
    ASSERT_TRUE(readOnly.open(Database::OpenMode::ReadOnly));
    EXPECT_FALSE(readOnly.executeUpdate("INSERT INTO FootRecord (TITLE) VALUES (?)", {"x"}));
    EXPECT_TRUE(readOnly.lastErrorMessage().contains("readonly")) << readOnly.lastErrorMessage().toStdString();
    ResultSet rows = readOnly.executeQuery("SELECT TITLE FROM FootRecord");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.stringForColumn("title"), "济南");

    Database missing(dbPath("missing.db"));
    EXPECT_FALSE(missing.open(Database::OpenMode::ReadOnly));
    EXPECT_FALSE(missing.lastErrorMessage().isEmpty());
    EXPECT_FALSE(QFile::exists(dbPath("missing.db")));
}

TEST_F(DatabaseTest, TransactionsCommitOrRollBack)
{
    ASSERT_TRUE(db.beginTransaction());
    EXPECT_TRUE(db.inTransaction());
    db.executeUpdate("INSERT INTO FootRecord (TITLE) VALUES ('a')");
    ASSERT_TRUE(db.rollback());
    ASSERT_TRUE(db.beginTransaction());
    db.executeUpdate("INSERT INTO FootRecord (TITLE) VALUES ('b')");
    ASSERT_TRUE(db.commit());
    EXPECT_FALSE(db.inTransaction());
    ResultSet rows = db.executeQuery("SELECT TITLE FROM FootRecord");
    ASSERT_TRUE(rows.next());
    EXPECT_EQ(rows.stringForColumnIndex(0), "b");
    EXPECT_FALSE(rows.next());
}

// With a time limit, what a file's trigger or view runs stops at the limit: the statement fails
// as interrupted and changes nothing, and the connection goes on, each statement with its own
// limit.
TEST_F(DatabaseTest, AStatementTimeLimitStopsRunawayWork)
{
    const QString endless = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r)";
    ASSERT_TRUE(db.executeUpdate("CREATE TRIGGER runaway AFTER INSERT ON FootRecord BEGIN SELECT count(*) FROM (" + endless
                                 + " SELECT n FROM r); END"));
    ASSERT_TRUE(db.executeUpdate("CREATE VIEW endless AS " + endless + " SELECT n FROM r"));
    constexpr std::chrono::milliseconds limit{300};
    db.setStatementTimeLimit(limit);
    ASSERT_TRUE(db.close());
    ASSERT_TRUE(db.open()); // the limit is kept

    const struct {
        const char *what;
        std::function<bool()> run; // whether it succeeded
    } cases[] = {
        {"an insert whose trigger runs away", [&] { return db.executeUpdate("INSERT INTO FootRecord (TITLE) VALUES ('x')"); }},
        {"a view read to its end",
         [&] {
             ResultSet rows = db.executeQuery("SELECT n FROM endless");
             while (rows.next()) {
             }
             return !db.hadError();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(c.run());
        EXPECT_GE(timer.elapsed(), limit.count());
        EXPECT_LT(timer.elapsed(), limit.count() + 5000); // room for a loaded machine
        EXPECT_TRUE(db.ranOverTimeLimit());
        ResultSet count = db.executeQuery("SELECT count(*) FROM FootRecord");
        ASSERT_TRUE(count.next());
        EXPECT_EQ(count.intForColumnIndex(0), 0);
        EXPECT_FALSE(db.ranOverTimeLimit());
    }

}

// With a value size limit, no statement builds or reads a text or blob past it: it fails as too
// big at once, without the value being read into memory, and the rows before it were read. The
// limit is kept across close() and open(); zero gives SQLite's own bound back.
TEST_F(DatabaseTest, AValueSizeLimitStopsOverLongValues)
{
    constexpr int limit = 1 << 20;
    ASSERT_TRUE(db.executeUpdate("INSERT INTO FootRecord VALUES ('short', '1', NULL, '0')"));
    // 30 MB in the file: reading it whole would take that much, far past the limit.
    ASSERT_TRUE(db.executeUpdate("INSERT INTO FootRecord VALUES ('long', '2', hex(zeroblob(15000000)), '0')"));
    db.setValueSizeLimit(limit);
    ASSERT_TRUE(db.close());
    ASSERT_TRUE(db.open());

    const struct {
        const char *what;
        QString sql;
        QVariantList values;
        QStringList rows; // the first column of each row read ("NULL" for NULL)
        bool tooBig;      // whether it then failed
    } cases[] = {
        {"a stored value past the limit", "SELECT TITLE, IMGURL FROM FootRecord ORDER BY rowid", {}, {"short"}, true},
        {"a stored value only measured", "SELECT TITLE, length(IMGURL) FROM FootRecord ORDER BY rowid", {}, {"short"}, true},
        {"a blob built past the limit", "SELECT zeroblob(?)", {limit + 1}, {}, true},
        {"a value bound past the limit", "SELECT length(?)", {QString(limit + 1, 'x')}, {}, true},
        {"a text printed past the limit (printf gives NULL)", "SELECT printf('%.*c', ?, 'x')", {limit + 1}, {"NULL"}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList read;
        ResultSet rows = db.executeQuery(c.sql, c.values);
        while (rows.next())
            read << (rows.columnIsNull(0) ? QStringLiteral("NULL") : rows.stringForColumnIndex(0));
        EXPECT_EQ(read, c.rows);
        EXPECT_EQ(db.ranOverValueSizeLimit(), c.tooBig) << db.lastErrorMessage().toStdString();
        EXPECT_FALSE(db.ranOverTimeLimit());
    }

    // At the limit a value is built; the statement after a failure succeeds.
    ResultSet atLimit = db.executeQuery("SELECT length(zeroblob(?))", {limit});
    ASSERT_TRUE(atLimit.next());
    EXPECT_EQ(atLimit.intForColumnIndex(0), limit);
    EXPECT_FALSE(db.ranOverValueSizeLimit());

    db.setValueSizeLimit(0);
    ResultSet whole = db.executeQuery("SELECT length(IMGURL) FROM FootRecord WHERE TITLE = 'long'");
    ASSERT_TRUE(whole.next());
    EXPECT_EQ(whole.intForColumnIndex(0), 30000000);
}

// SQL cannot rewrite the file's schema (SQLITE_DBCONFIG_DEFENSIVE), even with writable_schema.
TEST_F(DatabaseTest, TheSchemaCannotBeRewrittenBySql)
{
    db.executeUpdate("PRAGMA writable_schema = ON");
    EXPECT_FALSE(db.executeUpdate("UPDATE sqlite_master SET sql = 'CREATE TABLE FootRecord (x)' WHERE name = 'FootRecord'"));
    ResultSet rows = db.executeQuery("SELECT sql FROM sqlite_master WHERE name = 'FootRecord'");
    ASSERT_TRUE(rows.next());
    EXPECT_TRUE(rows.stringForColumnIndex(0).contains("TITLE TEXT"));
}

TEST(DatabaseQueue, SerialisesBlocksFromSeveralThreadsOnItsOwnThread)
{
    auto queue = DatabaseQueue::databaseQueueWithPath(dbPath("queue.db"));
    ASSERT_TRUE(queue);
    queue->inDatabase([](Database &db) {
        db.executeUpdate("CREATE TABLE counter (n INTEGER)");
        db.executeUpdate("INSERT INTO counter VALUES (0)");
    });

    // A read, a pause and a write in each block: only serial running keeps every increment.
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::set<std::thread::id> runners;
    std::mutex runnersMutex;
    auto work = [&] {
        for (int i = 0; i < 25; ++i)
            queue->inDatabase([&](Database &db) {
                if (inside.fetch_add(1) != 0)
                    overlapped = true;
                {
                    std::lock_guard lock(runnersMutex);
                    runners.insert(std::this_thread::get_id());
                }
                ResultSet rows = db.executeQuery("SELECT n FROM counter");
                const int n = rows.next() ? rows.intForColumnIndex(0) : -1;
                rows.close();
                std::this_thread::yield();
                db.executeUpdate("UPDATE counter SET n = ?", {n + 1});
                inside.fetch_sub(1);
            });
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(work);
    work(); // the main thread too
    for (auto &t : threads)
        t.join();

    int n = 0;
    queue->inDatabase([&](Database &db) {
        ResultSet rows = db.executeQuery("SELECT n FROM counter");
        n = rows.next() ? rows.intForColumnIndex(0) : -1;
    });
    EXPECT_EQ(n, 125);
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(runners.size(), 1u);
    EXPECT_EQ(runners.count(std::this_thread::get_id()), 0u);

    // A block inside a block runs at once instead of waiting for itself.
    bool nested = false;
    queue->inDatabase([&](Database &) { queue->inDatabase([&](Database &) { nested = true; }); });
    EXPECT_TRUE(nested);

    // What a block throws reaches its caller; the queue goes on.
    EXPECT_THROW(queue->inDatabase([](Database &) { throw std::runtime_error("boom"); }), std::runtime_error);
    queue->inTransaction([](Database &db, bool &rollback) {
        db.executeUpdate("UPDATE counter SET n = 0");
        rollback = true;
    });
    queue->inDatabase([&](Database &db) {
        ResultSet rows = db.executeQuery("SELECT n FROM counter");
        n = rows.next() ? rows.intForColumnIndex(0) : -1;
    });
    EXPECT_EQ(n, 125);
}

TEST(DatabaseQueue, NoQueueWhenTheFileCannotBeOpened)
{
    QDir().mkpath(dbPath("a-folder"));
    EXPECT_FALSE(DatabaseQueue::databaseQueueWithPath(dbPath("a-folder")));
    EXPECT_FALSE(DatabaseQueue::databaseQueueWithPath(dbPath("nowhere/x.db")));
    EXPECT_FALSE(DatabaseQueue::databaseQueueWithPath(dbPath("absent.db"), Database::OpenMode::ReadOnly));
}

} // namespace

TEST_F(DatabaseTest, ANewDatabaseFileIsOwnerOnly)
{
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    Database fresh{dbPath("fresh.db")};
    ASSERT_TRUE(fresh.open());
    ASSERT_TRUE(fresh.executeUpdate("CREATE TABLE t (a TEXT)"));
    ASSERT_TRUE(fresh.executeUpdate("INSERT INTO t VALUES (?)", {QStringLiteral("x")}));
    for (const QString &path : {dbPath(), dbPath("fresh.db")})
        EXPECT_EQ(QFile::permissions(path) & others, 0) << path.toStdString();
}

namespace {
// A database with one table at `path`, made readable by others by hand.
void makeWidened(const QString &path)
{
    {
        Database made{path};
        ASSERT_TRUE(made.open());
        ASSERT_TRUE(made.executeUpdate("CREATE TABLE t (a TEXT)"));
    }
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
}
} // namespace

// A database file widened by hand is owner-only again once the app opens it (SQLite writes it in
// place, and gives its journal files its mode).
TEST(Database, AFileWidenedByHandIsOwnerOnlyOnceOpened)
{
    const QString path = dbPath("widened.db");
    ASSERT_NO_FATAL_FAILURE(makeWidened(path));
    Database again{path};
    ASSERT_TRUE(again.open());
    EXPECT_EQ(testing_support::fileKindAndMode(path), "regular 0600");
}

// A database opened for writing through a link, whether its target exists or not, is refused:
// nothing is written or made where the link points.
TEST(Database, IsNeverOpenedForWritingThroughALink)
{
    const QString outside = dbPath("outside.db");
    ASSERT_NO_FATAL_FAILURE(makeWidened(outside));
    QFile original(outside);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    const QString nowhere = dbPath("nowhere.db");
    for (const QString &target : {outside, nowhere}) {
        SCOPED_TRACE(target.toStdString());
        const QString link = dbPath("link.db");
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(target, link));
        Database through{link};
        EXPECT_FALSE(through.open());
        EXPECT_EQ(testing_support::fileKindAndMode(link), "link");
    }
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before);
    EXPECT_EQ(testing_support::fileKindAndMode(outside), "regular 0644");
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    // Read only, a link is read as before (the shipped city database may be one).
    Database reading{dbPath("link.db")};
    QFile::remove(dbPath("link.db"));
    ASSERT_TRUE(QFile::link(outside, dbPath("link.db")));
    EXPECT_TRUE(reading.open(Database::OpenMode::ReadOnly));
}
