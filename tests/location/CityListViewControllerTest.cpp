/*
 * Tests the city chooser screen by driving its table, its section index and its search bar as a
 * user would. SetUp shows a titled root screen in a navigation controller inside a window and
 * records the object of every kChangeCityNowNotification in posted. TearDown removes that
 * observer. open() pushes a fresh CityListViewController and caches its table, so it can be called
 * again once the previous screen has popped. Results are checked against CityDataBase's shipped
 * data, the shared UserInfo, the flushed preferences file and posted.
 */
#include "location/CityListViewController.h"
#include "location/ChangeCityViewController.h"

#include "store/CityDataBase.h"
#include "store/UserInfo.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/view/Button.h"
#include "platform/view/SearchBar.h"
#include "platform/view/Font.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TableViewCell.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Keeps the order of the items, so a comparison with table rows is positional.
QStringList names(const QList<CityDataItem> &items)
{
    QStringList out;
    for (const CityDataItem &item : items)
        out << item.cityName();
    return out;
}

// The cities of the shipped list that a key finds by name or pinyin prefix, in table order.
QStringList expectedMatches(const QString &key)
{
    // startsWith is case-sensitive, so callers pass the key already lowercased.
    QStringList out;
    for (const CityDataItem &c : CityDataBase::sharedDataBase().cityData())
        if (c.pinyin().startsWith(key) || c.cityName().startsWith(key))
            out << c.cityName();
    return out;
}

class CityList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test compares the table against this data, so an empty database stops the test
        // here.
        ASSERT_FALSE(CityDataBase::sharedDataBase().cityData().isEmpty());
        auto root = plat::ViewController::make();
        root->setTitle("首页");
        nav = plat::NavigationController::initWithRootViewController(root);
        window = showInWindow(nav);
        // The lambda captures this, so TearDown must remove the token before the fixture is
        // destroyed.
        token = plat::NotificationCenter::defaultCenter().addObserverForName(
            kChangeCityNowNotification, {}, [this](const plat::Notification &n) { posted << n.object.toString(); });
    }
    void TearDown() override { plat::NotificationCenter::defaultCenter().removeObserver(token); }

    void open()
    {
        screen = plat::ViewController::make<CityListViewController>();
        nav->pushViewController(screen, true);
        ASSERT_TRUE(finishAnimations());
        // Read after the push, once the screen's view has loaded.
        table = screen->tableView();
        ASSERT_TRUE(table);
    }

    // Scrolls the row into view and taps its cell as a person would.
    void tapRow(const std::shared_ptr<plat::TableView> &t, const plat::IndexPath &ip)
    {
        // Only rows in view have cells, so the row is scrolled to and laid out before its cell is
        // fetched.
        t->scrollToRowAtIndexPath(ip, plat::TableViewScrollPosition::Middle, false);
        t->layoutIfNeeded();
        auto cell = t->cellForRowAtIndexPath(ip);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(tap(cell));
        ASSERT_TRUE(finishAnimations());
    }

    QString rowText(const std::shared_ptr<plat::TableView> &t, const plat::IndexPath &ip)
    {
        t->scrollToRowAtIndexPath(ip, plat::TableViewScrollPosition::Middle, false);
        t->layoutIfNeeded();
        auto cell = t->cellForRowAtIndexPath(ip);
        // A missing cell shows up as text in the failure message instead of a null dereference.
        return cell ? cell->textLabel()->text() : QStringLiteral("<no cell>");
    }

    // True once something other than the pushed screen is on top, which is the case after it pops.
    bool popped() const { return nav->topViewController() != screen; }

    // The values as flushed to the preferences file (not only in memory).
    QString savedFile() const
    {
        // Reading the file itself shows that the value was written out, not just held by
        // UserDefaults.
        QFile f(plat::UserDefaults::standardUserDefaults().filePath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    std::shared_ptr<plat::NavigationController> nav;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<CityListViewController> screen;
    std::shared_ptr<plat::TableView> table;
    // The object of each notification, in order. Tests clear it before each new choice.
    QStringList posted;
    plat::ObserverToken token;
};

} // namespace

TEST_F(CityList, ShowsLocatedCityHotCitiesAndLetterGroupsWithIndex)
{
    open();
    EXPECT_EQ(screen->title(), "切换城市");
    CityDataBase &db = CityDataBase::sharedDataBase();
    const auto groups = db.cityDataGroupByPinyin();
    // Section 0 is the located city and section 1 the hot cities, so letter group k is section k +
    // 2.
    ASSERT_EQ(table->numberOfSections(), groups.size() + 2);

    EXPECT_EQ(screen->titleForHeaderInSection(*table, 0), "定位城市");
    EXPECT_EQ(screen->titleForHeaderInSection(*table, 1), "热门城市");
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    // The placeholder row appears because no located city is set up here.
    EXPECT_EQ(rowText(table, {0, 0}), "无法定位");

    // Hot cities in table order (北京 is the first row of the shipped table).
    const QStringList hot = names(db.hotCityData());
    EXPECT_EQ(hot.size(), 12);
    ASSERT_EQ(table->numberOfRowsInSection(1), hot.size());
    for (int r = 0; r < hot.size(); ++r)
        EXPECT_EQ(rowText(table, {1, r}), hot[r]);
    EXPECT_EQ(hot.first(), "北京");

    // Letter groups: headers, counts, names; only letters that have cities.
    QStringList letters;
    for (int k = 0; k < groups.size(); ++k) {
        // A group's header letter is the first character of its first city's pinyin.
        const QString letter = groups[k].first().pinyin().left(1);
        letters << letter;
        EXPECT_EQ(screen->titleForHeaderInSection(*table, k + 2), letter);
        EXPECT_EQ(table->numberOfRowsInSection(k + 2), groups[k].size());
    }
    // Groups exist only for letters that have cities, so these letters must have neither a header
    // nor an index entry.
    EXPECT_FALSE(letters.contains("i"));
    EXPECT_FALSE(letters.contains("u"));
    EXPECT_FALSE(letters.contains("v"));
    const int j = int(letters.indexOf("j"));
    ASSERT_GE(j, 0);
    EXPECT_TRUE(names(groups[j]).contains("济南"));
    EXPECT_EQ(rowText(table, {j + 2, 0}), groups[j].first().cityName());

    const QStringList index = screen->sectionIndexTitlesForTableView(*table);
    // The index is the search magnifier, "#", "%", then the letters. Letter k therefore sits at
    // index position k + 3 but in section k + 2.
    EXPECT_EQ(index, QStringList({plat::TableViewIndexSearch, "#", "%"}) + letters);

    // Rows are 33 high, in the system font of 15.
    EXPECT_DOUBLE_EQ(table->rectForRowAtIndexPath({1, 0}).height(), 33);
    auto cell = table->cellForRowAtIndexPath({j + 2, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->font(), plat::Font::systemFontOfSize(15));
    EXPECT_EQ(table->tableHeaderView(), screen->searchBar());
    // Scrolls to the very top so the render includes the search bar, which is the table header.
    table->setContentOffset(QPointF(0, -table->contentInset().top));
    EXPECT_FALSE(renderToArtifact(window, "city_list.png").isEmpty());
}

TEST_F(CityList, IndexEntriesJumpToTheirSections)
{
    open();
    const int sections = table->numberOfSections();
    // "#" the located city, "%" the hot cities, each letter its group.
    EXPECT_EQ(screen->sectionForSectionIndexTitle(*table, "#", 1), 0);
    EXPECT_EQ(screen->sectionForSectionIndexTitle(*table, "%", 2), 1);
    EXPECT_EQ(screen->sectionForSectionIndexTitle(*table, "x", sections), sections - 1);

    table->jumpToSectionIndex(sections); // the last letter
    table->layoutIfNeeded();
    // The table's visible top edge, below the content inset.
    const double top = table->contentOffset().y() + table->contentInset().top;
    EXPECT_NEAR(table->rectForHeaderInSection(sections - 1).top(), top, 1.0);

    // The search entry brings the search bar back.
    table->jumpToSectionIndex(0);
    EXPECT_TRUE(finishAnimations());
    // Index position 0 scrolls to the inset top, which shows the search bar again. Half a point of
    // slack is allowed.
    EXPECT_LE(table->contentOffset().y(), -table->contentInset().top + 0.5);
}

TEST_F(CityList, SearchFindsPinyinAndChinesePrefixes)
{
    open();
    auto field = screen->searchBar()->textField();
    ASSERT_TRUE(tap(field));
    struct Case {
        QString typed;
        QString key;
    };
    // "Ji" is checked against the key "ji", so the screen must lowercase pinyin before matching.
    // "济" matches by name, and "zzz" must give an empty list that still has its header.
    const Case cases[] = {{"Ji", "ji"}, {"济", "济"}, {"jinan", "jinan"}, {"zzz", "zzz"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Cleared first, so the previous case's text does not become a prefix of the new one.
        screen->searchBar()->setText(QString());
        typeText(field, c.typed);
        auto results = screen->searchResultsTableView();
        ASSERT_TRUE(results);
        const QStringList expected = expectedMatches(c.key);
        ASSERT_EQ(results->numberOfRowsInSection(0), expected.size());
        EXPECT_EQ(names(screen->searchArray()), expected);
        EXPECT_EQ(screen->titleForHeaderInSection(*results, 0), "搜索结果");
        // An empty result has no first row to read.
        if (!expected.isEmpty()) {
            EXPECT_EQ(rowText(results, {0, 0}), expected.first());
        }
    }
    // Ensures the cases above really cover results with several rows and the ordering by name.
    EXPECT_TRUE(expectedMatches("ji").contains("济南"));
    EXPECT_GT(expectedMatches("ji").size(), 3);
    EXPECT_EQ(expectedMatches("济").first(), "济南");

    screen->searchBar()->setText(QString());
    typeText(field, "ji");
    EXPECT_TRUE(isShown(screen->searchResultsTableView()));
    EXPECT_FALSE(renderToArtifact(window, "city_list_search.png").isEmpty());

    // Clearing the text empties the results.
    while (!screen->searchBar()->text().isEmpty())
        pressBackspace(field);
    auto results = screen->searchResultsTableView();
    EXPECT_FALSE(isShown(results));
    EXPECT_EQ(screen->numberOfRowsInSection(*results, 0), 0);
}

TEST_F(CityList, ChoosingAHotCityStoresSavesPostsAndCloses)
{
    open();
    // The hot entry supplies the expected code. A default item comes back if 上海 is missing, and
    // the ASSERT below catches that.
    const CityDataItem shanghai = [] {
        for (const CityDataItem &c : CityDataBase::sharedDataBase().hotCityData())
            if (c.cityName() == "上海")
                return c;
        return CityDataItem();
    }();
    ASSERT_EQ(shanghai.cityName(), "上海");
    // The row is taken from the screen's own hot list so it matches the table.
    const int row = int(names(screen->hotCity()).indexOf("上海"));
    tapRow(table, {1, row});

    EXPECT_EQ(UserInfo::SharedUserfo().selectCity(), "上海");
    EXPECT_EQ(UserInfo::SharedUserfo().cityId(), shanghai.codeing());
    // The code stored under cityId must appear in the preferences file.
    EXPECT_TRUE(savedFile().contains("cityId=" + shanghai.codeing()));
    EXPECT_EQ(posted, QStringList{"上海"});
    EXPECT_TRUE(popped());
}

TEST_F(CityList, ChoosingALetterRowOrASearchResultStoresThatCity)
{
    open();
    const auto groups = screen->cityData();
    // The last group is section groups.size() + 1. With 20 groups, the last row is section 21, row
    // size - 1.
    const CityDataItem city = groups.last().last();
    tapRow(table, {int(groups.size()) + 1, int(groups.last().size()) - 1});
    EXPECT_EQ(UserInfo::SharedUserfo().selectCity(), city.cityName());
    EXPECT_EQ(posted, QStringList{city.cityName()});
    EXPECT_TRUE(popped());

    // The first screen has popped, so a second open() pushes a new one onto the root.
    posted.clear();
    open();
    ASSERT_TRUE(tap(screen->searchBar()->textField()));
    typeText(screen->searchBar()->textField(), "qingd");
    auto results = screen->searchResultsTableView();
    ASSERT_TRUE(results);
    // "qingd" matches exactly one city, 青岛 with code 370200.
    ASSERT_EQ(results->numberOfRowsInSection(0), 1);
    tapRow(results, {0, 0});
    EXPECT_EQ(UserInfo::SharedUserfo().selectCity(), "青岛");
    EXPECT_EQ(UserInfo::SharedUserfo().cityId(), "370200");
    EXPECT_EQ(posted, QStringList{"青岛"});
    EXPECT_TRUE(popped());
}

TEST_F(CityList, LocatedCityRow)
{
    struct Case {
        QString located;       // null: nothing stored
        QString shown;
        QString chosen;        // empty: nothing chosen
        QString code;
    };
    // A located name that maps to a known city (济南市 to 济南) selects it. A null value shows the
    // placeholder, and an unknown name is shown but selects nothing. In every case the screen
    // pops.
    const Case cases[] = {
        {"济南市", "济南市", "济南", "370100"},
        {QString(), "无法定位", "", ""},
        {"火星市", "火星市", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        UserInfo &user = UserInfo::SharedUserfo();
        user.setUserGPRSCity(c.located);
        // Reset each round so that an unchanged selection can be told apart from a new one.
        user.setSelectCity("北京");
        user.setCityId("110100");
        posted.clear();
        open();
        EXPECT_EQ(rowText(table, {0, 0}), c.shown);
        tapRow(table, {0, 0});
        EXPECT_TRUE(popped());
        // An empty chosen value means that tapping only closes the screen: the store keeps
        // 北京/110100 and nothing is posted.
        if (c.chosen.isEmpty()) {
            EXPECT_EQ(user.selectCity(), "北京");
            EXPECT_EQ(user.cityId(), "110100");
            EXPECT_TRUE(posted.isEmpty());
        } else {
            EXPECT_EQ(user.selectCity(), c.chosen);
            EXPECT_EQ(user.cityId(), c.code);
            EXPECT_TRUE(savedFile().contains("cityId=" + c.code));
            EXPECT_EQ(posted, QStringList{c.chosen});
        }
    }
}

TEST_F(CityList, BackButtonClosesWithoutChoosing)
{
    UserInfo::SharedUserfo().setSelectCity("北京");
    open();
    auto back = screen->navigationItem().leftBarButtonItem();
    ASSERT_TRUE(back);
    // The left item is a custom view, so tapBackButton has to hit that arrow and not a system back
    // item.
    EXPECT_TRUE(back->customView()); // the base screen's arrow button
    ASSERT_TRUE(tapBackButton(nav));
    EXPECT_TRUE(popped());
    EXPECT_EQ(UserInfo::SharedUserfo().selectCity(), "北京");
    EXPECT_TRUE(posted.isEmpty());
}

// The empty screen of the same title: the base screen's back button and nothing else.
TEST_F(CityList, EmptyChangeCityScreenHasOnlyItsTitleAndBackButton)
{
    auto empty = plat::ViewController::make<ChangeCityViewController>();
    nav->pushViewController(empty, true);
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(empty->title(), "切换城市");
    EXPECT_TRUE(isShown(findLabel(nav->navigationBar(), "切换城市")));
    // The screen adds no views of its own; only the navigation bar shows its title.
    EXPECT_TRUE(empty->view()->subviews().empty());
    EXPECT_EQ(empty->view()->backgroundColor(), QColor(Qt::white));
    EXPECT_FALSE(renderToArtifact(window, "change_city_empty.png").isEmpty());
    ASSERT_TRUE(tapBackButton(nav));
    ASSERT_TRUE(finishAnimations());
    // Going back leaves only the root on the stack.
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// While searching, "取消" shows above the letter index and takes the tap; after the search the
// index is in front again and still jumps.
TEST_F(CityList, SearchCancelIsAboveTheIndex)
{
    open();
    auto field = screen->searchBar()->textField();
    ASSERT_TRUE(tap(field));
    finishAnimations();
    // Its first titles (the magnifier, "#", "%") lie below the raised search bar, however short
    // the table (a tab bar below it).
    for (const double bottomInset : {0.0, 49.0}) {
        auto insets = table->contentInset();
        insets.bottom = bottomInset;
        table->setContentInset(insets);
        window->layoutIfNeeded();
        auto index = table->sectionIndexView();
        ASSERT_TRUE(index && isShown(index));
        const QRectF bar = screen->searchBar()->convertRectToView(screen->searchBar()->bounds(), nullptr);
        // nullptr converts to window coordinates, so both rects are compared in the same space.
        EXPECT_GE(index->convertRectToView(index->bounds(), nullptr).top(), bar.bottom()) << bottomInset;
    }
    EXPECT_FALSE(renderToArtifact(window, "city_list_search_empty.png").isEmpty());
    typeText(field, "ji");
    auto cancel = screen->searchBar()->cancelButton();
    ASSERT_TRUE(cancel && isShown(cancel));
    finishAnimations();
    // While cancel is visible, the search bar is the table's frontmost subview, so it takes the
    // tap over the index.
    EXPECT_EQ(table->subviews().back(), screen->searchBar());
    EXPECT_FALSE(renderToArtifact(window, "city_list_search_cancel.png").isEmpty());
    ASSERT_TRUE(tap(cancel));
    finishAnimations();
    EXPECT_TRUE(screen->searchBar()->text().isEmpty());
    EXPECT_FALSE(isShown(screen->searchResultsTableView()));
    // After cancelling, the search bar drops back and the index is in front again.
    EXPECT_NE(table->subviews().back(), screen->searchBar());
    const int sections = table->numberOfSections();
    // The last letter must still scroll its header to the visible top after the search.
    table->jumpToSectionIndex(sections);
    table->layoutIfNeeded();
    EXPECT_NEAR(table->rectForHeaderInSection(sections - 1).top(), table->contentOffset().y() + table->contentInset().top, 1.0);
}
