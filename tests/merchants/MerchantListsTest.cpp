/*
 * Tests the two list screens of the merchant area: the two-to-a-row list of activities or
 * products, and a merchant's review list. Each fixture configures a fresh controller, pushes it
 * onto the test navigation stack and waits for its pager to settle. The tests then check the
 * requests the sample server recorded, the rows built from the replies, the cell layout and the
 * screens that taps push. Further pages are fetched by pulling the footer, and the pages asked are
 * read back from each recorded request's currentPage value. Several tests render the window to an
 * image artifact once the placeholder pictures have been replaced.
 */
#include "cards/ActDetailViewController.h"
#include "merchants/ActCollertionCell.h"
#include "merchants/ClientCommentViewController.h"
#include "merchants/ProductDetailViewController.h"
#include "merchants/SpecialProductCell.h"
#include "merchants/SpecialProductViewController.h"
#include "platform/view/Label.h"
#include "platform/widgets/ImageViewer.h"
#include "platform/widgets/WebImage.h"
#include "tests/merchants/MerchantTesting.h"
#include "ui/ImgWall.h"
#include "ui/MyCommentCell.h"
#include "ui/RatingView.h"
#include "tests/support/HudTesting.h"

#include <QJsonArray>
#include <QSet>

using namespace merchant_testing;

namespace {

// Builds n product records numbered from first. Each id is 1000 plus its number, and the image
// path is derived from that id, so n of 3 from 1 gives ids 1001, 1002 and 1003. A zero or negative
// n gives an empty array.
QJsonArray productItems(int n, int first = 1)
{
    QJsonArray list;
    for (int i = first; i < first + n; ++i)
        list.append(QJsonObject{{"id", QString::number(1000 + i)}, {"title", QString("产品%1").arg(i)},
                                {"image", QString("upload/product/%1.png").arg(1000 + i)}});
    return list;
}

// Fixture for SpecialProductViewController, which shows its items two to a row. Its helpers open
// the screen, read back the pages it requested, fetch a laid-out cell for a row and script product
// replies.
class TwoToARow : public MerchantScreens {
protected:
    std::shared_ptr<SpecialProductViewController> open(const QString &type, const QString &clientId = QString())
    {
        // Type and client id are set on the new controller before it is pushed. A missing client
        // id goes in as a null QString.
        auto list = std::make_shared<SpecialProductViewController>();
        list->setType(type);
        list->setClientId(clientId);
        push(list);
        return list;
    }
    // Returns the currentPage parameter of each recorded request for act, in recorded order, so a
    // repeated or skipped page shows up in the comparison.
    QStringList pagesAsked(const QString &act)
    {
        QStringList pages;
        for (const auto &r : requestsFor(act))
            pages << r.value("currentPage");
        return pages;
    }
    template <class Cell>
    std::shared_ptr<Cell> rowCell(const std::shared_ptr<SpecialProductViewController> &list, int row)
    {
        auto table = list->listView();
        // Waits for any deceleration to end before scrolling, so a running fling cannot move the
        // table away from the requested row.
        waitUntil([&] { return !table->isDecelerating(); });
        table->scrollToRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0), plat::TableViewScrollPosition::Middle,
                                      false);
        // Lays out the window so the row's cell exists. The cast yields null when the row holds a
        // cell of another type.
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<Cell>(table->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)));
    }
    void scriptProducts(int n, int totalPage = 1)
    {
        // Scripts the next productList reply: status and totalPage go as strings, and the items
        // come from productItems(n).
        server->script("productList", sample::Reply::json({{"status", "200"}, {"totalPage", QString::number(totalPage)},
                                                           {"dataList", productItems(n)}}));
    }
};

TEST_F(TwoToARow, ActivitiesPageThroughTheCityToTheLastPage)
{
    UserInfo &user = UserInfo::SharedUserfo();
    // The city id and coordinates set here must reappear verbatim in the request target checked
    // below.
    user.setCityId("370100");
    user.setMapx("36.666");
    user.setMapy("117.02");
    auto list = open("1");
    EXPECT_EQ(list->title(), "活动列表");
    EXPECT_EQ(list->listView()->separatorStyle(), plat::TableViewCellSeparatorStyle::None);
    ASSERT_TRUE(settled(list->view(), list->pager()));
    ASSERT_EQ(requestsFor("cardORActList").size(), 1u);
    // The whole target string is compared, so parameter order, the empty id, title, category, city
    // and sort values, and 20 rows per page are all part of the check.
    EXPECT_EQ(sentTarget(requestsFor("cardORActList")[0]),
              "/mobile.do?act=cardORActList&cityId=370100&state=1&currentPage=1&mapx=" + user.mapx().toLatin1()
                  + "&mapy=" + user.mapy().toLatin1() + "&id=&title=&category=&city=&sort=&rowCountPerPage=20");
    EXPECT_EQ(list->items().size(), 20);
    EXPECT_EQ(list->pager()->totalPage(), 2);
    // Twenty items fill ten rows, two items to a row.
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 10);

    // The footer asks the last page too, and nothing after it; the header reloads nothing.
    for (int pull = 0; pull < 2; ++pull) {
        pullUp(list->listView(), list->pager()->footer());
        ASSERT_TRUE(settled(list->view(), list->pager()));
    }
    pullDown(list->listView(), list->pager()->header());
    ASSERT_TRUE(settled(list->view(), list->pager()));
    // With totalPage 2, only page 2 is added by the two footer pulls, and the header pull adds no
    // request.
    EXPECT_EQ(pagesAsked("cardORActList"), QStringList({"1", "2"}));
    const qsizetype n = list->items().size();
    EXPECT_GT(n, 20);
    // The row count rounds up, so an odd item count leaves a last row with one item: 21 items give
    // 11 rows.
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), (n + 1) / 2);

    auto cell = rowCell<ActCollertionCell>(list, 0);
    ASSERT_TRUE(cell);
    // Each row is 238 tall: the 228-tall picture plus its 5 offset above and 5 below.
    EXPECT_EQ(list->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)).height(), 238);
    // g is the gap when two 146-wide tiles share a 320-wide row and the spare width is split three
    // ways: (320 - 292) / 3, about 9.33. It is passed through float before the exact frame
    // comparisons.
    const double g = double(float((320.0 - 292) / 3));
    EXPECT_EQ(cell->left().BigImageView->frame(), QRectF(g, 5, 146, 228));
    // The right tile starts after the first gap, the left tile and the second gap: 2g + 146.
    EXPECT_EQ(cell->right().BigImageView->frame(), QRectF(2 * g + 146, 5, 146, 228));
    const plat::JsonValue first(list->items()[0]);
    EXPECT_EQ(cell->left().ActNameLabel->text(), first["title"].text());
    EXPECT_EQ(cell->left().TimeLabel->text(), first["expire"].text());
    EXPECT_EQ(cell->left().FavNumberLabel->text(), QString("%1人喜欢").arg(first["love"].intValue()));
    // The picture URL is the server's base URL joined to the record's relative image path.
    EXPECT_EQ(plat::imageURL(*cell->left().PictureImageView), server.baseUrl() + first["image"].text());
    // Waits until the placeholder "moren" has been replaced and the header is no longer
    // refreshing, so the render shows loaded pictures.
    ASSERT_TRUE(waitUntil([&] {
        return cell->left().PictureImageView->image() != plat::Image::named("moren")
               && !list->pager()->header()->isRefreshing();
    }));
    finishAnimations();
    EXPECT_TRUE(waitForPictures(window));
    EXPECT_FALSE(renderToArtifact(window, "activity-list.png").isEmpty());

    // A picture and "参与" both open the activity detail.
    ASSERT_TRUE(tap(cell->left().BigImageView));
    finishAnimations();
    auto act = std::dynamic_pointer_cast<ActDetailViewController>(nav->topViewController());
    ASSERT_TRUE(act);
    EXPECT_EQ(act->actId(), first["id"].text());
    EXPECT_EQ(act->imgUrl(), first["image"].text());
    EXPECT_EQ(act->actTitle(), first["title"].text());
    nav->popViewControllerAnimated(false);
    finishAnimations();
    // The join button on the right half opens the second item, list index 1.
    ASSERT_TRUE(tap(cell->right().JoinButton));
    finishAnimations();
    act = std::dynamic_pointer_cast<ActDetailViewController>(nav->topViewController());
    ASSERT_TRUE(act);
    EXPECT_EQ(act->actId(), plat::JsonValue(list->items()[1])["id"].text());
}

TEST_F(TwoToARow, AnActivityWithoutALikeCountShowsNought)
{
    // Three records: the first has no love, the second a non-numeric love string and the third a
    // numeric 12. The first two both show 0. Three items leave the second row's right half hidden.
    server->script("cardORActList",
                   sample::Reply::json({{"status", "200"}, {"totalPage", "1"},
                                        {"dataList", QJsonArray{QJsonObject{{"id", "9"}, {"title", "无人喜欢"}},
                                                                QJsonObject{{"id", "8"}, {"love", "很多"}},
                                                                QJsonObject{{"id", "7"}, {"love", 12}}}}}));
    auto list = open("1");
    ASSERT_TRUE(settled(list->view(), list->pager()));
    auto cell = rowCell<ActCollertionCell>(list, 0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->left().FavNumberLabel->text(), "0人喜欢");
    EXPECT_EQ(cell->right().FavNumberLabel->text(), "0人喜欢");
    EXPECT_EQ(rowCell<ActCollertionCell>(list, 1)->left().FavNumberLabel->text(), "12人喜欢");
    EXPECT_FALSE(isShown(rowCell<ActCollertionCell>(list, 1)->right().BigImageView));
}

TEST_F(TwoToARow, ProductsOfTheMerchantPageThroughAllThreePages)
{
    // Type "2" with client id "1" is merchant 1's product list, asked 10 rows per page.
    auto list = open("2", "1");
    EXPECT_EQ(list->title(), "特色产品");
    ASSERT_TRUE(settled(list->view(), list->pager()));
    ASSERT_EQ(requestsFor("productList").size(), 1u);
    EXPECT_EQ(sentTarget(requestsFor("productList")[0]), "/mobile.do?act=productList&id=1&currentPage=1&rowCountPerPage=10");
    EXPECT_EQ(list->pager()->totalPage(), 3);
    // Three pulls on a three-page list: pages 2 and 3 are asked, and the third pull asks nothing.
    for (int pull = 0; pull < 3; ++pull) {
        pullUp(list->listView(), list->pager()->footer());
        ASSERT_TRUE(settled(list->view(), list->pager()));
    }
    EXPECT_EQ(pagesAsked("productList"), QStringList({"1", "2", "3"}));
    // 25 items over three pages fill 13 rows, the last of them holding one item.
    EXPECT_EQ(list->items().size(), 25);
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 13);
    EXPECT_EQ(list->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0)).height(), 190);

    // The product without a picture keeps the placeholder; a product opens its page.
    auto lastRow = rowCell<SpecialProductCell>(list, 12);
    ASSERT_TRUE(lastRow);
    EXPECT_EQ(lastRow->lLabel()->text(), "家常炖鱼头");
    EXPECT_TRUE(plat::imageURL(*lastRow->lProductImg()).isEmpty());
    EXPECT_EQ(lastRow->lProductImg()->image(), plat::Image::named("moren"));
    EXPECT_FALSE(isShown(lastRow->rImg()));
    // Row 11 holds items 22 and 23, so its left image opens item 22.
    auto cell = rowCell<SpecialProductCell>(list, 11);
    ASSERT_TRUE(cell);
    ASSERT_TRUE(tap(cell->lImg()));
    finishAnimations();
    auto product = std::dynamic_pointer_cast<ProductDetailViewController>(nav->topViewController());
    ASSERT_TRUE(product);
    EXPECT_EQ(product->productId(), plat::JsonValue(list->items()[22])["id"].text());
    nav->popViewControllerAnimated(false);
    finishAnimations();
    // Scrolls back to the top so the first row's picture is on screen and loads before the render.
    list->listView()->scrollToRowAtIndexPath(plat::IndexPath::indexPathForRow(0, 0), plat::TableViewScrollPosition::Top,
                                             false);
    auto top = rowCell<SpecialProductCell>(list, 0);
    ASSERT_TRUE(waitUntil([&] { return top->lProductImg()->image() != plat::Image::named("moren"); }));
    EXPECT_TRUE(waitForPictures(window));
    EXPECT_FALSE(renderToArtifact(window, "special-products.png").isEmpty());
}

TEST_F(TwoToARow, RowsForZeroOneTwoAndFiveItems)
{
    const struct {
        int items, rows;
        bool lastHasRight;
    } cases[] = {{0, 0, false}, {1, 1, false}, {2, 1, true}, {5, 3, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.items);
        scriptProducts(c.items);
        auto list = open("2", "1");
        ASSERT_TRUE(settled(list->view(), list->pager()));
        ASSERT_EQ(list->listView()->numberOfRowsInSection(0), c.rows);
        if (c.rows) {
            auto last = rowCell<SpecialProductCell>(list, c.rows - 1);
            ASSERT_TRUE(last);
            EXPECT_EQ(isShown(last->rImg()), c.lastHasRight);
            // An empty right half takes no taps.
            if (!c.lastHasRight) {
                // Taps where the right image's centre lies, converted to window coordinates; the
                // list must stay on top.
                tapAt(window, last->convertPointToView(last->rImg()->frame().center(), nullptr));
                finishAnimations();
                EXPECT_EQ(nav->topViewController(), list);
            }
        }
        // Each case opens its own list, so the stack returns to its root before the next case.
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }

    // A cell that showed a full row, reused for a last row of one item, shows and takes nothing
    // on its right.
    scriptProducts(41);
    auto list = open("2", "1");
    ASSERT_TRUE(settled(list->view(), list->pager()));
    // 41 items make 21 rows, the last holding only item 41.
    ASSERT_EQ(list->listView()->numberOfRowsInSection(0), 21);
    auto last = rowCell<SpecialProductCell>(list, 20);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->lLabel()->text(), "产品41");
    EXPECT_FALSE(isShown(last->rImg()));
    tapAt(window, last->convertPointToView(last->rImg()->frame().center(), nullptr));
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), list);
}

TEST_F(TwoToARow, OnePageAtATime)
{
    // totalPage 1: nothing more is asked.
    scriptProducts(3, 1);
    // A single-page product list for client "7".
    auto list = open("2", "7");
    ASSERT_TRUE(settled(list->view(), list->pager()));
    pullUp(list->listView(), list->pager()->footer());
    ASSERT_TRUE(settled(list->view(), list->pager()));
    EXPECT_EQ(pagesAsked("productList"), QStringList({"1"}));
    nav->popToRootViewControllerAnimated(false);
    finishAnimations();

    // A pull while a page is on its way sends nothing.
    server->script("productList", sample::Reply::slow(500));
    // Clears the recorded requests so pagesAsked sees only the list opened next, whose reply is
    // delayed by 500.
    server->clearRequests();
    list = open("2", "1");
    // Waits until page 1 has been sent; its reply is still delayed at this point.
    ASSERT_TRUE(waitUntil([&] { return pagesAsked("productList").size() == 1; }));
    // Fires the pager both ways while page 1 is in flight. isAsking confirms the first request is
    // still pending, and afterwards page 1 stays the only page asked.
    refire(list->pager(), false);
    refire(list->pager(), true);
    EXPECT_TRUE(list->pager()->isAsking());
    ASSERT_TRUE(settled(list->view(), list->pager()));
    EXPECT_EQ(pagesAsked("productList"), QStringList({"1"}));
    // Only the first page's ten items arrive.
    EXPECT_EQ(list->items().size(), 10);

    // Any other type: an untitled, empty list that asks nothing.
    auto other = open("9");
    EXPECT_TRUE(other->title().isEmpty());
    EXPECT_EQ(other->listView()->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(other->pager());
}

// Fixture for ClientCommentViewController. The title passed to open becomes each cell's title
// label, as the tests below check.
class MerchantReviews : public MerchantScreens {
protected:
    std::shared_ptr<ClientCommentViewController> open(const QString &id, const QString &title = "泉城老菜馆")
    {
        auto list = std::make_shared<ClientCommentViewController>();
        list->setClientId(id);
        list->setSTitle(title);
        push(list);
        return list;
    }
    std::shared_ptr<MyCommentCell> cellAt(const std::shared_ptr<ClientCommentViewController> &list, int row)
    {
        // Scrolls the row to the top and lays out the window so its cell exists. The cast yields
        // null if the row holds another cell type.
        list->listView()->scrollToRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0),
                                                 plat::TableViewScrollPosition::Top, false);
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<MyCommentCell>(
            list->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)));
    }
};

TEST_F(MerchantReviews, ThreePagesOfFifteenEachTitledWithTheMerchant)
{
    auto list = open("1");
    EXPECT_EQ(list->title(), "评价列表");
    ASSERT_TRUE(settled(list->view(), list->pager()));
    ASSERT_EQ(requestsFor("commentList").size(), 1u);
    // Reviews are asked 15 to a page, with state=0.
    EXPECT_EQ(sentTarget(requestsFor("commentList")[0]),
              "/mobile.do?act=commentList&id=1&currentPage=1&rowCountPerPage=15&state=0");
    EXPECT_EQ(list->dataArray().size(), 15);
    EXPECT_EQ(list->pager()->totalPage(), 3);
    // Three pulls on a three-page list add pages 2 and 3. Forty reviews arrive in all, so the last
    // page holds only 10.
    for (int pull = 0; pull < 3; ++pull) {
        pullUp(list->listView(), list->pager()->footer());
        ASSERT_TRUE(settled(list->view(), list->pager()));
    }
    QStringList pages;
    for (const auto &r : requestsFor("commentList"))
        pages << r.value("currentPage");
    EXPECT_EQ(pages, QStringList({"1", "2", "3"}));
    EXPECT_EQ(list->dataArray().size(), 40);

    // Every row: the merchant's name, the reviewer, its height the sum of its parts.
    QSet<QString> counts;
    // Every one of the 40 rows is checked. Its height is the measured content height plus a fixed
    // 105 plus the picture wall's height for k pictures, and both the table's row rect and the
    // cell frame must equal it.
    for (int row = 0; row < 40; ++row) {
        auto cell = cellAt(list, row);
        ASSERT_TRUE(cell);
        const plat::JsonValue review(list->dataArray()[row]);
        EXPECT_EQ(cell->titleLabel()->text(), "泉城老菜馆");
        EXPECT_EQ(cell->nameLabel()->text(), review["username"].text());
        const int k = int(review["imageList"].count());
        counts.insert(QString::number(k));
        const double expected = MyCommentCell::contentSize(review["content"].text()).height() + 105 + ImgWall::wallHeight(k);
        EXPECT_DOUBLE_EQ(list->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)).height(),
                         expected);
        EXPECT_DOUBLE_EQ(cell->frame().height(), expected);
    }
    // The seeded reviews must include 0, 1, 4 and 5 pictures, so the height formula is checked for
    // each wall size.
    EXPECT_TRUE(counts.contains("0") && counts.contains("1") && counts.contains("4") && counts.contains("5"));

    // One download per picture, however far the list was scrolled.
    QMap<QString, int> downloads;
    // Counts requests per path under /upload/ over the whole test. Each picture must have been
    // fetched exactly once, even though cells scrolled away and came back.
    for (const auto &r : server.server().requests())
        if (r.path.startsWith("/upload/"))
            ++downloads[r.path];
    for (auto it = downloads.begin(); it != downloads.end(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
}

TEST_F(MerchantReviews, RowHeightsAndStarsFromTheirRecords)
{
    const QString longText = QString("九转大肠色泽红亮，先甜后酸再咸，层次分明。").repeated(30);
    QJsonArray reviews;
    // Picture counts 0, 1, 4 and 5 give no wall, one wall row, one full row and two rows, four
    // thumbnails to a row.
    const int pictures[] = {0, 1, 4, 5};
    for (int k : pictures) {
        QJsonArray list;
        for (int i = 0; i < k; ++i)
            list.append(QJsonObject{{"image", QString("upload/comment/seed-1-%1.png").arg(i + 1)}});
        reviews.append(QJsonObject{{"username", "泉城小王"}, {"star", "3.5"}, {"time", "2026-11-02"},
                                   {"content", k == 5 ? longText : "好"}, {"imageList", list}});
    }
    server->script("commentList",
                   sample::Reply::json({{"status", "200"}, {"totalPage", "1"}, {"dataList", reviews}}));
    auto list = open("1", "商户名");
    ASSERT_TRUE(settled(list->view(), list->pager()));
    // pitch is one picture row: a (320 - 25) / 4 = 73.75 thumbnail plus 5 spacing, 78.75 in all.
    const double pitch = double(float((320 - 25) / 4.0) + 5);
    const double shortText = MyCommentCell::contentSize("好").height();
    // One and four pictures each take one pitch and five take two. Only the fifth record carries
    // the long text.
    const double expected[] = {shortText + 105, shortText + 105 + pitch, shortText + 105 + pitch,
                               MyCommentCell::contentSize(longText).height() + 105 + 2 * pitch};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_DOUBLE_EQ(list->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)).height(),
                         expected[row]);
    }
    // The long text is measured within 300 x 200 and shows at most ten lines.
    EXPECT_LE(MyCommentCell::contentSize(longText).height(), 200);
    // Row 3 holds the long text and five pictures.
    auto cell = cellAt(list, 3);
    EXPECT_EQ(cell->contentLabel()->numberOfLines(), 10);
    EXPECT_EQ(cell->titleLabel()->text(), "商户名");
    // 3.5 shows three full stars.
    EXPECT_EQ(cell->rating()->s3()->image(), cell->rating()->fullySelectedImage());
    EXPECT_EQ(cell->rating()->s4()->image(), cell->rating()->unselectedImage());

    // A picture opens in the full-screen viewer.
    auto thumbs = findAll<plat::ImageView>(cell->imgWall());
    // Five pictures on the wall give five image views.
    ASSERT_EQ(thumbs.size(), 5u);
    ASSERT_TRUE(tap(thumbs[0]));
    finishAnimations();
    auto viewer = findFirst<plat::ImageViewer>(window);
    ASSERT_TRUE(viewer);
    // The viewer holds only the tapped picture, not the whole wall.
    EXPECT_EQ(viewer->numberOfImages(), 1);
}

TEST_F(MerchantReviews, AMerchantWithoutReviewsSaysSo)
{
    auto list = open("120", "泉城路新开小馆");
    // Merchant 120 has no reviews. A toast reports no data, no rows appear and the pager stays at
    // page 1.
    ASSERT_TRUE(waitToast(list->view(), "暂无数据"));
    EXPECT_EQ(list->dataArray().size(), 0);
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(list->pager()->currentPage(), 1);
}

TEST_F(MerchantReviews, RendersThreePagesOfReviews)
{
    auto list = open("1");
    ASSERT_TRUE(settled(list->view(), list->pager()));
    // Two pulls load pages 2 and 3, 40 reviews in all.
    for (int pull = 0; pull < 2; ++pull) {
        pullUp(list->listView(), list->pager()->footer());
        ASSERT_TRUE(settled(list->view(), list->pager()));
    }
    ASSERT_EQ(list->dataArray().size(), 40);
    int row = 0;
    // Finds the first review with at least four pictures, stopping at row 39, so the render shows
    // a full wall.
    while (row < 39 && plat::JsonValue(list->dataArray()[row])["imageList"].count() < 4)
        ++row;
    auto cell = cellAt(list, row);
    auto thumbs = findAll<plat::ImageView>(cell->imgWall());
    ASSERT_FALSE(thumbs.empty());
    // Waits until the first thumbnail has replaced the placeholder before rendering.
    ASSERT_TRUE(waitUntil([&] { return thumbs[0]->image() != plat::Image::named("moren"); }));
    finishAnimations();
    EXPECT_FALSE(renderToArtifact(window, "merchant-reviews.png").isEmpty());
}

} // namespace
