/*
 * Checks the view animation engine at real clock speed: inside View::animate a view's model values
 * (frame, alpha, color, transform) change at once, while its presentation values move toward them
 * over the duration. Each completion callback runs once and receives whether its animation reached
 * its end, so it gets false when a later animation, removal from a superview or
 * removeAllAnimations cuts it short. The tests also cover chaining from a completion, nested
 * blocks, zero duration, views kept alive by their animations, and hit testing while animating.
 * They poll with waitUntil and waitForQuiet rather than step the clock.
 */
#include "platform/view/Animation.h"
#include "platform/view/View.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using plat::View;

namespace {
// These tests time the engine itself, so its clock runs at real speed.
class Animation : public ::testing::Test {
protected:
    // The engine is one shared instance, so setting the speed in SetUp keeps one test's speed
    // setting from reaching the next.
    void SetUp() override { plat::AnimationEngine::instance().setSpeed(1); }
};
} // namespace

TEST_F(Animation, ReachesEndValuesAndCompletesOnce)
{
    auto window = std::make_shared<plat::Window>();
    auto v = View::make(QRectF(0, 0, 10, 10));
    window->addSubview(v);
    int calls = 0;
    bool result = false;
    View::animate(0.15, [&] {
        v->setFrame(QRectF(100, 200, 40, 20));
        v->setAlpha(0.5);
        v->setBackgroundColor(Qt::red);
        v->setTransform(plat::transformMakeRotation(1.0));
    }, [&](bool finished) {
        ++calls;
        result = finished;
    });
    // The model changes at once; the screen follows.
    EXPECT_EQ(v->bounds().size(), QSizeF(40, 20));
    // The old frame (0,0,10,10) has its centre at (5,5), and no tick has run yet to move it.
    EXPECT_EQ(v->presentationCenter(), QPointF(5, 5));
    EXPECT_TRUE(v->isAnimating());
    // A centre strictly between the start and end x shows that an in-between frame was drawn, not
    // only the final one.
    EXPECT_TRUE(waitUntil([&] { return v->presentationCenter().x() > 10 && v->presentationCenter().x() < 120; }));
    EXPECT_TRUE(waitUntil([&] { return calls == 1; }));
    EXPECT_TRUE(result);
    // The new frame (100,200,40,20) has its centre at (100+40/2, 200+20/2) = (120,210).
    EXPECT_EQ(v->presentationCenter(), QPointF(120, 210));
    EXPECT_EQ(v->presentationBounds(), v->bounds());
    EXPECT_EQ(v->presentationTransform(), v->transform());
    EXPECT_DOUBLE_EQ(v->presentationAlpha(), 0.5);
    EXPECT_EQ(v->item()->opacity(), 0.5);
    EXPECT_FALSE(v->isAnimating());
    ASSERT_TRUE(waitForQuiet());
    // After the engine goes quiet the count is still 1, so the completion was not called again.
    EXPECT_EQ(calls, 1);
}

TEST_F(Animation, InterruptionsCompleteUnfinished)
{
    auto v = View::make(QRectF(0, 0, 10, 10));
    std::vector<bool> results;
    auto record = [&](bool f) { results.push_back(f); };

    View::animate(5, [&] { v->setCenter(QPointF(100, 100)); }, record);
    View::animate(0.05, [&] { v->setCenter(QPointF(0, 0)); }, record);
    EXPECT_TRUE(waitUntil([&] { return results.size() == 2; }));
    // The 5-second move is cut short by the 0.05-second one, so it reports false; the short one
    // runs to its end and reports true.
    EXPECT_EQ(results, (std::vector<bool>{false, true}));

    results.clear();
    auto parent = View::make();
    parent->addSubview(v);
    View::animate(5, [&] { v->setAlpha(0); }, record);
    v->removeFromSuperview();
    EXPECT_TRUE(waitUntil([&] { return results.size() == 1; }));
    EXPECT_FALSE(results[0]);
    // Once the animation is cut short, the presentation alpha jumps to the model value 0.
    EXPECT_EQ(v->presentationAlpha(), 0);

    results.clear();
    View::animate(5, [&] { v->setAlpha(1); }, record);
    v->removeAllAnimations();
    EXPECT_TRUE(waitUntil([&] { return results.size() == 1; }));
    EXPECT_FALSE(results[0]);
    ASSERT_TRUE(waitForQuiet());
    // Waiting for quiet shows that the removed animation does not complete a second time.
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(Animation, ChainedNestedZeroDurationAndLifetime)
{
    std::vector<std::string> order;
    std::weak_ptr<View> weak;
    {
        auto v = View::make(QRectF(0, 0, 10, 10));
        weak = v;
        View::animate(0.05, [v] { v->setAlpha(0.2); }, [v, &order](bool) {
            order.push_back("first");
            // The second animation starts only from the first one's completion, so "second" is
            // recorded after "first", and only if it runs to its end.
            View::animate(0.05, [v] { v->setAlpha(0.9); }, [&order](bool f) { order.push_back(f ? "second" : "x"); });
        });
    }
    // The animation keeps its view alive until it is done.
    EXPECT_FALSE(weak.expired());
    EXPECT_TRUE(waitUntil([&] { return order.size() == 2; }));
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    EXPECT_TRUE(waitUntil([&] { return weak.expired(); }));

    // Zero duration: applied at once, completion on the next turn.
    auto z = View::make();
    bool done = false;
    View::animate(0, [&] { z->setAlpha(0.3); }, [&](bool f) { done = f; });
    EXPECT_EQ(z->presentationAlpha(), 0.3);
    EXPECT_FALSE(done);
    EXPECT_TRUE(waitUntil([&] { return done; }, 500));

    // A nested block animates with its own duration; the outer block finishes independently.
    int outer = 0, inner = 0;
    auto n = View::make();
    View::animate(0.05, [&] {
        n->setAlpha(0.5);
        View::animate(0.2, [&] { n->setCenter(QPointF(30, 30)); }, [&](bool) { ++inner; });
    }, [&](bool) { ++outer; });
    EXPECT_TRUE(waitUntil([&] { return outer == 1; }));
    // The inner 0.2-second move is still running when the outer 0.05-second block completes.
    EXPECT_EQ(inner, 0);
    EXPECT_TRUE(waitUntil([&] { return inner == 1; }));
}

TEST_F(Animation, AnimatingViewsIgnoreTouchesUnlessAllowed)
{
    auto window = std::make_shared<plat::Window>();
    auto v = View::make(QRectF(0, 0, 100, 100));
    window->addSubview(v);
    View::animate(5, [&] { v->setAlpha(0.5); });
    // While v animates without the allow option, the hit passes it by and lands on the window.
    EXPECT_EQ(window->hitTest(QPointF(50, 50)), window);
    v->removeAllAnimations();
    View::animate(5, 0, plat::AnimationAllowUserInteraction, [&] { v->setAlpha(0.6); });
    // With AnimationAllowUserInteraction, the same point hits the animating view itself.
    EXPECT_EQ(window->hitTest(QPointF(50, 50)), v);
    v->removeAllAnimations();
}
