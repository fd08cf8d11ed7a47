/*
 * Tests the merchant detail page: the header, tagged rows, product tiles and review blocks it
 * builds from a partnerDetail reply, and what taps on them open. Each test uses either the sample
 * server's seeded merchant or a reply built by detailReply. The page is opened through open, which
 * waits until the detail has arrived or the loading overlay is gone. Rows are found by the tag of
 * their label, and tapRow scrolls that label into view, taps it and returns the controller that is
 * then on top. Other tests cover the telephone sheet, favouriting, the login gate for reviewing
 * and reporting, bad replies, and whether review texts show whole.
 */
#include "location/MapViewController.h"
#include "merchants/ClientCommentViewController.h"
#include "merchants/JuBaoViewController.h"
#include "merchants/ProductDetailViewController.h"
#include "merchants/QORClientDetailViewController.h"
#include "merchants/SpecialProductViewController.h"
#include "merchants/WriteCommentViewController.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Label.h"
#include "platform/widgets/ImageViewer.h"
#include "platform/widgets/WebImage.h"
#include "tests/merchants/MerchantTesting.h"
#include "ui/ImgWall.h"
#include "ui/MyCommentCell.h"
#include "ui/RatingView.h"
#include "ui/TheWebViewController.h"
#include "tests/support/HudTesting.h"

#include <QJsonArray>

#include <cmath>

using namespace merchant_testing;

namespace {

// Builds n image records whose paths are stem followed by 1 to n and ".png". With the default
// stem, n of 2 gives upload/partner/1-1.png and upload/partner/1-2.png.
QJsonArray pictureRecords(int n, const QString &stem = "upload/partner/1-")
{
    QJsonArray list;
    for (int i = 0; i < n; ++i)
        list.append(QJsonObject{{"image", QString("%1%2.png").arg(stem).arg(i + 1)}});
    return list;
}

// A detail reply with `products` products and reviews with the given picture counts.
QJsonObject detailReply(int products, const QList<int> &reviewPictures, const QString &tel = "0531-82530829")
{
    // Product ids start at 11, so the third product has id 13 and title 产品3. Each review gets star
    // "4", a time with its hour and pictures named from the comment stem.
    QJsonArray productList, commentList;
    for (int i = 0; i < products; ++i)
        productList.append(QJsonObject{{"id", QString::number(11 + i)}, {"title", QString("产品%1").arg(i + 1)},
                                       {"image", QString("upload/product/%1.png").arg(11 + i)}});
    for (int pictures : reviewPictures)
        commentList.append(QJsonObject{{"username", "泉城小王"}, {"star", "4"}, {"time", "2026-11-02 12:30"},
                                       {"content", "味道不错"}, {"imageList", pictureRecords(pictures, "upload/comment/seed-1-")}});
    // The partner block feeds the page: star 3.5 and comments 42 the header, tel the telephone
    // row, mapx and mapy the map, shopUrl the shop page. imgList carries one picture and imageList
    // two.
    return {{"status", "200"},
            {"imgList", pictureRecords(1)},
            {"imageList", pictureRecords(2, "upload/partner/1-x")},
            {"partner", QJsonObject{{"id", "1"}, {"title", "泉城老菜馆"}, {"star", "3.5"}, {"comments", "42"},
                                    {"tel", tel}, {"address", "泉城路188号"}, {"mapx", "117.0225"}, {"mapy", "36.6638"},
                                    {"shopUrl", "page/partner/1.html"}}},
            {"productList", productList},
            {"commentList", commentList}};
}

class MerchantPage : public MerchantScreens {
protected:
    std::shared_ptr<QORClientDetailViewController> open(const QString &id = "1")
    {
        auto page = std::make_shared<QORClientDetailViewController>();
        page->setClientId(id);
        push(page);
        // Waits until dic holds a reply or the overlay is gone, so a failed load still returns.
        // EXPECT rather than ASSERT lets the helper hand back the page either way.
        EXPECT_TRUE(waitUntil([&] { return !page->dic().isAbsent() || !overlayShown(page->view()); }));
        finishAnimations();
        return page;
    }
    std::shared_ptr<QORClientDetailViewController> openScripted(const QJsonObject &reply)
    {
        server->script("partnerDetail", sample::Reply::json(reply));
        // The scripted reply is always served for merchant "1".
        return open();
    }
    // The row whose label carries `tag`.
    std::shared_ptr<plat::View> row(const std::shared_ptr<QORClientDetailViewController> &page, int tag)
    {
        // Returns the label's superview, the whole row, or null when no view carries the tag.
        auto label = findTag(page->mainScrollView(), tag);
        return label ? label->superview() : nullptr;
    }
    plat::ViewControllerPtr tapRow(const std::shared_ptr<QORClientDetailViewController> &page, int tag)
    {
        auto label = findTag(page->mainScrollView(), tag);
        if (!label)
            return nullptr;
        // Brings the label into view so the tap lands on it. A missing tag returns null; otherwise
        // the result is the top controller after the tap's animations end.
        reveal(page->mainScrollView(), label);
        tap(label);
        finishAnimations();
        return nav->topViewController();
    }
    // The same tile gap as on the lists: (320 - 292) / 3 for two 146-wide tiles in 320, passed
    // through float.
    static double gap() { return double(float((320.0 - 292) / 3)); }
};

TEST_F(MerchantPage, BuildsThePageFromTheSeededMerchant)
{
    auto page = open("1");
    EXPECT_EQ(page->title(), "商家详情");
    ASSERT_EQ(requestsFor("partnerDetail").size(), 1u);
    EXPECT_EQ(sentTarget(requestsFor("partnerDetail")[0]), "/mobile.do?act=partnerDetail&id=1");
    ASSERT_FALSE(page->dic().isAbsent());
    auto head = page->headView();
    ASSERT_TRUE(head);
    // The header fills the top 320 by 210, and the first row starts two below it, at 212.
    EXPECT_EQ(head->frame(), QRectF(0, 0, 320, 210));
    EXPECT_EQ(head->titleLabel()->text(), "泉城老菜馆");
    EXPECT_EQ(head->pictures().size(), 3u); // the merchant's picture, then its two others
    // Three 320-wide pictures side by side make a 960-wide strip, 136 tall.
    EXPECT_EQ(head->pictureStrip()->contentSize(), QSizeF(960, 136));
    EXPECT_EQ(head->hintLabel()->text(), "点击图片看大图");
    // The score shows two decimals.
    EXPECT_EQ(head->scoreLabel()->text(), "4.00");
    EXPECT_TRUE(head->commentsLabel()->text().endsWith("人评价"));
    EXPECT_EQ(row(page, 1)->frame(), QRectF(0, 212, 320, 44));
    // The telephone label starts 36 in and is 252 wide; the shop row's label, tag 20, starts 15 in
    // and is 273 wide.
    EXPECT_EQ(findTag(page->mainScrollView(), 1)->frame(), QRectF(36, 0, 252, 43));
    EXPECT_EQ(std::dynamic_pointer_cast<plat::Label>(findTag(page->mainScrollView(), 1))->text(), "0531-82530829");
    EXPECT_EQ(findTag(page->mainScrollView(), 20)->frame(), QRectF(15, 0, 273, 43));
    // The seeded merchant has three pages of products: tiles and the row to all of them.
    ASSERT_TRUE(page->productTiles());
    EXPECT_TRUE(findLabel(page->productTiles(), "招牌套餐"));
    // Tag 4 is the row leading to all of the merchant's products.
    EXPECT_TRUE(findTag(page->mainScrollView(), 4));
    EXPECT_EQ(page->reviewBlocks().size(), 3u);
    ASSERT_TRUE(waitUntil([&] { return head->pictures()[0]->image() != plat::Image::named("moren"); }));
    EXPECT_TRUE(waitForPictures(window));
    EXPECT_FALSE(renderToArtifact(window, "merchant-page.png").isEmpty());
    // Scrolls to the reviews row, tag 6, before the second render.
    reveal(page->mainScrollView(), findTag(page->mainScrollView(), 6));
    EXPECT_FALSE(renderToArtifact(window, "merchant-page-reviews.png").isEmpty());
}

TEST_F(MerchantPage, LayoutFollowsTheProductsAndReviews)
{
    const double g = gap();
    struct Case {
        int products;
        double tileHeight; // 0: no tiles
    };
    // Tile heights per product count: one row of tiles is 167.5 + g for one product and 167.5 + 2g
    // for two; two rows are 335 + 2g for three and 335 + 3g for four. Zero products build no
    // tiles.
    const Case cases[] = {{0, 0}, {1, 167.5 + g}, {2, 167.5 + 2 * g}, {3, 335 + 2 * g}, {4, 335 + 3 * g}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.products);
        auto page = openScripted(detailReply(c.products, {}));
        ASSERT_FALSE(page->dic().isAbsent());
        // y is where the products section ends: 410.5 plus the tiles plus 65.5, or 432 when there
        // are no products.
        const double y = c.products ? 410.5 + c.tileHeight + 65.5 : 432;
        if (c.products) {
            ASSERT_TRUE(page->productTiles());
            EXPECT_DOUBLE_EQ(page->productTiles()->frame().height(), c.tileHeight);
            // The tag 4 row sits right below the tiles.
            EXPECT_DOUBLE_EQ(row(page, 4)->frame().y(), 410.5 + c.tileHeight);
            // The last tile of the second column sits one gap in from the right.
            auto tiles = findAll<plat::ImageView>(page->productTiles());
            ASSERT_EQ(int(tiles.size()), c.products);
            // An odd count puts the last tile in the left column at x = g, an even count in the
            // right column at 2g + 146.
            EXPECT_DOUBLE_EQ(tiles.back()->frame().x(), c.products % 2 ? g : 2 * g + 146);
        } else {
            EXPECT_FALSE(page->productTiles());
            EXPECT_FALSE(findTag(page->mainScrollView(), 4));
        }
        // Rows 5 and 6 follow at y + 1 and y + 45, and the content height adds 45, 44, 15 and 98
        // to y.
        EXPECT_DOUBLE_EQ(row(page, 5)->frame().y(), y + 1);
        EXPECT_DOUBLE_EQ(row(page, 6)->frame().y(), y + 45);
        EXPECT_DOUBLE_EQ(page->mainScrollView()->contentSize().height(), y + 45 + 44 + 15 + 98);
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }

    // Review blocks: 63 + text height, and whole picture rows.
    auto page = openScripted(detailReply(0, {0, 4, 5}));
    // Reviews with 0, 4 and 5 pictures give blocks of 63 plus the text height, plus one pitch for
    // four pictures and two for five.
    ASSERT_EQ(page->reviewBlocks().size(), 3u);
    // Review text is measured at font size 13 within 300 by 200.
    const double text = textBoundingSizeWithFontSize("味道不错", 13, QSizeF(300, 200)).height();
    const double pitch = double(float((320 - 25) / 4.0) + 5);
    EXPECT_DOUBLE_EQ(page->reviewBlocks()[0]->frame().height(), 63 + text);
    EXPECT_DOUBLE_EQ(page->reviewBlocks()[1]->frame().height(), 63 + text + pitch);
    EXPECT_DOUBLE_EQ(page->reviewBlocks()[2]->frame().height(), 63 + text + 2 * pitch);
    EXPECT_DOUBLE_EQ(page->reviewBlocks()[0]->frame().y(), 432 + 45);
    // The third block starts at 432 + 45 plus the first two blocks, (63 + text) and (63 + text +
    // pitch): 126 + 2 × text + pitch in all.
    EXPECT_DOUBLE_EQ(page->reviewBlocks()[2]->frame().y(), 432 + 45 + 126 + 2 * text + pitch);
    // The reviews row starts where the last block ends.
    EXPECT_DOUBLE_EQ(row(page, 6)->frame().y(), page->reviewBlocks()[2]->frame().bottom());
    auto stars = findFirst<RatingView>(page->reviewBlocks()[0]);
    ASSERT_TRUE(stars);
    // The reply's star "4" reaches the block's rating view as the number 4.
    EXPECT_FLOAT_EQ(stars->rating(), 4);
    // The header's stars show 3.5 as three full stars.
    EXPECT_EQ(page->headView()->scoreLabel()->text(), "3.50");
    EXPECT_EQ(page->headView()->rating()->s3()->image(), page->headView()->rating()->fullySelectedImage());
    EXPECT_EQ(page->headView()->rating()->s4()->image(), page->headView()->rating()->unselectedImage());
    EXPECT_EQ(page->headView()->commentsLabel()->text(), "42人评价");
}

TEST_F(MerchantPage, EachRowDoesWhatItsTagSays)
{
    auto page = openScripted(detailReply(3, {1}));

    // 1: the telephone sheet.
    EXPECT_EQ(tapRow(page, 1), page);
    auto sheet = plat::ActionSheet::currentActionSheet();
    ASSERT_TRUE(sheet);
    // The sheet has no title, and cancelling it opens no URL.
    EXPECT_TRUE(sheet->title().isEmpty());
    ASSERT_TRUE(tapActionSheetButton("取消"));
    EXPECT_TRUE(opened.isEmpty());

    // 2: the map at latitude mapy, longitude mapx.
    auto map = std::dynamic_pointer_cast<MapViewController>(tapRow(page, 2));
    ASSERT_TRUE(map);
    EXPECT_DOUBLE_EQ(map->location().latitude, 36.6638);
    EXPECT_DOUBLE_EQ(map->location().longitude, 117.0225);
    nav->popViewControllerAnimated(false);

    // 20: the shop page.
    auto web = std::dynamic_pointer_cast<TheWebViewController>(tapRow(page, 20));
    ASSERT_TRUE(web);
    // The shop page opens as web type "6" with the relative shopUrl unchanged.
    EXPECT_EQ(web->type(), "6");
    EXPECT_EQ(web->clientDetail(), "page/partner/1.html");
    nav->popViewControllerAnimated(false);

    // 4: every product, 6: every review.
    auto products = std::dynamic_pointer_cast<SpecialProductViewController>(tapRow(page, 4));
    ASSERT_TRUE(products);
    // The all-products row opens the type "2" list for this merchant.
    EXPECT_EQ(products->type(), "2");
    EXPECT_EQ(products->clientId(), "1");
    nav->popViewControllerAnimated(false);
    auto reviews = std::dynamic_pointer_cast<ClientCommentViewController>(tapRow(page, 6));
    ASSERT_TRUE(reviews);
    EXPECT_EQ(reviews->clientId(), "1");
    // sTitle carries the merchant's title on to the reviews list.
    EXPECT_EQ(reviews->sTitle(), "泉城老菜馆");
    nav->popViewControllerAnimated(false);
    finishAnimations();

    // 3 and 5, and the icons and arrows, do nothing.
    EXPECT_EQ(tapRow(page, 3), page);
    EXPECT_EQ(tapRow(page, 5), page);
    // Taps every image that has content in rows 1, 2, 20, 3 and 4. None of them may push a screen
    // or raise a sheet.
    for (int tag : {1, 2, 20, 3, 4}) {
        for (const auto &v : findAll<plat::ImageView>(row(page, tag))) {
            if (!v->image())
                continue; // a row without an icon: its empty icon lies under the label
            reveal(page->mainScrollView(), v);
            tap(v);
        }
    }
    finishAnimations();
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_FALSE(plat::ActionSheet::currentActionSheet());

    // A product tile opens its product.
    auto tile = findTag(page->productTiles(), 2);
    reveal(page->mainScrollView(), tile);
    tap(tile);
    finishAnimations();
    auto product = std::dynamic_pointer_cast<ProductDetailViewController>(nav->topViewController());
    ASSERT_TRUE(product);
    EXPECT_EQ(product->productId(), "13");
}

TEST_F(MerchantPage, TheTelephoneSheetOpensOnlyACheckedNumber)
{
    // Two numbers in common forms open as tel: URLs. An empty value, plain text, a value with a
    // semicolon and a web URL open nothing.
    const struct {
        const char *tel;
        const char *url; // none: nothing opened
    } cases[] = {{"0531-82530829", "tel:0531-82530829"},
                 {"+86 531 8253 0829", "tel:+86 531 8253 0829"},
                 {"", nullptr},
                 {"暂无", nullptr},
                 {"0531;reboot", nullptr},
                 {"http://example.com", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tel);
        opened.clear();
        auto page = openScripted(detailReply(0, {}, c.tel));
        tapRow(page, 1);
        auto sheet = plat::ActionSheet::currentActionSheet();
        ASSERT_TRUE(sheet);
        // In every case the sheet has two buttons, and the number's button is labelled with tel
        // itself, even when tel is empty.
        ASSERT_EQ(sheet->numberOfButtons(), 2);
        ASSERT_TRUE(tapActionSheetButton(c.tel));
        if (c.url) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_EQ(opened[0].scheme(), "tel");
            // Paths are compared through QUrl, so spaces and plus signs are read in the same
            // encoding on both sides.
            EXPECT_EQ(opened[0].path(), QUrl(c.url).path());
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(MerchantPage, FavouritingTwiceSaysItIsKeptAlready)
{
    // Favouriting needs a signed-in user. The request carries that user's id as uid, with state=5.
    signIn();
    auto page = open("2");
    auto item = page->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(item && item->customView());
    ASSERT_TRUE(tap(item->customView()));
    ASSERT_TRUE(waitToast(page->view(), "收藏成功"));
    ASSERT_EQ(requestsFor("addCollect").size(), 1u);
    EXPECT_EQ(sentTarget(requestsFor("addCollect")[0]), "/mobile.do?act=addCollect&id=2&uid=" + userId.toLatin1() + "&state=5");
    // Waits for the first toast to go so the next check sees a new one.
    ASSERT_TRUE(waitUntil([&] { return !toastShown(page->view(), "收藏成功"); }));
    ASSERT_TRUE(tap(item->customView()));
    ASSERT_TRUE(waitToast(page->view(), "已经收藏"));

    // Before the detail has come the button sends nothing.
    sample::Reply held = sample::Reply::json(client.act("partnerDetail", {{"id", "3"}}));
    held.held = true;
    server->script("partnerDetail", held);
    auto waiting = std::make_shared<QORClientDetailViewController>();
    waiting->setClientId("3");
    push(waiting);
    ASSERT_TRUE(tapNow(waiting->navigationItem().rightBarButtonItem()->customView())); // while the detail is held
    server->releaseHeld();
    // Both requests came from the two taps on merchant 2's page; the tap made while the detail was
    // held added none.
    EXPECT_EQ(requestsFor("addCollect").size(), 2u);
}

TEST_F(MerchantPage, ReviewAndReportPassTheLoginGate)
{
    for (const char *button : {"写评价", "我要举报"}) {
        SCOPED_TRACE(button);
        // Signs out at the start of each button's pass, since the previous pass ended signed in.
        UserInfo::SharedUserfo().setHasLogin("0");
        auto page = open("1");
        auto tapButton = [&] {
            auto b = findButton(page->mainScrollView(), button);
            reveal(page->mainScrollView(), b);
            tap(b);
            finishAnimations();
        };
        // The target is the write-review or report screen for merchant 1, depending on the button.
        const auto isTarget = [&](const plat::ViewControllerPtr &screen) {
            if (QString(button) == "写评价") {
                auto write = std::dynamic_pointer_cast<WriteCommentViewController>(screen);
                return write && write->clientId() == "1";
            }
            auto report = std::dynamic_pointer_cast<JuBaoViewController>(screen);
            return report && report->clientId() == "1";
        };
        // Signed out, leaving the login screen: the merchant page stays.
        tapButton();
        ASSERT_TRUE(loginScreen());
        // Backing out of the login screen dismisses it without opening the target.
        ASSERT_TRUE(tapBackButton(loginScreen()->navigationController()));
        finishAnimations();
        EXPECT_FALSE(nav->presentedViewController());
        EXPECT_EQ(nav->topViewController(), page);
        // Signed out, logging in: the login screen closes and the target opens.
        tapButton();
        ASSERT_TRUE(logInOnScreen());
        // After logging in, the target is pushed once the login screen has gone.
        ASSERT_TRUE(waitUntil([&] { return isTarget(nav->topViewController()); }));
        finishAnimations();
        EXPECT_FALSE(nav->presentedViewController());
        // Signed in: at once.
        nav->popViewControllerAnimated(false);
        finishAnimations();
        // Now signed in, the tap pushes the target at once, with nothing presented.
        tapButton();
        EXPECT_FALSE(nav->presentedViewController());
        EXPECT_TRUE(isTarget(nav->topViewController()));
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(MerchantPage, AHeaderPictureOpensFullScreenAndFailuresLeaveThePageEmpty)
{
    auto page = open("1");
    auto picture = page->headView()->pictures()[0];
    // Waits for the header picture to load before tapping it.
    ASSERT_TRUE(waitUntil([&] { return picture->image() != plat::Image::named("moren"); }));
    EXPECT_FALSE(findFirst<plat::ImageViewer>(window));
    ASSERT_TRUE(tap(picture));
    finishAnimations();
    auto viewer = findFirst<plat::ImageViewer>(window);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->numberOfImages(), 1);
    // Removes the viewer so later findFirst calls do not find it again.
    viewer->removeFromSuperview();

    // A merchant that does not exist ("500"), a reply of wrong types: an empty page, no crash.
    for (const auto &reply : {sample::Reply::json({{"status", "500"}}),
                              sample::Reply::json({{"status", "200"}, {"partner", "x"}, {"productList", 3},
                                                   {"commentList", QJsonArray{1, "a"}}, {"imgList", "y"}})}) {
        // Each bad reply is scripted before open. The page must drop its overlay and build no
        // tiles.
        server->script("partnerDetail", reply);
        auto other = open("999");
        EXPECT_TRUE(waitUntil([&] { return !overlayShown(other->view()); }));
        EXPECT_FALSE(other->productTiles());
    }
}

} // namespace

namespace {
// Whether the label shows its whole text: every wrapped line inside its frame, or one line
// that fits its width.
bool showsWhole(const std::shared_ptr<plat::Label> &label)
{
    const QRectF b = label->bounds();
    // A single-line label must fit its unconstrained width within its bounds, with half a point of
    // slack for rounding.
    if (label->numberOfLines() == 1)
        return label->sizeThatFits(QSizeF()).width() <= b.width() + 0.5;
    // A wrapped label needs its height at the frame's width to fit the bounds. The text rect
    // allowed by numberOfLines must be at least that tall, so a line limit cannot cut the text.
    const double needed = label->sizeThatFits(QSizeF(b.width(), 0)).height();
    return needed <= b.height() + 0.5 && label->textRectForBounds(b, label->numberOfLines()).height() >= needed - 0.5;
}
} // namespace

// Review texts of one to several lines and times with their hour show whole, on the merchant
// page and in the merchant's reviews list, and each row is as tall as its text.
TEST_F(MerchantPage, ReviewTextsAndTimesShowWhole)
{
    // A one-character text, a longer sentence, and a sentence repeated five times.
    const QStringList texts = {"好", "今天带家人来吃，九转大肠和糖醋鲤鱼都很地道，服务也周到，上周又来了一次。",
                               QString("九转大肠色泽红亮，先甜后酸再咸，层次分明。").repeated(5)};
    QJsonObject reply = detailReply(0, {});
    QJsonArray comments;
    for (const QString &t : texts)
        comments.append(QJsonObject{{"username", "泉城小王"}, {"star", "4"}, {"time", "2026-11-02 12:30"},
                                    {"content", t}, {"imageList", QJsonArray()}});
    // Replaces the base reply's empty commentList with the three reviews.
    reply["commentList"] = comments;
    auto page = openScripted(reply);
    ASSERT_EQ(page->reviewBlocks().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto labels = findAll<plat::Label>(page->reviewBlocks()[size_t(i)]);
        std::shared_ptr<plat::Label> text, time;
        // The text and time labels are told apart by their contents.
        for (auto &l : labels) {
            if (l->text() == texts[i])
                text = l;
            if (l->text() == "2026-11-02 12:30")
                time = l;
        }
        ASSERT_TRUE(text && time);
        EXPECT_TRUE(showsWhole(text));
        EXPECT_TRUE(showsWhole(time));
        // The block must leave at least 13 below the text.
        EXPECT_GE(page->reviewBlocks()[size_t(i)]->frame().height(), text->frame().bottom() + 13);
    }
    reveal(page->mainScrollView(), page->reviewBlocks()[1]);
    EXPECT_FALSE(renderToArtifact(window, "merchant-page-long-reviews.png").isEmpty());

    // Scripts the same three reviews for the list opened from row 6.
    server->script("commentList", sample::Reply::json({{"status", "200"}, {"totalPage", "1"}, {"dataList", comments}}));
    auto list = std::dynamic_pointer_cast<ClientCommentViewController>(tapRow(page, 6));
    ASSERT_TRUE(list);
    // Waits for all three reviews; their rows are then read without scrolling.
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 3; }));
    ASSERT_TRUE(settled(list->view(), list->pager()));
    window->layoutIfNeeded();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto cell = std::dynamic_pointer_cast<MyCommentCell>(
            list->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(i, 0)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->contentLabel()->text(), texts[i]);
        EXPECT_TRUE(showsWhole(cell->contentLabel()));
        EXPECT_TRUE(showsWhole(cell->timeLable()));
        // Each row must leave at least 11 below the text.
        EXPECT_GE(list->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(i, 0)).height(),
                  cell->contentLabel()->frame().bottom() + 11);
    }
    EXPECT_FALSE(renderToArtifact(window, "merchant-reviews-long.png").isEmpty());
}
