/*
 * Checks the life-guide hub: where its nine image tiles and their captions sit, and what tapping
 * each tile pushes onto the navigation stack. tile() finds a tile by its tag among the buttons in
 * the hub's scroll view and returns null when none matches, so tests assert before using it.
 */
#include "classifieds/HouseServiceViewController.h"
#include "classifieds/MarryViewController.h"
#include "news/LifeGuideViewController.h"
#include "news/LocalNewsViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "tests/news/NewsTesting.h"

using namespace news_testing;

namespace {

class LifeGuide : public NewsScreens {
protected:
    static std::shared_ptr<plat::Button> tile(const std::shared_ptr<LifeGuideViewController> &hub, int tag)
    {
        for (const auto &b : findAll<plat::Button>(hub->scrollView()))
            if (b->tag() == tag)
                return b;
        return nullptr;
    }
};

} // namespace

TEST_F(LifeGuide, NineTilesFourToARowWithTheirCaptions)
{
    auto hub = std::make_shared<LifeGuideViewController>();
    push(hub);
    EXPECT_EQ(hub->title(), "生活指南");
    EXPECT_EQ(hub->scrollView()->contentSize(), QSizeF(320, 294));
    // Columns step 73.6 points apart and rows 93 apart. x is compared as float because these steps
    // are not whole numbers.
    const float xs[] = {25.6f, 99.2f, 172.8f, 246.4f};
    const double ys[] = {15, 108, 201};
    const char *captions[] = {"公交路线", "常用电话", "本地百科", "婚恋交友", "同城活动",
                              "家政服务", "火车信息", "长途汽车", "Dorvik景点"};
    for (int tag = 0; tag < 9; ++tag) {
        SCOPED_TRACE(tag);
        auto button = tile(hub, tag);
        ASSERT_TRUE(button);
        const QRectF frame = button->frame();
        // The column is tag % 4 and the row is tag / 4. For example, tag 5 lands in column 1 (x
        // 99.2) and row 1 (y 108).
        EXPECT_FLOAT_EQ(float(frame.x()), xs[tag % 4]);
        EXPECT_EQ(frame.y(), ys[tag / 4]);
        EXPECT_EQ(frame.size(), QSizeF(48, 48));
        EXPECT_EQ(button->imageForState(plat::ControlStateNormal), plat::Image::named(LifeGuideViewController::tileImage(tag)));
        // tileImage must name an image that exists, not only match the image on the button.
        ASSERT_TRUE(button->imageForState(plat::ControlStateNormal));
        auto caption = std::dynamic_pointer_cast<plat::Label>(findLabel(hub->scrollView(), captions[tag]));
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->frame().size(), QSizeF(48, 15));
        EXPECT_NEAR(caption->frame().center().x(), frame.center().x(), 1e-6);
        // Each 48x15 caption is centred under its tile, 37 points below the tile's centre.
        EXPECT_NEAR(caption->frame().center().y(), frame.center().y() + 37, 1e-6);
    }
    // The ninth tile stands alone in the third row's first column.
    EXPECT_FLOAT_EQ(float(tile(hub, 8)->frame().x()), 25.6f);
    EXPECT_EQ(tile(hub, 8)->frame().y(), 201);
    EXPECT_FALSE(renderToArtifact(window, "life-guide.png").isEmpty());
}

TEST_F(LifeGuide, FourTilesOpenTheirScreensAndFiveDoNothing)
{
    auto hub = std::make_shared<LifeGuideViewController>();
    push(hub);
    // These five tags push nothing, so the stack keeps only the root and the hub.
    for (int tag : {0, 1, 2, 6, 7}) {
        ASSERT_TRUE(tap(tile(hub, tag)));
        finishAnimations();
        EXPECT_EQ(top(), hub) << tag;
    }
    EXPECT_EQ(nav->viewControllers().size(), 2u);

    ASSERT_TRUE(tap(tile(hub, 3)));
    finishAnimations();
    EXPECT_TRUE(std::dynamic_pointer_cast<MarryViewController>(top()));
    // Returning to the hub makes the next tap start from it.
    nav->popToViewController(hub, false);
    finishAnimations();
    ASSERT_TRUE(tap(tile(hub, 5)));
    finishAnimations();
    EXPECT_TRUE(std::dynamic_pointer_cast<HouseServiceViewController>(top()));
    nav->popToViewController(hub, false);
    finishAnimations();
    // Tags 4 and 8 both open the local-news list, with types "6" and "7" and their own titles.
    for (const auto &[tag, type, title] : {std::tuple{4, "6", "同城活动"}, std::tuple{8, "7", "景点列表"}}) {
        ASSERT_TRUE(tap(tile(hub, tag)));
        finishAnimations();
        auto news = std::dynamic_pointer_cast<LocalNewsViewController>(top());
        ASSERT_TRUE(news) << tag;
        EXPECT_EQ(news->type(), type);
        EXPECT_EQ(news->title(), title);
        nav->popToViewController(hub, false);
        finishAnimations();
    }
}
