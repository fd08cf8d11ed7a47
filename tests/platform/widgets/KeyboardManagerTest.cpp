#include "platform/view/ScrollView.h"
#include "platform/view/TextField.h"
#include "platform/view/Window.h"
#include "platform/widgets/KeyboardManager.h"
#include "platform/widgets/PlaceholderTextView.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

using namespace plat;
using testing_support::tapAt;

namespace {

constexpr double kKeyboardTop = 568 - KeyboardManager::kKeyboardHeight; // 352

double windowBottom(const std::shared_ptr<View> &view)
{
    return view->convertRectToView(view->bounds(), nullptr).bottom();
}

// A form screen: a scroll view under a 64-point bar with fields at content y 20 and 450, 520.
struct Form {
    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<View> screen = View::make(QRectF(0, 0, 320, 568));
    std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(QRectF(0, 64, 320, 504));
    std::shared_ptr<TextField> top = std::make_shared<TextField>(QRectF(10, 20, 300, 40));
    std::shared_ptr<TextField> low = std::make_shared<TextField>(QRectF(10, 450, 300, 40));
    std::shared_ptr<TextField> lower = std::make_shared<TextField>(QRectF(10, 520, 300, 40));

    Form()
    {
        KeyboardManager::sharedManager().setEnable(true);
        window->addSubview(screen);
        screen->addSubview(scroll);
        scroll->setContentSize(QSizeF(320, 700));
        for (auto &f : {top, low, lower})
            scroll->addSubview(f);
        window->layoutIfNeeded();
    }
    bool offsetIs(double y)
    {
        return waitUntil([&] { return !scroll->isDecelerating() && scroll->contentOffset().y() == y; });
    }
};

} // namespace

TEST(KeyboardManager, ScrollsAFieldUnderTheKeyboardAboveItAndBack)
{
    Form form;
    auto &manager = KeyboardManager::sharedManager();
    EXPECT_FALSE(manager.isKeyboardShowing());

    // Already above the keyboard: nothing scrolls.
    ASSERT_TRUE(form.top->becomeFirstResponder());
    EXPECT_TRUE(manager.isKeyboardShowing());
    EXPECT_EQ(manager.keyboardFrame(), QRectF(0, kKeyboardTop, 320, KeyboardManager::kKeyboardHeight));
    EXPECT_TRUE(form.offsetIs(0));

    // Field bottom at 64 + 490 = 554 in the window: scrolled up to 10 points above the keyboard.
    ASSERT_TRUE(form.low->becomeFirstResponder());
    EXPECT_TRUE(form.offsetIs(554 + 10 - kKeyboardTop));
    EXPECT_DOUBLE_EQ(windowBottom(form.low), kKeyboardTop - 10);
    // The covered part of the scroll view became scrollable.
    EXPECT_EQ(form.scroll->contentInset().bottom, 568 - kKeyboardTop);

    // On to the next field: measured from where the list is now.
    ASSERT_TRUE(form.lower->becomeFirstResponder());
    EXPECT_TRUE(form.offsetIs(624 + 10 - kKeyboardTop));
    EXPECT_DOUBLE_EQ(windowBottom(form.lower), kKeyboardTop - 10);

    // Editing ends: the list comes back to where it was before the first field.
    form.window->endEditing(true);
    EXPECT_TRUE(form.offsetIs(0));
    EXPECT_EQ(form.scroll->contentInset().bottom, 0);
    EXPECT_FALSE(manager.isKeyboardShowing());
}

TEST(KeyboardManager, MovesAScreenWithoutScrollViewUpAndBack)
{
    KeyboardManager::sharedManager().setEnable(true);
    auto window = std::make_shared<Window>();
    auto screen = View::make(QRectF(0, 0, 320, 568));
    window->addSubview(screen);
    auto note = std::make_shared<PlaceholderTextView>(QRectF(10, 430, 300, 100));
    screen->addSubview(note);
    auto name = std::make_shared<TextField>(QRectF(10, 100, 300, 40));
    screen->addSubview(name);

    ASSERT_TRUE(note->becomeFirstResponder());
    EXPECT_EQ(screen->frame().top(), -(530 + 10 - kKeyboardTop));
    EXPECT_DOUBLE_EQ(windowBottom(note), kKeyboardTop - 10);
    // A field that is in sight needs no lift: the screen goes back down.
    ASSERT_TRUE(name->becomeFirstResponder());
    EXPECT_EQ(screen->frame().top(), 0);
    ASSERT_TRUE(note->becomeFirstResponder());
    ASSERT_TRUE(note->resignFirstResponder());
    EXPECT_TRUE(waitUntil([&] { return screen->frame().top() == 0; }));

    // Switched off: fields are left where they are.
    KeyboardManager::sharedManager().setEnable(false);
    ASSERT_TRUE(note->becomeFirstResponder());
    EXPECT_EQ(screen->frame().top(), 0);
}

TEST(KeyboardManager, TapOutsideEndsEditingWhenAsked)
{
    Form form;
    auto &manager = KeyboardManager::sharedManager();
    manager.setShouldResignOnTouchOutside(true);
    ASSERT_TRUE(form.low->becomeFirstResponder());
    ASSERT_TRUE(form.offsetIs(554 + 10 - kKeyboardTop));
    // A tap on another field moves the editing there rather than ending it.
    ASSERT_TRUE(testing_support::tap(form.lower));
    EXPECT_TRUE(form.lower->isFirstResponder());
    tapAt(form.window, QPointF(160, 300)); // empty part of the form
    EXPECT_FALSE(View::currentFirstResponder());
    EXPECT_TRUE(form.offsetIs(0));
    EXPECT_TRUE(form.window->gestureRecognizers().empty());
}

TEST(PlaceholderTextView, ShowsThePlaceholderOnlyWhileEmpty)
{
    auto window = std::make_shared<Window>();
    auto view = std::make_shared<PlaceholderTextView>(QRectF(10, 80, 300, 100));
    view->setPlaceholder(QStringLiteral("请输入您的评价"));
    view->setPlaceholderColor(QColor(255, 0, 0));
    window->addSubview(view);
    window->layoutIfNeeded();

    auto redPixels = [&] {
        const QImage image = view->renderToImage(1.0);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 200 && c.green() < 80 && c.blue() < 80;
            }
        return count;
    };
    EXPECT_TRUE(view->isShowingPlaceholder());
    EXPECT_GT(redPixels(), 20);

    ASSERT_TRUE(view->becomeFirstResponder());
    EXPECT_GT(redPixels(), 20); // still empty while editing
    testing_support::typeText(std::static_pointer_cast<TextView>(view), QStringLiteral("很好"));
    EXPECT_EQ(view->text(), "很好");
    EXPECT_FALSE(view->isShowingPlaceholder());
    EXPECT_EQ(redPixels(), 0);

    view->setText({});
    EXPECT_GT(redPixels(), 20);
    view->setPlaceholder({});
    EXPECT_FALSE(view->isShowingPlaceholder());
    EXPECT_EQ(redPixels(), 0);
}
