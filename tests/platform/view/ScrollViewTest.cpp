#include "platform/view/Animation.h"
#include "platform/view/Button.h"
#include "platform/view/ScrollView.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace testing_support;
using plat::ScrollView;

namespace {
struct Log : plat::ScrollViewDelegate {
    std::vector<std::string> calls;
    int scrolls = 0;
    void note(const std::string &s)
    {
        if (s == "scroll" && !calls.empty() && calls.back() == "scroll")
            return; // runs of scrolls count once
        calls.push_back(s);
    }
    void scrollViewDidScroll(ScrollView &) override { ++scrolls; note("scroll"); }
    void scrollViewWillBeginDragging(ScrollView &) override { note("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView &, bool decelerate) override
    {
        note(decelerate ? "endDragging+decelerate" : "endDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView &) override { note("endDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView &) override { note("endAnimation"); }
};

struct ScrollFixture {
    std::shared_ptr<plat::Window> window = std::make_shared<plat::Window>();
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(QRectF(0, 0, 320, 400));
    std::shared_ptr<Log> log = std::make_shared<Log>();
    ScrollFixture(const QSizeF &content)
    {
        scroll->setContentSize(content);
        scroll->setDelegate(log);
        window->addSubview(scroll);
        window->layoutIfNeeded();
    }
};
} // namespace

// A drag past the slop scrolls, cancels the button's touch and reports in the phone's order;
// a tap on the same button still works.
TEST(ScrollView, DragScrollsCancelsContentTouchAndReportsInOrder)
{
    ScrollFixture f(QSizeF(320, 2000));
    auto button = std::make_shared<plat::Button>();
    button->setFrame(QRectF(0, 250, 320, 100));
    f.scroll->addSubview(button);
    int ups = 0, cancels = 0;
    button->addTarget([&](plat::Control &) { ++ups; }, plat::ControlEventTouchUpInside);
    button->addTarget([&](plat::Control &) { ++cancels; }, plat::ControlEventTouchCancel);

    testing_support::HeldClock clock; // the finger's pace on the app's clock
    press(f.window, QPointF(160, 300));
    EXPECT_TRUE(f.scroll->isTracking());
    EXPECT_FALSE(f.scroll->isDragging());
    for (int i = 1; i <= 8; ++i)
        moveTo(f.window, QPointF(160, 300 - 25 * i));
    EXPECT_TRUE(f.scroll->isDragging());
    clock.advance(0.6); // the finger rests: no speed left at release
    release(f.window, QPointF(160, 100));
    // The content follows from where the drag began (the first 25-point step took up the slop).
    EXPECT_EQ(f.scroll->contentOffset(), QPointF(0, 175));
    EXPECT_EQ(f.scroll->bounds().topLeft(), QPointF(0, 175));
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(f.scroll->isDragging());
    EXPECT_FALSE(f.scroll->isTracking());
    EXPECT_EQ(f.log->calls, (std::vector<std::string>{"willBeginDragging", "scroll", "endDragging"}));

    // The button has moved up with the content.
    tapAt(f.window, QPointF(160, 300 - 175));
    EXPECT_EQ(ups, 1);
}

TEST(ScrollView, RubberBandsPastTheEdgeAndComesBack)
{
    ScrollFixture f(QSizeF(320, 2000));
    drag(f.window, QPointF(160, 100), QPointF(160, 300), 8); // pulls down at the top
    EXPECT_LT(f.scroll->contentOffset().y(), 0);
    EXPECT_GT(f.scroll->contentOffset().y(), -175); // half the pace past the edge
    EXPECT_TRUE(f.scroll->isDecelerating());
    ASSERT_TRUE(waitUntil([&] { return !f.scroll->isDecelerating(); }));
    EXPECT_EQ(f.scroll->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(f.log->calls.back(), "endDecelerating");

    f.scroll->setBounces(false);
    drag(f.window, QPointF(160, 100), QPointF(160, 300), 8);
    EXPECT_EQ(f.scroll->contentOffset(), QPointF(0, 0));
}

// Released part way, a pager settles on the nearest page; a quick flick goes on to the next.
TEST(ScrollView, PagingSettlesOnPageBoundaries)
{
    plat::AnimationEngine::instance().setSpeed(1); // the fling's speed is measured on the clock
    struct Case {
        double startOffset, dragBy;
        bool flick;
        double page;
    } cases[] = {
        {0, 200, false, 1},   // 175 of 320 moved: nearer page 1
        {0, 120, false, 0},   // 95 moved: back to page 0
        {320, -200, false, 0},
        {640, 200, false, 2}, // the last page stays
        {0, 80, true, 1},     // a flick of 60 points goes on
    };
    for (const Case &c : cases) {
        ScrollFixture f(QSizeF(3 * 320, 400));
        f.scroll->setPagingEnabled(true);
        f.scroll->setContentOffset(QPointF(c.startOffset, 0));
        f.log->calls.clear();
        const QPointF from(c.dragBy > 0 ? 300 : 20, 200);
        {
            testing_support::HeldClock clock; // the finger's timing, whatever the machine's load
            press(f.window, from);
            const int steps = c.flick ? 4 : 8;
            for (int i = 1; i <= steps; ++i) {
                clock.advance(c.flick ? 0.05 : 0.016);
                moveTo(f.window, from - QPointF(c.dragBy * i / steps, 0));
            }
            clock.advance(c.flick ? 0.01 : 0.6); // a slow finger rests before it lifts
            release(f.window, from - QPointF(c.dragBy, 0));
        }
        ASSERT_TRUE(waitUntil([&] { return !f.scroll->isDecelerating(); }));
        EXPECT_EQ(f.scroll->contentOffset(), QPointF(c.page * 320, 0)) << c.startOffset << " by " << c.dragBy;
        EXPECT_EQ(f.log->calls.back(), "endDecelerating");
    }
}

TEST(ScrollView, FlickDeceleratesWithinTheContent)
{
    ScrollFixture f(QSizeF(320, 4000));
    {
        testing_support::HeldClock clock; // 40 points every 50 ms of the app's clock
        press(f.window, QPointF(160, 380));
        for (int i = 1; i <= 5; ++i) {
            clock.advance(0.05);
            moveTo(f.window, QPointF(160, 380 - 40 * i));
        }
        release(f.window, QPointF(160, 180));
    }
    const double released = f.scroll->contentOffset().y();
    EXPECT_TRUE(f.scroll->isDecelerating());
    ASSERT_TRUE(waitUntil([&] { return !f.scroll->isDecelerating(); }));
    EXPECT_GT(f.scroll->contentOffset().y(), released + 50);
    EXPECT_LE(f.scroll->contentOffset().y(), 4000 - 400);
    EXPECT_EQ(f.log->calls, (std::vector<std::string>{"willBeginDragging", "scroll", "endDragging+decelerate", "scroll",
                                                      "endDecelerating"}));
}

// A glide ends where and when the app's clock says, however late its ticks come (a busy machine
// turns the loop late).
TEST(ScrollView, AGlideFollowsTheClockNotTheTicks)
{
    auto &clock = plat::AnimationEngine::instance();
    const double speed = clock.speed();
    struct End {
        double offset, seconds;
    };
    const auto glide = [&](double tickEvery) {
        ScrollFixture f(QSizeF(320, 40000));
        clock.pause();
        press(f.window, QPointF(160, 380));
        for (int i = 1; i <= 5; ++i) {
            clock.advance(0.01);
            moveTo(f.window, QPointF(160, 380 - 40 * i));
        }
        release(f.window, QPointF(160, 180));
        EXPECT_TRUE(f.scroll->isDecelerating());
        const double start = clock.now();
        while (f.scroll->isDecelerating() && clock.now() - start < 30) {
            clock.advance(tickEvery);
            const QPointF before = f.scroll->contentOffset();
            waitUntil([&] { return f.scroll->contentOffset() != before || !f.scroll->isDecelerating(); });
        }
        const End end{f.scroll->contentOffset().y(), clock.now() - start};
        clock.setSpeed(speed);
        return end;
    };
    const End steady = glide(0.05);
    const End late = glide(0.5);
    EXPECT_GT(steady.offset, 1000);
    EXPECT_LT(steady.seconds, 5);
    EXPECT_NEAR(late.seconds, steady.seconds, 0.5);
    EXPECT_NEAR(late.offset, steady.offset, 10);
}

TEST(ScrollView, WheelAnimatedOffsetAndScrollRectToVisible)
{
    ScrollFixture f(QSizeF(320, 1000));
    f.scroll->setContentInset(plat::makeEdgeInsets(64, 0, 49, 0));
    f.scroll->wheelScrolled(QPointF(0, -120)); // wheel down moves the content up
    EXPECT_EQ(f.scroll->contentOffset(), QPointF(0, 120));
    f.scroll->wheelScrolled(QPointF(0, 5000));
    EXPECT_EQ(f.scroll->contentOffset(), QPointF(0, -64)); // the top inset
    f.scroll->wheelScrolled(QPointF(0, -5000));
    EXPECT_EQ(f.scroll->contentOffset(), QPointF(0, 1000 + 49 - 400));

    f.log->calls.clear();
    f.scroll->setContentOffset(QPointF(0, 100), true);
    ASSERT_TRUE(waitUntil([&] { return f.scroll->contentOffset() == QPointF(0, 100) && !f.log->calls.empty()
                                       && f.log->calls.back() == "endAnimation"; }));

    f.scroll->scrollRectToVisible(QRectF(0, 600, 320, 50), false); // below: its bottom comes to the bottom edge
    EXPECT_EQ(f.scroll->contentOffset(), QPointF(0, 650 - 400 + 49));
    f.scroll->scrollRectToVisible(QRectF(0, 500, 320, 50), false); // shown: stays
    EXPECT_EQ(f.scroll->contentOffset(), QPointF(0, 650 - 400 + 49));
    f.scroll->scrollRectToVisible(QRectF(0, 10, 320, 50), false);
    EXPECT_EQ(f.scroll->contentOffset(), QPointF(0, 10 - 64));
}

// A horizontal pager inside a vertical scroll view: each takes the drags along its own axis.
TEST(ScrollView, NestedScrollViewsShareDragsByDirection)
{
    ScrollFixture f(QSizeF(320, 2000));
    auto pager = std::make_shared<ScrollView>(QRectF(0, 0, 320, 150));
    pager->setContentSize(QSizeF(960, 150));
    f.scroll->addSubview(pager);
    drag(f.window, QPointF(160, 140), QPointF(160, 40), 4);
    EXPECT_EQ(pager->contentOffset(), QPointF(0, 0));
    EXPECT_EQ(f.scroll->contentOffset(), QPointF(0, 75));
    f.scroll->setContentOffset(QPointF(0, 0));
    drag(f.window, QPointF(300, 75), QPointF(100, 75), 4);
    EXPECT_EQ(pager->contentOffset(), QPointF(150, 0));
    EXPECT_EQ(f.scroll->contentOffset(), QPointF(0, 0));
}

namespace {
// The scroll indicators drawn now (the fixture's scroll view holds no other views).
int shownIndicators(const ScrollFixture &f)
{
    int shown = 0;
    for (const auto &v : f.scroll->subviews())
        shown += isShown(v) ? 1 : 0;
    return shown;
}
} // namespace

// The indicator shows while the content moves, on its own or under a finger, and fades once it
// stops, however the motion ended; an offset set in one step shows none.
TEST(ScrollView, IndicatorsShowWhileTheContentMovesAndFadeAfter)
{
    const auto animated = [](ScrollFixture &f) { f.scroll->setContentOffset(QPointF(0, 600), true); };
    const auto flick = [](ScrollFixture &f) { drag(f.window, QPointF(160, 350), QPointF(160, 50), 3); };
    const struct {
        const char *motion;
        std::function<void(ScrollFixture &)> start, stop; // stop ends the motion early, or lets it run
    } cases[] = {
        {"an animated offset runs to its end", animated, [](ScrollFixture &) {}},
        {"an animated offset is cut short by an offset set in one step", animated,
         [](ScrollFixture &f) { f.scroll->setContentOffset(QPointF(0, 300), false); }},
        {"a glide runs to its end", flick, [](ScrollFixture &) {}},
        {"a glide is stopped by a touch", flick, [](ScrollFixture &f) {
             press(f.window, QPointF(160, 200));
             release(f.window, QPointF(160, 200));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.motion);
        ScrollFixture f(QSizeF(320, 4000));
        plat::AnimationEngine::instance().setSpeed(1); // the motion lasts while it is looked at
        c.start(f);
        ASSERT_TRUE(waitUntil([&] { return f.scroll->contentOffset().y() > 0; }));
        f.window->layoutIfNeeded();
        EXPECT_EQ(shownIndicators(f), 1); // vertical only
        c.stop(f);
        EXPECT_TRUE(waitUntil([&] {
            f.window->layoutIfNeeded();
            return !f.scroll->isDecelerating() && shownIndicators(f) == 0;
        }));
        plat::AnimationEngine::instance().setSpeed(kTestAnimationSpeed);
    }

    ScrollFixture f(QSizeF(320, 2000));
    f.scroll->setContentOffset(QPointF(0, 500));
    f.scroll->setContentOffset(QPointF(0, 100), false);
    f.scroll->setContentSize(QSizeF(320, 150)); // comes back into view in one step
    f.window->layoutIfNeeded();
    EXPECT_EQ(shownIndicators(f), 0);
}

// Content that fits has no indicator, also while a pull moves it or a refresh strip's inset lets it
// move (the indicator insets keep the bars' only).
TEST(ScrollView, ContentThatFitsShowsNoIndicatorWhileItMoves)
{
    for (const double stripInset : {0.0, 400.0}) {
        SCOPED_TRACE(stripInset);
        ScrollFixture f(QSizeF(320, 300));
        f.scroll->setAlwaysBounceVertical(true);
        f.scroll->setContentInset(plat::makeEdgeInsets(64, 0, stripInset, 0));
        f.scroll->setScrollIndicatorInsets(plat::makeEdgeInsets(64, 0, 0, 0));
        HeldClock clock;
        press(f.window, QPointF(160, 300));
        int shown = 0;
        for (int i = 1; i <= 8; ++i) {
            moveTo(f.window, QPointF(160, 300 - 25 * i));
            clock.advance(1.0 / 60);
            f.window->layoutIfNeeded();
            shown = std::max(shown, shownIndicators(f));
        }
        release(f.window, QPointF(160, 100));
        EXPECT_NE(f.scroll->contentOffset(), QPointF(0, -64)); // it moved
        EXPECT_EQ(shown, 0);
    }
}
