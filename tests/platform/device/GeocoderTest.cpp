/*
 * Tests geocoding against a small in-memory city table. Geocoder's reverse and forward lookups
 * complete later on the main thread with placemarks or an error code. The static reversePlacemarks
 * and forwardPlacemarks helpers do the same matching on a table passed in. The fixture installs
 * the table before each test and restores the default after, because Geocoder::cityTable is shared
 * static state. Other tests load tables from SQLite, compare the built-in table with the build's
 * database, and check that walking directions become an encoded URL handed to a replaceable
 * opener.
 */
#include "platform/core/AppFolders.h"
#include "platform/core/Dispatch.h"
#include "platform/device/Directions.h"
#include "platform/device/BuiltInCities.h"
#include "platform/device/Geocoder.h"
#include "platform/device/URLOpener.h"
#include "tests/support/TestSupport.h"

#include <QDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

using namespace plat;

namespace {

// Levels 1, 2 and 3 mark province, city and district rows. 市中区 appears under both Jinan and
// Chengdu to exercise ambiguity, and Beijing has a level-1 and a level-2 row at the same point.
std::vector<CityPoint> smallTable()
{
    return {
        {"370000", "山东省", 1, {36.6683, 117.0204}},
        {"370100", "济南市", 2, {36.6512, 117.1201}},
        {"370102", "历下区", 3, {36.6664, 117.0768}},
        {"370103", "市中区", 3, {36.6510, 116.9972}},
        {"370200", "青岛市", 2, {36.0671, 120.3826}},
        {"370202", "市南区", 3, {36.0707, 120.4124}},
        {"370500", "东营市", 2, {37.4346, 118.6749}},
        {"370502", "东营区", 3, {37.4483, 118.5822}},
        {"110000", "北京市", 1, {39.9042, 116.4074}},
        {"110100", "北京", 2, {39.9042, 116.4074}},
        {"510000", "四川省", 1, {30.6570, 104.0660}},
        {"510100", "成都市", 2, {30.5728, 104.0668}},
        {"510103", "市中区", 3, {30.6600, 104.0500}}, // a name shared with Jinan's district
    };
}

// Keeps the last completion's arguments and counts calls, so a test can tell a completion ran
// exactly once.
struct Answer {
    bool called = false;
    int calls = 0;
    std::vector<Placemark> placemarks;
    DeviceError error;
    // The completion captures this, so the Answer must outlive every lookup it is given to.
    Geocoder::Completion completion()
    {
        return [this](const std::vector<Placemark> &p, const DeviceError &e) {
            called = true;
            ++calls;
            placemarks = p;
            error = e;
        };
    }
};

class GeocoderTest : public ::testing::Test {
protected:
    void SetUp() override { Geocoder::setCityTable(smallTable()); }
    void TearDown() override { Geocoder::resetCityTable(); }
};

} // namespace

TEST_F(GeocoderTest, ReverseGivesTheNearestCityLaterOnTheMainThread)
{
    Geocoder geocoder;
    Answer answer;
    bool onMain = false;
    geocoder.reverseGeocodeLocation(Location(36.6512, 117.1201), [&](const auto &p, const auto &e) {
        onMain = isMainThread();
        answer.completion()(p, e);
    });
    // Even with the table in memory the answer is deferred; isGeocoding stays true until the
    // completion runs.
    EXPECT_FALSE(answer.called) << "never inside the call";
    EXPECT_TRUE(geocoder.isGeocoding());
    ASSERT_TRUE(waitUntil([&] { return answer.called; }));
    EXPECT_TRUE(onMain);
    ASSERT_EQ(answer.placemarks.size(), 1u);
    const Placemark &pm = answer.placemarks[0];
    EXPECT_TRUE(pm.locality.startsWith("济南")) << pm.locality.toStdString();
    EXPECT_EQ(pm.locality, "济南市");
    EXPECT_EQ(pm.administrativeArea, "山东省");
    EXPECT_EQ(pm.country, "中国");
    // The query sits on 济南市's own point. 历下区 is about 0.015 north and 0.043 west of it, while 市中区
    // is about 0.123 west, so 历下区 wins.
    EXPECT_EQ(pm.subLocality, "历下区"); // the nearer of the city's two districts
    EXPECT_EQ(pm.location.coordinate(), LocationCoordinate2DMake(36.6512, 117.1201));
    EXPECT_TRUE(answer.error.isNull());
    EXPECT_FALSE(geocoder.isGeocoding());
}

TEST_F(GeocoderTest, ReverseFindsNothingFarFromEveryCity)
{
    // A default-constructed Location also reads as no result, like the two points far from every
    // row.
    for (const Location &where : {Location(0, 0), Location(), Location(36.5, 140.0)}) {
        Answer answer;
        Geocoder geocoder;
        geocoder.reverseGeocodeLocation(where, answer.completion());
        ASSERT_TRUE(waitUntil([&] { return answer.called; }));
        EXPECT_TRUE(answer.placemarks.empty());
        EXPECT_EQ(answer.error.code, kGeocodeErrorFoundNoResult);
    }
    // A short city name reads as a locality.
    EXPECT_EQ(Geocoder::reversePlacemarks(Geocoder::cityTable(), {39.91, 116.40})[0].locality, "北京市");
}

TEST_F(GeocoderTest, ForwardByNameDistrictOrCoordinate)
{
    struct Case {
        QString address;
        QString locality;
        QString subLocality;
        LocationCoordinate2D at;
    };
    // The cases cover a full address that narrows to its district, a merged city+district string,
    // a bare city name, a spaced coordinate string, a district alone that finds its city, and an
    // unknown district that falls back to the city.
    const Case cases[] = {
        {"山东省济南市历下区泉城路180号", "济南市", "历下区", {36.6664, 117.0768}},
        {"济南市中区", "济南市", "市中区", {36.6510, 116.9972}}, // the district of the named city
        {"青岛", "青岛市", "", {36.0671, 120.3826}},
        {"  36.0707,120.4124 ", "青岛市", "市南区", {36.0707, 120.4124}},
        {"东营区", "东营市", "东营区", {37.4483, 118.5822}},
        {"北京市朝阳区", "北京市", "", {39.9042, 116.4074}},
    };
    for (const auto &c : cases) {
        Answer answer;
        Geocoder geocoder;
        geocoder.geocodeAddressString(c.address, answer.completion());
        ASSERT_TRUE(waitUntil([&] { return answer.called; }));
        ASSERT_FALSE(answer.placemarks.empty()) << c.address.toStdString();
        const Placemark &pm = answer.placemarks[0];
        EXPECT_EQ(pm.locality, c.locality) << c.address.toStdString();
        EXPECT_EQ(pm.subLocality, c.subLocality) << c.address.toStdString();
        EXPECT_EQ(pm.location.coordinate(), c.at) << c.address.toStdString();
    }
}

TEST_F(GeocoderTest, ForwardAmbiguousUnknownAndEmptyAddresses)
{
    const CityTable table = Geocoder::cityTable();
    // An ambiguous district gives one placemark per city that has it, in table order, so Jinan's
    // comes first.
    const auto twoCities = Geocoder::forwardPlacemarks(table, "市中区");
    ASSERT_EQ(twoCities.size(), 2u);
    EXPECT_EQ(twoCities[0].locality, "济南市");
    EXPECT_EQ(twoCities[1].locality, "成都市");
    EXPECT_EQ(Geocoder::forwardPlacemarks(table, "四川")[0].locality, "成都市"); // a province: its capital

    // An unknown name, a null string and a blank string all complete with no placemarks and the
    // not-found code.
    for (const QString &address : {QString("火星基地"), QString(), QString("   ")}) {
        Answer answer;
        Geocoder geocoder;
        geocoder.geocodeAddressString(address, answer.completion());
        ASSERT_TRUE(waitUntil([&] { return answer.called; }));
        EXPECT_TRUE(answer.placemarks.empty());
        EXPECT_EQ(answer.error.code, kGeocodeErrorFoundNoResult);
    }
    // A coordinate far from every city still names a place.
    const auto sea = Geocoder::forwardPlacemarks(table, "0,0");
    ASSERT_EQ(sea.size(), 1u);
    EXPECT_TRUE(sea[0].locality.isEmpty());
    EXPECT_EQ(sea[0].location.coordinate(), LocationCoordinate2DMake(0, 0));
}

TEST_F(GeocoderTest, CancelCompletesOnceAndAGoneGeocoderStillCompletes)
{
    Answer cancelled;
    Geocoder geocoder;
    geocoder.geocodeAddressString("济南", cancelled.completion());
    // Cancelling calls the completion at once with the canceled code; waitForQuiet then shows the
    // pending lookup never delivers a second answer.
    geocoder.cancelGeocode();
    EXPECT_EQ(cancelled.calls, 1);
    EXPECT_EQ(cancelled.error.code, kGeocodeErrorCanceled);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(cancelled.calls, 1);

    Answer orphan;
    {
        // The geocoder is destroyed right after the call, yet its completion still runs later with
        // the result.
        Geocoder shortLived;
        shortLived.reverseGeocodeLocation(Location(36.6512, 117.1201), orphan.completion());
    }
    ASSERT_TRUE(waitUntil([&] { return orphan.called; }));
    ASSERT_EQ(orphan.placemarks.size(), 1u);
    EXPECT_EQ(orphan.placemarks[0].locality, "济南市");
}

TEST_F(GeocoderTest, CityTableLoadsFromTheResourceDatabase)
{
    const QString folder = testing_support::appRoot() + "/res";
    QDir().mkpath(folder);
    const QString path = folder + "/cityData.db";
    sqlite3 *db = nullptr;
    // Columns match the loader's default names. Longitude is TEXT, so 淄博 (NULL latitude) and 枣庄
    // (longitude 'east') are dropped, leaving 济南 and 青岛.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const char *sql =
        "CREATE TABLE cityData (firstCode TEXT, cityname TEXT, secondCode TEXT, regionLevel TEXT, firstAlp TEXT,"
        " pinyin TEXT, latitude REAL, longitude TEXT);"
        "INSERT INTO cityData VALUES ('370100','济南',NULL,'2','j','jinan',36.6512,'117.1201');"
        "INSERT INTO cityData VALUES ('370200','青岛',NULL,'2','q','qingdao',36.0671,'120.3826');"
        "INSERT INTO cityData VALUES ('370300','淄博',NULL,'2','z','zibo',NULL,'118.05');"
        "INSERT INTO cityData VALUES ('370400','枣庄',NULL,'2','z','zaozhuang',34.81,'east');";
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    const CityTable loaded = loadCityTable(path);
    ASSERT_EQ(loaded->size(), 2u) << "rows without a usable coordinate are left out";
    // Rows keep database order, and 青岛's text longitude '120.3826' is parsed to a number.
    EXPECT_EQ((*loaded)[1].name, "青岛");
    EXPECT_EQ((*loaded)[1].coordinate, LocationCoordinate2DMake(36.0671, 120.3826));
    // A missing file gives an empty table rather than an error, and so does a mapping that names a
    // column, "lat", the table lacks.
    EXPECT_TRUE(loadCityTable(folder + "/missing.db")->empty());
    CityTableColumns other;
    other.latitude = "lat";
    EXPECT_TRUE(loadCityTable(path, other)->empty());

    const QString resources = AppFolders::resources();
    // After this reset cityTable() loads from the test database. The folder is restored before the
    // assertions, so a failure cannot leave it redirected.
    AppFolders::setResources(folder);
    Geocoder::resetCityTable();
    const auto found = Geocoder::reversePlacemarks(Geocoder::cityTable(), {36.66, 117.0});
    AppFolders::setResources(resources);
    ASSERT_EQ(found.size(), 1u);
    // The stored name is 济南, yet the placemark's locality reads 济南市.
    EXPECT_EQ(found[0].locality, "济南市");
}

// The table built into the app is the one the build's database gives, row for row, and the
// geocoder uses it when the resources folder has no database of its own.
TEST(BuiltInCities, AreWhatTheBuiltDatabaseGives)
{
    const CityTable loaded = loadCityTable(AppFolders::generatedResources() + "/cityData.db");
    const auto built = builtInCities();
    // Requiring more than 400 rows keeps an empty or truncated database from passing the row
    // comparison vacuously.
    ASSERT_GT(loaded->size(), 400u);
    ASSERT_EQ(built.size(), loaded->size());
    // Every field is compared exactly, doubles included, so the built-in coordinates must equal
    // what the loader parses.
    for (size_t i = 0; i < built.size(); ++i) {
        const CityPoint &row = (*loaded)[i];
        EXPECT_EQ(QString(built[i].code), row.code) << i;
        EXPECT_EQ(QString(built[i].name), row.name) << i;
        EXPECT_EQ(built[i].level, row.level) << i;
        EXPECT_EQ(built[i].latitude, row.coordinate.latitude) << i;
        EXPECT_EQ(built[i].longitude, row.coordinate.longitude) << i;
    }

    // Outside the fixture, this test resets the static table itself, before and after use.
    Geocoder::resetCityTable();
    ASSERT_EQ(Geocoder::cityTable()->size(), built.size());
    EXPECT_EQ(Geocoder::reversePlacemarks(Geocoder::cityTable(), {36.66, 117.0}).at(0).locality, "济南市");
    Geocoder::resetCityTable();
}

TEST(Directions, WalkingRouteURLIsEncodedAndOpenedThroughTheOpener)
{
    std::vector<QUrl> opened;
    // The opener records each URL and reports success; it is cleared before the assertions.
    setDeviceURLOpener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(openWalkingDirections({36.6512, 117.1201}, {36.6664, 117.0768}, "泉城路 & 趵突泉=东门"));
    // An invalid start is refused before anything is opened, so only one URL is recorded.
    EXPECT_FALSE(openWalkingDirections(kLocationCoordinate2DInvalid, {36.6664, 117.0768}));
    setDeviceURLOpener(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    const QString text = opened[0].toString(QUrl::FullyEncoded);
    EXPECT_TRUE(text.startsWith("https://www.openstreetmap.org/directions?engine=fossgis_osrm_foot&route="))
        << text.toStdString();
    // Coordinates are written with six decimals, e.g. 36.6512 as 36.651200, with the comma and the
    // semicolon between points percent-encoded.
    EXPECT_TRUE(text.contains("route=36.651200%2C117.120100%3B36.666400%2C117.076800")) << text.toStdString();
    // The destination's space, & and = must all be encoded, so the name cannot split the query.
    EXPECT_TRUE(text.contains("to=%E6%B3%89%E5%9F%8E%E8%B7%AF%20%26%20%E8%B6%B5%E7%AA%81%E6%B3%89%3D%E4%B8%9C%E9%97%A8"))
        << text.toStdString();
}
