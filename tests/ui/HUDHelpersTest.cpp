/*
 * Tests the overlay and toast helpers: a mobile-number check that may raise an alert, themed
 * progress overlays and their hiding, toasts replacing one another, overlays tied to acting and
 * reading requests, a tap held until its outcome is shown, text measuring and the alert and label
 * factories. Most tests let animations run through waitUntil or finishAnimations before checking
 * what remains on screen. Each test makes its own key window through makeWindow, so no overlay or
 * alert carries over.
 */
#include "ui/HUDHelpers.h"
#include "net/Intents.h"
#include "ui/OverlayRequest.h"
#include "ui/UIAlertViewHUIAddtion.h"
#include "ui/UILabelHUIAddtion.h"

#include "platform/core/TapHold.h"
#include "platform/net/HttpClient.h"
#include "platform/view/AlertView.h"
#include "platform/view/Animation.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/Window.h"
#include "platform/widgets/ProgressHUD.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/HudTesting.h"
#include "tests/support/TestServer.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

std::shared_ptr<plat::Window> makeWindow()
{
    // Made key and visible before any overlay, toast or alert is shown on it.
    auto window = std::make_shared<plat::Window>();
    window->makeKeyAndVisible();
    return window;
}

// Valid numbers are 11 ASCII digits starting with 1; the second argument says whether a rejection
// raises an alert, which must be a single pending alert with fixed text.
TEST(HUDHelpers, MobileNumbersAndTheirAlert)
{
    auto window = makeWindow();
    EXPECT_TRUE(checkMobileNumber("13800000000", true));
    EXPECT_TRUE(checkMobileNumber("10000000000", true)); // the second digit is not checked
    EXPECT_FALSE(currentAlert());

    // Wrong first digit, ten digits, twelve digits, a letter, full-width digits and empty.
    const char *invalid[] = {"23800000000", "1380000000", "138000000000", "1380000000a", "１３８００００００００", ""};
    for (const char *number : invalid) {
        SCOPED_TRACE(number);
        EXPECT_FALSE(checkMobileNumber(QString::fromUtf8(number), false));
        EXPECT_FALSE(currentAlert());
        EXPECT_FALSE(checkMobileNumber(QString::fromUtf8(number), true));
        ASSERT_TRUE(currentAlert());
        EXPECT_EQ(plat::AlertView::pendingAlertCount(), 1);
        EXPECT_EQ(currentAlert()->title(), "手机号码错误");
        EXPECT_EQ(currentAlert()->message(), "请输入正确的11位手机号码");
        // Dismissing the alert keeps the pending count at one for the next number.
        ASSERT_TRUE(tapAlertButton("确认"));
    }
    // A null string is rejected like an empty one.
    EXPECT_FALSE(checkMobileNumber(QString(), false));
}

TEST(HUDHelpers, OverlayIsThemedAndHidingRunsTheCallbackAfterTheAnimation)
{
    auto window = makeWindow();
    // A null view gives no overlay.
    EXPECT_FALSE(showProgressOverlay(nullptr, "x", 2));

    auto hud = showProgressOverlay(window, QString(), 2);
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->superview(), window);
    EXPECT_EQ(hud->color(), QColor(52, 173, 142));
    EXPECT_EQ(hud->labelColor(), QColor(Qt::white));
    EXPECT_TRUE(hud->removeFromSuperViewOnHide());
    EXPECT_EQ(hud->animationType(), plat::ProgressHUDAnimation::ZoomIn);

    // No overlay: the callback runs before the call returns.
    int ran = 0;
    hideProgressOverlay(nullptr, 1, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    hideProgressOverlay(nullptr, 1, {});

    // With an overlay the callback waits for the hide animation, so ran is still 1 on return, and
    // the overlay then leaves its superview.
    hideProgressOverlay(hud, 1, [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    ASSERT_TRUE(waitUntil([&] { return ran == 2; }));
    EXPECT_FALSE(hud->superview());
}

TEST(HUDHelpers, HidingTheScreensOverlayLeavesAToastAboveIt)
{
    auto window = makeWindow();
    auto hud = showProgressOverlay(window, QString(), 2);
    showToast(window, "登录失败请重新登录");
    bool hidden = false;
    // Hides the window's spinner only; the toast shown after it stays.
    hideProgressOverlayOfView(window, 1, [&] { hidden = true; });
    ASSERT_TRUE(waitUntil([&] { return hidden; }));
    EXPECT_FALSE(hud->superview());
    auto huds = testing_support::findAll<plat::ProgressHUD>(window);
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_TRUE(huds[0]->isToast());
    EXPECT_EQ(huds[0]->labelText(), "登录失败请重新登录");
}

TEST(HUDHelpers, AFinishedPageLoadNeverTakesDownAnActionsOverlay)
{
    auto window = makeWindow();
    Requests owner;
    bool failedOnce = false;
    // Overlays still spinning: toasts and overlays already fading out are left out.
    auto spinners = [&] {
        std::vector<std::shared_ptr<plat::ProgressHUD>> out;
        for (auto &hud : findAll<plat::ProgressHUD>(window))
            if (!hud->isToast() && !hud->isHiding())
                out.push_back(hud);
        return out;
    };

    // An action's overlay alone: the page's completion runs at once and the overlay stays.
    auto action = behindOverlay(window, RequestCompletionBlock::acting(owner, {}, [&] { failedOnce = true; }));
    ASSERT_EQ(spinners().size(), 1u);
    auto actionHud = spinners()[0];
    int fitted = 0;
    // With only the action's overlay, the page-load completion runs before the call returns and
    // that overlay stays.
    hideOverlayAfterPageLoad(window, [&] { ++fitted; });
    EXPECT_EQ(fitted, 1);
    EXPECT_TRUE(finishAnimations());
    EXPECT_EQ(spinners(), std::vector{actionHud});

    // A reading overlay under it is the page's: it goes, after its hide; the action's stays.
    behindOverlay(window, RequestCompletionBlock::reading(owner, {}));
    ASSERT_EQ(spinners().size(), 2u);
    // findAll's order is not relied on, so the reading overlay is whichever is not the action's.
    auto readHud = spinners()[0] == actionHud ? spinners()[1] : spinners()[0];
    // Puts the reading overlay under the action's.
    window->insertSubviewBelow(readHud, actionHud);
    hideOverlayAfterPageLoad(window, [&] { ++fitted; });
    EXPECT_EQ(fitted, 1);
    // The completion now waits for the reading overlay's hide animation.
    ASSERT_TRUE(waitUntil([&] { return fitted == 2; }));
    EXPECT_FALSE(readHud->superview());
    EXPECT_EQ(spinners(), std::vector{actionHud});

    // The action's own end takes it down.
    action.failed();
    EXPECT_TRUE(failedOnce);
    ASSERT_TRUE(waitUntil([&] { return !actionHud->superview(); }));
}

// A tap ends when its screen has shown the outcome, not when the reply arrives: the overlay goes,
// then the reply is shown (a toast comes in); a failure's line comes in as the overlay goes. The
// tap stays held until the last of these has run.
TEST(HUDHelpers, AnActingTapIsHeldUntilItsScreenHasShownTheOutcome)
{
    // Only view() is used, as the screen actBehindOverlay shows its overlay and toast on.
    struct Screen {
        std::shared_ptr<plat::View> root = makeWindow();
        std::shared_ptr<plat::View> view() const { return root; }
    };
    testing_support::TestServer server;
    // The shared client is pointed at the local test server for the whole test.
    LQHttpClient &client = LQHttpClient::ShareLQHttpClient();
    client.setServerRoot(server.baseUrl());
    Requests owner;
    auto screen = std::make_shared<Screen>();
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failure" : "reply");
        // A failure is a 400 with a plain-text body; a reply is JSON with status 200.
        server->script("addCollect", fails ? sample::Reply::raw("x", "text/plain", 400)
                                           : sample::Reply::json({{"status", "200"}}));
        plat::TapTarget button;
        bool ended = false;
        // While this clock stands, animations only move by the steps advanced below.
        HeldClock clock;
        {
            // The tap scope closes here, yet the button must stay held until the outcome has been
            // shown.
            plat::TapScope tap(button);
            client.favSomeThingWithUserId(
                "9", "1", "0",
                actBehindOverlay<Screen>(owner, screen, QString(),
                                         [&](Screen &s, const plat::JsonValue &) { showToast(s.view(), "收藏成功"); },
                                         [&](Screen &) { ended = true; }));
        }
        // The reply is in, with the clock standing: nothing of its outcome shows yet.
        ASSERT_TRUE(waitUntil([&] { return plat::HttpClient::everyClientsRunningCount() == 0; }));
        EXPECT_TRUE(button.isHeld());
        // A failure's end callback has already run, while a reply's toast has not yet shown.
        EXPECT_EQ(ended, fails);
        // A reply: the overlay's hide, then the toast's coming in (0.3 s each); a failure: both at
        // once. The tap is held through them.
        const int steps = fails ? 16 : 34;
        for (int step = 0; step < steps; ++step) {
            clock.advance(1.0 / 60);
            QCoreApplication::processEvents();
            EXPECT_TRUE(button.isHeld()) << "at " << step << " of the clock's steps";
        }
        // Then the clock moves on until the hold is released.
        ASSERT_TRUE(waitUntil([&] {
            clock.advance(1.0 / 60);
            return !button.isHeld();
        }));
        const auto toasts = findAll<plat::ProgressHUD>(screen->view());
        ASSERT_EQ(toasts.size(), 1u) << "the overlay has gone, the toast is in";
        EXPECT_TRUE(toasts[0]->isToast());
        EXPECT_EQ(toasts[0]->labelText(), fails ? requestFailedText() : QString("收藏成功"));
        // Removed so the next case starts with no toast.
        toasts[0]->removeFromSuperview();
    }
}

TEST(HUDHelpers, ToastHidesItselfAndSkipsNothingToShow)
{
    // Animations run in real time so the toast's duration can be measured.
    plat::AnimationEngine::instance().setSpeed(1); // times the fade in real time
    auto window = makeWindow();
    bool ran = false;
    showToast(window, QString(), [&] { ran = true; });
    showToast(nullptr, "x", [&] { ran = true; });
    // Empty text or a null view shows nothing; ran staying false is also proven by the timing
    // check below, which a completion run here would end at once.
    EXPECT_TRUE(window->subviews().empty());

    QElapsedTimer clock;
    clock.start();
    showToast(window, "订餐成功", [&] { ran = true; });
    ASSERT_EQ(window->subviews().size(), 1u);
    auto toast = std::dynamic_pointer_cast<plat::ProgressHUD>(window->subviews()[0]);
    ASSERT_TRUE(toast);
    EXPECT_TRUE(toast->isToast());
    ASSERT_TRUE(waitUntil([&] { return ran; }));
    // The toast stays at least 1.7 s from being shown to running its completion.
    EXPECT_GE(clock.elapsed(), 1700);
    EXPECT_TRUE(window->subviews().empty());
}

// Two lines in a row, as a paying tap's unknown end followed by its success: the newer takes
// the place of the one shown, in the same window, whichever view each is on. The older's
// completion still runs: at its usual time when it was up, at once when it was fading out.
TEST(HUDHelpers, ANewToastTakesThePlaceOfTheOneShown)
{
    enum class Older { Shown, OnAnotherView, FadingOut };
    const struct {
        const char *name;
        Older older;
    } cases[] = {
        {"shown", Older::Shown},
        {"on the screen under the window's", Older::OnAnotherView},
        {"fading out", Older::FadingOut},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = makeWindow();
        window->setBackgroundColor(QColor(240, 240, 240));
        auto screen = std::make_shared<plat::View>(window->bounds());
        window->addSubview(screen);
        int olderEnded = 0;
        int newerEnded = 0;
        // The older toast is on the window or on a view inside it, as the case says.
        showToast(c.older == Older::OnAnotherView ? screen : window, intentPendingText(), [&] { ++olderEnded; });
        // Finishes the older toast's coming in so it is fully shown.
        ASSERT_TRUE(finishAnimations());
        if (c.older == Older::FadingOut) {
            auto older = findAll<plat::ProgressHUD>(window);
            ASSERT_EQ(older.size(), 1u);
            older[0]->hide(true);
            ASSERT_TRUE(older[0]->isHiding());
        }

        showToast(window, "充值成功", [&] { ++newerEnded; });
        auto toasts = findAll<plat::ProgressHUD>(window);
        // Only the newer toast remains anywhere under the window.
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0]->labelText(), "充值成功");
        // A fading toast's completion runs at once; a shown one's waits for its usual time.
        EXPECT_EQ(olderEnded, c.older == Older::FadingOut ? 1 : 0);
        ASSERT_TRUE(finishAnimations());
        EXPECT_EQ(findAll<plat::ProgressHUD>(window).size(), 1u);
        EXPECT_FALSE(renderToArtifact(window, QStringLiteral("toast_replaced_%1.png").arg(int(c.older))).isEmpty());

        // The older's completion runs at its usual time, before the newer's.
        ASSERT_TRUE(waitUntil([&] { return olderEnded == 1; }));
        EXPECT_EQ(newerEnded, 0);
        EXPECT_TRUE(toastShown(window, "充值成功"));
        ASSERT_TRUE(waitUntil([&] { return newerEnded == 1; }));
        EXPECT_TRUE(findAll<plat::ProgressHUD>(window).empty());
        EXPECT_EQ(olderEnded, 1);
    }
}

TEST(HUDHelpers, MeasuringAndSpacer)
{
    const QSizeF line = textSizeWithFontSize("会员卡详情", 15);
    EXPECT_GT(line.width(), 0);
    const QSizeF wrapped = textBoundingSizeWithFontSize(QString(40, QChar(0x4f1a)), 15, QSizeF(100, 1000));
    EXPECT_LE(wrapped.width(), 100);
    // Forty characters wrapped at 100 points take more than two lines.
    EXPECT_GT(wrapped.height(), line.height() * 2);
    const QSizeF bounded = textBoundingSizeWithFontSize(QString(400, QChar(0x4f1a)), 15, QSizeF(100, 200));
    EXPECT_LE(bounded.width(), 100);
    // Measuring is also expected to equal what a wrapping label of that text reports at the same
    // width, including an explicit line break and empty text.
    EXPECT_EQ(bounded.height(), 200); // a text taller than the largest size keeps to it
    // The same size a wrapping label of that text asks for, though no label is made.
    for (const QString &text : {QStringLiteral("环境很好，菜品新鲜，服务员态度热情，下次还来。"),
                                QStringLiteral("Word wrapping keeps words whole where it can"), QStringLiteral("两行\n文字"),
                                QString()}) {
        plat::Label label;
        label.setFont(plat::Font::systemFontOfSize(13));
        label.setLineBreakMode(plat::LineBreakMode::WordWrap);
        label.setNumberOfLines(0);
        label.setText(text);
        EXPECT_EQ(textBoundingSizeWithFontSize(text, 13, QSizeF(120, 1000)), label.sizeThatFits(QSizeF(120, 0)))
            << text.toStdString();
    }
    auto spacer = spacerBarButtonItem(20);
    // The spacer is a custom view 20 wide and 1 high.
    ASSERT_TRUE(spacer->customView());
    EXPECT_EQ(spacer->customView()->frame(), QRectF(0, 0, 20, 1));
}

TEST(AlertAndLabelCategories, FactoriesShowAndBuild)
{
    auto window = makeWindow();
    // The title, message, cancel title and a further button title give two buttons, the latter at
    // index 1.
    auto alert = UIAlertViewHUIAddtion::showAlertWithTag(5, "提示", "确定要退出？", {}, "取消", "退出");
    EXPECT_EQ(currentAlert(), alert);
    EXPECT_EQ(alert->tag(), 5);
    EXPECT_EQ(alert->numberOfButtons(), 2);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "退出");
    ASSERT_TRUE(tapAlertButton("取消"));
    auto single = UIAlertViewHUIAddtion::showAlertWithTag(7, "提示", "m", {}, "确定");
    EXPECT_EQ(single->numberOfButtons(), 1);
    ASSERT_TRUE(tapAlertButton("确定"));

    // The test expects an alignment argument of 2 to give right-aligned text.
    auto label = UILabelHUIAddtion::labelWithFrame(QRectF(1, 2, 30, 40), Qt::red, 2);
    EXPECT_EQ(label->frame(), QRectF(1, 2, 30, 40));
    EXPECT_EQ(label->backgroundColor(), QColor(Qt::red));
    EXPECT_EQ(label->textAlignment(), plat::TextAlignment::Right);
}

} // namespace
