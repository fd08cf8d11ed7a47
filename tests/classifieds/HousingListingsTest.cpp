/*
 * Tests the housing hub (nine tiles in a scroll view under a banner), the listing each tile opens,
 * its filter segments and publish form, and how the hub's "preHouse" reply feeds the banner and
 * the filter lists that listings take over. The fixture finds tiles by tag and opens them either
 * after the app goes quiet (open) or at once (openNow), the latter for tests that keep the hub's
 * read unanswered. Tests that reuse one hub pop back to it with popToViewController, and those
 * that push a new hub per case pop to the root.
 */
#include "classifieds/HousingForms.h"
#include "classifieds/LookHouseDetailViewController.h"
#include "classifieds/LookHouseViewController.h"
#include "classifieds/PropertyInfoViewController.h"

#include "platform/core/Image.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/PageControl.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "tests/classifieds/ClassifiedsTesting.h"
#include "ui/GroupTableViewCell.h"
#include "ui/HUDHelpers.h"
#include "ui/HeadScrollView.h"
#include "ui/ListPager.h"
#include "ui/SegListView.h"

#include <QJsonArray>

using namespace testing_support;

namespace {

class HousingHub : public ClassifiedScreenTest {
protected:
    // First button in the hub's scroll view whose tag matches, or nullptr, which callers check
    // with ASSERT_TRUE.
    std::shared_ptr<plat::Button> tile(const std::shared_ptr<LookHouseViewController> &hub, int tag)
    {
        for (const auto &b : findAll<plat::Button>(hub->scrollView()))
            if (b->tag() == tag)
                return b;
        return nullptr;
    }
    // Opens kind `tag` and returns its listing, once the app is quiet; the Now form while the hub's
    // read is still unanswered.
    std::shared_ptr<PropertyInfoViewController> open(const std::shared_ptr<LookHouseViewController> &hub, int tag)
    {
        // Returns nullptr when waitForQuiet reports false; otherwise it behaves like openNow.
        return waitForQuiet() ? openNow(hub, tag) : nullptr;
    }
    std::shared_ptr<PropertyInfoViewController> openNow(const std::shared_ptr<LookHouseViewController> &hub, int tag)
    {
        // Gives nullptr when the tap fails or animations don't finish; otherwise it lays out and
        // returns the top controller as a listing, or nullptr if it is another type.
        if (!tapNow(tile(hub, tag)) || !finishAnimations())
            return nullptr;
        window->layoutIfNeeded();
        return top<PropertyInfoViewController>();
    }
    static QStringList names(const plat::JsonValue &list)
    {
        QStringList out;
        // Collects the "name" text of each element in the list's order; names(...).size() then
        // counts entries.
        for (qsizetype i = 0; i < list.count(); ++i)
            out << list[i]["name"].text();
        return out;
    }
};

} // namespace

TEST_F(HousingHub, EachTileCaptionSitsOnPlainGroundBelowItsIcon)
{
    auto hub = push<LookHouseViewController>();
    window->layoutIfNeeded();
    for (int tag = 0; tag < 9; ++tag) {
        SCOPED_TRACE(tag);
        auto button = tile(hub, tag);
        ASSERT_TRUE(button);
        button->layoutIfNeeded();
        // The caption as the button places it over its picture.
        const QRectF caption = button->titleLabel()->frame();
        ASSERT_FALSE(caption.isEmpty());
        // Scaled to four times the 90x80 tile, so a caption rectangle in points maps to pixels by
        // multiplying by 4.
        const QImage picture = button->backgroundImageForState(plat::ControlStateNormal)->pixels().scaled(
            90 * 4, 80 * 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // No stroke of the icon (white) crosses the caption's band.
        int strokes = 0;
        // Example: a caption from y 60 to 75 is scanned over pixel rows 240 to 299; a pixel with
        // lightness above 200 counts as an icon stroke.
        for (int y = int(caption.top() * 4); y < int(caption.bottom() * 4); ++y)
            for (int x = int(caption.left() * 4); x < int(caption.right() * 4); ++x)
                if (QColor(picture.pixel(x, y)).lightness() > 200)
                    ++strokes;
        EXPECT_EQ(strokes, 0) << caption.top() << "-" << caption.bottom();
    }
    EXPECT_FALSE(renderToArtifact(window, "housing-hub-tiles.png").isEmpty());
}

TEST_F(HousingHub, NineTilesOpenTheirKindsBeforeAnyReply)
{
    // The hub's read gets no answer for the whole test, so every listing below opens with nothing
    // from the server.
    server->server().script("preHouse", sample::Reply::noAnswer());
    auto hub = push<LookHouseViewController>();
    EXPECT_EQ(hub->title(), "找房子");
    // Its height follows the view under the navigation bar.
    EXPECT_EQ(hub->scrollView()->frame(), QRectF(0, 150, 320, 568 - 64 - 150));
    // The last tile row ends at 215 + 80 = 295, and the content runs 20 points further to 315.
    EXPECT_EQ(hub->scrollView()->contentSize(), QSizeF(320, 315));

    const struct {
        QString title;
        QString publishTitle; // the form's title
        bool wanted;
    } kinds[] = {{"楼盘信息", "楼盘信息出租", false}, {"二手房", "二手房出租", false}, {"整租房", "整租房出租", false},
                 {"合租房", "合租房出租", false},     {"求租房", "求租房", true},       {"厂房", "厂房出租", false},
                 {"上铺出租", "上铺出租出租", false}, {"商铺出售", "商铺出售出租", false}, {"日租房", "日租房出租", false}};
    // Tags run row by row: tag 4 is at x 115, y 115; tag 8 at x 217.5, y 215.
    const double xs[] = {12.5, 115, 217.5}, ys[] = {15, 115, 215};
    for (int tag = 0; tag < 9; ++tag) {
        SCOPED_TRACE(tag);
        auto button = tile(hub, tag);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame(), QRectF(xs[tag % 3], ys[tag / 3], 90, 80));
        EXPECT_EQ(button->currentTitle(), kinds[tag].title);
        EXPECT_EQ(button->titleColorForState(plat::ControlStateNormal), QColor(Qt::white));
        ASSERT_TRUE(button->backgroundImageForState(plat::ControlStateNormal));
        EXPECT_EQ(button->backgroundImageForState(plat::ControlStateNormal),
                  plat::Image::named(LookHouseViewController::tileImage(tag)));
    }
    EXPECT_FALSE(renderToArtifact(window, "housing-hub-before-reply.png").isEmpty());

    for (int tag = 0; tag < 9; ++tag) {
        SCOPED_TRACE(tag);
        auto listing = openNow(hub, tag); // the hub's read is unanswered throughout
        ASSERT_TRUE(listing);
        EXPECT_EQ(listing->title(), kinds[tag].title);
        EXPECT_EQ(listing->typeNumber(), tag);
        EXPECT_EQ(listing->classId(), "");
        // Only the first kind's listing carries a header view, and it is a HeadScrollView.
        EXPECT_EQ(listing->hasTheHeadView(), tag == 0);
        EXPECT_EQ(bool(std::dynamic_pointer_cast<HeadScrollView>(listing->listView()->tableHeaderView())), tag == 0);
        // No reply yet: the four segments show their names and open nothing.
        for (auto list : {listing->rentArray(), listing->distanceArray(), listing->identityArray(), listing->roomArray()})
            EXPECT_TRUE(list.isAbsent());
        QStringList segments;
        for (const auto &label : listing->segView()->labelArray())
            segments << label->text();
        EXPECT_EQ(segments, QStringList({"租金", "距离", "来源", "厅室"}));
        // The first segment is tapped once, its drop-down table has no rows, and it is tapped
        // again before the edit button is used.
        ASSERT_TRUE(tapNow(listing->segView()->labelArray().at(0)));
        finishAnimations();
        EXPECT_EQ(listing->segView()->tableView()->numberOfRowsInSection(0), 0);
        ASSERT_TRUE(tapNow(listing->segView()->labelArray().at(0)));
        finishAnimations();

        auto edit = std::dynamic_pointer_cast<plat::Button>(listing->navigationItem().rightBarButtonItem()->customView());
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->frame().size(), QSizeF(23, 23));
        ASSERT_TRUE(tapNow(edit));
        ASSERT_TRUE(finishAnimations());
        auto form = top<PublishFormViewController>();
        ASSERT_TRUE(form);
        EXPECT_EQ(form->title(), kinds[tag].publishTitle);
        // Only the wanted kind (tag 4) opens a ForRentViewController; every other kind opens a
        // RentOfficeBuildingViewController.
        EXPECT_EQ(bool(std::dynamic_pointer_cast<ForRentViewController>(form)), kinds[tag].wanted);
        EXPECT_EQ(bool(std::dynamic_pointer_cast<RentOfficeBuildingViewController>(form)), !kinds[tag].wanted);
        // Back to the same hub, whose read stays pending, rather than to the root.
        nav->popToViewController(hub, false);
        finishAnimations();
    }
    // Nine listings and forms later, the hub has still sent just one read.
    EXPECT_EQ(server->server().requestsForNow("preHouse").size(), 1u);
}

TEST_F(HousingHub, RepliesGiveTheBannerAndTheFilterLists)
{
    const QJsonArray twoPages{QJsonObject{{"image", "upload/house/banner-1.png"}}, QJsonObject{{"image", "upload/house/banner-2.png"}}};
    const struct {
        const char *name;
        // No reply here means the sample server's seeded answer is used.
        std::optional<sample::Reply> reply; // none: the seeded answer
        int pages;                          // -1: no banner
        bool listsSet;
        // Expected row count of the rent list a listing takes over; 0 also covers an absent list.
        int rentRows;
    } cases[] = {
        {"seeded", std::nullopt, 3, true, 6},
        {"refused", sample::Reply::json({{"succeed", "001"}, {"dataList", twoPages}}), -1, false, 0},
        {"no lists", sample::Reply::json({{"succeed", "000"}, {"dataList", twoPages}}), 2, true, 0},
        {"empty banner", sample::Reply::json({{"succeed", "000"}, {"dataList", QJsonArray()}, {"rent", QJsonArray{1, "x"}}}), 0, true, 2},
        {"wrong types", sample::Reply::json({{"succeed", 0}, {"dataList", "x"}, {"rent", 5}}), -1, false, 0},
        {"failed transfer", sample::Reply::drop(), -1, false, 0},
        {"not JSON", sample::Reply::raw("<html>", "text/html"), -1, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing scripts and requests makes each case start from the seeded reply with a request
        // count of zero.
        server->server().clearScripts();
        server->server().clearRequests();
        if (c.reply)
            server->server().script("preHouse", *c.reply);
        auto hub = push<LookHouseViewController>();
        ASSERT_TRUE(server->waitForRequests(1));
        EXPECT_TRUE(server->server().requests().front().target == "/mobile.do?act=preHouse");
        // With a banner the header view is awaited; without one the app must go quiet and still
        // have none.
        if (c.pages >= 0) {
            ASSERT_TRUE(waitUntil([&] { return hub->headView() != nullptr; }));
            EXPECT_EQ(hub->headView()->frame(), QRectF(0, 0, 320, 150));
            EXPECT_EQ(hub->headView()->number(), c.pages);
            EXPECT_EQ(hub->headView()->pageControl()->numberOfPages(), c.pages);
        } else {
            ASSERT_TRUE(waitForQuiet());
            EXPECT_FALSE(hub->headView());
        }
        // Tag 5's listing shows what the hub passed on: the lists are set only when the reply was
        // accepted, and "empty banner" keeps both of its rent elements.
        auto listing = open(hub, 5);
        ASSERT_TRUE(listing);
        EXPECT_EQ(!listing->rentArray().isAbsent(), c.listsSet);
        EXPECT_EQ(listing->rentArray().count(), c.rentRows);
        // Only the seeded case (3 pages) checks the other lists and the banner's pictures.
        if (c.pages == 3) {
            EXPECT_EQ(names(listing->roomArray()), names(hub->roomArray()));
            EXPECT_EQ(names(listing->identityArray()).size(), 4);
            EXPECT_EQ(names(listing->distanceArray()).size(), 5);
            // The banner's pictures come from the server.
            ASSERT_TRUE(waitForPictures(hub->headView()));
            ASSERT_TRUE(waitUntil([&] {
                for (const auto &page : findAll<plat::ImageView>(hub->headView()->mainScrollView()))
                    if (!page->image() || page->image() == plat::Image::named("moren"))
                        return false;
                return true;
            }));
            // Back to the hub before rendering, so the artifact shows the hub with its banner.
            nav->popToViewController(hub, false);
            finishAnimations();
            EXPECT_FALSE(renderToArtifact(window, "housing-hub.png").isEmpty());
        }
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(HousingHub, ListingFiltersOnlyLogAndRowsOpenTheDetail)
{
    ListPager::setIndicatorSeconds(0.05);
    auto hub = push<LookHouseViewController>();
    // Wait until the hub holds its rent list, so the listing opened next takes the filled lists.
    ASSERT_TRUE(waitUntil([&] { return !hub->rentArray().isAbsent(); }));
    auto listing = open(hub, 2);
    ASSERT_TRUE(listing);
    auto table = listing->listView();
    // 568 - 64 - 33 = 471 tall, under the 33-point segment row.
    EXPECT_EQ(table->frame(), QRectF(0, 33, 320, 568 - 64 - 33));
    EXPECT_EQ(table->separatorStyle(), plat::TableViewCellSeparatorStyle::None);
    EXPECT_EQ(table->numberOfRowsInSection(0), 50);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 49}).height(), 58);
    // Both indicators show when the screen opens and stop without asking anything.
    ASSERT_TRUE(waitUntil([&] { return !listing->pager()->header()->isRefreshing() && !listing->pager()->footer()->isRefreshing(); }));

    // "租金": the hub's rows; a row with two second-level rows opens them, a choice only logs.
    auto bar = listing->segView();
    ASSERT_TRUE(tap(bar->labelArray().at(0)));
    finishAnimations();
    auto rows = bar->tableView();
    ASSERT_EQ(rows->numberOfRowsInSection(0), 6);
    rows->layoutIfNeeded();
    // Row 3 of the six rent rows opens a right-hand table with two rows.
    ASSERT_TRUE(tap(rows->cellForRowAtIndexPath({0, 3})));
    finishAnimations();
    ASSERT_TRUE(bar->rightTable());
    EXPECT_EQ(bar->rightTable()->numberOfRowsInSection(0), 2);
    EXPECT_FALSE(renderToArtifact(window, "housing-listing-filter.png").isEmpty());
    bar->rightTable()->layoutIfNeeded();
    // Choosing the second right-hand row logs one line with its text and relabels the first
    // segment, while the listing keeps its 50 rows.
    ASSERT_TRUE(tap(bar->rightTable()->cellForRowAtIndexPath({0, 1})));
    finishAnimations();
    ASSERT_EQ(logged("====回掉=").size(), 1);
    EXPECT_TRUE(logged("====回掉=").front().contains("1500-2000元"));
    EXPECT_EQ(bar->labelArray().at(0)->text(), "1500-2000元");
    EXPECT_EQ(table->numberOfRowsInSection(0), 50);

    // Every row shows the same sample offer.
    table->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<GroupTableViewCell>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->titleLabel()->text().endsWith("2室1厅85平米"));
    EXPECT_EQ(cell->introduceLabel()->text(), cell->titleLabel()->text() + " 押一付三");
    EXPECT_EQ(cell->iconImg()->image(), plat::Image::named("yy.jpg"));
    // Prices sit side by side with 5-point gaps: team price at 71, market price at 71 + w1 + 5,
    // age label at 71 + w1 + 5 + w2 + 5.
    const double w1 = textSizeWithFontSize("12.9元", 13).width(), w2 = textSizeWithFontSize("129m", 10).width();
    EXPECT_EQ(cell->teamPriceLabel()->frame(), QRectF(71, 36.5, w1, 15));
    EXPECT_EQ(cell->marktPriceLabel()->frame(), QRectF(71 + w1 + 5, 36.5, w2, 15));
    EXPECT_EQ(cell->numberLabel()->frame().x(), 71 + w1 + 5 + w2 + 5);
    EXPECT_EQ(cell->numberLabel()->text(), "16小时");
    EXPECT_FALSE(renderToArtifact(window, "housing-listing.png").isEmpty());

    // A pull changes nothing and asks nothing.
    const size_t requests = server->server().requests().size();
    listing->pager()->header()->beginRefreshing();
    ASSERT_TRUE(waitUntil([&] { return !listing->pager()->header()->isRefreshing(); }));
    EXPECT_EQ(server->server().requests().size(), requests);
    EXPECT_EQ(table->numberOfRowsInSection(0), 50);

    // Scrolling through all rows reuses a screenful of cells and downloads nothing.
    for (int r = 0; r < 50; r += 3) {
        table->scrollToRowAtIndexPath({0, r}, plat::TableViewScrollPosition::Bottom, false);
        table->layoutIfNeeded();
    }
    EXPECT_LT(findAll<GroupTableViewCell>(table).size(), 30u);
    EXPECT_EQ(server->server().requests().size(), requests);
    table->scrollToRowAtIndexPath({0, 49}, plat::TableViewScrollPosition::Bottom, false);
    table->layoutIfNeeded();
    // The last row opens the detail, as every row does.
    ASSERT_TRUE(tap(table->cellForRowAtIndexPath({0, 49})));
    ASSERT_TRUE(finishAnimations());
    EXPECT_TRUE(top<LookHouseDetailViewController>());
    ListPager::setIndicatorSeconds(1.0);
}
