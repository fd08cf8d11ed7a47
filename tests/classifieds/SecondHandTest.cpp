/*
 * Checks the second-hand market screens: the 50-offer list and its publish button, the offer
 * detail with its fitted web page, and a detail whose page request fails. The fixture shortens the
 * list pager's indicator time and records, in `opened`, every URL the app hands to the device
 * opener. Both are process-wide settings, so TearDown puts them back. Each test pushes a
 * controller onto the fixture's navigation stack and compares frames with positions built from
 * measured text sizes. The shared checks for pulls, scrolling, page fitting and the contact bar
 * come from the sample-screen helpers.
 */
#include "classifieds/SecondHandForms.h"
#include "classifieds/SecondMarkViewController.h"

#include "net/SecondServer.h"
#include "platform/core/Image.h"
#include "platform/device/URLOpener.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "tests/classifieds/ClassifiedsTesting.h"
#include "tests/classifieds/SampleScreenTesting.h"
#include "ui/HUDHelpers.h"
#include "ui/HeadPictureScrollView.h"
#include "ui/ListPager.h"

using namespace testing_support;
using namespace sample_screen_testing;

namespace {

class SecondHand : public ClassifiedScreenTest {
protected:
    void SetUp() override
    {
        ClassifiedScreenTest::SetUp();
        // Refresh indicators end after 0.05 s, so the waits in expectPullsChangeNothing finish
        // quickly; TearDown restores 1.0.
        ListPager::setIndicatorSeconds(0.05);
        // The opener returns true without opening anything, so a test can check which URLs were
        // asked for.
        plat::setDeviceURLOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        // The lambda captures `this`, so it is cleared before the fixture goes away.
        plat::setDeviceURLOpener({});
        ListPager::setIndicatorSeconds(1.0);
        ClassifiedScreenTest::TearDown();
    }
    QList<QUrl> opened;
};

} // namespace

TEST_F(SecondHand, ListShowsFiftyOffersWithMeasuredPricesAndPullsChangeNothing)
{
    // loaded() has already checked that both refresh indicators run as soon as the view loads.
    auto list = push(loaded<SecondMarkViewController>());
    EXPECT_EQ(list->title(), "二手交易平台");
    auto table = list->listView();
    // The table fills the 568-point screen less the 64 points under the bar.
    EXPECT_EQ(table->frame(), QRectF(0, 0, 320, 568 - 64));
    EXPECT_EQ(table->separatorStyle(), plat::TableViewCellSeparatorStyle::None);
    ASSERT_EQ(table->numberOfRowsInSection(0), 50);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 31}).height(), 58);
    // A pull leaves the data array at its single "1" entry and sends no request.
    ASSERT_NO_FATAL_FAILURE(expectPullsChangeNothing(*list, server->server()));

    // The price line from the measured widths: the market price leaves a gap as wide as its text.
    const double P = textSizeWithFontSize("12.9元", 13).width();
    // M is the market price's width at 10 points and N the sold count's width, at the same size.
    const double M = textSizeWithFontSize("129元", 10).width();
    const double N = textSizeWithFontSize("已售123456", 10).width();
    // The market label is given width P, so P > M keeps its 10-point text inside it. With P = 40
    // and M = 25, for example, it sits at x = 71 + 40 + 25 = 136 and is 40 wide.
    ASSERT_GT(P, M);
    // These are the first, a middle and the last of the 50 rows.
    for (int row : {0, 27, 49}) {
        SCOPED_TRACE(row);
        auto cell = rowCell(*list, row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "GroupCell");
        EXPECT_EQ(cell->iconImg()->image(), plat::Image::named("yy.jpg"));
        EXPECT_EQ(cell->titleLabel()->text(), SampleListViewController::sampleCinema());
        EXPECT_EQ(cell->introduceLabel()->text(), "【6店通用】电影票一张，2D/3D兑换。");
        EXPECT_EQ(cell->teamPriceLabel()->text(), "12.9元");
        EXPECT_EQ(cell->teamPriceLabel()->frame(), QRectF(71, 36.5, P, 15));
        EXPECT_EQ(cell->marktPriceLabel()->text(), "129元");
        EXPECT_EQ(cell->marktPriceLabel()->frame(), QRectF(71 + P + M, 36.5, P, 15));
        EXPECT_EQ(cell->numberLabel()->text(), "已售123456");
        // The sold count is right-aligned 8.5 points from the edge: with N = 50 it starts at 320 -
        // 8.5 - 50 = 261.5.
        EXPECT_EQ(cell->numberLabel()->frame(), QRectF(320 - 8.5 - N, 36.5, N, 15));
    }
    ASSERT_NO_FATAL_FAILURE(expectSmoothScrolling(*list, server->server()));
    // Scrolling leaves the table somewhere down the list, so it is put back at the top before the
    // screenshot.
    table->setContentOffset(QPointF(0, 0));
    window->layoutIfNeeded();
    EXPECT_FALSE(renderToArtifact(window, "second-hand-list.png").isEmpty());

    // A row is deselected and opens the detail; the publish button the goods form.
    ASSERT_TRUE(tap(rowCell(*list, 12)));
    ASSERT_TRUE(finishAnimations());
    EXPECT_TRUE(top<SecondMarkDetailViewController>());
    // The tapped row is deselected once the detail has been popped.
    EXPECT_FALSE(table->indexPathForSelectedRow());
    nav->popViewControllerAnimated(false);
    finishAnimations();
    // The right bar item's custom view is the publish button.
    auto publish = list->navigationItem().rightBarButtonItem()->customView();
    EXPECT_EQ(publish->frame().size(), QSizeF(23, 23));
    EXPECT_EQ(std::dynamic_pointer_cast<plat::Button>(publish)->backgroundImageForState(plat::ControlStateNormal),
              plat::Image::named("edit"));
    ASSERT_TRUE(tap(publish));
    ASSERT_TRUE(finishAnimations());
    EXPECT_TRUE(top<SecondMarkPublishViewController>());
}

TEST_F(SecondHand, DetailLaysOutTheOfferAndFitsEachLoadedPage)
{
    auto detail = push<SecondMarkDetailViewController>();
    EXPECT_EQ(detail->title(), "详情");
    auto scroll = detail->scrollView();
    // The 568 - 129 height leaves room for the contact bar: 7.5 + 439 + 7.5 puts it at y = 454,
    // and its 50 points end at 504 = 568 - 64.
    EXPECT_EQ(scroll->frame(), QRectF(7.5, 7.5, 305, 568 - 129));
    EXPECT_EQ(scroll->backgroundColor(), QColor(Qt::white));
    auto pictures = findAll<HeadPictureScrollView>(scroll);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->frame(), QRectF(0, 0, 305, 168));

    const QString title = SecondMarkDetailViewController::secondHandOffer().title;
    EXPECT_TRUE(title.endsWith("低价出售"));
    // B is the title's size at 15 points, wrapped to 287 points wide and at most 80 high.
    const QSizeF B = textBoundingSizeWithFontSize(title, 15, QSizeF(287, 80));
    auto titleLabel = std::dynamic_pointer_cast<plat::Label>(findLabel(scroll, title));
    ASSERT_TRUE(titleLabel);
    EXPECT_EQ(titleLabel->frame(), QRectF(QPointF(9, 183), B));
    EXPECT_EQ(titleLabel->numberOfLines(), 2);
    // T is the top of the date line: 183 is the 168-point pictures plus 15, then the title and a
    // 10-point gap follow. A 36-point title gives T = 229.
    const double T = 183 + B.height() + 10;
    EXPECT_EQ(findLabel(scroll, "发布时间:2014-06-05")->frame(), QRectF(20, T, 150, 11));
    const QSizeF S = textSizeWithFontSize("400元", 13);
    auto price = std::dynamic_pointer_cast<plat::Label>(findLabel(scroll, "400元"));
    ASSERT_TRUE(price);
    EXPECT_EQ(price->frame(), QRectF(QPointF(9, T + 21), S));
    EXPECT_EQ(price->textColor(), QColor(254, 84, 0));
    // The place line starts 10 points below the price and takes the width the price's text leaves.
    EXPECT_EQ(findLabel(scroll, SecondMarkDetailViewController::secondHandOffer().place)->frame(),
              QRectF(9, T + 31 + S.height(), 305 - 34 - S.width(), S.height()));
    // The heading comes after the price and place lines, each text height plus 10; with S.height =
    // 16 it is at T + 73.
    const double heading = T + 21 + 2 * (S.height() + 10);
    EXPECT_EQ(findLabel(scroll, "|  详细信息")->frame(), QRectF(9, heading, 279, 15));
    // sumHeight is where the web view starts, 25 points below the heading.
    EXPECT_FLOAT_EQ(detail->sumHeight(), float(heading + 25));

    // The fixed page of the second web server, not scrolling on its own.
    auto web = detail->webView();
    ASSERT_TRUE(waitUntil([&] { return !web->url().isEmpty(); })); // the load starts on the next turn
    EXPECT_EQ(web->url().toString(), SecondServer::buyNeedToknowPageURL());
    EXPECT_FALSE(web->isScrollEnabled());
    // The web view starts 15 points high, so a new height means the page has been fitted.
    ASSERT_TRUE(pageFitted(*detail, 15));
    const double page = web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").toDouble();
    // The page is taller than the screen, so it only fits if the scroll view's content grows with
    // it.
    EXPECT_GT(page, 568);
    EXPECT_EQ(web->frame(), QRectF(9, detail->sumHeight(), 279, page));
    EXPECT_EQ(scroll->contentSize(), QSizeF(305, detail->sumHeight() + page + 10));
    // Exactly one page request reaches the server.
    EXPECT_EQ(server->server().requestsFor("buyNeedToknow").size(), 1u);
    EXPECT_FALSE(renderToArtifact(window, "second-hand-detail.png").isEmpty());
    // Two more pages, 900 and 300 points high, are loaded in turn and must each be refitted.
    ASSERT_NO_FATAL_FAILURE(expectThePageFits(*detail, QUrl(server->baseUrl())));

    // Share and favourite do nothing; the contact bar shows no contact and opens nothing.
    const auto items = detail->navigationItem().rightBarButtonItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->customView()->frame().size(), QSizeF(25, 25));
    EXPECT_EQ(items[1]->customView()->frame().size(), QSizeF(23, 23));
    // Requests are counted before the taps, so the comparison at the end catches anything the taps
    // send.
    const size_t requests = server->server().requests().size();
    for (const auto &item : items)
        EXPECT_TRUE(tap(item->customView()));
    finishAnimations();
    // No screen was pushed by either tap.
    EXPECT_EQ(nav->topViewController(), detail);
    ASSERT_NO_FATAL_FAILURE(expectMuteContactBar(detail->bottomView(), opened));
    EXPECT_EQ(server->server().requests().size(), requests);
}

TEST_F(SecondHand, APageThatFailsChangesNothing)
{
    // The page request is answered with a 500 error.
    server->server().script("buyNeedToknow", sample::Reply::raw("gone", "text/plain", 500));
    auto detail = push<SecondMarkDetailViewController>();
    ASSERT_TRUE(waitUntil([&] { return server->server().requestsFor("buyNeedToknow").size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return !detail->webView()->isLoading(); }));
    // waitForQuiet lets any work started by the failed load run out before the checks.
    ASSERT_TRUE(waitForQuiet());
    // The web view keeps its starting 15 points and the content size is never set.
    EXPECT_EQ(detail->webView()->frame().height(), 15);
    EXPECT_TRUE(detail->scrollView()->contentSize().isEmpty());
}
