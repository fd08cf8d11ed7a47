/*
 * Tests two table-cell widgets: a setting cell that puts a switch at its right edge and reports
 * each toggle through a callback, and a load-more cell whose spinner is driven by start and stop
 * calls that may notify start and stop callbacks. Each test builds cells directly, lays them out
 * in a window where geometry or taps matter, and checks frames, callback counts and object
 * lifetimes. The last test renders both kinds to an image and samples one pixel of a switch.
 */
#include "ui/HUILoadMoreCell.h"
#include "ui/HUISwtichSettingCell.h"

#include "platform/view/Color.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

using namespace testing_support;

namespace {

// The white background is what the render test below compares a switch pixel against.
std::shared_ptr<plat::Window> showSettingWindow()
{
    auto window = std::make_shared<plat::Window>();
    window->setBackgroundColor(plat::Color::whiteColor());
    window->makeKeyAndVisible();
    return window;
}

} // namespace

TEST(SwitchSettingCell, PlacesSwitchAtRightAndReportsEachTap)
{
    auto window = showSettingWindow();
    auto cell = HUISwtichSettingCell::initWithReuseIdentifier("setting", true);
    cell->setFrame(QRectF(0, 100, 320, 44));
    cell->textLabel()->setText("接收推送");
    window->addSubview(cell);
    window->layoutIfNeeded();

    auto switcher = cell->switcher();
    ASSERT_TRUE(switcher);
    EXPECT_EQ(switcher->superview(), cell) << "on the cell, not its content view";
    EXPECT_TRUE(switcher->isOn());
    // In a 320×44 cell the 51×31 switch keeps 49 points to the right edge: 320 − 49 − 51 = 220.
    EXPECT_EQ(switcher->frame(), QRectF(220, 8, 51, 31));

    std::vector<bool> reported;
    cell->setSettingDidSwitched([&](bool on) { reported.push_back(on); });
    ASSERT_TRUE(tap(switcher));
    ASSERT_TRUE(tap(switcher));
    // The switch starts on, so the first tap reports false and the second true: each report
    // carries the new state.
    EXPECT_EQ(reported, (std::vector<bool>{false, true}));

    // Without a callback a tap only turns the switch.
    cell->setSettingDidSwitched({});
    ASSERT_TRUE(tap(switcher));
    EXPECT_FALSE(switcher->isOn());
    EXPECT_EQ(reported.size(), 2u);

    // The switch follows a resized cell and goes with it.
    cell->setFrame(QRectF(0, 100, 300, 60));
    window->layoutIfNeeded();
    // At 300×60 the same 49-point right gap gives x = 300 − 49 − 51 = 200, and y moves down by
    // half of the 16 extra points, from 8 to 16.
    EXPECT_EQ(switcher->frame().topLeft(), QPointF(200, 16));
    std::weak_ptr<plat::Switch> weakSwitch = switcher;
    // Every strong reference the test holds is dropped before checking, so an expired weak pointer
    // shows the switch did not outlive its cell.
    switcher.reset();
    cell->removeFromSuperview();
    cell.reset();
    EXPECT_TRUE(weakSwitch.expired());
}

TEST(LoadMoreCell, SpinnerStartsAndStopsWithCallbacks)
{
    auto cell = HUILoadMoreCell::initWithReuseIdentifier("more");
    cell->setFrame(QRectF(0, 0, 320, 44));
    auto spinner = cell->loadingView();
    ASSERT_TRUE(spinner);
    // Unlike the setting cell's switch, the spinner sits in the content view; its centre y of 22
    // is half the 44-point row.
    EXPECT_EQ(spinner->superview(), cell->contentView());
    EXPECT_DOUBLE_EQ(spinner->frame().left(), 50);
    EXPECT_DOUBLE_EQ(spinner->center().y(), 22);
    EXPECT_FALSE(cell->_isLoading());
    EXPECT_EQ(cell->selectionStyle(), plat::TableViewCellSelectionStyle::None);

    // Without callbacks start and stop only drive the spinner.
    cell->startLoadMore();
    EXPECT_TRUE(cell->_isLoading());
    cell->stopLoadMore();
    EXPECT_FALSE(cell->_isLoading());

    int started = 0, stopped = 0;
    cell->setLoadMoreOperationDidStartedBlock([&] { ++started; });
    cell->setLoadMoreOperationDidStoppedBlock([&] { ++stopped; });
    cell->startLoadMore();
    // A second start while already loading is not ignored: the started callback runs again, giving
    // 2.
    cell->startLoadMore();
    EXPECT_EQ(started, 2);
    EXPECT_TRUE(cell->_isLoading());
    EXPECT_FALSE(spinner->isHidden());
    cell->stopLoadMore();
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(cell->_isLoading());
    EXPECT_TRUE(spinner->isHidden());

    // The animation alone reports nothing.
    cell->startLoadingAnimation();
    // The animation call on its own still sets the loading state.
    EXPECT_TRUE(cell->_isLoading());
    cell->stopLoadingAnimation();
    EXPECT_EQ(started, 2);
    EXPECT_EQ(stopped, 1);

    // Vertically centred in a taller row.
    cell->setFrame(QRectF(0, 0, 320, 80));
    cell->layoutIfNeeded();
    // 40 is half the 80-point row, so layout recomputes the spinner's y from the cell height.
    EXPECT_DOUBLE_EQ(spinner->frame().center().y(), 40);
}

TEST(LoadMoreCell, ReuseReportsStopOnlyWhileLoadingAndDestructionReportsNothing)
{
    int stopped = 0;
    auto cell = HUILoadMoreCell::initWithStyle(plat::TableViewCellStyle::Subtitle, "more");
    // The Subtitle style passed in is replaced, so the cell reports Default.
    EXPECT_EQ(cell->style(), plat::TableViewCellStyle::Default);
    cell->setLoadMoreOperationDidStoppedBlock([&] { ++stopped; });

    // Reuse while idle reports no stop; after a start it reports exactly one stop and clears both
    // loading and selection, and a second reuse adds nothing.
    cell->prepareForReuse();
    EXPECT_EQ(stopped, 0);
    cell->startLoadMore();
    cell->setSelected(true);
    cell->prepareForReuse();
    EXPECT_EQ(stopped, 1);
    EXPECT_FALSE(cell->_isLoading());
    EXPECT_FALSE(cell->isSelected());
    cell->prepareForReuse();
    EXPECT_EQ(stopped, 1);

    cell->startLoadMore();
    std::weak_ptr<plat::ActivityIndicatorView> spinner = cell->loadingView();
    // Dropping the cell while loading neither calls the stop callback nor keeps the spinner alive.
    cell.reset();
    EXPECT_EQ(stopped, 1);
    EXPECT_TRUE(spinner.expired());
}

TEST(SettingCells, RenderToPng)
{
    auto window = showSettingWindow();
    auto on = HUISwtichSettingCell::initWithReuseIdentifier("s", true);
    on->setFrame(QRectF(0, 20, 320, 44));
    on->textLabel()->setText("消息提醒");
    auto off = HUISwtichSettingCell::initWithReuseIdentifier("s", false);
    off->setFrame(QRectF(0, 64, 320, 44));
    off->textLabel()->setText("声音");
    auto more = HUILoadMoreCell::initWithReuseIdentifier("more");
    more->setFrame(QRectF(0, 108, 320, 44));
    more->startLoadMore();
    for (auto &c : {std::static_pointer_cast<plat::View>(on), std::static_pointer_cast<plat::View>(off),
                    std::static_pointer_cast<plat::View>(more)})
        window->addSubview(c);
    window->layoutIfNeeded();

    const QString path = renderToArtifact(window, "setting_cells.png");
    ASSERT_FALSE(path.isEmpty());
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    // The "on" switch is drawn in its tint colour at its place.
    const QPointF sw = on->switcher()->convertPointToView(QPointF(10, 15), nullptr);
    // View coordinates are doubled to reach pixels, so the artifact is read at a scale factor of
    // 2; point (10, 15) inside the switch must not be the white background.
    const QColor c = image.pixelColor(int(sw.x() * 2), int(sw.y() * 2));
    EXPECT_NE(c, QColor(Qt::white)) << "switch drawn at " << sw.x() << "," << sw.y();
}
