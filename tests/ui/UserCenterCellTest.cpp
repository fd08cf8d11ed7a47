/*
 * Checks UserCenterCell in a 320-point-wide row: the frames, colours and hidden state of its icon,
 * labels and switch, and how flipping the switch reaches a delegate. A CellRecorder acts as the
 * delegate and records each cell it is told about.
 */
#include "ui/UserCenterCell.h"

#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/Switch.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

class CellRecorder : public UserCenterCellDelegate {
public:
    explicit CellRecorder(bool answers) : answers_(answers) {}
    void getEveryRowBy(UserCenterCell &cell) override { cells.push_back(&cell); }
    // Decides whether the cell may call getEveryRowBy, so a false answer shows that the cell asks
    // before calling.
    bool respondsToGetEveryRowBy() const override { return answers_; }
    std::vector<UserCenterCell *> cells;

private:
    bool answers_;
};

TEST(UserCenterCellTest, LaysOutItsPartsWithTheRightOnesHidden)
{
    auto cell = UserCenterCell::initWithStyle(plat::TableViewCellStyle::Default, "UserCenterCell");
    EXPECT_EQ(cell->reuseIdentifier(), "UserCenterCell");
    EXPECT_EQ(cell->iconImg()->frame(), QRectF(22, 11, 22, 22));
    EXPECT_EQ(cell->leftLabel()->frame(), QRectF(49, 11, 150, 22));
    // The right label and the switch both start at x = 320 - 22 - 50 = 248.
    EXPECT_EQ(cell->rightLabel()->frame(), QRectF(320 - 22 - 50, 11, 55, 22));
    EXPECT_EQ(cell->leftLabel()->textAlignment(), plat::TextAlignment::Left);
    EXPECT_EQ(cell->rightLabel()->textAlignment(), plat::TextAlignment::Right);
    EXPECT_EQ(cell->rightLabel()->textColor(), QColor(255, 0, 0));
    EXPECT_TRUE(cell->rightLabel()->isHidden());
    EXPECT_TRUE(cell->switchButton()->isHidden());
    // The switch starts on even though it is hidden.
    EXPECT_TRUE(cell->switchButton()->isOn());
    EXPECT_EQ(cell->switchButton()->frame().topLeft(), QPointF(320 - 22 - 50, 11));
    for (auto part : std::vector<std::shared_ptr<plat::View>>{cell->iconImg(), cell->leftLabel(), cell->rightLabel(),
                                                              cell->switchButton()})
        EXPECT_EQ(part->superview().get(), cell.get());
}

TEST(UserCenterCellTest, AFlippedSwitchReportsOnlyToADelegateThatAnswers)
{
    auto window = std::make_shared<plat::Window>();
    // A tap only reaches views in a visible key window, so the cell is placed in one.
    window->makeKeyAndVisible();
    auto cell = UserCenterCell::initWithStyle(plat::TableViewCellStyle::Default, "UserCenterCell");
    cell->setFrame(QRectF(0, 100, 320, 44));
    window->addSubview(cell);
    // Shown so that it can be tapped.
    cell->switchButton()->setHidden(false);

    ASSERT_TRUE(tap(cell->switchButton())); // no delegate: nothing to report to
    // Each tap flips the switch, so across the four taps it goes off, on, off, on.
    EXPECT_FALSE(cell->switchButton()->isOn());

    auto silent = std::make_shared<CellRecorder>(false);
    cell->setDelegate(silent);
    ASSERT_TRUE(tap(cell->switchButton()));
    // A delegate that answers false is never called.
    EXPECT_TRUE(silent->cells.empty());

    auto listening = std::make_shared<CellRecorder>(true);
    cell->setDelegate(listening);
    ASSERT_TRUE(tap(cell->switchButton()));
    ASSERT_EQ(listening->cells.size(), 1u);
    EXPECT_EQ(listening->cells[0], cell.get());
    // The third tap turns the switch from on to off.
    EXPECT_FALSE(cell->switchButton()->isOn());

    // The delegate is not kept.
    listening.reset();
    ASSERT_TRUE(tap(cell->switchButton()));
    // The cell does not keep the delegate alive: once it is released, delegate() is empty and a
    // tap still works.
    EXPECT_FALSE(cell->delegate());
}

} // namespace
