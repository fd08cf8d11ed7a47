/*
 * Tests the signed-in user's review list: reviews are written through the real upload action or
 * scripted as commentList replies, and then the list controller is pushed and read back. The
 * fixture's helpers wait until the pager is idle with no overlay, collect the pages asked from the
 * logged commentList requests, and fetch row cells as MyCommentCell. The tests check the request
 * target, paging up to the last page, ignored pulls while a page is pending, the empty toast, row
 * layout from text and pictures, star counts, and that tapping a thumbnail opens a viewer while
 * tapping the row does nothing.
 */
#include "account/MyCommentListViewController.h"

#include "platform/core/Image.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/widgets/ImageViewer.h"
#include "platform/widgets/WebImage.h"
#include "tests/account/AccountListTesting.h"
#include "ui/HUDHelpers.h"
#include "ui/ImgWall.h"
#include "ui/MyCommentCell.h"
#include "ui/RatingView.h"
#include "tests/support/HudTesting.h"

#include <QJsonArray>

using namespace account_testing;

namespace {

class MyReviews : public SignedInList {
protected:
    // Reviews of the signed-in user about the merchant "1", each with `pictures` pictures (at most two).
    void writeReviews(int count, int pictures = 0, const QString &text = "味道不错")
    {
        // Pictures alternate red and blue, so image2 is blue; a later test relies on this to check
        // the zoomed pixel.
        const QColor colours[] = {Qt::red, Qt::blue};
        Params files;
        for (int p = 0; p < pictures; ++p)
            files.emplace_back(QString("image%1").arg(p + 1), QString::fromLatin1(pngBytes(colours[p % 2])));
        for (int i = 0; i < count; ++i) {
            // The star goes 5, 4, 3, 2, 1 and then repeats, and `written` keeps counting across
            // calls.
            const Fetched sent = client.upload(
                "addComment", {{"content", text}, {"id", "1"}, {"star", QString::number(5 - written++ % 5)}, {"uid", userId}},
                files);
            // A fatal assertion here only leaves this helper; the test goes on running.
            ASSERT_EQ(sent.json().value("status").toString(), "200");
        }
    }
    int written = 0;

    std::shared_ptr<MyCommentListViewController> openList()
    {
        auto list = std::make_shared<MyCommentListViewController>();
        push(list);
        return list;
    }
    bool settled(const std::shared_ptr<MyCommentListViewController> &list)
    {
        // The list is settled only once the pager has stopped asking and no overlay covers the
        // view.
        return waitUntil([&] { return !list->pager()->isAsking() && !overlayShown(list->view()); });
    }
    QStringList pagesAsked()
    {
        QStringList pages;
        for (const auto &r : requestsFor("commentList"))
            pages << r.value("currentPage");
        return pages;
    }
    // A scripted page of reviews.
    void scriptReviews(const QJsonArray &reviews, const QString &totalPage = "1")
    {
        server->script("commentList", sample::Reply::json({{"status", "200"}, {"totalPage", totalPage},
                                                           {"dataList", reviews}}));
    }
    // Each picture is an object with an "image" path, numbered from p0.
    static QJsonArray pictures(int n)
    {
        QJsonArray list;
        for (int i = 0; i < n; ++i)
            list.append(QJsonObject{{"image", QString("upload/p%1.png").arg(i)}});
        return list;
    }
    std::shared_ptr<MyCommentCell> cellAt(const std::shared_ptr<MyCommentListViewController> &list, int row)
    {
        return std::dynamic_pointer_cast<MyCommentCell>(
            list->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)));
    }
};

} // namespace

TEST_F(MyReviews, PagesTheUsersReviewsUpToTheLastPage)
{
    writeReviews(17);
    auto list = openList();
    EXPECT_EQ(list->title(), "我的评价");
    ASSERT_TRUE(settled(list));
    ASSERT_EQ(requestsFor("commentList").size(), 1u);
    EXPECT_EQ(sentTarget(requestsFor("commentList")[0]),
              "/mobile.do?act=commentList&id=" + userId.toLatin1() + "&currentPage=1&rowCountPerPage=15&state=1");
    EXPECT_EQ(list->dataArray().size(), 15);
    // 17 reviews at 15 per page make 2 pages.
    EXPECT_EQ(list->pager()->totalPage(), 2);

    // Three pulls up ask only page 2, because the footer stops at the last page.
    for (int pull = 0; pull < 3; ++pull) {
        pullUp(list->listView(), list->pager()->footer());
        ASSERT_TRUE(settled(list));
    }
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2"}));
    EXPECT_EQ(list->dataArray().size(), 17);
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 17);
    // Pulling down after every page has come asks nothing more.
    pullDown(list->listView(), list->pager()->header());
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(pagesAsked().size(), 2);
}

TEST_F(MyReviews, ASecondPullWhileAPageIsOnItsWaySendsNoSecondRequest)
{
    writeReviews(16);
    // The page 1 reply is held for 500 ms, so the pull below lands while it is pending.
    server->script("commentList", sample::Reply::slow(500));
    auto list = openList();
    ASSERT_TRUE(waitUntil([&] { return pagesAsked().size() == 1; }));
    // Page 1 is on its way: pulling down again asks nothing.
    pullDown(list->listView(), list->pager()->header());
    EXPECT_TRUE(list->pager()->isAsking());
    // The pager is still asking and no rows have arrived, so the extra pull sent nothing.
    EXPECT_EQ(list->dataArray().size(), 0);
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(list->dataArray().size(), 15);

    pullUp(list->listView(), list->pager()->footer());
    ASSERT_TRUE(waitUntil([&] { return pagesAsked().size() == 2; }));
    pullUp(list->listView(), list->pager()->footer());
    EXPECT_TRUE(list->pager()->isAsking());
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(pagesAsked(), QStringList({"1", "2"}));
    // 15 rows from page 1 plus the single review on page 2.
    EXPECT_EQ(list->dataArray().size(), 16);
}

TEST_F(MyReviews, NoReviewsShowTheToastAndPullingDownAsksAgain)
{
    auto list = openList();
    ASSERT_TRUE(waitToast(list->view(), "暂无数据"));
    ASSERT_TRUE(settled(list));
    EXPECT_EQ(list->dataArray().size(), 0);
    ASSERT_TRUE(waitUntil([&] { return !toastShown(list->view(), "暂无数据"); }));
    writeReviews(1);
    pullDown(list->listView(), list->pager()->header());
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 1; }));
    // The header asks page 1 again after the empty first answer.
    EXPECT_EQ(pagesAsked(), QStringList({"1", "1"}));
}

TEST_F(MyReviews, RowsShowTheReviewAndGrowWithTextAndPictures)
{
    const QString longText = QString("很好吃，下次还来。").repeated(60);
    // The stars come as "3.7", 5, "0" and missing, and give 3, 5, 0 and 0 full stars. A string
    // imageList counts as no pictures.
    scriptReviews({QJsonObject{{"clientname", "泉城老菜馆"}, {"username", "泉城小王"}, {"star", "3.7"},
                               {"time", "2026-05-02 12:30"}, {"content", "味道不错"}, {"imageList", pictures(5)}},
                   QJsonObject{{"clientname", "趵突泉烤鱼"}, {"username", "泉城小王"}, {"star", 5},
                               {"time", "2026-05-03"}, {"content", "四张"}, {"imageList", pictures(4)}},
                   QJsonObject{{"clientname", "老商埠"}, {"username", "泉城小王"}, {"star", "0"},
                               {"time", "2026-05-04"}, {"content", longText}},
                   QJsonObject{{"clientname", "空"}, {"imageList", "not a list"}}});
    auto list = openList();
    ASSERT_TRUE(settled(list));
    ASSERT_EQ(list->dataArray().size(), 4);

    // (320 - 25) * 0.25 = 73.75, which float holds exactly, and the 5-point gap makes a tile of
    // 78.75.
    const double tile = double(float((320 - 25) * 0.25) + 5);
    EXPECT_DOUBLE_EQ(tile, 78.75);
    struct Row {
        int pictures;
        double wall;
        int stars;
    };
    // 5 pictures take two rows of tiles (157.5) and 4 take one (78.75), so a row holds four.
    const Row rows[] = {{5, 157.5, 3}, {4, 78.75, 5}, {0, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject review = list->dataArray()[i].toObject();
        auto cell = list->cellForReview(i);
        EXPECT_EQ(cell->titleLabel()->text(), review.value("clientname").toString());
        EXPECT_EQ(cell->nameLabel()->text(), review.value("username").toString());
        EXPECT_EQ(cell->timeLable()->text(), review.value("time").toString());
        EXPECT_EQ(cell->contentLabel()->text(), review.value("content").toString());
        EXPECT_EQ(cell->selectionStyle(), plat::TableViewCellSelectionStyle::None);

        const QSizeF measured =
            textBoundingSizeWithFontSize(review.value("content").toString(), 13, QSizeF(300, 200));
        const double textHeight = std::min(measured.height(), 200.0);
        EXPECT_EQ(cell->contentLabel()->frame(), QRectF(QPointF(10, 94), QSizeF(measured.width(), textHeight)));
        EXPECT_LE(cell->contentLabel()->frame().height(), 200);

        int full = 0;
        for (auto &star : {cell->rating()->s1(), cell->rating()->s2(), cell->rating()->s3(), cell->rating()->s4(),
                           cell->rating()->s5()})
            full += star->image() == cell->rating()->fullySelectedImage();
        EXPECT_EQ(full, rows[i].stars);

        auto wall = cell->imgWall();
        if (rows[i].pictures) {
            // The picture wall sits right under the text, at 94 + textHeight, across the full 320
            // width.
            EXPECT_EQ(wall->frame(), QRectF(0, 94 + textHeight, 320, rows[i].wall));
            EXPECT_EQ(int(findAll<plat::ImageView>(wall).size()), rows[i].pictures);
            EXPECT_EQ(wall->delegate(), list);
        } else {
            EXPECT_EQ(wall->frame(), QRectF());
            EXPECT_TRUE(wall->subviews().empty());
        }
        // Row height = text height + 105 + wall height. Row 1 is textHeight + 105 + 78.75, for
        // example.
        EXPECT_DOUBLE_EQ(cell->frame().height(), textHeight + 105 + rows[i].wall);
        EXPECT_DOUBLE_EQ(list->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(i, 0)).height(),
                         textHeight + 105 + rows[i].wall);
    }
}

TEST_F(MyReviews, TappingAThumbnailZoomsItAndARowOnlyDeselects)
{
    writeReviews(1, 2);
    auto list = openList();
    ASSERT_TRUE(settled(list));
    ASSERT_TRUE(waitUntil([&] { return cellAt(list, 0) != nullptr; }));
    auto cell = cellAt(list, 0);
    auto thumbs = findAll<plat::ImageView>(cell->imgWall());
    ASSERT_EQ(thumbs.size(), 2u);
    // Thumbnails load from the server's upload/comment/ path.
    EXPECT_TRUE(plat::imageURL(*thumbs[1]).startsWith(server.baseUrl() + "upload/comment/"));
    const auto placeholder = plat::Image::named("moren");
    // The "moren" placeholder is shown until the download replaces it.
    ASSERT_TRUE(waitUntil([&] { return thumbs[1]->image() != placeholder; }));
    finishAnimations();

    // A tap on the row itself changes nothing.
    tapAt(window, cell->convertPointToView(QPointF(160, 55), nullptr));
    finishAnimations();
    EXPECT_FALSE(list->listView()->indexPathForSelectedRow());
    EXPECT_FALSE(findFirst<plat::ImageViewer>(window));
    EXPECT_EQ(nav->topViewController(), list);

    ASSERT_TRUE(tap(thumbs[1]));
    auto viewer = findFirst<plat::ImageViewer>(window);
    ASSERT_TRUE(viewer);
    ASSERT_EQ(viewer->numberOfImages(), 1);
    EXPECT_EQ(viewer->imageViewAt(0)->image(), thumbs[1]->image());
    // Picture 2 was uploaded blue, so the zoomed image's pixel is blue.
    EXPECT_EQ(viewer->imageViewAt(0)->image()->pixels().pixelColor(4, 4), QColor(Qt::blue));
    finishAnimations();
    EXPECT_FALSE(renderToArtifact(window, "my-review-zoomed.png").isEmpty());
}

TEST_F(MyReviews, RendersTheReviews)
{
    // Three reviews, with 2, 0 and 1 pictures.
    writeReviews(1, 2, "环境干净，菜量足，服务员很热情。");
    writeReviews(1, 0, "排队有点久。");
    writeReviews(1, 1, "招牌把子肉值得一试，米饭管够。下次带家人再来。");
    auto list = openList();
    ASSERT_TRUE(settled(list));
    // Both refresh controls must have stopped before the screen is rendered.
    ASSERT_TRUE(waitUntil([&] { return !list->pager()->header()->isRefreshing() && !list->pager()->footer()->isRefreshing(); }));
    auto cell = cellAt(list, 0);
    ASSERT_TRUE(cell);
    auto thumbs = findAll<plat::ImageView>(cell->imgWall());
    ASSERT_FALSE(thumbs.empty());
    EXPECT_TRUE(waitUntil([&] { return thumbs[0]->image() != plat::Image::named("moren"); }));
    finishAnimations();
    EXPECT_FALSE(renderToArtifact(window, "my-reviews.png").isEmpty());
}
