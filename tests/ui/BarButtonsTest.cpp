/*
 * Checks setRightImageButton, which makes a side-by-side button with the named image as its normal
 * background and sets it as the custom view of the screen's right bar item. A touch-up-inside then
 * calls the given member function or callable on the screen. The helper's type is Custom when
 * omitted, and the button does not keep its screen alive.
 */
#include "ui/BarButtons.h"
#include "ui/FuUIViewViewController.h"

#include "platform/core/Image.h"

#include <gtest/gtest.h>

namespace {

// A screen whose right button counts its taps.
class CountingScreen : public FuUIViewViewController {
public:
    // The member function handed to setRightImageButton.
    void count() { ++taps; }
    int taps = 0;
};

TEST(BarButtons, TheRightImageButtonIsTheBarsItemAndActsOnItsScreen)
{
    struct Case {
        const char *image;
        double side;
        plat::ButtonType type;
    };
    const Case cases[] = {{"shoucang.png", 25, plat::ButtonType::Custom},
                          {"seconddetail_fav.png", 25, plat::ButtonType::Custom},
                          {"edit", 23, plat::ButtonType::Custom},
                          {"clear", 26, plat::ButtonType::System}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.image);
        auto screen = std::make_shared<CountingScreen>();
        // Custom cases call the overload without a type, which checks that Custom is the default.
        auto button = c.type == plat::ButtonType::Custom
                          ? setRightImageButton(*screen, QString::fromLatin1(c.image), c.side, &CountingScreen::count)
                          : setRightImageButton(*screen, QString::fromLatin1(c.image), c.side, &CountingScreen::count,
                                                c.type);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->buttonType(), c.type);
        ASSERT_TRUE(screen->navigationItem().rightBarButtonItem());
        EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->customView(), button);
        EXPECT_EQ(button->frame(), QRectF(0, 0, c.side, c.side));
        ASSERT_TRUE(button->backgroundImageForState(plat::ControlStateNormal));
        EXPECT_EQ(button->backgroundImageForState(plat::ControlStateNormal), plat::Image::named(c.image));
        EXPECT_EQ(screen->taps, 0);
        // Fires the control event directly, with no hit-testing, so only the wiring to the screen
        // is under test.
        button->sendActionsForControlEvents(plat::ControlEventTouchUpInside);
        EXPECT_EQ(screen->taps, 1);
    }
}

TEST(BarButtons, TheRightImageButtonNeverKeepsItsScreen)
{
    int taps = 0;
    auto screen = std::make_shared<CountingScreen>();
    // Here the action is a callable that takes the screen by reference, instead of a member
    // function.
    auto button = setRightImageButton(*screen, QStringLiteral("shoucang.png"), 25,
                                      [&taps](CountingScreen &) { ++taps; });
    button->sendActionsForControlEvents(plat::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);

    std::weak_ptr<CountingScreen> weak = screen;
    screen.reset();
    // Expiring here shows that neither the button nor its bar item holds a strong reference to the
    // screen.
    EXPECT_TRUE(weak.expired());
    // With the screen gone the action is skipped, so the count stays at 1.
    button->sendActionsForControlEvents(plat::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
}

} // namespace
