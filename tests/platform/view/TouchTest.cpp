/*
 * Drives touches, wheel events and gesture recognisers through a window with the test helpers and
 * checks where they land. Recorder logs each touch callback a view receives, so tests compare the
 * sequence of phases and tap counts. Other tests attach recognisers, control targets or tap holds
 * and count the actions they fire. Several checks depend on timing: a double tap needs its second
 * tap within an interval, and waitPastDelay moves past that interval.
 */
#include "platform/core/Image.h"
#include "platform/core/TapHold.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Switch.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QThread>

#include <gtest/gtest.h>

using namespace testing_support;
using plat::View;

namespace {
// Test view that records, in order, every touch phase it receives. "ended" carries the touch's tap
// count, so the second tap of a quick pair logs "ended2". The first touch's location is also kept
// in the view's own coordinates.
struct Recorder : View {
    using View::View;
    std::vector<std::string> log;
    std::vector<QPointF> points;
    void touchesBegan(const std::vector<plat::Touch> &t) override { log.push_back("began"); points.push_back(t[0].locationInView(this)); }
    void touchesMoved(const std::vector<plat::Touch> &) override { log.push_back("moved"); }
    void touchesEnded(const std::vector<plat::Touch> &t) override { log.push_back("ended" + std::to_string(t[0].tapCount)); }
    void touchesCancelled(const std::vector<plat::Touch> &) override { log.push_back("cancelled"); }
    // The sign of the wheel delta picks the entry: a positive y logs "wheel+".
    void wheelScrolled(const QPointF &d) override { log.push_back(d.y() > 0 ? "wheel+" : "wheel-"); }
};
} // namespace

TEST(Touch, RoutedToHitViewStickAndForwardUp)
{
    auto window = std::make_shared<plat::Window>();
    auto parent = std::make_shared<Recorder>(QRectF(0, 100, 200, 200));
    // The child covers parent points 50 to 100, so the drag's start (60, 60 in the parent) hits it
    // first. Because it is a plain view, the touches go on to the parent.
    auto child = View::make(QRectF(50, 50, 50, 50)); // plain view: passes touches up
    auto other = std::make_shared<Recorder>(QRectF(0, 350, 100, 100));
    parent->addSubview(child);
    window->addSubview(parent);
    window->addSubview(other);

    // A 3-step drag yields three moves. It ends at y = 400, inside other's 350 to 450, yet the
    // touch stays with the view it began on, so other logs nothing.
    drag(window, QPointF(60, 160), QPointF(50, 400), 3); // ends over `other`
    EXPECT_EQ(parent->log, (std::vector<std::string>{"began", "moved", "moved", "moved", "ended1"}));
    // The window point (60, 160) less the parent's origin (0, 100) gives (60, 60).
    EXPECT_EQ(parent->points[0], QPointF(60, 60));
    EXPECT_TRUE(other->log.empty());

    tapAt(window, QPointF(10, 360));
    tapAt(window, QPointF(12, 362));
    // The second tap is close in place and time to the first, so its end carries tap count 2.
    EXPECT_EQ(other->log, (std::vector<std::string>{"began", "ended1", "began", "ended2"}));

    // The event goes to the host's viewport, so its position is scaled from points to device
    // pixels by the host's scale. An angle delta of +120 in y gives "wheel+".
    QWheelEvent wheel(QPointF(20, 380) * window->host()->scale(), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window->host()->viewport(), &wheel);
    EXPECT_EQ(other->log.back(), "wheel+");
}

TEST(Touch, DoubleTapRecognizerAndCancelledTouches)
{
    auto window = std::make_shared<plat::Window>();
    auto v = std::make_shared<Recorder>(QRectF(0, 0, 200, 200));
    window->addSubview(v);
    int doubles = 0, singles = 0;
    auto twice = std::make_shared<plat::TapGestureRecognizer>([&](plat::GestureRecognizer &g) {
        EXPECT_EQ(g.state(), plat::GestureRecognizer::Recognized);
        ++doubles;
    });
    twice->setNumberOfTapsRequired(2);
    v->addGestureRecognizer(twice);

    // One tap leaves the two-tap recogniser waiting; the second, 2 points away, completes it.
    tapAt(window, QPointF(50, 50));
    EXPECT_EQ(doubles, 0);
    tapAt(window, QPointF(52, 50));
    EXPECT_EQ(doubles, 1);
    // The second tap's end was taken by the recogniser: the view saw it cancelled.
    EXPECT_EQ(v->log, (std::vector<std::string>{"began", "ended1", "began", "cancelled"}));

    // Taps too far apart in time do not make a double tap.
    tapAt(window, QPointF(50, 50));
    // The third and fourth taps are separated by more than the interval. They count as two single
    // taps, so doubles stays 1 and the recogniser returns to Possible.
    ASSERT_TRUE(waitPastDelay(0.35)); // the double-tap interval
    tapAt(window, QPointF(50, 50));
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(twice->state(), plat::GestureRecognizer::Possible);

    // A single-tap recogniser on an ancestor does not take a button's tap.
    auto once = std::make_shared<plat::TapGestureRecognizer>([&](plat::GestureRecognizer &) { ++singles; });
    // The double-tap recogniser is swapped for a single-tap one on the button's ancestor v, so the
    // check concerns only which of the two gets a tap.
    v->removeGestureRecognizer(twice);
    v->addGestureRecognizer(once);
    auto button = plat::Button::buttonWithType(plat::ButtonType::System);
    button->setFrame(QRectF(100, 100, 80, 40));
    int pressed = 0;
    button->addTarget([&](plat::Control &) { ++pressed; }, plat::ControlEventTouchUpInside);
    v->addSubview(button);
    ASSERT_TRUE(waitPastDelay(0.35)); // the last tap's double-tap interval
    tap(button);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(singles, 0);
    // (20, 20) lies in v but outside the button's 100 to 180 by 100 to 140, so here the ancestor's
    // recogniser does fire.
    tapAt(window, QPointF(20, 20));
    EXPECT_EQ(singles, 1);
}

TEST(Touch, PanLongPressAndSwipe)
{
    auto window = std::make_shared<plat::Window>();
    auto v = std::make_shared<Recorder>(QRectF(0, 0, 320, 400));
    window->addSubview(v);
    std::vector<int> states;
    QPointF translation;
    auto pan = std::make_shared<plat::PanGestureRecognizer>([&](plat::GestureRecognizer &g) {
        states.push_back(g.state());
        translation = static_cast<plat::PanGestureRecognizer &>(g).translationInView(v.get());
    });
    v->addGestureRecognizer(pan);
    // The drag goes from (100, 100) to (160, 140) in 4 steps. The pan reports Began first and
    // Ended last, and its translation is the end less the start, (60, 40).
    drag(window, QPointF(100, 100), QPointF(160, 140), 4);
    ASSERT_GE(states.size(), 3u);
    EXPECT_EQ(states.front(), plat::GestureRecognizer::Began);
    EXPECT_EQ(states.back(), plat::GestureRecognizer::Ended);
    EXPECT_EQ(translation, QPointF(60, 40));
    // Once the pan takes the touch, the view's own touch ends as cancelled.
    EXPECT_EQ(v->log.back(), "cancelled");
    v->removeGestureRecognizer(pan);

    int swipes = 0;
    auto swipe = std::make_shared<plat::SwipeGestureRecognizer>([&](plat::GestureRecognizer &) { ++swipes; });
    swipe->setDirection(plat::SwipeGestureRecognizer::Left);
    v->addGestureRecognizer(swipe);
    // This drag moves 60 to the right, the wrong way for a left swipe, so it fires nothing.
    drag(window, QPointF(200, 100), QPointF(260, 100), 4); // the wrong way
    // The drag moves 80 points left with 5 points of vertical drift and counts as one left swipe.
    drag(window, QPointF(260, 100), QPointF(180, 105), 4);
    EXPECT_EQ(swipes, 1);
    v->removeGestureRecognizer(swipe);

    bool began = false;
    auto hold = std::make_shared<plat::LongPressGestureRecognizer>([&](plat::GestureRecognizer &g) {
        began = began || g.state() == plat::GestureRecognizer::Began;
    });
    // The press must last 0.1 s before the recogniser begins. The wait that follows lets that time
    // pass while the finger stays down.
    hold->setMinimumPressDuration(0.1);
    v->addGestureRecognizer(hold);
    press(window, QPointF(50, 50));
    EXPECT_TRUE(waitUntil([&] { return began; }));
    release(window, QPointF(50, 50));
    // After release the recogniser is back in Possible, ready for the next press.
    EXPECT_EQ(hold->state(), plat::GestureRecognizer::Possible);
}

// A test's drag is a finger's stroke, a frame a step on the app's clock, however late a busy
// machine handles each event: a swipe stays a swipe and a flick keeps its speed.
TEST(Touch, ADragKeepsItsPaceWhenEachEventIsHandledLate)
{
    // Each move is handled 60 ms of real time late. Across the 4 and 8 steps below this delay
    // would skew pace measured by wall time.
    struct Slow : Recorder {
        using Recorder::Recorder;
        void touchesMoved(const std::vector<plat::Touch> &t) override
        {
            // Real time is the point: each move is handled late, as on a busy machine (a fifth of
            // a second and more on the test clock, were it running).
            QThread::msleep(60);
            Recorder::touchesMoved(t);
        }
    };
    auto window = std::make_shared<plat::Window>();
    auto v = std::make_shared<Slow>(QRectF(0, 0, 320, 400));
    window->addSubview(v);

    int swipes = 0;
    auto swipe = std::make_shared<plat::SwipeGestureRecognizer>([&](plat::GestureRecognizer &) { ++swipes; });
    swipe->setDirection(plat::SwipeGestureRecognizer::Left);
    v->addGestureRecognizer(swipe);
    // 80 points left in 4 steps still counts as a swipe despite the 240 ms spent handling the
    // moves.
    drag(window, QPointF(260, 100), QPointF(180, 100), 4);
    EXPECT_EQ(swipes, 1);
    v->removeGestureRecognizer(swipe);

    QPointF speed;
    auto pan = std::make_shared<plat::PanGestureRecognizer>([&](plat::GestureRecognizer &g) {
        speed = static_cast<plat::PanGestureRecognizer &>(g).velocityInView(v.get());
    });
    v->addGestureRecognizer(pan);
    // 200 points up in 8 steps is 25 points a step. At 60 steps a unit of time the pan's vertical
    // velocity should be -1500, whatever the delay.
    drag(window, QPointF(100, 300), QPointF(100, 100), 8);
    EXPECT_NEAR(speed.y(), -25 * 60, 1); // 25 points a frame
    EXPECT_EQ(speed.x(), 0);
}

TEST(Touch, ButtonUpInsideVersusDraggedOutside)
{
    auto window = std::make_shared<plat::Window>();
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    // The button spans x 100 to 200 and y 100 to 144, which is what the slop distances below are
    // measured from.
    button->setFrame(QRectF(100, 100, 100, 44));
    window->addSubview(button);
    std::vector<std::string> events;
    button->addTarget([&](plat::Control &) { events.push_back("down"); }, plat::ControlEventTouchDown);
    button->addTarget([&](plat::Control &) { events.push_back("inside"); }, plat::ControlEventTouchUpInside);
    const int outsideToken =
        button->addTarget([&](plat::Control &) { events.push_back("outside"); }, plat::ControlEventTouchUpOutside);

    // Pressing highlights the button and fires touch-down; releasing inside removes the highlight
    // and fires up-inside.
    press(window, QPointF(150, 120));
    EXPECT_TRUE(button->isHighlighted());
    release(window, QPointF(150, 120));
    EXPECT_FALSE(button->isHighlighted());
    // Within the 70-point slop still counts as inside; beyond it, outside.
    drag(window, QPointF(150, 120), QPointF(260, 120), 3);
    drag(window, QPointF(150, 120), QPointF(150, 300), 3);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "inside", "down", "inside", "down", "outside"}));

    // addTarget returns a token, and the token alone removes that one target.
    button->removeTarget(outsideToken);
    // A disabled button fires no targets, so the tap leaves events empty.
    button->setEnabled(false);
    events.clear();
    tap(button);
    EXPECT_TRUE(events.empty());

    // A switch toggles on tap and reports the change.
    auto sw = std::make_shared<plat::Switch>(QRectF(10, 300, 0, 0));
    window->addSubview(sw);
    int changes = 0;
    sw->addTarget([&](plat::Control &) { ++changes; }, plat::ControlEventValueChanged);
    // A tap turns the switch on and reports one value change. Setting the value from code does not
    // report a change, so changes stays 1.
    tap(sw);
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(changes, 1);
    sw->setOn(false);
    EXPECT_EQ(changes, 1);
}

TEST(Touch, AControlRemovedByItsOwnActionIsSafe)
{
    auto window = std::make_shared<plat::Window>();
    auto button = std::make_shared<plat::Button>();
    button->setFrame(QRectF(0, 0, 50, 50));
    window->addSubview(button);
    std::weak_ptr<plat::Button> weak = button;
    button->addTarget([](plat::Control &c) { c.removeFromSuperview(); }, plat::ControlEventTouchUpInside);
    // After the reset the window holds the only strong reference. The action removes the button
    // during its own tap, so the button is destroyed while the tap is being handled, and the tap
    // must still finish without touching it.
    button.reset();
    tapAt(window, QPointF(20, 20));
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(window->subviews().empty());
}

TEST(Touch, ViewsPutOnAButtonLieAboveItsImageAndTitle)
{
    auto window = std::make_shared<plat::Window>();
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setFrame(QRectF(10, 10, 300, 60));
    window->addSubview(button);
    button->setImage(plat::Image::fromQImage(QImage(40, 40, QImage::Format_ARGB32)), plat::ControlStateNormal);
    button->setTitle(QStringLiteral("标题"));
    auto caption = std::make_shared<plat::Label>(QRectF(70, 10, 200, 20));
    caption->setText(QStringLiteral("说明"));
    button->addSubview(caption);
    // After layout the image view and title label are the button's first two subviews, and the
    // caption added later lies above them.
    window->layoutIfNeeded();
    const auto &views = button->subviews();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0], button->imageView());
    EXPECT_EQ(views[1], button->titleLabel());
    EXPECT_EQ(views[2], caption);
    // A tap on the caption still reaches the button.
    int taps = 0;
    button->addTarget([&](plat::Control &) { ++taps; }, plat::ControlEventTouchUpInside);
    // The caption is a subview of the button. A tap on it must still reach the button and fire
    // up-inside once.
    EXPECT_TRUE(tap(caption));
    EXPECT_EQ(taps, 1);
}

// What a tap's action starts and must finish first holds the tapped thing: further taps do
// nothing until the hold goes, whatever was tapped.
TEST(Touch, AHeldTapTakesNoMoreTapsUntilReleased)
{
    auto window = std::make_shared<plat::Window>();
    // Each action takes a hold on the current tap. The hold lasts while its pointer is in this
    // vector, and clearing the vector releases it.
    std::vector<std::unique_ptr<plat::TapHold>> holds;
    int actions = 0;
    const auto act = [&] {
        ++actions;
        holds.push_back(plat::holdCurrentTap());
    };
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setFrame(QRectF(10, 10, 100, 44));
    window->addSubview(button);
    button->addTarget([&](plat::Control &) { act(); }, plat::ControlEventTouchUpInside);
    auto picture = View::make(QRectF(10, 100, 100, 100));
    window->addSubview(picture);
    picture->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([&](plat::GestureRecognizer &) { act(); }));
    auto item = plat::BarButtonItem::withTitle(QStringLiteral("提交"), plat::BarButtonItemStyle::Plain,
                                               [&](plat::BarButtonItem &) { act(); });

    // The same check runs over three routes to an action: a button's target, a tap recogniser on a
    // plain view, and a bar item's trigger.
    const std::pair<const char *, std::function<void()>> tapped[] = {
        {"button", [&] { tapNow(button); }}, // at once: the taps are meant to land while held
        {"gesture", [&] { tapNow(picture); }},
        {"bar item", [&] { item->trigger(); }},
    };
    for (const auto &[name, tapOnce] : tapped) {
        SCOPED_TRACE(name);
        actions = 0;
        holds.clear();
        tapOnce();
        ASSERT_EQ(actions, 1);
        ASSERT_TRUE(holds.back());
        tapOnce();
        tapOnce();
        // Waiting past the double-tap interval makes the fourth tap a fresh single tap, so it is
        // blocked by the hold and not merged with the earlier taps.
        waitPastDelay(0.4); // past a double tap's interval
        tapOnce();
        EXPECT_EQ(actions, 1) << "held: the taps do nothing";
        // Releasing the hold lets the next tap act again. The wait before it keeps that tap from
        // pairing with the blocked ones.
        holds.clear();
        waitPastDelay(0.4);
        tapOnce();
        EXPECT_EQ(actions, 2) << "released: the next tap acts";
        waitPastDelay(0.4);
    }
    EXPECT_FALSE(plat::holdCurrentTap()) << "outside a tap there is nothing to hold";
}
