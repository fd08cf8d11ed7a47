/*
 * Tests CityDataBase against a SQLite table of administrative divisions. The fixture writes a
 * small cityData table, and each test opens it with initWithPath. The city list, the letter groups
 * and the hot list are read once at open and kept, while the code lookup queries the file on every
 * call. The last tests check the database shipped with the app and the Geocoder's city table built
 * from the same data.
 */
#include "store/CityDataBase.h"

#include "platform/core/AppFolders.h"
#include "platform/device/Geocoder.h"
#include "platform/sqlite/Database.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Keeps item order, so comparisons check order as well as content; a NULL name shows up as an
// empty entry.
QStringList names(const QList<CityDataItem> &items)
{
    QStringList out;
    for (const CityDataItem &item : items)
        out << item.cityName();
    return out;
}

// A small city table in a chosen order: levels 1 and 3 beside the cities, two "b" cities, no
// city under i, u or v, hot cities out of the order of the hot names, odd pinyin.
QString makeFixture()
{
    const QString path = plat::AppFolders::documentPath("cities.db");
    plat::Database db(path);
    EXPECT_TRUE(db.open());
    EXPECT_TRUE(db.executeUpdate("CREATE TABLE cityData (FIRSTCODE TEXT, cityName TEXT, secondCode TEXT,"
                                 " regionlevel TEXT, firstAlp TEXT, PinYin TEXT)"));
    // Columns are code, name, parent code, level, first letter and pinyin. Only level-2 rows count
    // as cities: nine here, plus the all-NULL row inserted below.
    const QList<QStringList> rows{
        {"370000", "山东省", "", "1", "s", "shandongsheng"},
        {"370100", "济南", "370000", "2", "j", "jinan"},
        {"370102", "历下区", "370100", "3", "l", "lixiaqu"},
        {"370103", "市中区", "370100", "3", "s", "shizhongqu"},
        {"110000", "北京市", "", "1", "b", "beijingshi"},
        {"110100", "北京", "110000", "2", "b", "beijing"},
        {"370800", "济宁", "370000", "2", "j", "jining"},
        {"370500", "东营", "370000", "2", "d", "dongying"},
        {"370200", "青岛", "370000", "2", "q", "qingdao"},
        {"340300", "蚌埠", "340000", "2", "b", "bengbu"},
        {"310100", "上海", "310000", "2", "s", "shanghai"},
        {"999901", "测试", "", "2", "c", "Ceshi"}, // upper case: in no group
        {"999902", "数字", "", "2", "", "9shu"},   // no letter: in no group
    };
    for (const QStringList &r : rows)
        EXPECT_TRUE(db.executeUpdate("INSERT INTO cityData VALUES (?,?,?,?,?,?)",
                                     {r[0], r[1], r[2], r[3], r[4], r[5]}));
    // A level-2 row whose name, letter and pinyin are all NULL. It is listed among the cities but
    // joins no letter group.
    EXPECT_TRUE(db.executeUpdate("INSERT INTO cityData VALUES ('888800', NULL, NULL, '2', NULL, NULL)"));
    db.close();
    return path;
}

class CityFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = makeFixture();
        // Returns null when the file is missing, but still returns a store for a file that lacks
        // the table.
        cities = CityDataBase::initWithPath(path);
        ASSERT_TRUE(cities);
    }
    QString path;
    std::unique_ptr<CityDataBase> cities;
};

} // namespace

TEST_F(CityFixture, CitiesAreLevelTwoRowsInTableOrder)
{
    const QList<CityDataItem> list = cities->cityData();
    // Table order filtered to level 2, so 山东省, 北京市 and the districts are left out, and the NULL
    // row comes last.
    EXPECT_EQ(names(list), QStringList({"济南", "北京", "济宁", "东营", "青岛", "蚌埠", "上海", "测试", "数字", ""}));
    const CityDataItem &jinan = list[0];
    EXPECT_EQ(jinan.codeing(), "370100");
    EXPECT_EQ(jinan.secondcodeing(), "370000");
    EXPECT_EQ(jinan.cityLevel(), "2");
    EXPECT_EQ(jinan.firstAlp(), "j");
    EXPECT_EQ(jinan.pinyin(), "jinan");
    EXPECT_TRUE(list.last().cityName().isNull()); // NULL columns read absent
    EXPECT_TRUE(list.last().pinyin().isNull());
}

TEST_F(CityFixture, GroupsByFirstLetterAndHotCitiesFollowTableOrder)
{
    // Groups run from b to s in alphabetical order, with table order kept inside each group. Ceshi
    // (upper case), 9shu (no letter) and the NULL row fall into no group, which leaves five
    // groups.
    const QList<QList<CityDataItem>> groups = cities->cityDataGroupByPinyin();
    QStringList shape;
    for (const auto &group : groups)
        shape << group.first().pinyin().left(1) + ":" + names(group).join(",");
    EXPECT_EQ(shape, QStringList({"b:北京,蚌埠", "d:东营", "j:济南,济宁", "q:青岛", "s:上海"}));

    // Hot cities in the table's order, not the order of the hot names; 济宁 and 青岛 are not hot.
    EXPECT_EQ(names(cities->hotCityData()), QStringList({"济南", "北京", "上海"}));
}

TEST_F(CityFixture, TheTableIsReadOnceAndTheViewsAreKept)
{
    // Ten cities: the nine named level-2 rows plus the NULL one.
    EXPECT_EQ(cities->cityData().size(), 10);
    {
        plat::Database writer(path);
        ASSERT_TRUE(writer.open());
        // Empties the table through a second connection after the store has already loaded its
        // views.
        ASSERT_TRUE(writer.executeUpdate("DELETE FROM cityData"));
    }
    EXPECT_EQ(cities->cityData().size(), 10);
    EXPECT_EQ(cities->cityDataGroupByPinyin().size(), 5);
    EXPECT_EQ(cities->hotCityData().size(), 3);
    // The same code returned 济南 and its districts before the delete, so an empty result here means
    // a fresh query was run.
    EXPECT_TRUE(cities->getCountryListByCityCode("370100").isEmpty()) << "the code lookup reads each time";
}

TEST_F(CityFixture, LookupByNameMatchesPrefixesEitherWay)
{
    struct Case {
        const char *name;
        const char *found; // nullptr: nothing
    };
    // Matches work both ways: "济南市" starts with the stored 济南, and "济" is a prefix of 济南 and 济宁,
    // where the first in table order wins. Rows at levels 1 and 3 never match, and an empty key
    // finds nothing even though it prefixes every name.
    const Case cases[] = {
        {"济南市", "济南"}, {"济南", "济南"}, {"济", "济南"}, {"济宁市", "济宁"}, {"北京市", "北京"},
        {"北", "北京"},     {"山东省", nullptr}, {"历下区", nullptr}, {"南京", nullptr}, {"", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = cities->getCityDataByCityName(QString::fromUtf8(c.name));
        if (c.found) {
            ASSERT_TRUE(found);
            EXPECT_EQ(found->cityName(), QString::fromUtf8(c.found));
            EXPECT_EQ(found->cityLevel(), "2");
        } else {
            EXPECT_FALSE(found);
        }
    }
    EXPECT_FALSE(cities->getCityDataByCityName(QString()));
}

TEST_F(CityFixture, SearchMatchesPinyinThenNamePrefixes)
{
    // The key is lowered to "ji" before matching the start of the pinyin. A Chinese key such as
    // "济" is matched against the start of the name instead.
    EXPECT_EQ(names(cities->searchCityData("Ji")), QStringList({"济南", "济宁"}));
    EXPECT_EQ(names(cities->searchCityData("jin")), QStringList({"济南", "济宁"}));
    EXPECT_EQ(names(cities->searchCityData("jina")), QStringList({"济南"}));
    EXPECT_EQ(names(cities->searchCityData("济")), QStringList({"济南", "济宁"}));
    EXPECT_EQ(names(cities->searchCityData("B")), QStringList({"北京", "蚌埠"}));
    // The stored pinyin "Ceshi" is compared as written, so the lowered key "ceshi" misses it.
    EXPECT_TRUE(cities->searchCityData("Ceshi").isEmpty()) << "the key is lowered, not the pinyin";
    EXPECT_TRUE(cities->searchCityData("").isEmpty());
    EXPECT_TRUE(cities->searchCityData("x").isEmpty());
}

TEST_F(CityFixture, CodeLookupBindsTheCodeAndReturnsEveryLevel)
{
    // Returns rows at any level whose own code or parent code equals the key, in table order. For
    // 370100 that is the city itself and its two districts.
    EXPECT_EQ(names(cities->getCountryListByCityCode("370100")), QStringList({"济南", "历下区", "市中区"}));
    EXPECT_EQ(names(cities->getCountryListByCityCode("370000")),
              QStringList({"山东省", "济南", "济宁", "东营", "青岛"}));
    // Quotes, comment markers and "%" all match nothing. This shows the code is bound as a plain
    // value and never compared as a LIKE pattern.
    for (const char *code : {"370100' OR '1'='1", "' OR 1=1 --", "%", "it's"})
        EXPECT_TRUE(cities->getCountryListByCityCode(QString::fromUtf8(code)).isEmpty()) << code;
    EXPECT_TRUE(cities->getCountryListByCityCode(QString()).isEmpty());
}

TEST(CityDataBase, MissingResourceOrTableGivesEmptyViews)
{
    EXPECT_FALSE(CityDataBase::initWithPath(plat::AppFolders::documentPath("none.db")));

    const QString resources = plat::AppFolders::resources();
    const QString generated = plat::AppFolders::generatedResources();
    const QString empty = testing_support::appRoot() + "/empty";
    QDir().mkpath(empty);
    // Points resources at an empty folder and clears the generated folder, so the bundle lookup
    // finds no cityData.db anywhere.
    plat::AppFolders::setResources(empty);
    plat::AppFolders::setGeneratedResources(QString());
    const bool found = bool(CityDataBase::initWithBundle());
    // Both folders are restored before any check runs, so later tests see the real resources even
    // if this one fails.
    plat::AppFolders::setResources(resources);
    plat::AppFolders::setGeneratedResources(generated);
    EXPECT_FALSE(found);

    // A file without the table: every view is empty and stays so.
    plat::Database other(plat::AppFolders::documentPath("other.db"));
    ASSERT_TRUE(other.open());
    ASSERT_TRUE(other.executeUpdate("CREATE TABLE something (a TEXT)"));
    other.close();
    // The file opens as a database but holds no cityData table. Every view comes back empty
    // instead of failing.
    auto cities = CityDataBase::initWithPath(plat::AppFolders::documentPath("other.db"));
    ASSERT_TRUE(cities);
    EXPECT_TRUE(cities->cityData().isEmpty());
    EXPECT_TRUE(cities->cityDataGroupByPinyin().isEmpty());
    EXPECT_TRUE(cities->hotCityData().isEmpty());
    EXPECT_FALSE(cities->getCityDataByCityName("济南"));
    EXPECT_TRUE(cities->getCountryListByCityCode("370100").isEmpty());
}

// The city list that ships with the app, as the build made it.
TEST(ShippedCities, TheBuiltDatabaseHoldsEveryCityWithCodesAndPinyin)
{
    const QString path = plat::AppFolders::resourcePath("cityData.db");
    // The shipped file is resolved from the generated resources folder, where the build writes it.
    EXPECT_TRUE(path.startsWith(plat::AppFolders::generatedResources())) << path.toStdString();
    ASSERT_TRUE(QFileInfo(path).isFile());

    CityDataBase &shared = CityDataBase::sharedDataBase();
    // sharedDataBase hands back one instance, which is checked by comparing addresses.
    EXPECT_EQ(&shared, &CityDataBase::sharedDataBase());
    const QList<CityDataItem> list = shared.cityData();
    EXPECT_EQ(list.size(), 337) << "333 prefecture-level divisions and the four municipalities";

    // Every city needs a six-digit code, an all-lower-case pinyin whose first letter equals
    // firstAlp, and a non-empty name. Codes must be unique, so the set of codes has to match the
    // list size.
    static const QRegularExpression code("^\\d{6}$");
    static const QRegularExpression letters("^[a-z]+$");
    QSet<QString> codes;
    for (const CityDataItem &city : list) {
        SCOPED_TRACE(city.cityName().toStdString());
        EXPECT_TRUE(code.match(city.codeing()).hasMatch());
        EXPECT_TRUE(letters.match(city.pinyin()).hasMatch());
        EXPECT_EQ(city.firstAlp(), city.pinyin().left(1));
        EXPECT_FALSE(city.cityName().isEmpty());
        codes.insert(city.codeing());
    }
    EXPECT_EQ(codes.size(), list.size());

    // The hot list comes back in table order, which puts the municipalities among the provincial
    // capitals in the order shown.
    EXPECT_EQ(names(shared.hotCityData()),
              QStringList({"北京", "天津", "上海", "南京", "杭州", "济南", "武汉", "广州", "深圳", "重庆", "成都", "西安"}));

    struct Known {
        const char *name, *code, *pinyin;
    };
    // 吉林 is also the name of a province. The province sits at level 1, so the name lookup returns
    // the level-2 city 220200. 六安 shows that its pinyin is stored as plain letters.
    for (const Known &k : {Known{"济南", "370100", "jinan"}, Known{"青岛", "370200", "qingdao"},
                           Known{"北京", "110100", "beijing"}, Known{"重庆", "500100", "chongqing"},
                           Known{"厦门", "350200", "xiamen"}, Known{"六安", "341500", "luan"},
                           Known{"吉林", "220200", "jilin"}}) {
        const auto city = shared.getCityDataByCityName(QString::fromUtf8(k.name));
        ASSERT_TRUE(city) << k.name;
        EXPECT_EQ(city->cityName(), QString::fromUtf8(k.name));
        EXPECT_EQ(city->codeing(), k.code);
        EXPECT_EQ(city->pinyin(), k.pinyin);
    }

    // Groups: every city in one, no group for i, u or v.
    int grouped = 0;
    QString letters2;
    for (const auto &group : shared.cityDataGroupByPinyin()) {
        grouped += group.size();
        letters2 += group.first().pinyin().left(1);
    }
    EXPECT_EQ(grouped, list.size());
    EXPECT_FALSE(letters2.contains('i') || letters2.contains('u') || letters2.contains('v')) << letters2.toStdString();

    // Other levels are left out of the list but found by code: the province and Beijing's districts.
    const QList<CityDataItem> beijing = shared.getCountryListByCityCode("110100");
    // The municipality's own row comes first, followed by its level-3 districts whose parent code
    // is 110100.
    ASSERT_GE(beijing.size(), 2);
    EXPECT_EQ(beijing[0].cityName(), "北京");
    EXPECT_EQ(beijing[1].cityLevel(), "3");
    EXPECT_EQ(beijing[1].secondcodeing(), "110100");
    const QList<CityDataItem> shandong = shared.getCountryListByCityCode("370000");
    // One level-1 row plus the sixteen cities whose parent code is 370000.
    EXPECT_EQ(shandong.size(), 17) << "the province and its 16 cities";
    EXPECT_EQ(shandong[0].cityLevel(), "1");
}

TEST(ShippedCities, TheGeocoderReadsTheSameDatabase)
{
    // Clears the cached table so it is rebuilt from the database. It is cleared again at the end
    // so no other test sees this one.
    plat::Geocoder::resetCityTable();
    const plat::CityTable table = plat::Geocoder::cityTable();
    // Holds more than 400 points, more than the 337 cities, so the geocoder also keeps rows at
    // other levels.
    ASSERT_GT(table->size(), 400u);
    const auto jinan = std::find_if(table->begin(), table->end(), [](const plat::CityPoint &p) { return p.code == "370100"; });
    ASSERT_NE(jinan, table->end());
    EXPECT_EQ(jinan->name, "济南");
    EXPECT_EQ(jinan->level, 2);
    EXPECT_LT(plat::distanceBetween(jinan->coordinate, {36.6512, 117.1201}), 15000);

    struct Spot {
        double lat, lon;
        const char *locality;
    };
    // Each point resolves to a single placemark. Its locality is the full name with its suffix,
    // such as 市 or 自治州, not the short name shown in the city list.
    for (const Spot &s : {Spot{36.6512, 117.1201, "济南市"}, Spot{36.0671, 120.3826, "青岛市"},
                          Spot{39.9042, 116.4074, "北京市"}, Spot{42.90, 129.51, "延边朝鲜族自治州"}}) {
        const auto found = plat::Geocoder::reversePlacemarks(table, {s.lat, s.lon});
        ASSERT_EQ(found.size(), 1u) << s.locality;
        EXPECT_EQ(found[0].locality, QString::fromUtf8(s.locality));
    }
    // A point inside a Beijing district yields the district as subLocality and the municipality as
    // administrativeArea.
    const auto district = plat::Geocoder::reversePlacemarks(table, {39.9163, 116.3972});
    ASSERT_EQ(district.size(), 1u);
    EXPECT_EQ(district[0].subLocality, "东城区");
    EXPECT_EQ(district[0].administrativeArea, "北京市");
    plat::Geocoder::resetCityTable();
}
