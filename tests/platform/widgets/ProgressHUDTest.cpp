#include "platform/view/ActivityIndicatorView.h"
#include "platform/view/Animation.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Label.h"
#include "platform/view/Window.h"
#include "platform/widgets/ProgressHUD.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace plat;
using testing_support::spin;
using testing_support::finishAnimations;
using testing_support::tapAt;
using testing_support::tapAtNow;

namespace {

// A screen: a navigation bar with a back button above a content view with its own button.
struct Screen {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<Button> back = std::make_shared<Button>();
    std::shared_ptr<View> content = View::make(QRectF(0, 64, 320, 504));
    std::shared_ptr<Button> inner = std::make_shared<Button>();
    int backTaps = 0;
    int innerTaps = 0;

    Screen()
    {
        plat::AnimationEngine::instance().setSpeed(1); // the tests time fades and delays
        back->setFrame(QRectF(0, 20, 60, 44));
        back->addTarget([this](Control &) { ++backTaps; }, ControlEventTouchUpInside);
        window->addSubview(back);
        inner->setFrame(QRectF(110, 200, 100, 44));
        inner->addTarget([this](Control &) { ++innerTaps; }, ControlEventTouchUpInside);
        content->addSubview(inner);
        window->addSubview(content);
    }
    QPointF innerPoint() const { return QPointF(160, 64 + 222); }
    QPointF backPoint() const { return QPointF(30, 42); }
};

} // namespace

// Each animation type starts and ends a show and a hide at its scale and alpha; the completion
// runs once, at the end of the 0.3 s hide, and the overlay leaves its view.
TEST(ProgressHUD, AnimationTypesReachTheirEndValues)
{
    struct Case {
        int type;
        double showFrom, hideTo;
    };
    const Case cases[] = {{0, 1.0, 1.0}, {1, 1.5, 0.5}, {2, 0.5, 1.5}, {7, 1.0, 1.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        Screen screen;
        auto hud = std::make_shared<ProgressHUD>(screen.content);
        EXPECT_EQ(hud->frame(), QRectF(0, 0, 320, 504));
        hud->setAnimationType(c.type);
        hud->setRemoveFromSuperViewOnHide(true);
        screen.content->addSubview(hud);
        hud->show(true);
        EXPECT_DOUBLE_EQ(hud->presentationAlpha(), 0);
        EXPECT_DOUBLE_EQ(hud->presentationTransform().m11(), c.showFrom);
        EXPECT_DOUBLE_EQ(hud->presentationTransform().m22(), c.showFrom);
        ASSERT_TRUE(waitUntil([&] { return !hud->isAnimating(); }));
        EXPECT_DOUBLE_EQ(hud->presentationAlpha(), 1);
        EXPECT_TRUE(hud->presentationTransform().isIdentity());
        EXPECT_TRUE(hud->isShowing());

        int calls = 0;
        double scaleAtEnd = 0, alphaAtEnd = -1;
        bool attachedAtEnd = false;
        hud->setCompletionBlock([&] {
            ++calls;
            scaleAtEnd = hud->presentationTransform().m11();
            alphaAtEnd = hud->presentationAlpha();
            attachedAtEnd = hud->superview() != nullptr;
        });
        {
            testing_support::HeldClock clock; // the hide's 0.3 s on the app's clock
            hud->hide(true);
            clock.advance(0.28);
            EXPECT_EQ(calls, 0);
            EXPECT_GT(hud->presentationAlpha(), 0);
            clock.advance(0.03);
        }
        ASSERT_TRUE(waitUntil([&] { return calls > 0; }));
        EXPECT_EQ(calls, 1);
        EXPECT_DOUBLE_EQ(scaleAtEnd, c.hideTo);
        EXPECT_DOUBLE_EQ(alphaAtEnd, 0);
        EXPECT_TRUE(attachedAtEnd); // the completion runs before the overlay leaves
        EXPECT_EQ(hud->superview(), nullptr);
        EXPECT_FALSE(hud->completionBlock());
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(calls, 1);
    }
}

TEST(ProgressHUD, HideWithoutAnimationAndShowAgainDuringAHide)
{
    Screen screen;
    auto hud = ProgressHUD::showHUDAddedTo(screen.content, false);
    EXPECT_DOUBLE_EQ(hud->alpha(), 1);
    int calls = 0;
    hud->setCompletionBlock([&] { ++calls; });
    hud->hide(true);
    hud->show(true); // the hide is abandoned; the completion waits for the next hide
    ASSERT_TRUE(finishAnimations()); // the show has ended
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(hud->superview(), screen.content);
    EXPECT_DOUBLE_EQ(hud->presentationAlpha(), 1);

    hud->hide(false); // no remove-on-hide: it stays, transparent
    EXPECT_EQ(calls, 1);
    EXPECT_DOUBLE_EQ(hud->alpha(), 0);
    EXPECT_EQ(hud->superview(), screen.content);
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(calls, 1);
}

// The overlay takes the touches of the view it covers, from the first frame of its show; the
// navigation bar outside stays usable; once hidden the covered view works again.
TEST(ProgressHUD, BlocksTheCoveredViewOnly)
{
    Screen screen;
    screen.window->layoutIfNeeded();
    tapAt(screen.window, screen.innerPoint());
    EXPECT_EQ(screen.innerTaps, 1);

    // At once: the taps are meant to meet the overlay.
    auto hud = ProgressHUD::showHUDAddedTo(screen.content, true);
    hud->setRemoveFromSuperViewOnHide(true);
    tapAtNow(screen.window, screen.innerPoint()); // while it fades in
    EXPECT_EQ(screen.innerTaps, 1);
    ASSERT_TRUE(waitUntil([&] { return !hud->isAnimating(); }));
    tapAtNow(screen.window, screen.innerPoint());
    tapAtNow(screen.window, QPointF(10, 500)); // far from the panel
    EXPECT_EQ(screen.innerTaps, 1);
    tapAtNow(screen.window, screen.backPoint());
    EXPECT_EQ(screen.backTaps, 1);

    hud->hide(true);
    ASSERT_TRUE(waitUntil([&] { return hud->superview() == nullptr; }));
    tapAt(screen.window, screen.innerPoint());
    EXPECT_EQ(screen.innerTaps, 2);
}

// The screen's lookup finds its progress overlay, never a toast shown above it, and never an
// overlay that is already on its way out.
TEST(ProgressHUD, LookupSkipsToastsAndHidingOverlays)
{
    Screen screen;
    EXPECT_EQ(ProgressHUD::HUDForView(screen.content), nullptr);
    EXPECT_EQ(ProgressHUD::HUDForView(nullptr), nullptr);
    EXPECT_FALSE(ProgressHUD::hideHUDForView(screen.content, true));
    EXPECT_EQ(ProgressHUD::showHUDAddedTo(nullptr, true), nullptr);

    auto first = ProgressHUD::showHUDAddedTo(screen.content, true);
    auto progress = ProgressHUD::showHUDAddedTo(screen.content, true);
    auto toast = std::make_shared<ProgressHUD>(screen.content);
    toast->setMode(ProgressHUDMode::Text);
    toast->setLabelText(QStringLiteral("暂无消息"));
    screen.content->addSubview(toast);
    toast->show(true);
    EXPECT_TRUE(toast->isToast());

    EXPECT_EQ(ProgressHUD::HUDForView(screen.content), progress);
    EXPECT_EQ(ProgressHUD::HUDForView(screen.content, ProgressHUDMode::Text), toast);
    EXPECT_TRUE(ProgressHUD::hideHUDForView(screen.content, true));
    EXPECT_TRUE(progress->isHiding());
    EXPECT_EQ(ProgressHUD::HUDForView(screen.content), first);
    ASSERT_TRUE(waitUntil([&] { return progress->superview() == nullptr; }));
    EXPECT_EQ(toast->superview(), screen.content);
}

// A toast: text only, hidden by its delayed hide, completion about 0.3 s after the delay.
TEST(ProgressHUD, ToastHidesItselfAfterItsDelay)
{
    Screen screen;
    auto toast = std::make_shared<ProgressHUD>(screen.content);
    toast->setMode(ProgressHUDMode::Text);
    toast->setRemoveFromSuperViewOnHide(true);
    toast->setLabelText(QStringLiteral("支付成功"));
    toast->setColor(Color::rgb(52, 173, 142));
    int calls = 0;
    toast->setCompletionBlock([&] { ++calls; });
    QElapsedTimer clock;
    clock.start();
    toast->hide(true, 0.2);
    screen.content->addSubview(toast);
    toast->show(true);
    screen.window->layoutIfNeeded();
    EXPECT_TRUE(toast->indicator()->isHidden());
    EXPECT_FALSE(toast->label()->isHidden());
    EXPECT_EQ(toast->panel()->backgroundColor(), Color::rgb(52, 173, 142));
    // The panel fits the text and sits in the middle.
    EXPECT_LT(toast->panel()->frame().width(), 200);
    EXPECT_NEAR(toast->panel()->center().y(), 252, 1);

    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    EXPECT_GE(clock.elapsed(), 480);
    EXPECT_EQ(toast->superview(), nullptr);
}

// A delayed hide keeps its overlay until it has hidden, as a delayed call keeps its target: the
// completion runs once even when the screen went away meanwhile, and the overlay goes after it.
TEST(ProgressHUD, DelayedHideOfAGoneOverlayIsSafe)
{
    int calls = 0;
    std::weak_ptr<ProgressHUD> weak;
    {
        Screen screen;
        auto hud = ProgressHUD::showHUDAddedTo(screen.content, false);
        hud->setRemoveFromSuperViewOnHide(true);
        hud->setCompletionBlock([&] { ++calls; });
        hud->hide(true, 0.05);
        weak = hud;
    }
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    ASSERT_TRUE(waitUntil([&] { return weak.expired(); }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(calls, 1);
    calls = 0;

    // Its screen goes while the hide runs: the overlay is released and nothing runs later.
    {
        Screen screen;
        auto hud = ProgressHUD::showHUDAddedTo(screen.content, false);
        hud->setRemoveFromSuperViewOnHide(true);
        hud->setCompletionBlock([&] { ++calls; });
        hud->hide(true);
        screen.content->removeFromSuperview();
        screen.content.reset();
        screen.inner.reset();
        weak = hud;
    }
    ASSERT_TRUE(waitUntil([&] { return weak.expired(); }));
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(calls, 0);
}
