/*
 * Exercises the college screens end to end through the shared NewsScreens fixture: the fifty-row
 * college list, the school and district homes it opens, the nearby-services tiles and the merchant
 * list they lead to. Each test pushes a screen onto the fixture's navigation stack, drives it by
 * taps or direct delegate calls, and checks frames, pictures, titles and the requests the fake
 * server received. After each push, `opened` settles animations and reads the top screen, and
 * `back` pops it again, so every step starts from a known stack. Screenshots are written as
 * artifacts along the way.
 */
#include "merchants/ClientListViewController.h"
#include "news/CollegeDetailViewController.h"
#include "news/CollegeNearbyViewController.h"
#include "news/CollegeTableViewCell.h"
#include "news/CollogesViewController.h"
#include "news/ForumViewController.h"
#include "news/LocalNewsDetailViewController.h"
#include "news/LocalNewsViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "tests/news/NewsTesting.h"
#include "ui/GroupTableViewCell.h"
#include "ui/HeadScrollView.h"
#include "tests/support/HudTesting.h"

#include <QJsonArray>

using namespace news_testing;

namespace {

class Colleges : public NewsScreens {
protected:
    template <class Screen>
    std::shared_ptr<Screen> opened()
    {
        // Pushes run animated, so the stack is settled first; otherwise `top()` could still be the
        // previous screen.
        finishAnimations();
        // Yields null when the top screen is another class, which is why callers assert non-null
        // before using it.
        return std::dynamic_pointer_cast<Screen>(top());
    }
    void back()
    {
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }
    std::shared_ptr<CollegeDetailViewController> openHome(const QString &type, const QString &title = "山大")
    {
        auto home = std::make_shared<CollegeDetailViewController>();
        home->setCTitle(title);
        // A null type leaves the screen's own default in place; the test below relies on the unset
        // case behaving like type "1".
        if (!type.isNull())
            home->setType(type);
        push(home);
        return home;
    }
    static bool showsPicture(const std::shared_ptr<plat::ImageView> &view, const QString &name)
    {
        // The null check comes first so that an unknown name, which would give no image, cannot
        // match an empty image view.
        return view->image() && view->image() == plat::Image::named(name);
    }
};

TEST_F(Colleges, TheCollegeListShowsFiftyRowsOfFiveKindsAndRefreshesNothing)
{
    auto list = std::make_shared<CollogesViewController>();
    push(list);
    EXPECT_EQ(list->title(), "大学城");
    EXPECT_EQ(list->banner()->frame(), QRectF(0, 0, 320, 150));
    EXPECT_EQ(list->banner()->number(), 3);
    // The list fills the rest of the 568-point screen under the 64-point bar and the 150-point
    // banner: 568 - 64 - 150 = 354.
    EXPECT_EQ(list->listView()->frame(), QRectF(0, 150, 320, 568 - 64 - 150));
    // Asserted so that the row indices used below, up to 48, are known to exist.
    ASSERT_EQ(list->listView()->numberOfRowsInSection(0), 50);
    EXPECT_EQ(list->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(7, 0)).height(), 61);

    const struct {
        int row;
        QString picture, upper;
    } rows[] = {{0, "college_bg0", "大学城商家"}, {1, "college_bg1", "山大"}, {2, "college_bg2", "山东师范大学"},
                {4, "college_bg4", "济南职业学院"}, {5, "college_bg0", "山东大学"}, {48, "college_bg3", "山师"}, {1, "college_bg1", "山大"}};
    for (const auto &r : rows) {
        auto cell = std::dynamic_pointer_cast<CollegeTableViewCell>(rowCell(list->listView(), r.row));
        ASSERT_NE(cell, nullptr) << r.row;
        EXPECT_TRUE(showsPicture(cell->bgImg(), r.picture)) << r.row;
        EXPECT_EQ(cell->upLabel()->text(), r.upper) << r.row;
        // Rows with row % 5 == 2 use the shorter prefix; all other rows use the longer one.
        EXPECT_TRUE(cell->downLabel()->text().startsWith(r.row % 5 == 2 ? "大学周的商家" : "大学周围的商家")) << r.row;
    }

    // Both indicators end by themselves; nothing is asked and the rows stay.
    ASSERT_TRUE(waitUntil([&] {
        return !list->refresh()->header()->isRefreshing() && !list->refresh()->footer()->isRefreshing();
    }));
    // Refreshes are started by hand to show they also finish without any request.
    list->refresh()->header()->beginRefreshing();
    list->refresh()->footer()->beginRefreshing();
    EXPECT_TRUE(list->refresh()->header()->isRefreshing());
    ASSERT_TRUE(waitUntil([&] {
        return !list->refresh()->header()->isRefreshing() && !list->refresh()->footer()->isRefreshing();
    }));
    EXPECT_EQ(list->listView()->numberOfRowsInSection(0), 50);
    EXPECT_TRUE(server->requests().empty());
    // The summary, far longer than its two lines, ends the second with "…".
    auto first = std::dynamic_pointer_cast<CollegeTableViewCell>(rowCell(list->listView(), 0));
    ASSERT_NE(first, nullptr);
    const QStringList lines = first->downLabel()->visibleLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.back().endsWith("…")) << lines.back().toStdString();
    // Only a non-empty return from the render is checked; the picture itself is kept for
    // inspection.
    EXPECT_FALSE(renderToArtifact(window, "college-list.png").isEmpty());
}

TEST_F(Colleges, RowZeroOpensTheCollegeNewsAndOthersTheSchoolHome)
{
    auto list = std::make_shared<CollogesViewController>();
    push(list);
    // The first, a middle and the last row. Every row but 0 opens the same home, whatever its
    // position.
    for (int row : {0, 5, 49}) {
        list->didSelectRowAtIndexPath(*list->listView(), plat::IndexPath::indexPathForRow(row, 0));
        if (row == 0) {
            auto news = opened<LocalNewsViewController>();
            ASSERT_NE(news, nullptr);
            EXPECT_EQ(news->type(), "4");
        } else {
            auto home = opened<CollegeDetailViewController>();
            ASSERT_NE(home, nullptr) << row;
            EXPECT_EQ(home->cTitle(), "山大");
            EXPECT_EQ(home->type(), "1");
        }
        // Popping returns to the list, so the next selection pushes from it again.
        back();
    }
}

TEST_F(Colleges, SchoolAndDistrictHomesHaveTheirOwnButtonsAndNotices)
{
    const struct {
        QString type;
        QStringList titles, pictures;
        QString notices;
    } homes[] = {
        {"1", {"学校简介", "时时公告", "学校论坛", "周边服务商家"},
         {"schoolhome_intro", "schoolhome_notice", "schoolhome_bbs", "schoolhome_shops"}, "5"},
        {QString(), {"学校简介", "时时公告", "学校论坛", "周边服务商家"},
         {"schoolhome_intro", "schoolhome_notice", "schoolhome_bbs", "schoolhome_shops"}, "5"},
        {"2", {"本区简介", "时时公告", "本区论坛", "本区周边服务"},
         {"district_intro", "district_notice", "district_bbs", "district_around"}, "8"},
    };
    for (const auto &h : homes) {
        // Names the current case in failure messages, with "unset" for the null type.
        SCOPED_TRACE(h.type.isNull() ? "unset" : h.type.toStdString());
        auto home = openHome(h.type);
        EXPECT_EQ(home->title(), "山大");
        // Laid out at (0, 150, W, H - 150), it follows the view's height under the bar.
        EXPECT_EQ(home->home().scrollView->frame(), QRectF(0, 150, 320, home->view()->bounds().height() - 150));
        // The four 60-point buttons sit 71 points apart from y = 15; the last ends at 15 + 71 * 3
        // + 60 = 288, and the content height is 299.
        EXPECT_EQ(home->home().scrollView->contentSize(), QSizeF(320, 299));
        ASSERT_EQ(home->buttons().size(), 4u);
        for (int i = 0; i < 4; ++i) {
            auto button = home->buttons()[i];
            EXPECT_EQ(button->tag(), i);
            EXPECT_EQ(button->frame(), QRectF(5, 15 + 71 * i, 310, 60));
            EXPECT_EQ(button->imageForState(plat::ControlStateNormal), plat::Image::named(h.pictures[i]));
            EXPECT_NE(findLabel(button, h.titles[i]), nullptr) << i;
        }
        // The unset case looks the same as type "1", so it writes no screenshot of its own.
        if (!h.type.isNull()) {
            EXPECT_FALSE(renderToArtifact(window, h.type == "2" ? "district-home.png" : "school-home.png").isEmpty());
        }

        ASSERT_TRUE(tap(home->buttons()[0]));
        auto intro = opened<LocalNewsDetailViewController>();
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(intro->title(), h.titles[0]);
        // An introduction opened from a home carries a null client id.
        EXPECT_TRUE(intro->cliendId().isNull());
        back();
        ASSERT_TRUE(tap(home->buttons()[1]));
        auto notices = opened<LocalNewsViewController>();
        ASSERT_NE(notices, nullptr);
        // The notices list is keyed by type: "5" for schools and "8" for districts.
        EXPECT_EQ(notices->type(), h.notices);
        back();
        ASSERT_TRUE(tap(home->buttons()[2]));
        EXPECT_NE(opened<ForumViewController>(), nullptr);
        back();
        ASSERT_TRUE(tap(home->buttons()[3]));
        EXPECT_NE(opened<CollegeNearbyViewController>(), nullptr);
        // The nearby screen is left on the stack, so the stack goes back to the root before the
        // next home is pushed.
        nav->popToRootViewControllerAnimated(false);
        finishAnimations();
    }
}

TEST_F(Colleges, EveryNearbyTileOpensTheMerchantsOfEveryCategory)
{
    auto nearby = std::make_shared<CollegeNearbyViewController>();
    EXPECT_EQ(nearby->title(), "周边服务");
    push(nearby);
    ASSERT_EQ(nearby->tiles().size(), 4u);
    const QString services[] = {"cityservice_food", "cityservice_hotel", "cityservice_enterl", "cityservice_other"};
    for (int i = 0; i < 4; ++i) {
        // Tiles alternate between x = 11.5 and x = 213.5 and step down 110 points: tile 3 starts
        // at y = 342 and ends at 440, inside the 452-point content.
        EXPECT_EQ(nearby->tiles()[i]->frame(), QRectF(i % 2 ? 213.5 : 11.5, 12 + 110 * i, 89, 98));
        EXPECT_TRUE(showsPicture(nearby->tiles()[i], services[i]));
    }
    EXPECT_EQ(nearby->scrollView()->contentSize(), QSizeF(320, 452));
    EXPECT_FALSE(renderToArtifact(window, "nearby-services.png").isEmpty());

    for (int i = 0; i < 4; ++i) {
        // Cleared for each tile so that `requestsFor` counts only the request this tap caused.
        server->clearRequests();
        ASSERT_TRUE(tap(nearby->tiles()[i]));
        auto list = opened<ClientListViewController>();
        ASSERT_NE(list, nullptr) << i;
        EXPECT_EQ(list->title(), "商家列表");
        // With no category array, the merchant list has no category strip, and its table starts at
        // the top with 568 - 64 = 504 points of height.
        EXPECT_EQ(list->classScrollView(), nullptr);
        EXPECT_EQ(list->listView()->frame(), QRectF(0, 0, 320, 568 - 64));
        // A full first page of the 40 seeded merchants.
        ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15 && !overlayShown(list->view()); }));
        ASSERT_EQ(requestsFor("partner").size(), 1u);
        // Every tile sends the same request: an empty id and page 0 with 15 rows per page.
        EXPECT_EQ(sentTarget(requestsFor("partner")[0]), "/mobile.do?act=partner&id=&currentPage=0&rowCountPerPage=15");
        if (i == 0) {
            auto cell = std::dynamic_pointer_cast<GroupTableViewCell>(rowCell(list->listView(), 0));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->titleLabel()->text(), "泉城老菜馆");
            EXPECT_EQ(cell->introduceLabel()->text(), "电话:13853100001 0531-82530829");
            EXPECT_EQ(cell->teamPriceLabel()->text(), "地址:泉城路188号");
            EXPECT_NE(list->headView(), nullptr);
            // The icon starts as the placeholder picture, and the wait ends once a downloaded
            // picture has replaced it.
            EXPECT_TRUE(waitUntil([&] { return cell->iconImg()->image() != plat::Image::named("moren_xiaotu"); }));
            EXPECT_TRUE(waitForPictures(window));
            EXPECT_FALSE(renderToArtifact(window, "merchant-list.png").isEmpty());
        }
        back();
    }
}

TEST_F(Colleges, TheMerchantListLoadsTheChosenSubCategoryFromItsFirstPage)
{
    auto list = std::make_shared<ClientListViewController>();
    // The categories are set before the push so that the screen builds one label per category and
    // loads the first.
    list->setMinCategoryArray(plat::JsonValue(QJsonArray{QJsonObject{{"name", "餐饮"}, {"id", "1"}},
                                                         QJsonObject{{"name", "美发"}, {"id", "2"}}}));
    push(list);
    ASSERT_EQ(list->labelArray().size(), 2u);
    // The selected category's label is blue, and the table moves 35 points down below the strip:
    // 504 - 35 = 469.
    EXPECT_EQ(list->labelArray()[0]->textColor(), QColor(0, 0, 255));
    EXPECT_EQ(list->listView()->frame(), QRectF(0, 35, 320, 568 - 64 - 35));
    // The seed holds 15 merchants of category 1 (one full page) and 7 of category 2.
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 15 && !overlayShown(list->view()); }));
    // Selecting another category recolours the labels and reloads from page 0 with that category's
    // id.
    ASSERT_TRUE(tap(list->labelArray()[1]));
    EXPECT_EQ(list->labelArray()[1]->textColor(), QColor(0, 0, 255));
    EXPECT_EQ(list->labelArray()[0]->textColor(), QColor(0, 0, 0));
    ASSERT_TRUE(waitUntil([&] { return list->dataArray().size() == 7 && !overlayShown(list->view()); }));
    QStringList asked;
    for (const auto &r : requestsFor("partner"))
        asked << r.value("id") + ":" + r.value("currentPage");
    // Exactly one request per category, in tap order, each for its first page.
    EXPECT_EQ(asked, QStringList({"1:0", "2:0"}));
}

} // namespace
