/*
 * Tests the nearby tab (QORSecondViewController) and the card list (FirstListViewController)
 * against the scripted server of the HomeListTest fixture. cardRow and onePage build replies for
 * them: nearby replies hold groups, each with its own dataList of cards, while card-list replies
 * hold the cards directly. A test first scripts a reply for an action when the seeded data will
 * not do, then shows or pushes the screen, waits until dataArray reaches the expected size and the
 * pager has settled, and only then checks the recorded requests, layout, rendered pixels or the
 * screen pushed on nav. Several tests loop over cases on the same server, clearing its recorded
 * requests before each one.
 */
#include "home/FirstListViewController.h"
#include "home/QORSecondViewController.h"

#include "cards/MemberCardDetailViewController.h"
#include "merchants/SpecialProductViewController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "tests/home/HomeListTesting.h"
#include "ui/MemCarCell.h"
#include "ui/SelectListView.h"
#include "ui/TmrSegMentView.h"
#include "tests/support/CostTesting.h"
#include "tests/support/HudTesting.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace testing_support;

namespace {

using Query = QList<QPair<QString, QString>>;

// Every field a list row reads, with numbers sent as strings; cardRow(3) gives id "3", title "卡3"
// and state "1" unless a state is passed.
QJsonObject cardRow(int id, const QString &state = "1")
{
    return QJsonObject{{"id", QString::number(id)}, {"title", QString("卡%1").arg(id)}, {"image", "upload/card/1.png"},
                       {"summary", "简介"},          {"positive", "5"},                 {"receive", "2"},
                       {"range", "0.8"},             {"state", state}};
}

// A page of one group (nearby) or one row (list) with this page count.
sample::Reply onePage(int totalPage, bool group)
{
    // The group flag picks the reply shape: a nearby group wrapping one card, or the bare card as
    // a card-list row.
    QJsonObject item = group ? QJsonObject{{"name", "泉城老菜馆"}, {"range", "0.5"}, {"dataList", QJsonArray{cardRow(1)}}}
                             : cardRow(1);
    // onePage(3, true) answers with totalPage "3" and one group, so each page asked adds exactly
    // one entry to dataArray.
    return sample::Reply::json({{"status", "200"}, {"totalPage", QString::number(totalPage)}, {"dataList", QJsonArray{item}}});
}

class NearbyTab : public HomeListTest {
protected:
    void show()
    {
        // A new controller on every call, so a loop can show the tab again after rescripting the
        // server; the previous one is replaced.
        nearby = std::make_shared<QORSecondViewController>();
        showRoot(nearby);
    }
    // The fixture's check, given this tab's pager and view.
    bool settled() { return HomeListTest::settled(nearby->pager(), nearby->view()); }
    // Opens the drop-down of a segment and waits for it.
    std::shared_ptr<SelectListView> openSegment(int index)
    {
        // The bar's segments arrive with the category data, so the wait allows for that; three
        // segments means it is loaded.
        auto bar = nearby->filterList()->tmrSegView();
        if (!waitUntil([&] { return bar->allDataArray().count() == 3; }))
            return nullptr;
        tap(bar->array()[std::size_t(index)]);
        auto drop = nearby->filterList()->selectListVC();
        // A drop-down with no superview never opened, so returning nullptr lets the caller's
        // ASSERT fail.
        return drop->superview() ? drop : nullptr;
    }
    void tapRow(const std::shared_ptr<plat::TableView> &table, int row)
    {
        // Scrolls the row to the top without animation before asking for its cell, so the tap
        // lands on a laid-out cell.
        table->scrollToRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0), plat::TableViewScrollPosition::Top, false);
        ASSERT_TRUE(tap(table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0))));
    }

    std::shared_ptr<QORSecondViewController> nearby;
};

TEST_F(NearbyTab, GroupsShowTwoCardsUntilOpened)
{
    show();
    EXPECT_EQ(nearby->title(), "附近");
    // 20 groups is the first page of the seed, matching rowCountPerPage "20".
    ASSERT_TRUE(waitUntil([&] { return nearby->dataArray().size() == 20; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(nearby->pager()->totalPage(), 2);
    // The whole query is compared, in order: city appears twice, first the selected city and later
    // the district filter, empty until one is chosen.
    EXPECT_EQ((*server)->requestsFor("cardList").front().query,
              (Query{{"act", "cardList"}, {"city", "济南"}, {"state", "0"}, {"currentPage", "1"}, {"mapx", "117.0225"},
                     {"mapy", "36.6638"}, {"id", ""}, {"title", ""}, {"category", ""}, {"city", ""}, {"sort", ""},
                     {"rowCountPerPage", "20"}}));
    auto table = nearby->listView();
    // The table starts at y 108 and is 568 - 152 = 416 high.
    EXPECT_EQ(table->frame(), QRectF(0, 108, 320, 568 - 152));

    // The first group holding more than two cards.
    int section = -1;
    // num is present on a group whose cards are partly hidden; a group with num n holds n + 2
    // cards, two of them shown.
    for (int s = 0; s < nearby->dataArray().size() && section < 0; ++s)
        if (nearby->dataArray()[s]["num"].intValue() >= 1)
            section = s;
    ASSERT_GE(section, 0);
    const int num = nearby->dataArray()[section]["num"].intValue();
    const int cards = int(nearby->dataArray()[section]["dataList"].count());
    EXPECT_EQ(cards, num + 2);
    // Collapsed: two 100-pt card rows and a 44-pt row offering the other n cards.
    ASSERT_EQ(table->numberOfRowsInSection(section), 3);
    EXPECT_EQ(nearby->heightForRowAtIndexPath(*table, plat::IndexPath::indexPathForRow(1, section)), 100.0);
    EXPECT_EQ(nearby->heightForRowAtIndexPath(*table, plat::IndexPath::indexPathForRow(2, section)), 44.0);
    const auto more = plat::IndexPath::indexPathForRow(2, section);
    table->scrollToRowAtIndexPath(more, plat::TableViewScrollPosition::Middle, false);
    auto moreCell = std::dynamic_pointer_cast<MemCarCell>(table->cellForRowAtIndexPath(more));
    ASSERT_TRUE(moreCell);
    EXPECT_EQ(moreCell->textLabel()->text(), QString("查看其它%1张卡信息").arg(num));
    EXPECT_TRUE(moreCell->titleLabel()->isHidden());
    // Tapping the offer row drops num from the group, so every card gets a row and row 2 becomes
    // the third card at 100 pt.
    ASSERT_TRUE(tap(moreCell));
    ASSERT_EQ(table->numberOfRowsInSection(section), cards);
    EXPECT_FALSE(nearby->dataArray()[section].contains("num"));
    EXPECT_EQ(nearby->heightForRowAtIndexPath(*table, more), 100.0);
    table->scrollToRowAtIndexPath(more, plat::TableViewScrollPosition::Middle, false);
    auto third = std::dynamic_pointer_cast<MemCarCell>(table->cellForRowAtIndexPath(more));
    ASSERT_TRUE(third);
    EXPECT_FALSE(third->titleLabel()->isHidden());
    EXPECT_TRUE(third->textLabel()->text().isEmpty());
    // Lets the card images load so the artifact shows them.
    waitForPictures(window);
    EXPECT_FALSE(renderToArtifact(window, "nearby-group-opened.png").isEmpty());
    ASSERT_TRUE(tap(third));
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<MemberCardDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    // The detail screen takes the id and state of the tapped card, dataList[2] of the group.
    EXPECT_EQ(detail->clientId(), nearby->dataArray()[section]["dataList"][2]["id"].string());
    EXPECT_EQ(detail->type(), nearby->dataArray()[section]["dataList"][2]["state"].string());
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
    nav->popToRootViewControllerAnimated(false);
    finishAnimations();

    // The footprint button opens the footprint list.
    EXPECT_EQ(nearby->footprintButton()->frame(), QRectF(263, 442, 47, 47));
    ASSERT_TRUE(tap(nearby->footprintButton()));
    finishAnimations();
    auto footprints = std::dynamic_pointer_cast<SpecialProductViewController>(nav->topViewController());
    ASSERT_TRUE(footprints);
    // The footprint list is the SpecialProductViewController with type "3".
    EXPECT_EQ(footprints->type(), "3");
}

TEST_F(NearbyTab, TheFooterAsksEveryPageUpToTheCount)
{
    // totalPage 0 and 1 both stop after page 1; with 3 the footer asks pages 2 and 3 and nothing
    // beyond.
    const struct {
        int totalPage;
        QStringList pages;
    } cases[] = {{0, {"1"}}, {1, {"1"}}, {3, {"1", "2", "3"}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.totalPage);
        (*server)->clearRequests();
        (*server)->script("cardList", onePage(c.totalPage, true));
        // Shown anew after clearRequests, so pagesAsked counts only this case's requests.
        show();
        ASSERT_TRUE(waitUntil([&] { return nearby->dataArray().size() == 1; }));
        ASSERT_TRUE(settled());
        // Three pulls, more than the pages left in any case, so an extra pull must ask nothing.
        for (int pull = 0; pull < 3; ++pull) {
            pullUp(nearby->listView(), nearby->pager()->footer());
            ASSERT_TRUE(settled());
        }
        // Pulling down once page 1 is loaded asks no new page, which is why "1" appears only once
        // in each case.
        pullDown(nearby->listView(), nearby->pager()->header());
        ASSERT_TRUE(settled());
        EXPECT_EQ(pagesAsked("cardList"), c.pages);
        // Each page holds one group, so the group count equals the pages asked.
        EXPECT_EQ(nearby->dataArray().size(), c.pages.size());
    }
}

TEST_F(NearbyTab, AChoiceIsKeptUnderItsSegmentAndStartsTheListOver)
{
    show();
    ASSERT_TRUE(waitUntil([&] { return nearby->dataArray().size() == 20; }));
    ASSERT_TRUE(settled());
    // A second page is loaded first, so the choices below must start the list over at page 1.
    pullUp(nearby->listView(), nearby->pager()->footer());
    ASSERT_TRUE(waitUntil([&] { return nearby->dataArray().size() > 20; }));
    ASSERT_TRUE(settled());

    struct Step {
        int segment;
        int row;          // in the one column, or the left column
        const char *name; // shown on the segment
        const char *category, *district, *sort;
    };
    // Choices add up: the district chosen first stays in the request of the sort step, and both
    // stay in that of the category step.
    const Step steps[] = {
        {1, 1, "市中区", "", "370103", ""},      // districts: one column
        {2, 1, "人气最高", "", "370103", "2"},  // sorts: one column
        {0, 0, "美食", "1", "370103", "2"},     // categories: two columns, the first left row
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        auto drop = openSegment(step.segment);
        ASSERT_TRUE(drop);
        if (step.segment == 0) {
            EXPECT_FALSE(renderToArtifact(window, "nearby-dropdown.png").isEmpty());
        }
        auto column = drop->leftTableView();
        ASSERT_TRUE(column);
        // Only the category segment, index 0, has a right column.
        EXPECT_EQ(drop->rightTableView() != nullptr, step.segment == 0);
        // The count before the tap, so the wait below looks for exactly one new request.
        const std::size_t before = (*server)->requestsFor("cardList").size();
        ASSERT_TRUE(tap(column->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(step.row, 0))));
        EXPECT_FALSE(drop->superview());
        ASSERT_TRUE(waitUntil([&] { return (*server)->requestsFor("cardList").size() == before + 1; }));
        const sample::Request r = (*server)->requestsFor("cardList").back();
        EXPECT_EQ(r.value("currentPage"), "1");
        EXPECT_EQ(r.value("category"), step.category);
        // values returns both city entries in order: the selected city, then the chosen district.
        EXPECT_EQ(r.values("city"), QStringList({"济南", step.district}));
        EXPECT_EQ(r.value("sort"), step.sort);
        EXPECT_EQ(nearby->filterList()->tmrSegView()->array()[std::size_t(step.segment)]->text(), step.name);
        ASSERT_TRUE(settled());
        // After starting over, page 1 is in and the pager points at page 2.
        EXPECT_EQ(nearby->pager()->currentPage(), 2);
    }
    // Every group now is of 历下区's neighbour 市中区 and of the category chosen.
    EXPECT_FALSE(nearby->dataArray().isEmpty());
    EXPECT_LT(nearby->dataArray().size(), 20);
}

TEST_F(NearbyTab, RepliesSentBeforeAResetAreDropped)
{
    (*server)->script("cardList", sample::Reply::slow(600));
    show();
    ASSERT_TRUE(waitUntil([&] { return pagesAsked("cardList").size() == 1; }));
    // A city change while page 1 of 济南 is on its way: only 青岛's page is shown.
    (*server)->clearScripts();
    UserInfo::SharedUserfo().setSelectCity("青岛");
    plat::NotificationCenter::defaultCenter().postNotificationName("ChangeCityNow", QString("青岛"));
    // The second cardList request follows the notification.
    ASSERT_TRUE(waitUntil([&] { return pagesAsked("cardList").size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return !nearby->dataArray().isEmpty(); }));
    ASSERT_TRUE(waitForQuiet());
    ASSERT_TRUE(settled());
    const auto requests = (*server)->requestsFor("cardList");
    EXPECT_EQ(requests.back().values("city").front(), "青岛");
    // The categories are asked again for the new city too.
    EXPECT_EQ((*server)->requestsFor("categorys").back().value("city"), "青岛");
    EXPECT_EQ(nearby->pager()->currentPage(), 2);
    // Nothing of the 济南 reply that came late is shown.
    for (const auto &group : nearby->dataArray())
        EXPECT_NE(group["name"].string(), "泉城老菜馆");
    const int qingdao = int(nearby->dataArray().size());
    EXPECT_EQ(qingdao, 13); // 青岛's merchants with cards, one page

    // A filter choice while a page is on its way: the late page adds nothing.
    (*server)->script("cardList", sample::Reply::slow(600));
    pullDown(nearby->listView(), nearby->pager()->header()); // asks nothing: page 1 is in
    // restart(0) asks for a page, which the slow script holds for 600 ms.
    nearby->filterList()->restart(0);
    ASSERT_TRUE(waitUntil([&] { return pagesAsked("cardList").size() == 3; }));
    (*server)->clearScripts();
    // The overlay of the page on its way covers the bar, so the choice comes as the drop-down reports it.
    nearby->filterList()->seclectTheMaxClass(plat::JsonValue(QJsonObject{{"id", "1"}, {"name", "离我最近"}}), 2);
    ASSERT_TRUE(waitUntil([&] { return pagesAsked("cardList").size() == 4; }));
    ASSERT_TRUE(waitForQuiet());
    ASSERT_TRUE(settled());
    EXPECT_EQ(nearby->dataArray().size(), qingdao);
    EXPECT_EQ(nearby->pager()->currentPage(), 2);
    // No overlay is left over from the dropped request.
    EXPECT_FALSE(overlayShown(nearby->view()));
}

// A card title of 15 M characters, as a list reply can carry one under the client's 16 MB bound:
// the list opens with the title's start on one cut line, and the main thread lays out only what
// that line shows. Against the same list with a short title, in the sanitized build: 5 to 16
// times its main thread's time (the reply's body read and the title's text made on the main
// thread, each a whole copy), about 100 MB more at most; laying out the whole title took 20 s and
// 890 MB, 275 times the control.
TEST_F(NearbyTab, AHugeCardTitleInAReplyOpensTheListCut)
{
    // Scripts one group with one card of the given title, then shows the tab and measures with
    // costOf everything up to the first rendered image; lines receives the title label's visible
    // lines.
    const auto open = [&](const QString &title, QStringList *lines) {
        QJsonObject card = cardRow(1);
        card["title"] = title;
        const QJsonObject group{{"name", "泉城老菜馆"}, {"range", "0.5"}, {"dataList", QJsonArray{card}}};
        (*server)->script("cardList",
                          sample::Reply::json({{"status", "200"}, {"totalPage", "1"}, {"dataList", QJsonArray{group}}}));
        std::shared_ptr<MemCarCell> cell;
        const Cost cost = costOf([&] {
            show();
            ASSERT_TRUE(waitUntil([&] { return nearby->dataArray().size() == 1; }));
            ASSERT_TRUE(settled());
            cell = std::dynamic_pointer_cast<MemCarCell>(
                nearby->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)));
            ASSERT_TRUE(cell);
            *lines = cell->titleLabel()->visibleLines();
            window->renderToImage(1);
        });
        // The label keeps the whole title, though only its first cut line is laid out.
        EXPECT_TRUE(cell && cell->titleLabel()->text() == title);
        EXPECT_TRUE(waitForQuiet());
        return cost;
    };
    QStringList lines;
    open("卡1", &lines); // the first opening loads what every later one uses
    const Cost control = open("卡1", &lines);
    ASSERT_EQ(lines, QStringList{"卡1"});
    // 15,000,000 'x' characters, against the two of the control.
    const Cost huge = open(QString(15'000'000, 'x'), &lines);
    std::printf("[ figures  ] a short title: %s; 15 M characters: %s\n", control.describe().c_str(),
                huge.describe().c_str());
    EXPECT_TRUE(costsAtMost(huge, control, Figure::Cpu, 25, 300));
    EXPECT_TRUE(costsAtMost(huge, control, Figure::Memory, 1, 300));
    // One visible line, beginning with the title and ending in the ellipsis.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("xxx"));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("…")));
}

class CardList : public HomeListTest {
protected:
    // Pushed over a plain root, as from another screen; the title, class id and keyword are set
    // before the push so the first request already carries them.
    std::shared_ptr<FirstListViewController> open(const QString &title, const QString &classId, const QString &keyword)
    {
        showRoot(std::make_shared<plat::ViewController>());
        auto list = std::make_shared<FirstListViewController>();
        list->setSTitle(title);
        list->setClassId(classId);
        list->setSearchStr(keyword);
        list->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(list, false);
        finishAnimations();
        return list;
    }
};

TEST_F(CardList, AKeywordGoesOutAsOneValue)
{
    // &, =, #, +, a space and Chinese: each must reach the server inside the one title value, not
    // split or turned into other parameters.
    const QString keyword = "a&b=c#d+e f济南";
    const struct {
        const char *title;
        QString classId, keyword;
        Query query;
    } cases[] = {
        {"美食", "1", "", Query{{"act", "cardORActList"}, {"cityId", "370100"}, {"state", "0"}, {"currentPage", "1"},
                               {"mapx", "36.6638"}, {"mapy", "117.0225"}, {"id", "1"}, {"title", ""}, {"category", ""},
                               {"city", ""}, {"sort", ""}, {"rowCountPerPage", "20"}}},
        {"搜索", "", keyword, Query{{"act", "cardORActList"}, {"cityId", "370100"}, {"state", "0"}, {"currentPage", "1"},
                                    {"mapx", "36.6638"}, {"mapy", "117.0225"}, {"id", ""}, {"title", keyword}, {"category", ""},
                                    {"city", ""}, {"sort", ""}, {"rowCountPerPage", "20"}}},
        {"美食", "1", QString(), Query{{"act", "cardORActList"}, {"cityId", "370100"}, {"state", "0"}, {"currentPage", "1"},
                                      {"mapx", "36.6638"}, {"mapy", "117.0225"}, {"id", "1"}, {"title", ""}, {"category", ""},
                                      {"city", ""}, {"sort", ""}, {"rowCountPerPage", "20"}}},
    };
    // The third case passes a null QString and must send the same empty title as "".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keyword.toStdString());
        (*server)->clearRequests();
        auto list = open(c.title, c.classId, c.keyword);
        EXPECT_EQ(list->title(), c.title);
        // The two requests may arrive in either order.
        ASSERT_TRUE(waitUntil([&] {
            return !(*server)->requestsFor("cardORActList").empty() && !(*server)->requestsFor("categorys").empty();
        }));
        // The whole query is compared, order included.
        EXPECT_EQ((*server)->requestsFor("cardORActList").front().query, c.query);
        EXPECT_EQ((*server)->requestsFor("categorys").front().value("city"), "济南");
    }
}

TEST_F(CardList, TheFooterAsksEveryPageUpToTheCount)
{
    const struct {
        int totalPage;
        QStringList pages;
    } cases[] = {{1, {"1"}}, {2, {"1", "2"}}, {4, {"1", "2", "3", "4"}}};
    // Four pulls cover the three pages after page 1 at most, plus at least one pull that must ask
    // nothing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.totalPage);
        (*server)->clearRequests();
        (*server)->script("cardORActList", onePage(c.totalPage, false));
        auto list = open("美食", "1", "");
        ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 1; }));
        ASSERT_TRUE(settled(list->pager(), list->view()));
        for (int pull = 0; pull < 4; ++pull) {
            pullUp(list->listView(), list->pager()->footer());
            ASSERT_TRUE(settled(list->pager(), list->view()));
        }
        EXPECT_EQ(pagesAsked("cardORActList"), c.pages);
        EXPECT_EQ(list->dataArray().size(), c.pages.size());
    }
}

TEST_F(CardList, AKeywordListRunsOverSeveralPagesAndRowsOpenTheirCard)
{
    // The keyword "卡" matches enough seeded cards for more than one page of 20.
    auto list = open("搜索", "", "卡");
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 20; }));
    ASSERT_TRUE(settled(list->pager(), list->view()));
    EXPECT_GE(list->pager()->totalPage(), 2);
    pullUp(list->listView(), list->pager()->footer());
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 40; }));
    ASSERT_TRUE(settled(list->pager(), list->view()));
    // Back to the top, ending whatever motion the pull left running (the list settling back from
    // past its end once the footer's indicator ends), which would otherwise carry it back down.
    list->listView()->setContentOffset(QPointF(0, -list->listView()->contentInset().top), false);
    waitForPictures(window);
    EXPECT_FALSE(renderToArtifact(window, "card-list.png").isEmpty());

    // Copied before the tap, since the tap pushes another screen over the list.
    const plat::JsonValue row = list->dataArray().front();
    ASSERT_TRUE(tap(list->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0))));
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<MemberCardDetailViewController>(nav->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->clientId(), row["id"].string());
    EXPECT_EQ(detail->clientTitle(), row["title"].string());
    EXPECT_EQ(detail->imgUrl(), row["image"].string());
    EXPECT_EQ(detail->type(), row["state"].string());
}

TEST_F(CardList, NoRowsShowTheToastAndPullingDownAsksAgain)
{
    auto list = open("搜索", "", "不存在的卡");
    // An empty reply shows the toast and leaves dataArray empty.
    ASSERT_TRUE(waitToast(list->view(), "暂无数据"));
    ASSERT_TRUE(settled(list->pager(), list->view()));
    EXPECT_TRUE(list->dataArray().isEmpty());
    // The toast must be gone before the pull, so the next reply is seen apart from it.
    ASSERT_TRUE(waitUntil([&] { return !toastShown(list->view(), "暂无数据"); }));
    (*server)->script("cardORActList", onePage(1, false));
    pullDown(list->listView(), list->pager()->header());
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 1; }));
    // The pull down asks page 1 again, so page "1" is recorded twice.
    EXPECT_EQ(pagesAsked("cardORActList"), QStringList({"1", "1"}));
}

} // namespace

// Rows with texts longer than their labels: every cut label ends with "…" within its frame.
TEST_F(NearbyTab, LongRowTextsEndWithAnEllipsis)
{
    // Every text is longer than its label, and the counts and range take the widest forms the
    // labels show.
    QJsonObject row = cardRow(1);
    row["title"] = "历城农家院周末特价双人套餐";
    row["summary"] = "经四路海鲜城凭卡到店消费享会员专属优惠，节假日通用，预存1000元即享会员价。";
    row["positive"] = "199";
    row["receive"] = "1024";
    row["range"] = "6.1";
    (*server)->script("cardList", sample::Reply::json({{"status", "200"}, {"totalPage", "1"},
        {"dataList", QJsonArray{QJsonObject{{"name", "历城农家院"}, {"range", "6.1"}, {"dataList", QJsonArray{row}}}}}}));
    show();
    ASSERT_TRUE(waitUntil([&] { return nearby->dataArray().size() == 1; }));
    ASSERT_TRUE(settled());
    auto cell = std::dynamic_pointer_cast<MemCarCell>(nearby->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    const QStringList summary = cell->contentLabel()->visibleLines();
    // The summary is cut to two lines, the last one ending in the ellipsis.
    ASSERT_EQ(summary.size(), 2);
    EXPECT_TRUE(summary.back().endsWith("…")) << summary.back().toStdString();
    EXPECT_TRUE(cell->titleLabel()->visibleLines().value(0).endsWith("…"));
    // The distance label is range with "km" appended; the number label is receive followed by
    // "人已领取".
    EXPECT_EQ(cell->distanceLabel()->visibleLines(), QStringList{"6.1km"});
    EXPECT_EQ(cell->numberLabel()->visibleLines(), QStringList{"1024人已领取"});
    EXPECT_FALSE(renderToArtifact(window, "nearby-long-row.png").isEmpty());
}

// The floating footprint button over the list is a solid disc: a row's distance passing under it
// is covered by the button, never left half drawn between white footprints.
TEST_F(NearbyTab, TheFootprintButtonCoversWhatPassesUnderIt)
{
    show();
    ASSERT_TRUE(waitUntil([&] { return nearby->dataArray().size() == 20; }));
    ASSERT_TRUE(settled());
    auto table = nearby->listView();
    // A row's distance label under the button.
    table->setContentOffset(QPointF(0, 60 - table->contentInset().top));
    window->layoutIfNeeded();
    const QImage shot = window->renderToImage(1);
    const QRectF button = nearby->footprintButton()->frame();
    // Every pixel of the disc's inner square is the theme green, the white of the footprints or
    // a blend of the two: nothing of a label under it shows.
    const QRect inner = QRectF(button.center() - QPointF(14, 14), QSizeF(28, 28)).toRect();
    int green = 0, other = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // t maps red from 52 (green) to 255 (white); green must then be 173 + 82t and blue 142
            // + 113t within 6. A pixel 153,214,199 gives t = 101/203 ≈ 0.50, so green ≈ 214 and
            // blue ≈ 198: on the blend.
            const double t = (c.red() - 52) / 203.0; // 0 green, 1 white
            // The 2 % beyond each end and the 6-level tolerance leave room for antialiasing.
            const bool onBlend = t >= -0.02 && t <= 1.02 && std::abs(c.green() - (173 + t * 82)) <= 6
                && std::abs(c.blue() - (142 + t * 113)) <= 6;
            green += c == QColor(52, 173, 142);
            other += !onBlend;
        }
    // More than a third of the square is the pure theme green.
    EXPECT_GT(green, inner.width() * inner.height() / 3);
    EXPECT_EQ(other, 0);
    EXPECT_FALSE(renderToArtifact(window, "nearby-footprint-button.png").isEmpty());
}
