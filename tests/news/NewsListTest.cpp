/*
 * Tests the local-news list screen for each type: its title, table frame and category request,
 * whether the first category loads at once, paging within a category, switching categories, late
 * and failed replies, rows and the detail they open, and picture downloads. open() sets the type
 * before pushing the screen. settled() waits until a pager exists, is not asking, and the overlay
 * is gone. pagesAsked() turns the "news" requests into "category:page" strings, so each test can
 * check the exact order of pages asked, and articles() builds the rows for scripted replies.
 */
#include "news/LocalNewsViewController.h"

#include "news/LocalNewsDetailViewController.h"
#include "news/NewsListTableViewCell.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "tests/news/NewsTesting.h"
#include "ui/GroupTableViewCell.h"
#include "ui/HeadScrollView.h"
#include "ui/SegListView.h"
#include "tests/support/HudTesting.h"

#include <QJsonArray>
#include <QSet>

#include <optional>

using namespace news_testing;

namespace {

// The text colour of the highlighted segment, as the tests check it.
const QColor kBlue(0, 0, 255);

class NewsList : public NewsScreens {
protected:
    std::shared_ptr<LocalNewsViewController> open(const QString &type)
    {
        auto list = std::make_shared<LocalNewsViewController>();
        list->setType(type);
        push(list);
        return list;
    }
    // Returns false for as long as no pager exists, which is the case until a category has been
    // chosen, so waiting types use other waits.
    bool settled(const std::shared_ptr<LocalNewsViewController> &list)
    {
        return waitUntil([&] {
            return list->pager() && !list->pager()->isAsking() && !overlayShown(list->view());
        });
    }
    // "category:page" of every list request, in order.
    QStringList pagesAsked()
    {
        QStringList pages;
        for (const auto &r : requestsFor("news"))
            pages << r.value("id") + ":" + r.value("currentPage");
        return pages;
    }
    // For example, articles("b", 5) gives ids "b0" to "b4", each with an empty img and the same
    // title.
    static QJsonArray articles(const QString &prefix, int n)
    {
        QJsonArray rows;
        for (int i = 0; i < n; ++i)
            rows.append(QJsonObject{{"id", prefix + QString::number(i)}, {"img", ""}, {"title", prefix + "标题"},
                                    {"summary", "摘要"}});
        return rows;
    }
};

TEST_F(NewsList, EachKindHasItsTitleTableAndCategoryRequest)
{
    const struct {
        QString type;
        QString title;
        QRectF table; // empty: no table
        QString act, id;
        bool bar, firstLoads;
    } kinds[] = {
        {"1", "本地资讯", {0, 33, 320, 568 - 97}, "preNews", "402881984231dd740142321950980049", true, true},
        {"2", "职场资讯", {0, 33, 320, 568 - 64}, "preNews", "402881984231dd740142321950980070", true, true},
        {"3", "丽人资讯", {0, 0, 320, 568 - 64}, "preBeauty", "(null)", true, false},
        {"4", "大学城资讯", {0, 33, 320, 568 - 97}, "(null)", "(null)", true, false},
        {"5", "时时公告", {0, 33, 320, 568 - 97}, "(null)", "(null)", true, false},
        {"6", "同城活动", {0, 0, 320, 568 - 64}, "(null)", "(null)", false, false},
        {"7", "景点列表", {0, 0, 320, 568 - 64}, "(null)", "(null)", false, false},
        {"8", "时时公告", {0, 33, 320, 568 - 97}, "(null)", "(null)", true, false},
        {"9", "", {}, "(null)", "(null)", false, false},
    };
    // A table under the bar is 568-97 = 471 points tall: the 504-point view less the 33-point bar.
    // Types 3, 6 and 7 start their table at the top of the view.
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.type.toStdString());
        // Requests are cleared so that firstAction sees only this type's first request.
        server->clearRequests();
        auto list = open(k.type);
        // The first action asked (pictures of the previous kind may still be arriving).
        const auto firstAction = [&]() -> std::optional<sample::Request> {
            for (const auto &r : server->requests())
                if (r.path == "/mobile.do")
                    return r;
            return std::nullopt;
        };
        ASSERT_TRUE(waitUntil([&] { return firstAction().has_value(); }));
        const sample::Request category = *firstAction();
        EXPECT_EQ(category.act(), k.act);
        EXPECT_EQ(category.value("id"), k.id);
        EXPECT_EQ(list->title(), k.title);
        if (k.table.isEmpty()) {
            EXPECT_EQ(list->listView(), nullptr);
        } else {
            ASSERT_NE(list->listView(), nullptr);
            EXPECT_EQ(list->listView()->frame(), k.table);
        }
        // A type that loads at once is waited on until settled. A type with a bar waits for the
        // bar, and any other type waits for the server to go quiet.
        if (k.firstLoads)
            ASSERT_TRUE(settled(list));
        else if (k.bar)
            ASSERT_TRUE(waitUntil([&] { return list->segView() != nullptr; }));
        else
            ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(list->segView() != nullptr, k.bar);
        if (k.bar) {
            EXPECT_EQ(list->segView()->frame(), QRectF(0, 0, 320, 33));
            EXPECT_FALSE(list->segView()->labelArray().empty());
        }
        EXPECT_EQ(!requestsFor("news").empty(), k.firstLoads);
        // A pull-up asks nothing while no category has been chosen.
        if (!k.firstLoads) {
            EXPECT_EQ(list->pager(), nullptr);
        }
        // Popping to the root makes each type start from a new screen.
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(NewsList, TheFirstCategoryLoadsAtOnceAndPagesFromZeroUpToTheLast)
{
    auto list = open("1");
    ASSERT_TRUE(settled(list));
    auto bar = list->segView();
    ASSERT_EQ(bar->labelArray().size(), 3u);
    EXPECT_EQ(bar->labelArray()[0]->text(), "济南要闻");
    EXPECT_EQ(bar->labelArray()[1]->text(), "青岛要闻");
    EXPECT_EQ(bar->labelArray()[0]->textColor(), kBlue);
    EXPECT_NE(bar->labelArray()[1]->textColor(), kBlue);
    ASSERT_EQ(requestsFor("news").size(), 1u);
    // Pages count from 0, 20 rows each, for the first category "c-jn".
    EXPECT_EQ(sentTarget(requestsFor("news")[0]), "/mobile.do?act=news&id=c-jn&currentPage=0&rowCountPerPage=20");
    EXPECT_EQ(list->classId(), "c-jn");
    EXPECT_EQ(list->dataArray().size(), 20);
    EXPECT_EQ(list->pager()->totalPage(), 3);
    ASSERT_NE(list->headView(), nullptr);
    EXPECT_EQ(list->listView()->tableHeaderView(), list->headView());
    // The 150-point banner is the table's header view.
    EXPECT_EQ(list->headView()->frame(), QRectF(0, 0, 320, 150));
    EXPECT_EQ(list->headView()->number(), 3);

    // 45 articles: pages 1 and 2, then nothing.
    for (int pull = 0; pull < 4; ++pull) {
        pullUp(list->pager()->footer());
        ASSERT_TRUE(settled(list));
    }
    EXPECT_EQ(pagesAsked(), QStringList({"c-jn:0", "c-jn:1", "c-jn:2"}));
    EXPECT_EQ(list->dataArray().size(), 45);
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 45);
    // Banner records of every page are kept; the banner is page 0's.
    EXPECT_EQ(list->imageArray().size(), 3);
    EXPECT_EQ(list->headView()->number(), 3);
}

TEST_F(NewsList, ASinglePageCategoryAsksNoMoreAndATapStartsACategoryOver)
{
    auto list = open("1");
    ASSERT_TRUE(settled(list));
    auto firstBanner = list->headView();

    // 民生服务 has one page.
    list->segView()->selectTheLabel(2);
    EXPECT_TRUE(list->dataArray().isEmpty());
    EXPECT_TRUE(list->imageArray().isEmpty());
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 0);
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(list->classId(), "c-ms");
    EXPECT_EQ(list->dataArray().size(), 12);
    // The new category builds a new banner and sets it as the table header.
    EXPECT_NE(list->headView(), firstBanner);
    EXPECT_EQ(list->listView()->tableHeaderView(), list->headView());
    // 民生服务 has one page, so this pull-up asks nothing.
    pullUp(list->pager()->footer());
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(pagesAsked(), QStringList({"c-jn:0", "c-ms:0"}));

    // The highlighted segment again: from page 0 once more.
    list->segView()->selectTheLabel(2);
    // The rows are replaced, not added: there are still 12 rows, not 24.
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(pagesAsked(), QStringList({"c-jn:0", "c-ms:0", "c-ms:0"}));
    EXPECT_EQ(list->dataArray().size(), 12);
}

TEST_F(NewsList, AKindThatWaitsLoadsOnlyATappedCategory)
{
    auto list = open("3");
    ASSERT_TRUE(waitUntil([&] { return list->segView() != nullptr; }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(requestsFor("news").empty());
    // The bar lies over the top of the table, which starts at the top of the view.
    EXPECT_EQ(list->listView()->frame().top(), 0);
    const auto &views = list->view()->subviews();
    // The bar comes later in the subviews than the table, so it is drawn over the table's top.
    EXPECT_GT(std::find(views.begin(), views.end(), list->segView()), std::find(views.begin(), views.end(), list->listView()));
    EXPECT_TRUE(tap(list->segView()->labelArray()[1]));
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(pagesAsked(), QStringList({"c-ss:0"}));
    EXPECT_EQ(list->dataArray().size(), 20);
    EXPECT_EQ(list->segView()->labelArray()[1]->textColor(), kBlue);
}

TEST_F(NewsList, ALateReplyOfTheEarlierCategoryNeverShowsUnderTheNewOne)
{
    // A's reply is delayed 700 ms and B's comes at once, so A's reply arrives after B has been
    // chosen.
    server->setAction("news", [](const sample::Request &r) {
        const bool a = r.value("id") == "A";
        sample::Reply reply = sample::Reply::json(
            {{"succeed", "000"}, {"news", articles(a ? "a" : "b", a ? 20 : 5)},
             {"dataList", QJsonArray{QJsonObject{{"image", a ? "upload/a.png" : "upload/b.png"}}}},
             {"totalPage", a ? "4" : "1"}});
        reply.delayMs = a ? 700 : 0;
        return reply;
    });
    server->script("preNews", sample::Reply::json({{"succeed", "000"},
                                                   {"type", QJsonArray{QJsonObject{{"id", "A"}, {"name", "甲"}},
                                                                       QJsonObject{{"id", "B"}, {"name", "乙"}}}}}));
    auto list = open("1");
    ASSERT_TRUE(waitUntil([&] { return requestsFor("news").size() == 1; }));
    list->segView()->selectTheLabel(1);
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 5; }));
    // A's reply comes after B's.
    ASSERT_TRUE(waitForQuiet());
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(list->view()); }));
    // The late reply from A changes nothing: the rows, banner and totalPage all stay B's.
    EXPECT_EQ(list->dataArray().size(), 5);
    EXPECT_EQ(list->dataArray()[0]["id"].string(), "b0");
    EXPECT_EQ(list->imageArray().size(), 1);
    EXPECT_EQ(list->headView()->dataArray()[0]["image"].string(), "upload/b.png");
    EXPECT_EQ(list->pager()->totalPage(), 1);
    // B has one page, so the pull-up asks nothing.
    pullUp(list->pager()->footer());
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(pagesAsked(), QStringList({"A:0", "B:0"}));
}

TEST_F(NewsList, PagesAreAskedInOrderEachOnce)
{
    // Page 1 fails once; the next pull-up asks it again.
    int page1 = 0;
    server->setAction("news", [&page1](const sample::Request &r) {
        const int page = r.value("currentPage").toInt();
        // page1 counts the requests for page 1, so only the first one fails with 500.
        if (page == 1 && page1++ == 0)
            return sample::Reply::raw("busy", "text/plain", 500);
        sample::Reply reply = sample::Reply::json({{"succeed", "000"}, {"news", articles(QString::number(page), 20)},
                                                   {"dataList", QJsonArray()}, {"totalPage", "3"}});
        // Page 0 is delayed so that the next pull-up lands while it is still on its way.
        reply.delayMs = page == 0 ? 600 : 0;
        return reply;
    });
    auto list = open("1");
    ASSERT_TRUE(waitUntil([&] { return requestsFor("news").size() == 1 && list->pager(); }));
    // A pull-up while page 0 is on its way asks nothing.
    pullUp(list->pager()->footer());
    EXPECT_EQ(requestsFor("news").size(), 1u);
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(list->dataArray().size(), 20);

    // Page 1 fails: nothing is added, its overlay goes and the next pull-up asks it again.
    pullUp(list->pager()->footer());
    ASSERT_TRUE(waitUntil([&] { return requestsFor("news").size() == 2 && !list->pager()->isAsking(); }));
    EXPECT_EQ(list->dataArray().size(), 20);
    pullUp(list->pager()->footer());
    // The retried page 1 brings 40 rows and page 2 brings 60. The last pull-up is past the third
    // page and asks nothing.
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 40 && !list->pager()->isAsking(); }));
    pullUp(list->pager()->footer());
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 60 && !list->pager()->isAsking(); }));
    pullUp(list->pager()->footer());
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(pagesAsked(), QStringList({"c-jn:0", "c-jn:1", "c-jn:1", "c-jn:2"}));
    EXPECT_EQ(list->dataArray().size(), 60);
}

TEST_F(NewsList, AFailedFirstPageIsAskedAgainByAPullUp)
{
    server->script("news", sample::Reply::raw("busy", "text/plain", 500));
    auto list = open("1");
    // A failed page 0 still creates the pager, so a pull-up can ask that page again.
    ASSERT_TRUE(waitUntil([&] { return requestsFor("news").size() == 1 && !list->pager()->isAsking(); }));
    server->clearScripts();
    pullUp(list->pager()->footer());
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 20 && !list->pager()->isAsking(); }));
    EXPECT_EQ(pagesAsked(), QStringList({"c-jn:0", "c-jn:0"}));
    EXPECT_EQ(list->dataArray().size(), 20);
    EXPECT_NE(list->headView(), nullptr);
}

TEST_F(NewsList, RepliesWithoutCategoriesOrWithARefusalChangeNothing)
{
    // An empty category list builds an empty bar, no pager and no list request.
    server->script("preNews", sample::Reply::json({{"succeed", "000"}, {"type", QJsonArray()}}));
    auto empty = open("1");
    ASSERT_TRUE(waitUntil([&] { return empty->segView() != nullptr; }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(empty->segView()->labelArray().empty());
    EXPECT_TRUE(requestsFor("news").empty());
    EXPECT_EQ(empty->pager(), nullptr);

    server->clearScripts();
    // A refusal ("001") keeps no rows and no banner, and leaves totalPage at 0.
    server->script("news", sample::Reply::json({{"succeed", "001"}, {"news", articles("x", 3)}, {"totalPage", "2"}}));
    auto refused = open("2");
    ASSERT_TRUE(waitUntil([&] { return requestsFor("news").size() == 1 && !overlayShown(refused->view()); }));
    EXPECT_TRUE(refused->dataArray().isEmpty());
    EXPECT_EQ(refused->headView(), nullptr);
    EXPECT_EQ(refused->pager()->totalPage(), 0);
}

TEST_F(NewsList, ARowShowsItsArticleAndOpensItsDetail)
{
    auto list = open("1");
    ASSERT_TRUE(settled(list));
    auto cell = std::dynamic_pointer_cast<GroupTableViewCell>(rowCell(list->listView(), 0));
    ASSERT_NE(cell, nullptr);
    const plat::JsonValue first = list->dataArray()[0];
    EXPECT_EQ(cell->titleLabel()->text(), first["title"].string());
    EXPECT_EQ(cell->introduceLabel()->text(), first["summary"].string());
    // The summary takes at most two lines within 30 points, and the price and number labels stay
    // hidden.
    EXPECT_EQ(cell->introduceLabel()->numberOfLines(), 2);
    EXPECT_EQ(cell->introduceLabel()->frame().topLeft(), QPointF(69.5, 20));
    EXPECT_LE(cell->introduceLabel()->frame().height(), 30);
    EXPECT_TRUE(cell->marktPriceLabel()->isHidden());
    EXPECT_TRUE(cell->teamPriceLabel()->isHidden());
    EXPECT_TRUE(cell->numberLabel()->isHidden());
    EXPECT_EQ(list->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)).height(), 58);

    EXPECT_TRUE(tap(cell));
    finishAnimations();
    auto detail = std::dynamic_pointer_cast<LocalNewsDetailViewController>(top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->cliendId(), first["id"].string());
    // Opening from a row gives the detail its default title, and the detail requests the same id.
    EXPECT_EQ(detail->title(), "资讯详情");
    ASSERT_TRUE(waitUntil([&] { return requestsFor("newsDetails").size() == 1; }));
    EXPECT_EQ(requestsFor("newsDetails")[0].value("id"), first["id"].string());
}

TEST_F(NewsList, ARowTappedAfterASwitchReadsNothingPastTheRowsHeld)
{
    // Slow replies keep the new category's rows empty for the whole tap.
    server->script("news", sample::Reply::slow(500));
    auto list = open("1");
    ASSERT_TRUE(settled(list));
    list->segView()->selectTheLabel(1);
    // The earlier rows are gone at once; a tap on where they were opens nothing.
    list->didSelectRowAtIndexPath(*list->listView(), plat::IndexPath::indexPathForRow(5, 0));
    finishAnimations();
    EXPECT_EQ(top(), list);
    ASSERT_TRUE(settled(list));
}

TEST_F(NewsList, TheListRendersWithItsBarAndBannerAndDownloadsEachPictureOnce)
{
    auto list = open("1");
    ASSERT_TRUE(settled(list));
    // A picture still coming when its row scrolls away is given up, and fetched again later.
    ASSERT_TRUE(waitForPictures(list->view()));
    pullUp(list->pager()->footer());
    ASSERT_TRUE(settled(list));
    ASSERT_TRUE(waitForPictures(list->view()));
    // Scroll through every row and back.
    // Each stop waits for its pictures, as a person looking at the rows does.
    for (int row : {39, 0, 20, 39, 0}) {
        rowCell(list->listView(), row);
        ASSERT_TRUE(waitForPictures(list->view()));
    }
    // At least 8 distinct "/upload/news/jn" pictures must have been requested before downloads are
    // counted.
    ASSERT_TRUE(waitUntil([&] {
        QSet<QString> icons;
        for (const auto &r : server->requests())
            if (r.path.startsWith("/upload/news/jn"))
                icons << r.path;
        return icons.size() >= 8;
    }));
    // The offset goes back to the top, taking the content inset into account.
    list->listView()->setContentOffset(QPointF(0, -list->listView()->contentInset().top));
    ASSERT_TRUE(waitForQuiet());
    QHash<QString, int> downloads;
    for (const auto &r : server->requests())
        if (r.path.startsWith("/upload/news/jn"))
            ++downloads[r.path];
    // Every picture path was downloaded exactly once.
    for (auto it = downloads.begin(); it != downloads.end(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_FALSE(renderToArtifact(window, "news-list.png").isEmpty());
}

TEST(NewsListCell, ItsContentViewKeepsFlexibleMarginsOnEverySide)
{
    auto cell = NewsListTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, QStringLiteral("news"));
    EXPECT_EQ(cell->contentView()->autoresizingMask(), 45u);
    EXPECT_EQ(cell->reuseIdentifier(), "news");
    // Still a working cell: its text shows inside the content view once laid out.
    cell->setFrame(QRectF(0, 0, 320, 44));
    cell->textLabel()->setText(QStringLiteral("资讯"));
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->textLabel()->superview(), cell->contentView());
    EXPECT_GT(cell->contentView()->frame().width(), 0);
}

} // namespace
