/*
 * Checks the beauty hub, its news and service lists, the beauty detail, and the housekeeping list
 * and detail. The fixture makes the same pager and URL-opener changes as the second-hand tests and
 * undoes them in TearDown. tile() finds a hub button by tag, and expectBusinessRow() checks the
 * row shared by the service lists. expectRowOpens() taps a row, checks the pushed screen, pops it
 * and checks the selection. The housekeeping detail test scripts the page's server reply: first
 * the seeded page, then a request never answered, then a 500 error. This shows when the loading
 * overlay comes down.
 */
#include "classifieds/BeautyViewControllers.h"
#include "classifieds/HouseServiceViewController.h"
#include "news/LocalNewsViewController.h"

#include "platform/core/Image.h"
#include "platform/device/URLOpener.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"
#include "platform/view/TextField.h"
#include "tests/classifieds/ClassifiedsTesting.h"
#include "tests/classifieds/SampleScreenTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TextTesting.h"
#include "ui/HUDHelpers.h"
#include "ui/HeadScrollView.h"
#include "ui/ListPager.h"

using namespace testing_support;
using namespace sample_screen_testing;

namespace {

class Services : public ClassifiedScreenTest {
protected:
    void SetUp() override
    {
        ClassifiedScreenTest::SetUp();
        // Refresh indicators end after 0.05 s, so the pull checks finish quickly; TearDown
        // restores 1.0.
        ListPager::setIndicatorSeconds(0.05);
        // Every URL the app hands to the device is recorded here, and the contact bar check
        // expects none.
        plat::setDeviceURLOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // The opener captures `this`, so it is cleared before the fixture is destroyed.
        plat::setDeviceURLOpener({});
        ListPager::setIndicatorSeconds(1.0);
        ClassifiedScreenTest::TearDown();
    }
    static std::shared_ptr<plat::Button> tile(const std::shared_ptr<BeautyPersonViewController> &hub, int tag)
    {
        // Only buttons 310 points wide count as tiles, and the first one with the tag is returned.
        // A null result is caught by the callers' ASSERT_TRUE.
        for (const auto &b : findAll<plat::Button>(hub->scrollView()))
            if (b->tag() == tag && b->frame().width() == 310)
                return b;
        return nullptr;
    }
    // The business row every beauty and housekeeping list shows.
    static void expectBusinessRow(const std::shared_ptr<GroupTableViewCell> &cell)
    {
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "locallCell");
        EXPECT_EQ(cell->iconImg()->image(), plat::Image::named("yy.jpg"));
        EXPECT_EQ(cell->titleLabel()->text(), "商家名称");
        EXPECT_TRUE(cell->introduceLabel()->text().startsWith("电话："));
        EXPECT_TRUE(cell->teamPriceLabel()->text().startsWith("地址："));
        // The address line starts at 69.5 and is 320 - 76.5 = 243.5 points wide.
        EXPECT_EQ(cell->teamPriceLabel()->frame(), QRectF(69.5, 36.5, 320 - 76.5, 15));
        EXPECT_EQ(cell->teamPriceLabel()->textColor(), QColor(166, 166, 166));
        // These rows hide the price, sold-count and line views that the second-hand rows use.
        EXPECT_TRUE(cell->marktPriceLabel()->isHidden());
        EXPECT_TRUE(cell->numberLabel()->isHidden());
        EXPECT_TRUE(cell->lineImg()->isHidden());
    }
    // Taps row `row`, waits for the next screen and comes back.
    template <class Next>
    void expectRowOpens(SampleListViewController &list, int row)
    {
        // rowCell scrolls the row into sight first, so a cell exists to tap.
        ASSERT_TRUE(tap(rowCell(list, row)));
        ASSERT_TRUE(finishAnimations());
        EXPECT_TRUE(top<Next>());
        // Popping without animation, then finishing animations, returns the list to the top before
        // the selection is read.
        nav->popViewControllerAnimated(false);
        finishAnimations();
        // The row stays highlighted.
        ASSERT_TRUE(list.listView()->indexPathForSelectedRow());
        // Unlike the second-hand list, which deselects, the tapped row stays selected.
        EXPECT_EQ(list.listView()->indexPathForSelectedRow()->row, row);
    }
    QList<QUrl> opened;
};

} // namespace

TEST_F(Services, BeautyHubTilesOpenTheNewsOrTheirServiceList)
{
    auto hub = push<BeautyPersonViewController>();
    EXPECT_EQ(hub->title(), "丽人");
    // Laid out over the screen's height, then resized with the view under the bar.
    EXPECT_EQ(hub->scrollView()->frame(), QRectF(0, 150, 320, 568 - 150 - 64));
    // The content size is asserted as 283 points tall.
    EXPECT_EQ(hub->scrollView()->contentSize(), QSizeF(320, 283));
    EXPECT_EQ(hub->banner()->frame(), QRectF(0, 0, 320, 150));
    EXPECT_EQ(hub->banner()->number(), 3);
    // Each entry is indexed by tile tag: the tile's image, its own title, and the title and type
    // of the screen it opens. Tile titles and list titles differ on purpose in several entries.
    // Tags 0 and 3 both carry type "3" but open different screens.
    const struct {
        QString image, tileTitle, listTitle;
        QString type; // of the screen it opens
        bool news;
    } tiles[] = {{"beauty_news", "丽人咨询", "丽人资讯", "3", true},
                 {"beauty_fashion", "街拍时尚", "时尚街拍", "1", false},
                 {"beauty_body", "美容美体", "美容美体", "2", false},
                 {"beauty_nail", "美人美甲", "美人美甲", "3", false},
                 {"beauty_street", "时裳街", "时尚街", "4", false}};
    for (int tag = 0; tag < 5; ++tag) {
        SCOPED_TRACE(tag);
        auto button = tile(hub, tag);
        ASSERT_TRUE(button);
        // Tiles step down by 67 points from 15; tag 2, for example, is at y = 149.
        EXPECT_EQ(button->frame(), QRectF(5, 67 * tag + 15, 310, 55));
        EXPECT_EQ(button->imageForState(plat::ControlStateNormal), plat::Image::named(tiles[tag].image));
        // EXPECT_EQ above would also pass if both images were null, so a real image is required
        // here.
        ASSERT_TRUE(button->imageForState(plat::ControlStateNormal));
        // Both labels sit inside the tile button, the title above the shared tile text.
        EXPECT_EQ(findLabel(button, tiles[tag].tileTitle)->frame(), QRectF(73, 12, 217, 20));
        EXPECT_EQ(findLabel(button, BeautyPersonViewController::tileText())->frame(), QRectF(73, 32, 217, 14));
    }
    EXPECT_FALSE(renderToArtifact(window, "beauty-hub.png").isEmpty());
    for (int tag = 0; tag < 5; ++tag) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(tap(tile(hub, tag)));
        ASSERT_TRUE(finishAnimations());
        // Only the news tile opens the local news list; the others open a beauty list of their
        // tile's type.
        if (tiles[tag].news) {
            auto news = top<LocalNewsViewController>();
            ASSERT_TRUE(news);
            EXPECT_EQ(news->type(), tiles[tag].type);
            EXPECT_EQ(news->title(), tiles[tag].listTitle);
        } else {
            auto list = top<BeautyFaceViewController>();
            ASSERT_TRUE(list);
            EXPECT_EQ(list->type(), tiles[tag].type);
            EXPECT_EQ(list->title(), tiles[tag].listTitle);
        }
        // Popping back to the hub each time keeps tap targets on the hub's own scroll view.
        nav->popToViewController(hub, false);
        finishAnimations();
    }
    // An unknown kind leaves the list without a title and changes nothing else.
    EXPECT_EQ(BeautyFaceViewController::titleForType("5"), "");
    EXPECT_EQ(BeautyFaceViewController::titleForType(""), "");
    auto unknown = std::make_shared<BeautyFaceViewController>();
    unknown->setType("5");
    push(unknown);
    EXPECT_EQ(unknown->title(), "");
    // A list with an unknown type still shows its 20 rows.
    EXPECT_EQ(unknown->listView()->numberOfRowsInSection(0), 20);
}

TEST_F(Services, BeautyListSearchesNothingAndOpensTheDetail)
{
    auto list = std::make_shared<BeautyFaceViewController>();
    // The type is set before the view loads, because the title is taken from it.
    list->setType("2");
    push(loaded(list));
    EXPECT_EQ(list->title(), "美容美体");
    auto field = list->searchField();
    EXPECT_EQ(field->frame(), QRectF(10, 5, 300, 25));
    EXPECT_EQ(field->placeholder(), "输入类别或者关键字");
    auto table = list->listView();
    // The table starts below the 30-point strip holding the search field.
    EXPECT_EQ(table->frame(), QRectF(0, 30, 320, 568 - 64 - 30));
    // Unlike the second-hand list, this table keeps separators.
    EXPECT_NE(table->separatorStyle(), plat::TableViewCellSeparatorStyle::None);
    ASSERT_EQ(table->numberOfRowsInSection(0), 20);
    // The 76-point banner is the table's header view, so it scrolls with the rows.
    EXPECT_EQ(table->tableHeaderView(), list->banner());
    EXPECT_EQ(list->banner()->frame(), QRectF(0, 0, 320, 76));
    EXPECT_EQ(list->banner()->number(), 3);
    ASSERT_NO_FATAL_FAILURE(expectPullsChangeNothing(*list, server->server()));
    // These are the first and last of the 20 rows.
    for (int row : {0, 19})
        ASSERT_NO_FATAL_FAILURE(expectBusinessRow(rowCell(*list, row)));

    // The search key and "搜索" only close the keyboard.
    ASSERT_TRUE(tap(field));
    typeText(field, "美甲");
    // The return key ends editing without running a search.
    pressReturn(field);
    EXPECT_FALSE(field->isEditing());
    ASSERT_TRUE(tap(field));
    EXPECT_TRUE(field->isEditing());
    // Tapping the "搜索" label also only ends editing.
    ASSERT_TRUE(tap(findLabel(list->view(), "搜索")));
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(table->numberOfRowsInSection(0), 20);
    // No request has been sent at all since the test started.
    EXPECT_TRUE(server->server().requests().empty());
    table->setContentOffset(QPointF(0, 0));
    window->layoutIfNeeded();
    EXPECT_FALSE(renderToArtifact(window, "beauty-list.png").isEmpty());
    ASSERT_NO_FATAL_FAILURE(expectSmoothScrolling(*list, server->server()));
    // Row 4 opens the detail and stays selected after the pop.
    expectRowOpens<BeautyFaceDetailViewController>(*list, 4);
}

TEST_F(Services, BeautyDetailLaysOutTheBusinessAndFitsThePage)
{
    auto detail = push<BeautyFaceDetailViewController>();
    EXPECT_EQ(detail->title(), "详情");
    auto scroll = detail->scrollView();
    EXPECT_EQ(scroll->frame(), QRectF(7.5, 7.5, 305, 568 - 129));
    const QSizeF B = textBoundingSizeWithFontSize(BeautyFaceDetailViewController::sampleTitle(), 15, QSizeF(287, 80));
    // The title sits at (9, 15), sized by the same 287-by-80 bound at 15 points.
    EXPECT_EQ(findLabel(scroll, BeautyFaceDetailViewController::sampleTitle())->frame(), QRectF(QPointF(9, 15), B));
    // The category line starts 10 points below the title: a 36-point title puts it at 61. It is
    // given the title's height.
    const double category = 15 + B.height() + 10;
    EXPECT_EQ(findLabel(scroll, "类别：减肥")->frame(), QRectF(9, category, 150, B.height()));
    const QString company = "企业名称：" + BeautyFaceDetailViewController::sampleCompany();
    const QSizeF C = textSizeWithFontSize(company, 11);
    // The company line follows the category line the same way, 10 points below a title-high row.
    const double companyY = category + B.height() + 10;
    EXPECT_EQ(findLabel(scroll, company)->frame(), QRectF(QPointF(9, companyY), C));
    // The area line takes the width the company text leaves, 10 points below it.
    EXPECT_EQ(findLabel(scroll, "所在区域：国际会展中心")->frame(),
              QRectF(9, companyY + C.height() + 10, 305 - 34 - C.width(), C.height()));
    // The heading comes three rows of C.height plus 10 below the company line's top.
    const double heading = companyY + 3 * (C.height() + 10);
    EXPECT_EQ(findLabel(scroll, "|  详细信息")->frame(), QRectF(9, heading, 279, 15));
    // sumHeight, 25 below the heading, is where the web view begins.
    EXPECT_FLOAT_EQ(detail->sumHeight(), float(heading + 25));
    EXPECT_FALSE(detail->webView()->isScrollEnabled());
    // The web view starts 15 points high, so a changed height marks the fitted page.
    ASSERT_TRUE(pageFitted(*detail, 15));
    const double page = detail->webView()->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").toDouble();
    EXPECT_EQ(scroll->contentSize(), QSizeF(305, detail->sumHeight() + page + 10));
    EXPECT_FALSE(renderToArtifact(window, "beauty-detail.png").isEmpty());
    ASSERT_NO_FATAL_FAILURE(expectThePageFits(*detail, QUrl(server->baseUrl())));
    for (const auto &item : detail->navigationItem().rightBarButtonItems())
        EXPECT_TRUE(tap(item->customView()));
    // Tapping the right bar items pushes nothing.
    EXPECT_EQ(nav->topViewController(), detail);
    ASSERT_NO_FATAL_FAILURE(expectMuteContactBar(detail->bottomView(), opened));
}

TEST_F(Services, HousekeepingStripOnlyRecolours)
{
    auto list = push(loaded<HouseServiceViewController>());
    EXPECT_EQ(list->title(), "家政服务");
    auto strip = list->classScrollView();
    EXPECT_EQ(strip->frame(), QRectF(0, 0, 320, 35));
    // The strip holds eight 64-point labels, 512 points in all, in a 320-point view.
    EXPECT_EQ(strip->contentSize(), QSizeF(512, 35));
    const auto &labels = list->labelArray();
    ASSERT_EQ(labels.size(), 8u);
    // The last three names repeat earlier ones but are separate labels.
    const QStringList names{"搬家", "保洁清洗", "保姆", "月嫂", "管道疏通", "保姆", "月嫂", "管道疏通"};
    // Collects the tags of blue labels and expects every other label to be black. Tags follow the
    // index, as the loop below relies on.
    const auto blue = [&] {
        QList<int> tags;
        for (const auto &label : labels)
            if (label->textColor() == QColor(0, 0, 255))
                tags << int(label->tag());
            else
                EXPECT_EQ(label->textColor(), QColor(Qt::black));
        return tags;
    };
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(labels[size_t(i)]->text(), names[i]);
        EXPECT_EQ(labels[size_t(i)]->frame(), QRectF(64 * i, 0, 64, 35));
    }
    // Before any tap, only the first label is blue.
    EXPECT_EQ(blue(), QList<int>{0});
    auto table = list->listView();
    // The table starts below the 35-point strip.
    EXPECT_EQ(table->frame(), QRectF(0, 35, 320, 568 - 64 - 35));
    EXPECT_EQ(list->banner()->frame(), QRectF(0, 0, 320, 76));
    ASSERT_EQ(table->numberOfRowsInSection(0), 20);
    ASSERT_NO_FATAL_FAILURE(expectPullsChangeNothing(*list, server->server()));
    ASSERT_NO_FATAL_FAILURE(expectBusinessRow(rowCell(*list, 7)));
    table->setContentOffset(QPointF(0, 0));
    window->layoutIfNeeded();

    // The repeated names are labels of their own; the last three are reached sideways.
    for (int i : {2, 5, 7, 6, 3}) {
        // For labels 5 to 7 the strip is scrolled by 192 points. Label 7, at x = 448 in the
        // content, then sits at 256 on screen. Labels 2 and 3 need no scroll. The order goes right
        // and then back left.
        strip->setContentOffset(QPointF(i >= 5 ? 512 - 320 : 0, 0));
        window->layoutIfNeeded();
        ASSERT_TRUE(tap(labels[size_t(i)]));
        // A tap turns exactly that label blue and the one before black.
        EXPECT_EQ(blue(), QList<int>{i});
    }
    EXPECT_EQ(table->numberOfRowsInSection(0), 20);
    // Recolouring sends no request and leaves the rows unchanged.
    EXPECT_TRUE(server->server().requests().empty());
    EXPECT_FALSE(renderToArtifact(window, "housekeeping-list.png").isEmpty());
    expectRowOpens<HouseServiceDetailViewController>(*list, 2);
}

TEST_F(Services, HousekeepingDetailKeepsItsOverlayUntilThePageHasLoaded)
{
    // The seeded page, as a person sees it once loaded.
    auto shown = push<HouseServiceDetailViewController>();
    // The web view starts 200 points high; a new height with the overlay gone means the seeded
    // page has loaded.
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(shown->view()) && shown->webView()->frame().height() != 200; }));
    // The content is the page plus 60: the web view's 50-point top plus 10 below.
    EXPECT_EQ(shown->scrollView()->contentSize(), QSizeF(305, shown->webView()->frame().height() + 60));
    EXPECT_FALSE(renderToArtifact(window, "housekeeping-detail.png").isEmpty());
    nav->popToRootViewControllerAnimated(false);
    finishAnimations();

    // From here the page request is never answered, so the overlay stays up.
    server->server().script("buyNeedToknow", sample::Reply::noAnswer());
    auto detail = push<HouseServiceDetailViewController>();
    // The page's request is in the server's hands before anything replaces it.
    ASSERT_TRUE(waitUntil([&] { return server->server().requestsFor("buyNeedToknow").size() == 2; }));
    EXPECT_EQ(detail->title(), "家政服务");
    auto scroll = detail->scrollView();
    EXPECT_EQ(scroll->frame(), QRectF(7.5, 7.5, 305, 568 - 129));
    // The scroll view is drawn at 0.7 alpha.
    EXPECT_DOUBLE_EQ(scroll->alpha(), 0.7);
    EXPECT_EQ(detail->headlineLabel()->frame(), QRectF(0, 5, 305, 20));
    EXPECT_EQ(detail->dateLabel()->frame(), QRectF(0, 30, 305, 15));
    EXPECT_EQ(detail->dateLabel()->text(), "2014年12月06日");
    // Headline, date and web view stack at y = 5, 30 and 50; the web view starts 200 high at
    // sumHeight 50.
    EXPECT_EQ(detail->webView()->frame(), QRectF(0, 50, 305, 200));
    EXPECT_FLOAT_EQ(detail->sumHeight(), 50);
    // The overlay is up while the page has not arrived.
    EXPECT_TRUE(overlayShown(detail->view()));

    // One share line per tap, nothing else.
    const auto items = detail->navigationItem().rightBarButtonItems();
    ASSERT_EQ(items.size(), 1u);
    // tapNow taps at once. tap() would wait for a quiet app, which an unanswered request does not
    // give.
    ASSERT_TRUE(tapNow(items[0]->customView())); // while the page is asked for
    ASSERT_TRUE(tapNow(items[0]->customView()));
    // Each tap logs one share line.
    EXPECT_EQ(logged("Share").size(), 2);
    // The contact bar's buttons are also tapped at once, while the request is still unanswered.
    ASSERT_NO_FATAL_FAILURE(expectMuteContactBar(detail->bottomView(), opened));

    // Each finished load hides the overlay when it is still there, then fits the page.
    auto web = detail->webView();
    for (int height : {900, 400}) {
        SCOPED_TRACE(height);
        const double previous = web->frame().height();
        // Loading HTML directly ends the wait for the unanswered request with a finished load.
        web->loadHTMLString(pageOfHeight(height), QUrl(server->baseUrl()));
        ASSERT_TRUE(waitUntil([&] { return !web->isLoading() && web->frame().height() != previous; }));
        // The first finished load takes the overlay down, and the second finds it already gone.
        EXPECT_FALSE(overlayShown(detail->view()));
        const double page = web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").toDouble();
        // The web view stays at y = 50 and 305 wide, taking the page's height.
        EXPECT_EQ(web->frame(), QRectF(0, 50, 305, page));
        EXPECT_EQ(scroll->contentSize(), QSizeF(305, page + 60));
    }

    // A page that fails takes the overlay down and keeps the first height.
    server->server().script("buyNeedToknow", sample::Reply::raw("busy", "text/plain", 500));
    auto failing = push<HouseServiceDetailViewController>();
    // Two earlier pushes made requests, so this screen's is the third.
    ASSERT_TRUE(waitUntil([&] { return server->server().requestsFor("buyNeedToknow").size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return !failing->webView()->isLoading(); }));
    // The failed load takes the overlay down as well.
    EXPECT_TRUE(waitUntil([&] { return !overlayShown(failing->view()); }));
    // The web view keeps its starting height of 200.
    EXPECT_EQ(failing->webView()->frame().height(), 200);
}
