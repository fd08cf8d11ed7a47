#include "store/DataBase.h"
#include "store/StoredValue.h"

#include "platform/core/AppFolders.h"
#include "platform/sqlite/Database.h"
#include "tests/support/CostTesting.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

using testing_support::Cost;
using testing_support::costOf;
using testing_support::costsAtMost;
using testing_support::Figure;
using testing_support::leastCostOf;

namespace {

const QString kFoot = DataBase::kFootRecord;
const QString kOld = DataBase::kOldRecord;

DataItem card(const QString &id, const QString &title)
{
    return DataItem(title, id, "upload/" + id + ".png", "0");
}

DataItem keyword(const QString &text) { return DataItem(text, {}, {}, {}); }

// What the card detail screen does when it loads: one footprint per card, from the first visit.
void visitCard(DataBase &store, const DataItem &item)
{
    for (const DataItem &row : store.selecetItem(nullptr, kFoot))
        if (row.detail() == item.detail())
            return;
    store.insertMsg(item, kFoot);
}

QStringList titles(const QList<DataItem> &items)
{
    QStringList out;
    for (const DataItem &item : items)
        out << item.title();
    return out;
}

// A call on a good file takes a few milliseconds and under 1 MB (in the sanitized build); one that
// reached the store's time bound takes a whole second, and one that read or built a huge value 60
// to 300 ms and 80 to 120 MB. A call on an altered file is timed against the same call on a good
// file beside it, each at the least of kRuns runs: at most kHeldTimes its wall time plus kHeldMs,
// and at most kGrownMb more memory.
constexpr int kRuns = 3;
constexpr double kHeldTimes = 5;
constexpr double kHeldMs = DataBase::kStatementTimeLimit.count() / 4.0;
constexpr double kGrownMb = 20;

class DataBaseTest : public ::testing::Test {
protected:
    void SetUp() override { store.createTable("MyFootData"); }
    DataBase &store = DataBase::sharedDataBase();
};

} // namespace

TEST_F(DataBaseTest, RowsAreListedInInsertionOrderAndClearedPerTable)
{
    EXPECT_TRUE(QFileInfo(plat::AppFolders::documents() + "/MyFootData").isFile());
    ASSERT_TRUE(store.dbQueue());
    EXPECT_EQ(&store, &DataBase::sharedDataBase());

    ASSERT_TRUE(store.insertMsg(card("7", "咖啡卡"), kFoot));
    ASSERT_TRUE(store.insertMsg(card("3", "洗车卡"), kFoot));
    for (const char *k : {"火锅", "洗车", "火锅"}) // the same keyword twice stays twice
        ASSERT_TRUE(store.insertMsg(keyword(QString::fromUtf8(k)), kOld));

    const QList<DataItem> foot = store.selecetItem(nullptr, kFoot);
    ASSERT_EQ(foot.size(), 2);
    EXPECT_EQ(foot[0], card("7", "咖啡卡"));
    EXPECT_EQ(foot[1], card("3", "洗车卡"));

    const QList<DataItem> history = store.selecetItem(nullptr, kOld);
    EXPECT_EQ(titles(history), QStringList({"火锅", "洗车", "火锅"}));
    EXPECT_TRUE(history[0].detail().isNull()); // the absent values read back absent
    EXPECT_TRUE(history[0].imgUrl().isNull());
    EXPECT_TRUE(history[0].type().isNull());

    ASSERT_TRUE(store.deleteAllTableName(kOld));
    EXPECT_TRUE(store.selecetItem(nullptr, kOld).isEmpty());
    EXPECT_EQ(store.selecetItem(nullptr, kFoot).size(), 2) << "clearing one table leaves the other";
    ASSERT_TRUE(store.deleteAllTableName(kFoot));
    EXPECT_TRUE(store.selecetItem(nullptr, kFoot).isEmpty());
}

TEST_F(DataBaseTest, OneFootprintPerCardInVisitOrder)
{
    visitCard(store, card("12", "面包卡"));
    visitCard(store, card("5", "理发卡"));
    visitCard(store, card("12", "面包卡"));
    EXPECT_EQ(titles(store.selecetItem(nullptr, kFoot)), QStringList({"面包卡", "理发卡"}));
}

TEST_F(DataBaseTest, ValuesAreBoundNotFormattedIntoTheStatement)
{
    const QStringList tricky{
        "it's",
        "'); DELETE FROM OldRecord; --",
        "\"quoted\" % ? ;",
        "济南's 泉水",
    };
    for (const QString &text : tricky)
        ASSERT_TRUE(store.insertMsg(keyword(text), kOld)) << text.toStdString();
    EXPECT_EQ(titles(store.selecetItem(nullptr, kOld)), tricky);

    ASSERT_TRUE(store.deleteItem(keyword("it's"), kOld));
    EXPECT_EQ(store.selecetItem(nullptr, kOld).size(), tricky.size() - 1);
}

TEST_F(DataBaseTest, DeleteAndUpdateActOnTheGivenItem)
{
    for (const DataItem &item : {card("1", "一号卡"), card("2", "二号卡"), card("3", "三号卡"), card("4", "123")})
        store.insertMsg(item, kFoot);

    // A footprint is found by its card id, whatever the item's other values.
    ASSERT_TRUE(store.deleteItem(DataItem({}, "2", {}, {}), kFoot));
    EXPECT_EQ(titles(store.selecetItem(nullptr, kFoot)), QStringList({"一号卡", "三号卡", "123"}));

    ASSERT_TRUE(store.upDataItem(DataItem("新三号卡", "3", "upload/new.png", "1"), kFoot));
    const QList<DataItem> rows = store.selecetItem(nullptr, kFoot);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], card("1", "一号卡"));
    EXPECT_EQ(rows[1], DataItem("新三号卡", "3", "upload/new.png", "1"));
    EXPECT_EQ(rows[2], card("4", "123")) << "no fixed sample row is renamed";

    // A card that is not stored changes nothing.
    ASSERT_TRUE(store.deleteItem(card("99", "一号卡"), kFoot));
    EXPECT_EQ(store.selecetItem(nullptr, kFoot).size(), 3);

    // Search history: a keyword and its repeats go, other keywords stay.
    for (const char *k : {"ciao", "火锅", "ciao"})
        store.insertMsg(keyword(QString::fromUtf8(k)), kOld);
    ASSERT_TRUE(store.deleteItem(keyword("ciao"), kOld));
    EXPECT_EQ(titles(store.selecetItem(nullptr, kOld)), QStringList({"火锅"}));
}

TEST_F(DataBaseTest, UnknownTableNamesFailWithoutTouchingTheFile)
{
    store.insertMsg(card("1", "一号卡"), kFoot);
    store.insertMsg(keyword("火锅"), kOld);

    const QStringList names{"", "footrecord", "FootRecord ", "sqlite_master", "FootRecord; DROP TABLE OldRecord",
                            "OldRecord WHERE 1=0; DELETE FROM FootRecord", "Other"};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(store.insertMsg(card("2", "二号卡"), name));
        EXPECT_TRUE(store.selecetItem(nullptr, name).isEmpty());
        EXPECT_FALSE(store.deleteAllTableName(name));
        EXPECT_FALSE(store.deleteItem(card("1", "一号卡"), name));
        EXPECT_FALSE(store.upDataItem(card("1", "改"), name));
    }
    EXPECT_EQ(titles(store.selecetItem(nullptr, kFoot)), QStringList({"一号卡"}));
    EXPECT_EQ(titles(store.selecetItem(nullptr, kOld)), QStringList({"火锅"}));
}

TEST_F(DataBaseTest, RowsSurviveAnotherStartAndNothingHappensBeforeTheTablesAreMade)
{
    store.insertMsg(card("1", "一号卡"), kFoot);

    DataBase notOpened;
    EXPECT_FALSE(notOpened.dbQueue());
    EXPECT_FALSE(notOpened.insertMsg(card("2", "二号卡"), kFoot));
    EXPECT_TRUE(notOpened.selecetItem(nullptr, kFoot).isEmpty());
    EXPECT_FALSE(notOpened.deleteAllTableName(kFoot));

    // A second start of the app opens the same file again: CREATE TABLE IF NOT EXISTS keeps rows.
    DataBase secondRun;
    secondRun.createTable("MyFootData");
    EXPECT_EQ(titles(secondRun.selecetItem(nullptr, kFoot)), QStringList({"一号卡"}));

    // A file that cannot be opened leaves no queue behind.
    QDir().mkpath(plat::AppFolders::documentPath("Blocked"));
    DataBase blocked;
    blocked.createTable("Blocked");
    EXPECT_FALSE(blocked.dbQueue());
    EXPECT_TRUE(blocked.selecetItem(nullptr, kFoot).isEmpty());
}

TEST_F(DataBaseTest, AStoreOpenedOnFirstUseMakesItsFileOnlyWhenACallNeedsIt)
{
    const QString path = plat::AppFolders::documentPath("LaterData");
    QFile::remove(path);
    DataBase later;
    later.createTableOnFirstUse("LaterData");
    EXPECT_FALSE(later.dbQueue());
    EXPECT_FALSE(QFileInfo::exists(path));

    // The first call opens the file and makes both tables before it runs.
    EXPECT_TRUE(later.selecetItem(nullptr, kOld).isEmpty());
    EXPECT_TRUE(QFileInfo(path).isFile());
    ASSERT_TRUE(later.insertMsg(card("9", "九号卡"), kFoot));
    EXPECT_EQ(titles(later.selecetItem(nullptr, kFoot)), QStringList({"九号卡"}));

    // Naming another file lets the open one go: the next call reads the new one.
    later.createTableOnFirstUse("OtherData");
    EXPECT_FALSE(later.dbQueue());
    EXPECT_TRUE(later.selecetItem(nullptr, kFoot).isEmpty());
    EXPECT_TRUE(QFileInfo(plat::AppFolders::documentPath("OtherData")).isFile());
    later.createTableOnFirstUse("LaterData");
    EXPECT_EQ(titles(later.selecetItem(nullptr, kFoot)), QStringList({"九号卡"}));
}

TEST_F(DataBaseTest, CallsFromSeveralThreadsAreSerialised)
{
    constexpr int kThreads = 4;
    constexpr int kRows = 25;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([this, t] {
            for (int i = 0; i < kRows; ++i)
                store.insertMsg(keyword(QStringLiteral("%1-%2").arg(t).arg(i)), kOld);
        });
    for (auto &thread : threads)
        thread.join();
    const QList<DataItem> rows = store.selecetItem(nullptr, kOld);
    ASSERT_EQ(rows.size(), kThreads * kRows);
    // Each thread's rows keep their own order.
    for (int t = 0; t < kThreads; ++t) {
        int next = 0;
        for (const DataItem &row : rows) {
            if (row.title().startsWith(QStringLiteral("%1-").arg(t))) {
                EXPECT_EQ(row.title(), QStringLiteral("%1-%2").arg(t).arg(next++));
            }
        }
        EXPECT_EQ(next, kRows);
    }
}

// A file altered to run away holds a caller at most the store's bound, once: one line is logged
// and the file is set aside with what it held, and a new store goes on at once. A view or a
// trigger there at the open is found then, before the visit reads anything, so the visit is
// recorded in the new store; one added while the file is open is stopped at the bound, and that
// visit records nothing.
TEST_F(DataBaseTest, AFileThatRunsAwayIsSetAsideAndANewStoreStarts)
{
    const QString endless = "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r)";
    const QString table = "CREATE TABLE FootRecord (TITLE TEXT,DETAIL TEXT,IMGURL TEXT,TYPE TEXT)";
    const QString trigger =
        "CREATE TRIGGER runaway AFTER INSERT ON FootRecord BEGIN SELECT count(*) FROM (" + endless + " SELECT n FROM r); END";
    const struct {
        const char *what;
        QStringList atOpen, whileOpen;
        int tables; // in the file set aside: none is made in an altered file
        QStringList visited; // the footprints afterwards
        bool held; // whether the visit waits for the time bound
    } cases[] = {
        {"an endless trigger on insert", {table, trigger}, {}, 1, {"洗车卡"}, false},
        {"an endless view named as the table",
         {"CREATE VIEW FootRecord AS " + endless + " SELECT 'x' AS TITLE, n AS DETAIL, '' AS IMGURL, '0' AS TYPE FROM r"},
         {},
         0,
         {"洗车卡"},
         false},
        {"an endless trigger added while the file is open", {table}, {trigger}, 2, {}, true},
    };
    const auto alter = [&](const QString &name, const QStringList &schema) {
        plat::Database file(store.createDBPath(name));
        ASSERT_TRUE(file.open());
        for (const QString &sql : schema)
            ASSERT_TRUE(file.executeUpdate(sql)) << file.lastErrorMessage().toStdString();
    };
    // The control: the same visit of a good file, opened the same way.
    int good = 0;
    const Cost control = leastCostOf(kRuns, [&] { visitCard(store, card("3", "洗车卡")); },
                                     [&] { store.createTableOnFirstUse(QStringLiteral("Good%1").arg(++good)); });
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each is timed on a few files made alike (one held at the bound on two).
        const int runs = c.held ? 2 : kRuns;
        QStringList names;
        testing_support::CapturedLog log;
        const Cost visit = leastCostOf(runs, [&] { visitCard(store, card("3", "洗车卡")); }, [&] {
            names << QStringLiteral("Altered%1").arg(++n);
            alter(names.back(), c.atOpen);
            store.createTableOnFirstUse(names.back());
            if (!c.whileOpen.isEmpty()) {
                ASSERT_TRUE(store.deleteAllTableName(kOld));
                alter(names.back(), c.whileOpen);
            }
        });
        const QString name = names.back();
        std::printf("[ figures  ] %-48s visit %s; a good file's %s\n", c.what, visit.describe().c_str(),
                    control.describe().c_str());
        EXPECT_TRUE(costsAtMost(visit, control, Figure::Wall, kHeldTimes,
                                c.held ? DataBase::kStatementTimeLimit.count() + kHeldMs : kHeldMs));
        ASSERT_EQ(log.lines().size(), runs) << log.lines().join('\n').toStdString();
        for (int i = 0; i < runs; ++i) {
            EXPECT_TRUE(log.lines()[i].contains(names[i]));
        }
        EXPECT_TRUE(store.dbQueue());
        EXPECT_TRUE(store.insertMsg(keyword("火锅"), kOld));
        EXPECT_EQ(titles(store.selecetItem(nullptr, kOld)), QStringList({"火锅"}));
        EXPECT_EQ(titles(store.selecetItem(nullptr, kFoot)), c.visited);
        EXPECT_EQ(log.lines().size(), runs);

        plat::Database file(store.createDBPath(name) + QString(DataBase::kLetGoSuffix));
        ASSERT_TRUE(file.open(plat::Database::OpenMode::ReadOnly));
        plat::ResultSet rows = file.executeQuery("SELECT count(*) FROM sqlite_master WHERE type = 'table'");
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.intForColumnIndex(0), c.tables);
        if (c.tables == 0)
            continue;
        plat::ResultSet footprints = file.executeQuery("SELECT count(*) FROM FootRecord");
        ASSERT_TRUE(footprints.next());
        EXPECT_EQ(footprints.intForColumnIndex(0), 0);
    }
}

// A file let go at its open, for whatever it holds that the store never makes, harmful or not, is
// set aside beside its name as it was, and a new store takes its place at once: the call that
// found it and every later one work, footprints and search history alike, and the next start
// keeps them. Each file let go is kept aside under a name of its own.
TEST_F(DataBaseTest, AFileLetGoIsSetAsideAndANewStoreStarts)
{
    const QString table = "CREATE TABLE FootRecord (TITLE TEXT,DETAIL TEXT,IMGURL TEXT,TYPE TEXT)";
    const QString history = "CREATE TABLE OldRecord (TITLE TEXT,DETAIL TEXT,IMGURL TEXT,TYPE TEXT)";
    const QString row = "INSERT INTO FootRecord VALUES ('旧卡', '1', 'upload/1.png', '0')";
    const struct {
        const char *what;
        QStringList schema; // none: the file holds `bytes`
        QByteArray bytes;
    } cases[] = {
        {"an extra index", {table, history, row, "CREATE INDEX byCard ON FootRecord (DETAIL)"}, {}},
        {"the statistics ANALYZE keeps", {table, history, row, "ANALYZE"}, {}},
        {"other spacing", {"CREATE TABLE FootRecord (TITLE TEXT, DETAIL TEXT, IMGURL TEXT, TYPE TEXT)", history, row}, {}},
        {"other case", {"CREATE TABLE FootRecord (title text,detail text,imgurl text,type text)", history, row}, {}},
        {"not a database", {}, QByteArray("not a database ").repeated(1000)},
    };
    const QString name = "LetGoData";
    const QString path = store.createDBPath(name);
    const QString letGo = name + QString(DataBase::kLetGoSuffix);
    QStringList files{name};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The files set aside before keep their names: this one takes the next.
        const QString asideName = files.size() == 1 ? letGo : letGo + "." + QString::number(files.size() - 1);
        files << asideName;
        QFile::remove(path);
        if (c.schema.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        } else {
            plat::Database file(path);
            ASSERT_TRUE(file.open());
            for (const QString &sql : c.schema)
                ASSERT_TRUE(file.executeUpdate(sql)) << file.lastErrorMessage().toStdString();
        }
        QFile altered(path);
        ASSERT_TRUE(altered.open(QIODevice::ReadOnly));
        const QByteArray before = altered.readAll();
        altered.close();

        store.createTableOnFirstUse(name);
        {
            testing_support::CapturedLog log;
            visitCard(store, card("3", "洗车卡"));
            ASSERT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
            EXPECT_TRUE(log.lines().front().contains(path));
        }
        ASSERT_TRUE(store.insertMsg(keyword("火锅"), kOld));
        EXPECT_EQ(titles(store.selecetItem(nullptr, kFoot)), QStringList({"洗车卡"}));
        EXPECT_EQ(titles(store.selecetItem(nullptr, kOld)), QStringList({"火锅"}));

        QFile aside(store.createDBPath(asideName));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_TRUE(aside.readAll() == before);
        EXPECT_EQ(QDir(plat::AppFolders::documents()).entryList({name + "*"}, QDir::Files), files);

        testing_support::CapturedLog log;
        DataBase nextStart;
        nextStart.createTable(name);
        EXPECT_EQ(titles(nextStart.selecetItem(nullptr, kFoot)), QStringList({"洗车卡"}));
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    }
}

// Whatever holds the name a file let go would be set aside under (a folder, a file, a journal left
// beside it) stays as it is: the file is set aside under the next name that nothing holds, and a
// new store starts at once and at the next start. Had it stayed where it was, the store would be
// closed at every start.
TEST_F(DataBaseTest, AFileLetGoIsSetAsideUnderAFreeName)
{
    const QString name = "HeldData";
    const QString path = store.createDBPath(name);
    const QString aside = path + QString(DataBase::kLetGoSuffix);
    const struct {
        const char *what;
        QStringList folders, files; // beside the file, each with its own text
        QString setAsideAs;
    } cases[] = {
        {"a folder at the name", {aside}, {}, aside + ".1"},
        {"a file at the name", {}, {aside}, aside + ".1"},
        {"a folder, a file and a journal at the first names", {aside}, {aside + ".1", aside + ".2-journal"}, aside + ".3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        store.createTableOnFirstUse(name); // closes the file of the case before
        for (const QString &entry : QDir(plat::AppFolders::documents()).entryList({name + "*"}, QDir::AllEntries | QDir::NoDotAndDotDot))
            ASSERT_TRUE(QFileInfo(store.createDBPath(entry)).isDir() ? QDir(store.createDBPath(entry)).removeRecursively()
                                                                     : QFile::remove(store.createDBPath(entry)));
        for (const QString &folder : c.folders)
            ASSERT_TRUE(QDir().mkpath(folder + "/kept"));
        for (const QString &held : c.files) {
            QFile file(held);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(held.toUtf8());
        }
        {
            plat::Database file(path);
            ASSERT_TRUE(file.open());
            ASSERT_TRUE(file.executeUpdate("CREATE TABLE FootRecord (TITLE TEXT,DETAIL TEXT,IMGURL TEXT,TYPE TEXT)"));
            ASSERT_TRUE(file.executeUpdate("CREATE INDEX byCard ON FootRecord (DETAIL)"));
        }

        store.createTableOnFirstUse(name);
        {
            testing_support::CapturedLog log;
            visitCard(store, card("3", "洗车卡"));
            ASSERT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
            EXPECT_TRUE(log.lines().front().contains(c.setAsideAs));
        }
        EXPECT_TRUE(store.dbQueue());
        EXPECT_EQ(titles(store.selecetItem(nullptr, kFoot)), QStringList({"洗车卡"}));
        EXPECT_TRUE(store.insertMsg(keyword("火锅"), kOld));

        plat::Database setAside(c.setAsideAs);
        ASSERT_TRUE(setAside.open(plat::Database::OpenMode::ReadOnly));
        plat::ResultSet rows = setAside.executeQuery("SELECT count(*) FROM sqlite_master WHERE type = 'index'");
        ASSERT_TRUE(rows.next());
        EXPECT_EQ(rows.intForColumnIndex(0), 1);
        for (const QString &folder : c.folders)
            EXPECT_TRUE(QFileInfo::exists(folder + "/kept"));
        for (const QString &held : c.files) {
            QFile file(held);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), held.toUtf8());
        }

        testing_support::CapturedLog log;
        DataBase nextStart;
        nextStart.createTable(name);
        EXPECT_TRUE(nextStart.dbQueue());
        EXPECT_EQ(titles(nextStart.selecetItem(nullptr, kFoot)), QStringList({"洗车卡"}));
        EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join('\n').toStdString();
    }
}

namespace {

// A row as an older build or someone else wrote it, straight into the file.
void writeRow(const QString &path, const QString &table, const DataItem &item)
{
    plat::Database file(path);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.executeUpdate("INSERT INTO " + table + " VALUES (?,?,?,?)",
                                   {item.title(), item.detail(), item.imgUrl(), item.type()}))
        << file.lastErrorMessage().toStdString();
}

// The longest value of the first `column` in the file, in characters.
int longestIn(const QString &path, const QString &table, const QString &column)
{
    plat::Database file(path);
    if (!file.open())
        return -1;
    plat::ResultSet rows = file.executeQuery("SELECT max(length(" + column + ")) FROM " + table);
    return rows.next() ? rows.intForColumnIndex(0) : -1;
}

} // namespace

// Each value is bounded by its kind when the store writes it (so the file keeps no more) and
// again when it reads it back from a file an older build or someone else wrote: a title is cut
// where a character ends, an over-long picture path, card id or type reads as absent. Each value
// over its bound is logged once.
TEST_F(DataBaseTest, ValuesAreBoundedByTheirKindWhenWrittenAndWhenReadBack)
{
    const QString face = QString::fromUtf8("😀"); // two UTF-16 units
    const QString cut = QStringLiteral("…");
    const QString longTitle(StoredValue::kMaxNameLength, QChar(u'卡'));
    const QString longLink = "upload/" + QString(StoredValue::kMaxLinkLength - 7, 'a');
    const QString longId(StoredValue::kMaxValueLength, '7');
    const struct {
        const char *what;
        DataItem item, reads;
        int over; // values over their bound
    } cases[] = {
        {"every value at its bound", DataItem(longTitle, longId, longLink, longId),
         DataItem(longTitle, longId, longLink, longId), 0},
        {"every value one past it", DataItem(longTitle + "x", longId + "7", longLink + "a", longId + "7"),
         DataItem(longTitle.left(StoredValue::kMaxNameLength - 1) + cut, {}, {}, {}), 4},
        {"a title whose last character straddles the cut",
         DataItem(QString(StoredValue::kMaxNameLength - 2, 'n') + face + "n", "5", "upload/5.png", "0"),
         DataItem(QString(StoredValue::kMaxNameLength - 2, 'n') + cut, "5", "upload/5.png", "0"), 1},
        {"a title whose last letter takes a mark past the cut",
         DataItem(QString(StoredValue::kMaxNameLength - 1, 'n') + QChar(0x0301) + "n", "5", "upload/5.png", "0"),
         DataItem(QString(StoredValue::kMaxNameLength - 2, 'n') + cut, "5", "upload/5.png", "0"), 1},
        {"a title of 40,000 characters", DataItem(QString(40000, 'n'), "6", "upload/6.png", "1"),
         DataItem(QString(StoredValue::kMaxNameLength - 1, 'n') + cut, "6", "upload/6.png", "1"), 1},
    };
    const QString path = store.createDBPath("MyFootData");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool written : {true, false}) {
            SCOPED_TRACE(written ? "written by the store" : "in the file as another build wrote it");
            ASSERT_TRUE(store.deleteAllTableName(kFoot));
            testing_support::CapturedLog log;
            if (written)
                ASSERT_TRUE(store.insertMsg(c.item, kFoot));
            else
                writeRow(path, kFoot, c.item);
            const QList<DataItem> rows = store.selecetItem(nullptr, kFoot);
            ASSERT_EQ(rows.size(), 1);
            EXPECT_EQ(rows[0], c.reads);
            EXPECT_EQ(rows[0].detail().isNull(), c.reads.detail().isNull());
            EXPECT_EQ(rows[0].imgUrl().isNull(), c.reads.imgUrl().isNull());
            EXPECT_EQ(log.lines().size(), c.over) << log.lines().join('\n').toStdString();
            if (written) {
                EXPECT_LE(longestIn(path, kFoot, "TITLE"), StoredValue::kMaxNameLength);
            }
        }
    }

    // A keyword is a name too, and a key is bounded as the stored one was: the cut keyword is found.
    ASSERT_TRUE(store.insertMsg(keyword(QString(300, 'k')), kOld));
    EXPECT_EQ(titles(store.selecetItem(nullptr, kOld)),
              QStringList({QString(StoredValue::kMaxNameLength - 1, 'k') + QStringLiteral("…")}));
    ASSERT_TRUE(store.deleteItem(keyword(QString(300, 'k')), kOld));
    EXPECT_TRUE(store.selecetItem(nullptr, kOld).isEmpty());
    // A card id that is not kept finds no row, not those without an id.
    ASSERT_TRUE(store.deleteAllTableName(kFoot));
    ASSERT_TRUE(store.insertMsg(card({}, "无号卡"), kFoot));
    ASSERT_TRUE(store.deleteItem(card(longId + "7", "长号卡"), kFoot));
    EXPECT_EQ(titles(store.selecetItem(nullptr, kFoot)), QStringList({"无号卡"}));
}

// Files made to hold the screens: huge values, or a schema whose expressions build huge values. A
// read (the footprint list opening) and a visit never come near the store's time bound, nor read
// or build a huge value. A row with a value past kMaxValueBytes is passed over and the others are
// read; a schema the store never makes lets the file go at its open, before anything in it runs,
// with one log line, and the visit is recorded in the new store.
TEST_F(DataBaseTest, TamperedFilesAreReadWithinTheBounds)
{
    const QString table = "CREATE TABLE FootRecord (TITLE TEXT,DETAIL TEXT,IMGURL TEXT,TYPE TEXT)";
    const QString huge = "hex(zeroblob(10000000))"; // 20 M characters
    const QString big = "printf('%.*c', 20000000, 'x')";
    const auto row = [](const QString &id, const QString &title = "'卡'", const QString &img = "'upload/1.png'",
                        const QString &type = "'0'") {
        return QString("INSERT INTO FootRecord VALUES (%1, '%2', %3, %4)").arg(title, id, img, type);
    };
    const struct {
        const char *what;
        QStringList schema;
        QStringList reads; // the card ids read; none when the file is let go
        bool letGo;
    } cases[] = {
        {"a title of 20 M characters", {table, row("1"), row("2", huge), row("3")}, {"1", "3"}, false},
        {"huge values in three columns",
         {table, row("1"), row("2", huge), row("3", "'卡'", huge), row("4", "'卡'", "''", huge), row("5")},
         {"1", "5"},
         false},
        {"a generated title",
         {"CREATE TABLE FootRecord (TITLE TEXT AS (" + big + "),DETAIL TEXT,IMGURL TEXT,TYPE TEXT)",
          "INSERT INTO FootRecord (DETAIL) VALUES ('1'), ('2'), ('3')"},
         {},
         true},
        {"a stored generated column",
         {"CREATE TABLE FootRecord (TITLE TEXT,DETAIL TEXT,IMGURL TEXT,TYPE TEXT,EXTRA AS (" + big + ") STORED)"}, {}, true},
        {"a CHECK constraint",
         {"CREATE TABLE FootRecord (TITLE TEXT,DETAIL TEXT,IMGURL TEXT,TYPE TEXT,CHECK (length(" + big + ") > 0))"}, {}, true},
        {"a default", {"CREATE TABLE FootRecord (TITLE TEXT DEFAULT (" + big + "),DETAIL TEXT,IMGURL TEXT,TYPE TEXT)"}, {}, true},
        {"an index on an expression", {table, "CREATE INDEX built ON FootRecord (length(" + big + "))"}, {}, true},
        {"the history table made otherwise", {"CREATE TABLE OldRecord (TITLE TEXT,DETAIL TEXT,IMGURL TEXT,TYPE TEXT,X)"}, {}, true},
        {"a table the store never makes", {table, "CREATE TABLE Other (x)"}, {}, true},
        {"a schema too long to read",
         {"CREATE TABLE FootRecord (TITLE TEXT /* " + QString(100000, 'x') + " */,DETAIL TEXT,IMGURL TEXT,TYPE TEXT)"},
         {},
         true},
    };
    int n = 0;
    const auto make = [&](const QStringList &schema) {
        const QString name = QStringLiteral("Tampered%1").arg(++n);
        {
            plat::Database file(store.createDBPath(name));
            EXPECT_TRUE(file.open());
            for (const QString &sql : schema)
                EXPECT_TRUE(file.executeUpdate(sql)) << file.lastErrorMessage().toStdString();
        }
        store.createTableOnFirstUse(name);
        return name;
    };
    // The control: the same read and visit of a good file of three rows.
    Cost goodRead, goodVisit;
    for (int run = 0; run < kRuns; ++run) {
        make({table, row("1"), row("2"), row("3")});
        const Cost read = costOf([&] { EXPECT_EQ(store.selecetItem(nullptr, kFoot).size(), 3); });
        const Cost visit = costOf([&] { visitCard(store, card("9", "洗车卡")); });
        goodRead = run ? testing_support::least(goodRead, read) : read;
        goodVisit = run ? testing_support::least(goodVisit, visit) : visit;
    }
    std::printf("[ figures  ] %-34s read %s; visit %s\n", "a good file", goodRead.describe().c_str(),
                goodVisit.describe().c_str());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Cost least[2];
        for (int run = 0; run < kRuns; ++run) {
            const QString name = make(c.schema);
            testing_support::CapturedLog log;
            QList<DataItem> rows;
            const Cost read = costOf([&] { rows = store.selecetItem(nullptr, kFoot); });
            QStringList ids;
            for (const DataItem &item : rows) {
                ids << item.detail();
                EXPECT_LE(item.title().size(), StoredValue::kMaxNameLength);
            }
            EXPECT_EQ(ids, c.reads);
            ASSERT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
            EXPECT_EQ(QFileInfo::exists(store.createDBPath(name) + QString(DataBase::kLetGoSuffix)), c.letGo);
            if (c.letGo) {
                EXPECT_TRUE(log.lines().front().contains(name));
            }

            const Cost visit = costOf([&] { visitCard(store, card("9", "洗车卡")); });
            EXPECT_EQ(store.selecetItem(nullptr, kFoot).size(), rows.size() + 1) << "the store goes on";
            least[0] = run ? testing_support::least(least[0], read) : read;
            least[1] = run ? testing_support::least(least[1], visit) : visit;
        }
        std::printf("[ figures  ] %-34s read %s; visit %s\n", c.what, least[0].describe().c_str(),
                    least[1].describe().c_str());
        for (int i = 0; i < 2; ++i) {
            const Cost &control = i == 0 ? goodRead : goodVisit;
            EXPECT_TRUE(costsAtMost(least[i], control, Figure::Wall, kHeldTimes, kHeldMs)) << (i == 0 ? "read" : "visit");
            EXPECT_TRUE(costsAtMost(least[i], control, Figure::Memory, 1, kGrownMb)) << (i == 0 ? "read" : "visit");
        }
    }
}
