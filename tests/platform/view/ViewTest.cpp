/*
 * Checks the view tree's core rules with plain views and small subclasses. These cover subview
 * order and tags, the superview and window hooks, weak superview links, hit-testing, autoresizing,
 * coordinate conversion through bounds and transforms, deferred layout and first-responder
 * handover. Hooks records each move callback in order and counts layout passes. Each test builds
 * its own tree and compares results against numbers traced by hand.
 */
#include "platform/view/View.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

#include <cmath>

using plat::View;

namespace {
// Test view whose log records the order of the superview and window callbacks, with "(null)" when
// it is leaving. layouts counts every layoutSubviews call.
struct Hooks : View {
    using View::View;
    std::vector<std::string> log;
    int layouts = 0;
    void willMoveToSuperview(const plat::ViewPtr &s) override { log.push_back(s ? "willSuper" : "willSuper(null)"); }
    void didMoveToSuperview() override { log.push_back("didSuper"); }
    void willMoveToWindow(const std::shared_ptr<plat::Window> &w) override { log.push_back(w ? "willWindow" : "willWindow(null)"); }
    void didMoveToWindow() override { log.push_back("didWindow"); }
    void layoutSubviews() override { ++layouts; }
};
} // namespace

TEST(View, HierarchyOrderHooksAndTags)
{
    auto window = std::make_shared<plat::Window>();
    auto parent = View::make(QRectF(0, 0, 100, 100));
    auto a = View::make(), b = View::make(), c = View::make();
    a->setTag(1);
    b->setTag(2);
    c->setTag(3);
    parent->addSubview(a);
    parent->addSubview(b);
    // Index 0 is the back, so inserting c at 0 puts it behind a and b, and the vector lists views
    // from back to front.
    parent->insertSubview(c, 0);
    EXPECT_EQ(parent->subviews(), (std::vector<plat::ViewPtr>{c, a, b}));
    parent->bringSubviewToFront(c);
    EXPECT_EQ(parent->subviews(), (std::vector<plat::ViewPtr>{a, b, c}));
    parent->sendSubviewToBack(b);
    EXPECT_EQ(parent->subviews(), (std::vector<plat::ViewPtr>{b, a, c}));
    // b is taken out of [b, a, c] and placed just after c, giving [a, c, b]. Below, it is placed
    // just before a, giving [b, a, c] again.
    parent->insertSubviewAbove(b, c);
    EXPECT_EQ(parent->subviews(), (std::vector<plat::ViewPtr>{a, c, b}));
    parent->insertSubviewBelow(b, a);
    EXPECT_EQ(parent->subviews(), (std::vector<plat::ViewPtr>{b, a, c}));
    EXPECT_EQ(parent->viewWithTag(3), c);
    // No view has tag 9, so the search yields null.
    EXPECT_EQ(parent->viewWithTag(9), nullptr);

    auto hooked = std::make_shared<Hooks>();
    parent->addSubview(hooked);
    window->addSubview(parent);
    EXPECT_EQ(hooked->window(), window);
    hooked->removeFromSuperview();
    // Joining the parent fires only superview hooks, because the parent has no window yet; the
    // window hooks come when the parent joins the window. On removal the window hooks run nested
    // inside the superview pair.
    EXPECT_EQ(hooked->log, (std::vector<std::string>{"willSuper", "didSuper", "willWindow", "didWindow", "willSuper(null)",
                                                     "willWindow(null)", "didWindow", "didSuper"}));
    EXPECT_EQ(hooked->superview(), nullptr);
    EXPECT_EQ(hooked->window(), nullptr);

    // A view moved to another superview leaves the first; a cycle is refused.
    auto other = View::make();
    // Adding a to another superview takes it out of the parent, which leaves b and c.
    other->addSubview(a);
    EXPECT_EQ(parent->subviews().size(), 2u);
    EXPECT_EQ(a->superview(), other);
    // other is a's superview, so making it a's subview would form a cycle. The call leaves other
    // without a superview.
    a->addSubview(other);
    EXPECT_EQ(other->superview(), nullptr);
}

TEST(View, SubviewOutlivesSuperviewAndSuperviewIsWeak)
{
    auto child = View::make(QRectF(1, 1, 2, 2));
    std::weak_ptr<View> weakParent;
    {
        auto parent = View::make();
        parent->addSubview(child);
        weakParent = parent;
    }
    // The superview link does not keep the parent alive. When the parent goes, the child survives
    // with a null superview and can be added elsewhere.
    EXPECT_TRUE(weakParent.expired());
    EXPECT_EQ(child->superview(), nullptr);
    auto again = View::make();
    again->addSubview(child);
    EXPECT_EQ(child->superview(), again);
}

TEST(View, HitTestingTable)
{
    auto window = std::make_shared<plat::Window>();
    struct Case {
        const char *name;
        std::function<void(View &)> setup;
        bool childHit;
    };
    const std::vector<Case> cases = {
        {"plain", [](View &) {}, true},
        {"hidden", [](View &v) { v.setHidden(true); }, false},
        {"alpha just under 0.01", [](View &v) { v.setAlpha(0.009); }, false},
        {"alpha 0.01", [](View &v) { v.setAlpha(0.01); }, true},
        {"interaction off", [](View &v) { v.setUserInteractionEnabled(false); }, false},
        {"clear background still hit", [](View &v) { v.setBackgroundColor(Qt::transparent); }, true},
    };
    for (const auto &c : cases) {
        auto parent = View::make(QRectF(10, 10, 100, 100));
        // The child sits at (10, 10) inside a parent at (10, 10), so the window point (25, 25) is
        // the child's (5, 5).
        auto child = View::make(QRectF(10, 10, 20, 20));
        parent->addSubview(child);
        window->addSubview(parent);
        // The setup runs after the child is in the tree, so each case changes only one property of
        // an attached view.
        c.setup(*child);
        auto hit = window->hitTest(QPointF(25, 25));
        EXPECT_EQ(hit == child, c.childHit) << c.name;
        if (!c.childHit) {
            // When the child is passed over, the hit falls to the parent beneath it.
            EXPECT_EQ(hit, parent) << c.name;
        }
        // The parent is removed so the next case starts from an empty window.
        parent->removeFromSuperview();
    }

    // Front-most first; a subview outside its superview's bounds is not hit, even when drawn.
    auto parent = View::make(QRectF(0, 100, 100, 100));
    auto back = View::make(QRectF(0, 0, 50, 50)), front = View::make(QRectF(0, 0, 50, 50));
    auto outside = View::make(QRectF(120, 0, 50, 50));
    parent->addSubview(back);
    parent->addSubview(front);
    parent->addSubview(outside);
    window->addSubview(parent);
    // (10, 110) is the parent's (10, 10), inside both back and front. The later-added front is the
    // one hit.
    EXPECT_EQ(window->hitTest(QPointF(10, 110)), front);
    // (130, 110) falls inside outside's frame but beyond the parent's width of 100, so the search
    // stops there and the window itself is hit.
    EXPECT_EQ(window->hitTest(QPointF(130, 110)), window);
    // The right and bottom edges are outside.
    EXPECT_EQ(parent->hitTest(QPointF(100, 50)), nullptr);
    EXPECT_EQ(parent->hitTest(QPointF(99.9, 50)), parent);

    // A subclass that widens pointInside makes the outside subview reachable.
    struct Wide : View {
        // pointInside says yes everywhere, so the search descends into far. The window point (110,
        // 310) is wide's (110, 10) and far's (10, 10).
        bool pointInside(const QPointF &) const override { return true; }
    };
    auto wide = std::make_shared<Wide>();
    wide->setFrame(QRectF(0, 300, 10, 10));
    auto far = View::make(QRectF(100, 0, 20, 20));
    wide->addSubview(far);
    window->addSubview(wide);
    EXPECT_EQ(window->hitTest(QPointF(110, 310)), far);
}

TEST(View, AutoresizingSpreadsTheChange)
{
    struct Case {
        unsigned mask;
        QRectF expected;
    };
    // The superview grows from 100 x 100 to 200 x 150; the child starts at (10, 20, 30, 40).
    const std::vector<Case> cases = {
        {plat::AutoresizingNone, QRectF(10, 20, 30, 40)},
        {plat::FlexibleWidth, QRectF(10, 20, 130, 40)},
        {plat::FlexibleLeftMargin, QRectF(110, 20, 30, 40)},
        {plat::FlexibleHeight | plat::FlexibleBottomMargin, QRectF(10, 20, 30 , 40 + 50 * 40.0 / 80)},
        {plat::FlexibleLeftMargin | plat::FlexibleRightMargin, QRectF(10 + 100 * 10.0 / 70, 20, 30, 40)},
        {plat::FlexibleWidth | plat::FlexibleHeight, QRectF(10, 20, 130, 90)},
    };
    for (const auto &c : cases) {
        auto parent = View::make(QRectF(0, 0, 100, 100));
        auto child = View::make(QRectF(10, 20, 30, 40));
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // The child's frame is set by the mask when its superview's frame changes size.
        parent->setFrame(QRectF(0, 0, 200, 150));
        const QRectF f = child->frame();
        EXPECT_NEAR(f.x(), c.expected.x(), 1e-6) << c.mask;
        EXPECT_NEAR(f.y(), c.expected.y(), 1e-6) << c.mask;
        EXPECT_NEAR(f.width(), c.expected.width(), 1e-6) << c.mask;
        EXPECT_NEAR(f.height(), c.expected.height(), 1e-6) << c.mask;
    }
}

TEST(View, ConversionFollowsBoundsOriginAndTransform)
{
    auto window = std::make_shared<plat::Window>();
    auto scroller = View::make(QRectF(0, 100, 320, 200));
    // Bounds origin (0, 50) shifts content up by 50. The item at y = 60 shows at 60 - 50 + 100 =
    // 110 in the window.
    scroller->setBounds(QRectF(0, 50, 320, 200)); // scrolled down by 50
    auto item = View::make(QRectF(10, 60, 100, 40));
    scroller->addSubview(item);
    window->addSubview(scroller);
    EXPECT_EQ(item->convertPointToView(QPointF(0, 0), nullptr), QPointF(10, 110));
    EXPECT_EQ(window->hitTest(QPointF(15, 115)), item);

    // Scaled by 2 about its centre (60, 80 in the scroller): its left edge moves 50 left.
    item->setTransform(plat::transformMakeScale(2, 2));
    // About centre (60, 80) the size doubles to 200 x 80, so the frame's origin becomes (60 - 100,
    // 80 - 40).
    EXPECT_EQ(item->frame(), QRectF(-40, 40, 200, 80));
    // The item's (0, 0) is the scroller's (-40, 40), which is the window's (-40, 40 - 50 + 100).
    const QPointF p = item->convertPointToView(QPointF(0, 0), nullptr);
    EXPECT_NEAR(p.x(), -40, 1e-9);
    EXPECT_NEAR(p.y(), 90, 1e-9);
    const QPointF back = item->convertPointFromView(QPointF(-40, 90), nullptr);
    EXPECT_NEAR(back.x(), 0, 1e-9);
    EXPECT_NEAR(back.y(), 0, 1e-9);

    // Rotated a quarter turn clockwise: the top-left corner goes to the top right.
    item->setTransform(plat::transformMakeRotation(M_PI / 2));
    // From the centre, the corner is (-50, -20). A quarter turn clockwise with y pointing down
    // maps (x, y) to (-y, x), giving (20, -50) from the centre.
    const QPointF r = item->convertPointToView(QPointF(0, 0), scroller.get());
    EXPECT_NEAR(r.x(), 60 + 20, 1e-9);
    EXPECT_NEAR(r.y(), 80 - 50, 1e-9);
    // Only the bounds origin and frame origin apply here: y 50 - 50 + 100 = 100.
    const QRectF rect = scroller->convertRectToView(QRectF(0, 50, 10, 10), nullptr);
    EXPECT_EQ(rect, QRectF(0, 100, 10, 10));
}

TEST(View, LayoutRunsLazilyOncePerRequest)
{
    auto window = std::make_shared<plat::Window>();
    auto v = std::make_shared<Hooks>();
    v->setFrame(QRectF(0, 0, 10, 10));
    window->addSubview(v);
    // The first pass runs layout exactly once for the new view.
    window->layoutIfNeeded();
    const int first = v->layouts;
    EXPECT_EQ(first, 1);
    // Two requests before the next pass merge into one, and that pass runs without an explicit
    // layoutIfNeeded.
    v->setNeedsLayout();
    v->setNeedsLayout();
    EXPECT_TRUE(waitUntil([&] { return v->layouts == 2; }));
    v->setFrame(QRectF(0, 0, 20, 10)); // a new size asks for layout
    window->hitTest(QPointF(1, 1));
    testing_support::tapAt(window, QPointF(1, 1)); // hit-testing lays out first
    EXPECT_EQ(v->layouts, 3);
    // Moving the centre keeps the size, so no layout is asked for and the count stays 3.
    v->setCenter(QPointF(50, 50)); // moving does not
    window->layoutIfNeeded();
    EXPECT_EQ(v->layouts, 3);
}

TEST(View, FirstResponderAndEndEditing)
{
    // A view that can always become first responder and that resigns only while refuse is false.
    struct Field : View {
        bool refuse = false;
        bool canBecomeFirstResponder() const override { return true; }
        bool canResignFirstResponder() const override { return !refuse; }
    };
    auto root = View::make();
    auto a = std::make_shared<Field>(), b = std::make_shared<Field>();
    auto plain = View::make();
    root->addSubview(a);
    root->addSubview(b);
    // A plain view cannot become first responder.
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_TRUE(a->becomeFirstResponder());
    // b takes over from a, so a stops being first responder.
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_FALSE(a->isFirstResponder());
    b->refuse = true;
    // b refuses to resign, so a cannot take over, and endEditing without force fails as well.
    EXPECT_FALSE(a->becomeFirstResponder());
    EXPECT_FALSE(root->endEditing(false));
    EXPECT_TRUE(b->isFirstResponder());
    EXPECT_TRUE(plain->endEditing(true)); // not its subtree
    // Forcing makes b resign despite refusing, which leaves no first responder at all.
    EXPECT_TRUE(root->endEditing(true));
    EXPECT_EQ(View::currentFirstResponder(), nullptr);
}
