/*
 * Checks the community screens: the two-tile hub, the estate lists it opens, and the community
 * home with its four buttons. The hub and estate list open their next screens through taps or
 * direct row selection. `opened` settles animations and reads the top screen of the navigation
 * stack, and `back` pops it, so each step starts from the screen before. None of these screens ask
 * the fake server for anything.
 */
#include "news/CollegeDetailViewController.h"
#include "news/CollegeNearbyViewController.h"
#include "news/CommityDetailViewController.h"
#include "news/CommityTableViewCell.h"
#include "news/CommunityViewController.h"
#include "news/ForumViewController.h"
#include "news/LocalNewsDetailViewController.h"
#include "news/LocalNewsViewController.h"
#include "news/TownModelViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "tests/news/NewsTesting.h"
#include "ui/HeadScrollView.h"

using namespace news_testing;

namespace {

class Communities : public NewsScreens {
protected:
    template <class Screen>
    std::shared_ptr<Screen> opened()
    {
        // Settles pushes before reading the top, as the cast below depends on the new screen
        // already being on top.
        finishAnimations();
        return std::dynamic_pointer_cast<Screen>(top());
    }
    void back()
    {
        nav->popViewControllerAnimated(false);
        finishAnimations();
    }
    // Gathers the texts of every label under a view, in the order `findAll` returns them, so two
    // tiles can be compared as a whole.
    static QStringList labelTexts(const std::shared_ptr<plat::View> &view)
    {
        QStringList texts;
        for (auto &label : findAll<plat::Label>(view))
            texts << label->text();
        return texts;
    }
};

TEST_F(Communities, BothHubTilesReadAlikeYetOpenTheirOwnEstates)
{
    auto hub = std::make_shared<CommunityViewController>();
    EXPECT_EQ(hub->title(), "社区");
    push(hub);
    ASSERT_EQ(hub->tiles().size(), 2u);
    // The tiles sit in opposite corners yet carry identical labels, so only the tap result tells
    // them apart.
    EXPECT_EQ(hub->tiles()[0]->frame(), QRectF(215, 12, 94, 117));
    EXPECT_EQ(hub->tiles()[1]->frame(), QRectF(10, 141, 94, 117));
    EXPECT_EQ(labelTexts(hub->tiles()[0]), labelTexts(hub->tiles()[1]));
    EXPECT_EQ(labelTexts(hub->tiles()[0]).first(), "城区小区");
    EXPECT_FALSE(renderToArtifact(window, "community-hub.png").isEmpty());

    const QString titles[] = {"城区小区", "乡镇小区"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(tap(hub->tiles()[i]));
        auto estates = opened<TownModelViewController>();
        ASSERT_NE(estates, nullptr);
        // Tile i opens the estate list with type QString::number(i), "0" or "1", and its own
        // title.
        EXPECT_EQ(estates->type(), QString::number(i));
        EXPECT_EQ(estates->title(), titles[i]);
        back();
    }
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(Communities, EstateRowsAlternateTheirPictureSideAndOpenTheSameDistrictHome)
{
    const QString tiles[] = {"xiaoqu_lvbg", "xiaoqu_chengbg", "xiaoqu_hongbg", "xiaoqu_lanbg"};
    // "0" is a known type; "x" is not, and it gives an empty title but the same rows.
    for (const QString type : {"0", "x"}) {
        auto estates = std::make_shared<TownModelViewController>();
        estates->setType(type);
        push(estates);
        EXPECT_EQ(estates->title(), type == "0" ? "城区小区" : "");
        EXPECT_EQ(estates->listView()->frame(), QRectF(0, 150, 320, 568 - 64 - 150));
        ASSERT_EQ(estates->listView()->numberOfRowsInSection(0), 50);
        // Rows are 73 points high, against 61 in the college list.
        EXPECT_EQ(estates->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(3, 0)).height(), 73);
        // Rows 0 to 5, then back to 0 in a cell reused meanwhile.
        for (int row : {0, 1, 2, 3, 4, 5, 30, 0}) {
            SCOPED_TRACE(row);
            auto cell = std::dynamic_pointer_cast<CommityTableViewCell>(rowCell(estates->listView(), row));
            ASSERT_NE(cell, nullptr);
            // Even rows put the photo on the left and the coloured tile on the right. The tile
            // cycles through row % 4, so row 30 gets tiles[2] and row 5 gets tiles[1].
            const bool left = row % 2 == 0;
            auto picture = left ? cell->leftImg() : cell->rightImg();
            auto tile = left ? cell->rightImg() : cell->leftImg();
            EXPECT_EQ(picture->image(), plat::Image::named("y.jpg"));
            EXPECT_EQ(tile->image(), plat::Image::named(tiles[row % 4]));
            // The labels on the photo's side are hidden, and only the tile side shows text.
            EXPECT_TRUE((left ? cell->leftUpLabel() : cell->rightUpLabel())->isHidden());
            EXPECT_TRUE((left ? cell->leftDownLabel() : cell->rightDownLabel())->isHidden());
            auto up = left ? cell->rightUpLabel() : cell->leftUpLabel();
            EXPECT_FALSE(up->isHidden());
            EXPECT_EQ(up->text(), "花园校区A");
        }
        if (type == "0") {
            // Asks for row 0 again just before the screenshot.
            rowCell(estates->listView(), 0);
            EXPECT_FALSE(renderToArtifact(window, "estate-list.png").isEmpty());
        }
        for (int row : {0, 3, 49}) {
            estates->didSelectRowAtIndexPath(*estates->listView(), plat::IndexPath::indexPathForRow(row, 0));
            auto home = opened<CollegeDetailViewController>();
            ASSERT_NE(home, nullptr);
            EXPECT_EQ(home->type(), "2");
            // Each selected row opens a district home with the same title, whatever the row.
            EXPECT_EQ(home->title(), "花园小区A");
            back();
        }
        back();
    }
}

TEST_F(Communities, TheCommunityHomeHasButtonsOnlyWithATitle)
{
    // Without `setT` the home builds its banner and scroll view but no buttons.
    auto bare = std::make_shared<CommityDetailViewController>();
    push(bare);
    EXPECT_TRUE(bare->buttons().empty());
    EXPECT_NE(bare->home().banner, nullptr);
    EXPECT_NE(bare->home().scrollView, nullptr);
    back();

    auto empty = std::make_shared<CommityDetailViewController>();
    // An empty but non-null title is enough to get the four buttons.
    empty->setT("");
    push(empty);
    EXPECT_EQ(empty->buttons().size(), 4u);
    back();

    auto home = std::make_shared<CommityDetailViewController>();
    home->setT("花园小区A");
    push(home);
    EXPECT_EQ(home->title(), "花园小区A");
    ASSERT_EQ(home->buttons().size(), 4u);
    const QString titles[] = {"学校简介", "时时公告", "学校论坛", "周边服务商家"};
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(findLabel(home->buttons()[i], titles[i]), nullptr) << i;

    ASSERT_TRUE(tap(home->buttons()[0]));
    auto intro = opened<LocalNewsDetailViewController>();
    ASSERT_NE(intro, nullptr);
    // The introduction is titled for the community, even though the button reads like the school
    // one.
    EXPECT_EQ(intro->title(), "小区简介");
    back();
    ASSERT_TRUE(tap(home->buttons()[1]));
    auto notices = opened<LocalNewsViewController>();
    ASSERT_NE(notices, nullptr);
    // Community notices use the same type "8" as district homes.
    EXPECT_EQ(notices->type(), "8");
    back();
    ASSERT_TRUE(tap(home->buttons()[2]));
    EXPECT_NE(opened<ForumViewController>(), nullptr);
    back();
    ASSERT_TRUE(tap(home->buttons()[3]));
    EXPECT_NE(opened<CollegeNearbyViewController>(), nullptr);
}

} // namespace
