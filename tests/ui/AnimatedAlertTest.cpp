/*
 * Checks LCAlertView's animated showing and dismissing inside a window that has a tap-counting
 * button underneath. The tests cover start and end positions and transforms for several animation
 * styles, and button frames and colours for different title counts. They also check the index
 * handed to the delegate, the overlay swallowing taps meant for the screen below, and the alert
 * being released once removed. The fixture shares a window, a Recorder that logs reported indexes,
 * and belowTaps.
 */
#include "ui/LCAlertView.h"

#include "platform/core/NotificationCenter.h"
#include "platform/view/Color.h"
#include "platform/view/Label.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testing_support;

namespace {
// Keeps every reported index in order, so a test can compare the whole sequence.
struct Recorder : LCAlertViewDelegate {
    std::vector<int64_t> indexes;
    void clickedButtonAtIndex(LCAlertView &, int64_t index) override { indexes.push_back(index); }
};

struct AnimatedAlert : ::testing::Test {
    std::shared_ptr<plat::Window> window = std::make_shared<plat::Window>();
    std::shared_ptr<plat::Button> below = plat::Button::buttonWithType(plat::ButtonType::System);
    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();
    int belowTaps = 0;
    void SetUp() override
    {
        window->setBackgroundColor(plat::Color::whiteColor());
        // Spans y 500 to 560, well below the settled box (204 to 364), so only the overlay can
        // stop taps on it.
        below->setFrame(QRectF(0, 500, 320, 60));
        below->setTitle("下面的按钮");
        below->addTarget([this](plat::Control &) { ++belowTaps; }, plat::ControlEventTouchUpInside);
        window->addSubview(below);
        window->makeKeyAndVisible();
    }
    // The rest state every style reaches after show(): not animating, centred at (160, 284), with
    // an identity transform.
    static bool settled(const std::shared_ptr<LCAlertView> &a)
    {
        return !a->isAnimating() && a->center() == QPointF(160, 284) && a->transform().isIdentity();
    }
};

// Compares only the 2x2 linear part within 1e-6, ignoring translation. This lets computed
// rotations and scales match despite rounding.
bool near(const QTransform &a, const QTransform &b)
{
    return std::abs(a.m11() - b.m11()) < 1e-6 && std::abs(a.m12() - b.m12()) < 1e-6
           && std::abs(a.m21() - b.m21()) < 1e-6 && std::abs(a.m22() - b.m22()) < 1e-6;
}
} // namespace

TEST_F(AnimatedAlert, DropsInAndFallsAwayTiltedWithTheTappedIndex)
{
    auto alert = LCAlertView::initWithTitle("提示", "确认兑换?", delegate, "取消", {"确定"});
    alert->setAlertAnimationStyle(2);
    alert->show();
    // Dropping the test's strong pointer and then relocking the weak one shows that something
    // else, the overlay, keeps the alert alive while it is shown.
    std::weak_ptr<LCAlertView> weak = alert;
    alert.reset(); // the overlay keeps it
    alert = weak.lock();
    ASSERT_TRUE(alert);
    // Style 2 starts centred at y -80, above the top, and drops in from there.
    EXPECT_EQ(alert->center(), QPointF(160, -80)); // starts above the screen
    EXPECT_EQ(alert->frame().size(), QSizeF(265, 160));
    auto overlay = window->viewWithTag(100);
    ASSERT_TRUE(overlay);
    EXPECT_EQ(alert->backgroundView()->alpha(), 0.4);

    ASSERT_TRUE(waitUntil([&] { return settled(alert); }));
    // 27.5 is 160 - 265/2, and 204 is 284 - 160/2.
    EXPECT_EQ(alert->frame(), QRectF(27.5, 204, 265, 160));
    auto ok = std::dynamic_pointer_cast<plat::Button>(findButton(window, "确定"));
    auto cancel = std::dynamic_pointer_cast<plat::Button>(findButton(window, "取消"));
    ASSERT_TRUE(ok && cancel);
    // The two buttons sit side by side with "确定" on the left: 137.5 = 20.5 + 107 + 10.
    EXPECT_EQ(ok->frame(), QRectF(20.5, 110, 107, 40));
    EXPECT_EQ(cancel->frame(), QRectF(137.5, 110, 107, 40));
    EXPECT_EQ(ok->backgroundImageForState(plat::ControlStateNormal)->pixels().pixelColor(0, 0), QColor(52, 173, 132));
    EXPECT_EQ(cancel->backgroundImageForState(plat::ControlStateNormal)->pixels().pixelColor(0, 0), QColor(203, 203, 203));
    EXPECT_FALSE(renderToArtifact(window, "animated-alert.png").isEmpty());

    // The result is ignored because this tap lands on the overlay rather than on the button.
    tap(below); // the overlay blocks the screen below
    EXPECT_EQ(belowTaps, 0);

    ASSERT_TRUE(tap(ok));
    EXPECT_EQ(delegate->indexes, std::vector<int64_t>{1});
    // Straight after the tap the centre already holds the fall's end value: 284 + 284 + 80 = 648.
    EXPECT_EQ(alert->center(), QPointF(160, 284 + 284 + 80));
    EXPECT_TRUE(near(alert->transform(), plat::transformMakeRotation(0.2122065907891938)));
    // This tap comes while the alert is falling away; the delegate's list must stay {1}.
    tap(cancel); // gone already: ignored
    EXPECT_EQ(delegate->indexes, std::vector<int64_t>{1});
    ASSERT_TRUE(waitUntil([&] { return !alert->superview(); }));
    EXPECT_FALSE(window->viewWithTag(100));
    // Once removed from its superview, the test's pointer is the last owner, so resetting it frees
    // the alert.
    alert.reset();
    EXPECT_TRUE(weak.expired());

    tap(below);
    EXPECT_EQ(belowTaps, 1);
}

TEST_F(AnimatedAlert, PopAndSlideReachTheirEndValues)
{
    // Style 1 slides in from the left and out to the right. Styles 0 and 7 both end their
    // dismissal scaled to 0.001.
    for (int64_t style : {0, 1, 7}) {
        SCOPED_TRACE(style);
        auto alert = LCAlertView::initWithTitle("标题", "内容", delegate, "好", {});
        alert->setAlertAnimationStyle(style);
        alert->show();
        if (style == 1) {
            // -132.5 = -265/2, so the box starts just off the left edge.
            EXPECT_EQ(alert->center(), QPointF(-132.5, 284));
        }
        ASSERT_TRUE(waitUntil([&] { return settled(alert); }));
        auto button = alert->allButtons().at(0);
        // A single button spans the box less 10 on each side: 265 - 20 = 245.
        EXPECT_EQ(button->frame(), QRectF(10, 110, 245, 40));
        ASSERT_TRUE(tap(button));
        if (style == 1) {
            // 452.5 = 320 + 132.5, just past the right edge.
            EXPECT_EQ(alert->center(), QPointF(160 + 160 + 132.5, 284));
        } else {
            EXPECT_TRUE(near(alert->transform(), plat::transformMakeScale(0.001, 0.001)));
        }
        ASSERT_TRUE(waitUntil([&] { return !alert->superview(); }));
    }
    EXPECT_EQ(delegate->indexes, (std::vector<int64_t>{0, 0, 0}));
    EXPECT_FALSE(window->viewWithTag(100));
}

// Every title given gets a button that reports its index, all inside the box below the message.
TEST_F(AnimatedAlert, EveryButtonIsShownAndReportsItsIndex)
{
    // Titles are listed by reported index: the cancel title takes 0 when given, and the others
    // follow. With neither a cancel title nor others, one "确定" button appears.
    const struct Case {
        QString cancel;
        QStringList others;
        std::vector<QString> titles; // by index
    } cases[] = {
        {QString(), {"唯一"}, {"唯一"}},
        {"取消", {"一", "二"}, {"取消", "一", "二"}},
        {QString(), {"一", "二"}, {"一", "二"}},
        {QString(), {"一", "二", "三"}, {"一", "二", "三"}},
        {QString(), {}, {"确定"}},
        {"取消", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"},
         {"取消", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.titles.size());
        auto alert = LCAlertView::initWithTitle(QString(), "内容", delegate, c.cancel, c.others);
        alert->show();
        ASSERT_TRUE(waitUntil([&] { return settled(alert); }));
        EXPECT_EQ(alert->allBtnNum(), int64_t(c.titles.size()));
        EXPECT_EQ(alert->alertTitleLabel()->text(), "");
        const auto buttons = alert->allButtons();
        ASSERT_EQ(buttons.size(), c.titles.size());
        const QRectF box = alert->bounds();
        for (const auto &b : buttons) {
            // A button's tag holds its reported index, so its title must be the one at that index.
            EXPECT_EQ(b->currentTitle(), c.titles.at(size_t(b->tag())));
            EXPECT_TRUE(box.contains(b->frame()));
            EXPECT_GE(b->frame().top(), 100);
            EXPECT_GT(b->frame().height(), 10);
        }
        // With a cancel title and two others, the buttons stack as a list of 35-point rows
        // starting at y 100. Cancel comes last (y 180) even though its tag is 0.
        if (c.titles.size() == 3 && !c.cancel.isNull()) { // the list layout, cancel last
            EXPECT_EQ(alert->frame().height(), 230);
            EXPECT_EQ(buttons[0]->frame(), QRectF(10, 100, 245, 35));
            EXPECT_EQ(buttons[2]->frame(), QRectF(10, 180, 245, 35));
            EXPECT_EQ(buttons[2]->tag(), 0);
        }
        if (c.titles.size() == 12) {
            EXPECT_EQ(alert->frame().height(), 390.5);
            renderToArtifact(window, "animated-alert-many.png");
        }
        // Tap the last given title's button.
        const int64_t last = int64_t(c.titles.size()) - 1;
        // The target is found by tag rather than position because list layout orders buttons
        // differently from their indexes.
        auto target = std::find_if(buttons.begin(), buttons.end(), [&](auto &b) { return b->tag() == last; });
        ASSERT_NE(target, buttons.end());
        // Cleared so each case checks only its own report.
        delegate->indexes.clear();
        ASSERT_TRUE(tap(*target));
        EXPECT_EQ(delegate->indexes, std::vector<int64_t>{last});
        ASSERT_TRUE(waitUntil([&] { return !alert->superview(); }));
    }
}

TEST_F(AnimatedAlert, WithoutADelegateOrAKeyWindowItStillCloses)
{
    auto alert = LCAlertView::initWithTitle("提示", "无代理", nullptr, "关闭", {});
    // Both fixture views are dropped, leaving no key window; show() must then put the alert in a
    // window of its own.
    window.reset(); // no key window: the alert brings its own
    below.reset();
    alert->show();
    ASSERT_TRUE(alert->window());
    EXPECT_TRUE(alert->window()->isKeyWindow());
    ASSERT_TRUE(waitUntil([&] { return settled(alert); }));

    // Turning the device turns the box with the status bar (portrait here: no turn, scale 1).
    alert->roate(1, 0.5f);
    plat::NotificationCenter::defaultCenter().postNotificationName(LCAlertView::kOrientationNotification);
    ASSERT_TRUE(waitUntil([&] { return alert->transform().isIdentity() && !alert->isAnimating(); }));

    ASSERT_TRUE(tap(alert->allButtons().at(0)));
    // A delegate is absent, yet the tap must still dismiss the alert and take its window with it.
    ASSERT_TRUE(waitUntil([&] { return !alert->window(); }));
}
