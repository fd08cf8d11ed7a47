/*
 * Tests the classified building blocks (the item grid helper and the map annotation) and the house
 * detail screen: its layout, how its embedded description page resizes the scroll content, what a
 * failed page leaves, and the walking directions offered from the map pin's callout. The fixture
 * installs a device URL opener that records every URL into `opened` and reports success; TearDown
 * removes it and resets the geocoder's city table, which the directions tests replace.
 * askForDirections is the shared path to the directions: it scrolls the map into view, taps the
 * pin, waits for the callout to settle inside the map and taps its disclosure button.
 */
#include "classifieds/ClassifiedParts.h"
#include "classifieds/LookHouseDetailViewController.h"
#include "classifieds/MyAnnotationView.h"

#include "platform/core/Image.h"
#include "platform/device/Directions.h"
#include "platform/device/Geocoder.h"
#include "platform/device/URLOpener.h"
#include "platform/view/AlertView.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "store/UserInfo.h"
#include "tests/classifieds/ClassifiedsTesting.h"
#include "ui/ClientBottomView.h"

using namespace testing_support;

namespace {

class HouseDetail : public ClassifiedScreenTest {
protected:
    void SetUp() override
    {
        ClassifiedScreenTest::SetUp();
        // Every URL the screen asks to open lands in `opened`, so tests can check what would have
        // been opened, or that nothing was.
        plat::setDeviceURLOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        plat::setDeviceURLOpener({});
        // Undoes setCityTable calls made by a test so the next one starts with the full table.
        plat::Geocoder::resetCityTable();
        ClassifiedScreenTest::TearDown();
    }
    // Taps the pin, waits for its callout and taps the callout's disclosure button.
    void askForDirections(const std::shared_ptr<LookHouseDetailViewController> &detail)
    {
        auto map = detail->mapView();
        // The map sits below the first screenful: scroll it into the middle of the page.
        detail->scrollView()->setContentOffset(QPointF(0, std::max(0.0, map->frame().y() - 150)));
        window->layoutIfNeeded();
        auto pin = map->viewForAnnotation(detail->annotation());
        ASSERT_TRUE(pin);
        ASSERT_TRUE(tap(pin));
        // Waiting first for the callout to exist and then for every subview of the map to stop
        // animating means the callout's frame read below is final.
        ASSERT_TRUE(waitUntil([&] { return map->calloutView() != nullptr; }));
        auto callout = map->calloutView();
        ASSERT_TRUE(waitUntil([&] {
            for (auto &v : findAll<plat::View>(map))
                if (v->isAnimating())
                    return false;
            return true;
        }));
        // The callout comes to lie inside the map (the map pans to it), so its text and button
        // can be seen and tapped.
        EXPECT_TRUE(waitUntil([&] { return map->bounds().contains(callout->frame()); })) << callout->frame().y();
        auto disclosure = std::dynamic_pointer_cast<plat::Button>(callout->rightAccessoryView());
        ASSERT_TRUE(disclosure);
        ASSERT_TRUE(tap(disclosure));
    }
    // URLs handed to the recording opener, in the order asked.
    QList<QUrl> opened;
};

} // namespace

TEST(ItemGrid, RowsAndColumnsOnAPhoneWideScreen)
{
    // Without icons there are 3 columns of 304 / 3 points, with icons 4 columns of 76; every row
    // adds 20 to the height, so 5 items make 2 rows (40), 9 items with icons make 3 rows (60), and
    // no items make height 0.
    const struct {
        int items;
        bool hasPic;
        float height;
        double columnWidth;
    } cases[] = {{0, false, 0, 304.0 / 3}, {0, true, 0, 76}, {3, false, 20, 304.0 / 3}, {5, false, 40, 304.0 / 3},
                 {8, true, 40, 76},        {9, true, 60, 76}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1 items, icons %2").arg(c.items).arg(c.hasPic).toStdString());
        QStringList items;
        for (int i = 0; i < c.items; ++i)
            items << QString("项%1").arg(i);
        const auto grid = classified_parts::addTheHomeFurnishing(items, QPointF(9, 40), c.hasPic);
        EXPECT_FLOAT_EQ(grid.height, c.height);
        EXPECT_EQ(grid.view->frame(), QRectF(9, 40, 304, c.height));
        const auto labels = findAll<plat::Label>(grid.view);
        const auto ticks = findAll<plat::ImageView>(grid.view);
        ASSERT_EQ(labels.size(), size_t(c.items));
        EXPECT_EQ(ticks.size(), c.hasPic ? size_t(c.items) : 0u);
        const int columns = c.hasPic ? 4 : 3;
        for (int i = 0; i < c.items; ++i) {
            // row uses integer division before becoming a double. Example with icons: i = 5 gives
            // column 1 and row 1, so x 76, the label at x 87 and 65 wide, the tick at y 22 and the
            // label at y 20.
            const double x = c.columnWidth * (i % columns), row = i / columns;
            if (c.hasPic) {
                // With icons, each label starts 11 points right of its tick, and the column width
                // gives up those 11 points.
                EXPECT_NEAR(labels[size_t(i)]->frame().x(), 11 + x, 0.01);
                EXPECT_NEAR(labels[size_t(i)]->frame().width(), c.columnWidth - 11, 0.01);
                EXPECT_NEAR(ticks[size_t(i)]->frame().x(), x, 0.01);
                EXPECT_EQ(ticks[size_t(i)]->frame().y(), 22 * row);
                EXPECT_EQ(ticks[size_t(i)]->image(), plat::Image::named("zfz_xq_bz"));
            } else {
                EXPECT_NEAR(labels[size_t(i)]->frame().x(), x, 0.01);
            }
            EXPECT_EQ(labels[size_t(i)]->frame().y(), 20 * row);
            EXPECT_EQ(labels[size_t(i)]->textColor(), QColor(145, 146, 148));
        }
    }
}

TEST(MapAnnotation, HoldsWhatItWasGiven)
{
    auto pin = MyAnnotationView::init("泉城广场", "欢迎来到泉城济南", {36.5, 117.25});
    EXPECT_EQ(pin->title(), "泉城广场");
    EXPECT_EQ(pin->subtitle(), "欢迎来到泉城济南");
    EXPECT_EQ(pin->coordinate().latitude, 36.5);
    EXPECT_EQ(pin->coordinate().longitude, 117.25);
    // Nothing is checked: a coordinate off the earth is kept as given.
    EXPECT_EQ(MyAnnotationView::init(QString(), QString(), {123, -400})->coordinate().longitude, -400);
}

TEST_F(HouseDetail, LaysOutTheOfferAndSizesItsDescriptionPage)
{
    auto detail = push<LookHouseDetailViewController>();
    EXPECT_EQ(detail->title(), "详情");
    auto scroll = detail->scrollView();
    // Laid out over the screen's height when the view loaded.
    EXPECT_EQ(scroll->frame(), QRectF(7.5, 7.5, 305, 568 - 64 - 15 - 50));
    for (const char *text : {"发布时间:2014-06-05", "400", "元/月（押一付三）", "3室2厅2卫", "2/18ceng", "空调",
                             "|  房源小区", "|  房源描述", "小区均价，交通配套等更多信息"})
        EXPECT_TRUE(findLabel(scroll, text)) << text;
    EXPECT_EQ(std::dynamic_pointer_cast<plat::Label>(findLabel(scroll, "400"))->textColor(), QColor(254, 84, 0));

    auto map = detail->mapView();
    EXPECT_EQ(map->frame().size(), QSizeF(255, 115));
    EXPECT_EQ(map->annotations().size(), 1u);
    EXPECT_EQ(map->annotations().front(), detail->annotation());

    // Before the page has come, the map and the rows under it can already be scrolled to.
    auto web = detail->webView();
    // Until the page arrives the web view is only 15 points tall.
    EXPECT_EQ(web->frame().height(), 15);
    EXPECT_TRUE(reachable(*scroll, *map));
    EXPECT_TRUE(reachable(*scroll, *web));

    // The contact bar under the page has no contact: no "(null)", and its buttons open nothing.
    auto bar = detail->bottomView();
    // 7.5 + 439 + 7.5 = 454, and 454 + 50 = 504, so the bar ends at the bottom of the 504-point
    // view.
    EXPECT_EQ(bar->frame(), QRectF(0, scroll->frame().bottom() + 7.5, 320, 50));
    for (const auto &label : findAll<plat::Label>(bar))
        EXPECT_FALSE(label->text().contains("(null)")) << label->text().toStdString();
    for (const auto &button : findAll<plat::Button>(bar))
        ASSERT_TRUE(tap(button));
    EXPECT_TRUE(opened.isEmpty());

    // The page is taller than a screen; the page grows to it and the content with it.
    ASSERT_TRUE(waitUntil([&] { return web->frame().height() > 15; }));
    EXPECT_GT(web->frame().height(), 568);
    EXPECT_EQ(web->frame().y(), detail->sumHeight());
    // The page starts at sumHeight, and the content ends 10 points below the page.
    EXPECT_NEAR(scroll->contentSize().height(), detail->sumHeight() + web->frame().height() + 10, 0.01);
    const auto asked = server->server().requestsFor("buyNeedToknow");
    ASSERT_EQ(asked.size(), 1u);
    // The detail asks once, with the whole query fixed, including the listing id.
    EXPECT_EQ(sentTarget(asked[0]), "/mobile.do?act=buyNeedToknow&id=ff80808146dae1880146db631180002e&type=1&state=1");
    EXPECT_FALSE(renderToArtifact(window, "house-detail.png").isEmpty());
}

TEST_F(HouseDetail, AFailedPageLeavesEverythingReachable)
{
    // A 500 reply with a plain-text body in place of the page.
    server->server().script("buyNeedToknow", sample::Reply::raw("gone", "text/plain", 500));
    auto detail = push<LookHouseDetailViewController>();
    ASSERT_TRUE(server->waitForRequests(1));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_FALSE(detail->webView()->isLoading());
    // The failed page keeps the 15-point placeholder height, and the map and the page stay within
    // scroll reach.
    EXPECT_EQ(detail->webView()->frame().height(), 15);
    EXPECT_TRUE(reachable(*detail->scrollView(), *detail->webView()));
    EXPECT_TRUE(reachable(*detail->scrollView(), *detail->mapView()));
    EXPECT_GT(detail->scrollView()->contentSize().height(), detail->scrollView()->frame().height());
}

TEST_F(HouseDetail, PinOffersWalkingDirectionsFromTheLastPosition)
{
    // Mapx is stored as the latitude and Mapy as the longitude; they reappear as the walking
    // directions' start point below.
    UserInfo::SharedUserfo().setMapx("36.6700");
    UserInfo::SharedUserfo().setMapy("117.0500");
    auto detail = push<LookHouseDetailViewController>();
    auto map = detail->mapView();
    auto pin = map->viewForAnnotation(detail->annotation());
    ASSERT_TRUE(pin);
    EXPECT_EQ(pin->reuseIdentifier(), "AnnotationName");
    EXPECT_TRUE(pin->canShowCallout());
    ASSERT_NO_FATAL_FAILURE(askForDirections(detail));
    EXPECT_EQ(map->calloutView()->titleLabel()->text(), "泉城广场");
    EXPECT_EQ(map->calloutView()->subtitleLabel()->text(), "欢迎来到泉城济南");
    EXPECT_EQ(map->calloutView()->rightAccessoryView()->frame().size(), QSizeF(30, 30));
    EXPECT_FALSE(renderToArtifact(window, "house-detail-callout.png").isEmpty());

    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    // The expected end point comes from the same geocoder and city table the screen uses,
    // resolving directionsTarget; the first placemark is the one used.
    const auto places = plat::Geocoder::forwardPlacemarks(plat::Geocoder::cityTable(),
                                                          LookHouseDetailViewController::directionsTarget());
    ASSERT_FALSE(places.empty());
    EXPECT_EQ(opened.front(), plat::walkingDirectionsURL({36.67, 117.05}, places[0].location.coordinate(), places[0].name));
    // A found route opens directions without an alert.
    EXPECT_FALSE(currentAlert());
}

TEST_F(HouseDetail, DirectionsThatCannotBeFoundSayWhy)
{
    const struct {
        bool knownPlace;
        bool knownPosition;
        QString title;
        QString message;
    } cases[] = {{false, true, "提示", "请输入有效的地址"}, {true, false, "无法定位", ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        if (c.knownPlace)
            plat::Geocoder::resetCityTable();
        else
            plat::Geocoder::setCityTable({});
        UserInfo::SharedUserfo().setMapx(c.knownPosition ? "36.67" : "");
        UserInfo::SharedUserfo().setMapy(c.knownPosition ? "117.05" : "");
        auto detail = push<LookHouseDetailViewController>();
        ASSERT_NO_FATAL_FAILURE(askForDirections(detail));
        ASSERT_TRUE(waitUntil([] { return currentAlert() != nullptr; }));
        EXPECT_EQ(currentAlert()->title(), c.title);
        EXPECT_EQ(currentAlert()->message(), c.message);
        EXPECT_TRUE(tapAlertButton(c.knownPlace ? "确定" : "取消"));
        EXPECT_TRUE(opened.isEmpty());
        // Pop the detail so the next case pushes a fresh one with its own settings.
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }
}
