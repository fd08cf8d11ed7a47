/*
 * Tests the car-information hub and the list, row and detail screens it leads to, driving each
 * screen through the NewsScreens fixture's navigation stack. The CarInfo fixture records each URL
 * handed to the device opener in `opened`, so tests can check that a tap opened nothing. Tests
 * push a screen, tap tiles, rows or bar buttons, finish animations, then inspect the top
 * controller, frames, labels and the fake server's requests; some also render screenshots as
 * artifacts. Loops return to the root or pop between cases so each case starts from the same
 * stack.
 */
#include "classifieds/SecondHandForms.h"
#include "news/CarInfoViewController.h"
#include "news/LocalNewsDetailViewController.h"

#include "platform/core/Image.h"
#include "platform/device/URLOpener.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "tests/classifieds/SampleScreenTesting.h"
#include "tests/news/NewsTesting.h"
#include "ui/HUDHelpers.h"
#include "ui/HeadScrollView.h"

#include <optional>

using namespace news_testing;

namespace {

// Fixture for the car screens: adds URL capture around NewsScreens and helpers to push a list,
// find a hub tile by tag and step back.
class CarInfo : public NewsScreens {
protected:
    void SetUp() override
    {
        NewsScreens::SetUp();
        // Replaces the device opener so nothing leaves the test; returning true reports each open
        // as handled while the URL is appended to `opened`.
        plat::setDeviceURLOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // Clears the opener before the base teardown, since the lambda captures `this` and would
        // write into a destroyed fixture afterwards.
        plat::setDeviceURLOpener({});
        NewsScreens::TearDown();
    }
    // A null type leaves the screen's default type untouched; an empty but non-null string is
    // still passed to setType.
    std::shared_ptr<CarNewsViewController> list(const QString &type)
    {
        auto screen = std::make_shared<CarNewsViewController>();
        if (!type.isNull())
            screen->setType(type);
        push(sample_screen_testing::loaded(screen));
        return screen;
    }
    // Linear search over every button in the hub's scroll view, returning the first whose tag
    // matches, or nullptr when none does.
    static std::shared_ptr<plat::Button> tile(const std::shared_ptr<CarInfoViewController> &hub, int tag)
    {
        for (const auto &b : findAll<plat::Button>(hub->scrollView()))
            if (b->tag() == tag)
                return b;
        return nullptr;
    }
    void back()
    {
        // Pops without animation, then finishes animations so top() already shows the previous
        // screen when the next case starts.
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }
    // URLs the opener received during the current test, in call order.
    QList<QUrl> opened;
};

} // namespace

TEST_F(CarInfo, HubTilesOpenTheirKindsOnAGridOfThreeColumns)
{
    auto hub = std::make_shared<CarInfoViewController>();
    push(hub);
    EXPECT_EQ(hub->title(), "汽车信息");
    EXPECT_EQ(hub->banner()->frame(), QRectF(0, 0, 320, 150));
    EXPECT_EQ(hub->banner()->number(), 3);
    EXPECT_EQ(hub->scrollView()->frame().topLeft(), QPointF(0, 150));
    EXPECT_EQ(hub->scrollView()->contentSize(), QSizeF(320, 270));
    // Nine tiles on a 3-column grid: tag 4 lands in column 4 % 3 = 1 at x 124 and row 4 / 3 = 1 at
    // y 1 * 85 + 15 = 100.
    const double xs[] = {26, 124, 222};
    const char *images[] = {"car_news", "car_4S", "car_buy", "car_school", "car_beauty", "car_rental", "car_insurance",
                            "car_check", "car_more"};
    for (int tag = 0; tag < 9; ++tag) {
        SCOPED_TRACE(tag);
        auto button = tile(hub, tag);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->frame(), QRectF(xs[tag % 3], (tag / 3) * 85 + 15, 72, 60));
        ASSERT_TRUE(button->imageForState(plat::ControlStateNormal));
        EXPECT_EQ(button->imageForState(plat::ControlStateNormal), plat::Image::named(images[tag]));
    }
    EXPECT_FALSE(renderToArtifact(window, "car-hub.png").isEmpty());

    // Expected result of tapping each tile: list type, title, banner height (empty means no
    // banner) and whether a publish button appears; tags 7 and 8 carry empty values.
    const struct {
        QString type, title;
        std::optional<double> banner;
        bool publish;
    } kinds[] = {{"1", "汽车最新资讯", 150, false}, {"2", "本地汽车4S信息", 77, false}, {"3", "二手车交易平台", {}, true},
                 {"4", "驾校信息", 77, false},      {"5", "汽车美容装具信息", 77, false}, {"6", "自驾与预约租车", {}, false},
                 {"7", "汽车保险", 77, false},      {"", "", {}, false},                 {"", "", {}, false}};
    for (int tag = 0; tag < 9; ++tag) {
        SCOPED_TRACE(tag);
        ASSERT_TRUE(tap(tile(hub, tag)));
        ASSERT_TRUE(finishAnimations());
        auto opened = std::dynamic_pointer_cast<CarNewsViewController>(top());
        ASSERT_TRUE(opened);
        EXPECT_EQ(opened->type(), kinds[tag].type);
        EXPECT_EQ(opened->title(), kinds[tag].title);
        const auto kind = CarNewsViewController::kindFor(opened->type());
        // Only types "1" to "7" map to a kind; the empty type from tiles 7 and 8 yields none.
        EXPECT_EQ(bool(kind), tag < 7);
        if (kind) {
            EXPECT_EQ(kind->bannerHeight, kinds[tag].banner);
            EXPECT_EQ(kind->publishes, kinds[tag].publish);
        }
        EXPECT_EQ(bool(opened->navigationItem().rightBarButtonItem()), kinds[tag].publish);
        if (kinds[tag].banner) {
            ASSERT_TRUE(opened->banner());
            EXPECT_EQ(opened->listView()->tableHeaderView(), opened->banner());
            EXPECT_EQ(opened->banner()->frame(), QRectF(0, 0, 320, *kinds[tag].banner));
            EXPECT_EQ(opened->banner()->number(), 4);
        } else {
            EXPECT_FALSE(opened->banner());
        }
        // Tiles 7 and 8: no title and a table without a frame, so no row shows.
        EXPECT_EQ(opened->listView()->frame(), tag < 7 ? QRectF(0, 0, 320, 568 - 64) : QRectF());
        if (tag >= 7) {
            EXPECT_TRUE(opened->listView()->visibleCells().empty());
        }
        back();
    }
    // Opening every hub tile and list must not reach the server.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(CarInfo, RowsOfEachKind)
{
    const double W = 320;
    // Width of a text at font size 10, used for labels that size themselves to their content.
    const auto w10 = [](const QString &text) { return textSizeWithFontSize(text, 10).width(); };
    for (const QString type : {"1", "2", "3", "4", "5", "6", "7"}) {
        SCOPED_TRACE(type.toStdString());
        auto screen = list(type);
        ASSERT_EQ(screen->listView()->numberOfRowsInSection(0), 20);
        EXPECT_EQ(screen->listView()->rectForRowAtIndexPath({0, 5}).height(), 58);
        auto cell = sample_screen_testing::rowCell(*screen, 2);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "locallCell");
        const QRectF title = cell->titleLabel()->frame();
        const auto when = cell->teamPriceLabel();
        const auto where = cell->numberLabel();
        EXPECT_EQ(when->textColor(), QColor(166, 166, 166));
        if (type == "1" || type == "2") {
            EXPECT_EQ(cell->iconImg()->image(), plat::Image::named("yy.jpg"));
            EXPECT_EQ(cell->introduceLabel()->text(), "");
            EXPECT_EQ(when->frame(), QRectF(title.x(), 35.5, title.width() / 2, 15));
            // Right-aligned place label: x = 320 - 3 - 107.5 = 209.5, width 100.
            EXPECT_EQ(where->frame(), QRectF(W - 3 - 107.5, 35.5, 100, 15));
            EXPECT_EQ(where->textAlignment(), plat::TextAlignment::Right);
            if (type == "1") {
                EXPECT_EQ(cell->titleLabel()->text(), "商家名称");
                EXPECT_EQ(when->text(), "2014-06-01");
                EXPECT_TRUE(where->text().startsWith("来源："));
            } else {
                EXPECT_EQ(cell->titleLabel()->text(), "免费来4s店领礼物，进店看车有礼相送");
            }
        } else if (type != "7") {
            const QString expected = type == "3" ? "专业汽车打蜡" : type == "4" ? "六月底疯狂学车大优惠" : "汽车美容服务";
            EXPECT_EQ(cell->titleLabel()->text(), expected);
            EXPECT_EQ(when->frame(), QRectF(71, 36.5, w10(when->text()), 15));
            // The place label hugs the right side: its right edge always sits at 320 - 8.5 = 311.5
            // whatever the text width.
            EXPECT_EQ(where->frame(), QRectF(W - 8.5 - w10(where->text()), 36.5, w10(where->text()), 15));
            EXPECT_TRUE(cell->telImg()->isHidden());
        } else {
            EXPECT_FALSE(cell->iconImg()->image());
            EXPECT_EQ(title.x(), 14);
            EXPECT_EQ(cell->introduceLabel()->frame().x(), 14);
            EXPECT_EQ(cell->introduceLabel()->text(), "汽车精品");
            EXPECT_EQ(when->frame(), QRectF(14, 36.5, w10(when->text()), 15));
            EXPECT_EQ(where->text(), "");
            EXPECT_FALSE(cell->telImg()->isHidden());
            // Phone button is 25 by 25 at x = 320 - 42 = 278, vertically centred in the 58-point
            // row.
            EXPECT_EQ(cell->telImg()->frame(), QRectF(W - 42, 15.75, 25, 25));
            // The phone button places no call.
            ASSERT_TRUE(tap(cell->telImg()));
            finishAnimations();
            EXPECT_EQ(top(), screen);
            EXPECT_TRUE(opened.isEmpty());
        }
        // Scrolls back to the top and lays out before rendering, so the screenshot shows the first
        // rows.
        screen->listView()->setContentOffset(QPointF(0, 0));
        window->layoutIfNeeded();
        if (type == "1" || type == "2" || type == "3" || type == "7") {
            EXPECT_FALSE(renderToArtifact(window, "car-list-" + type + ".png").isEmpty());
        }
        if (type == "5") {
            // Only the type "5" list is also checked for pull-to-refresh leaving its rows
            // unchanged.
            ASSERT_NO_FATAL_FAILURE(sample_screen_testing::expectPullsChangeNothing(*screen, server.server()));
        }
        ASSERT_NO_FATAL_FAILURE(sample_screen_testing::expectSmoothScrolling(*screen, server.server()));
        // Pops to the root so the next type's list is pushed on a clean stack.
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(CarInfo, RowsOpenTheNewsTheOfferOrNothingAndTheUsedCarListPublishes)
{
    const struct {
        QString type;
        const char *opens; // "news", "offer" or none
    } kinds[] = {{"1", "news"}, {"2", "offer"}, {"3", "offer"}, {"6", "offer"}, {"7", nullptr}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.type.toStdString());
        auto screen = list(k.type);
        ASSERT_TRUE(tap(sample_screen_testing::rowCell(*screen, 1)));
        ASSERT_TRUE(finishAnimations());
        if (!k.opens) {
            EXPECT_EQ(top(), screen);
        } else if (QLatin1String(k.opens) == QLatin1String("news")) {
            auto news = std::dynamic_pointer_cast<LocalNewsDetailViewController>(top());
            ASSERT_TRUE(news);
            EXPECT_EQ(news->title(), "资讯详情");
            // The item is asked with no id.
            ASSERT_TRUE(waitUntil([&] { return requestsFor("newsDetails").size() == 1; }));
            EXPECT_EQ(requestsFor("newsDetails")[0].value("id"), "(null)");
        } else {
            EXPECT_TRUE(std::dynamic_pointer_cast<CarInfoDetailViewController>(top()));
        }
        // The row is not deselected.
        if (k.opens) {
            EXPECT_TRUE(screen->listView()->indexPathForSelectedRow());
        }
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
    // Only the used-car list (type "3") has a publish button; its 23 by 23 custom view pushes the
    // publish form.
    auto used = list("3");
    auto publish = used->navigationItem().rightBarButtonItem()->customView();
    EXPECT_EQ(publish->frame().size(), QSizeF(23, 23));
    ASSERT_TRUE(tap(publish));
    ASSERT_TRUE(finishAnimations());
    EXPECT_TRUE(std::dynamic_pointer_cast<SecondCarPublishViewController>(top()));
}

TEST_F(CarInfo, OfferDetailShowsTheCarAndFitsThePage)
{
    auto detail = std::make_shared<CarInfoDetailViewController>();
    push(detail);
    EXPECT_EQ(detail->title(), "详情");
    auto scroll = detail->scrollView();
    // The scroll view is inset 7.5 on each side, so its width is 320 - 15 = 305.
    EXPECT_EQ(scroll->frame(), QRectF(7.5, 7.5, 305, 568 - 129));
    const QString title = CarInfoDetailViewController::carOffer().title;
    // The offer title is sized by its bounding box at font size 15 within 287 by 80 and placed at
    // (9, 183).
    const QSizeF B = textBoundingSizeWithFontSize(title, 15, QSizeF(287, 80));
    EXPECT_EQ(findLabel(scroll, title)->frame(), QRectF(QPointF(9, 183), B));
    EXPECT_TRUE(findLabel(scroll, "400元"));
    EXPECT_TRUE(findLabel(scroll, "|  详细信息"));
    ASSERT_TRUE(sample_screen_testing::pageFitted(*detail, 15));
    // The page height is read only after pageFitted returns true, so the web view holds its final
    // content height.
    const double page = detail->webView()->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").toDouble();
    // Content height stacks the native views' sumHeight, the web page's scroll height and a
    // 10-point margin.
    EXPECT_EQ(scroll->contentSize(), QSizeF(305, detail->sumHeight() + page + 10));
    EXPECT_FALSE(renderToArtifact(window, "car-detail.png").isEmpty());
    ASSERT_NO_FATAL_FAILURE(sample_screen_testing::expectThePageFits(*detail, QUrl(server.baseUrl())));
    // Tapping each right bar item must leave the detail screen on top.
    for (const auto &item : detail->navigationItem().rightBarButtonItems())
        EXPECT_TRUE(tap(item->customView()));
    EXPECT_EQ(top(), detail);
    // The contact bar's buttons are checked against `opened` to confirm they open nothing.
    ASSERT_NO_FATAL_FAILURE(sample_screen_testing::expectMuteContactBar(detail->bottomView(), opened));
}
