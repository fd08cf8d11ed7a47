#include "ui/HUIPatternLockView.h"

#include "platform/core/Image.h"
#include "platform/view/Color.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {
struct LockRecorder : HUIPatternLockViewDelegate {
    std::vector<std::pair<uint64_t, QString>> reports;
    void didDrawPatternWithDotCounts(HUIPatternLockView &, uint64_t count, const QString &password) override
    {
        reports.emplace_back(count, password);
    }
};

struct PatternLock : ::testing::Test {
    std::shared_ptr<plat::Window> window = std::make_shared<plat::Window>();
    std::shared_ptr<HUIPatternLockView> lock = std::make_shared<HUIPatternLockView>(QRectF(10, 100, 300, 300));
    std::shared_ptr<LockRecorder> delegate = std::make_shared<LockRecorder>();
    std::vector<QString> callbackOrder;
    void SetUp() override
    {
        window->setBackgroundColor(plat::Color::whiteColor());
        window->addSubview(lock);
        window->makeKeyAndVisible();
        lock->setDelegate(delegate);
        lock->setDidDrawPatternWithPassword([this](HUIPatternLockView &, uint64_t, const QString &password) {
            callbackOrder.push_back("block " + password);
            EXPECT_EQ(delegate->reports.size() + 1, callbackOrder.size()); // the callback comes first
        });
    }
    // The centre of a dot (column, row) in window coordinates.
    QPointF dot(int column, int row) const { return QPointF(10 + 50 + 100 * column, 100 + 50 + 100 * row); }
};
} // namespace

TEST_F(PatternLock, GridNumbersRunDownEachColumn)
{
    ASSERT_EQ(lock->normalDots().size(), 9u);
    const auto &d3 = lock->normalDots()[3];
    EXPECT_EQ(d3->number(), 3u);
    EXPECT_EQ(d3->frame(), QRectF(120, 20, 60, 60));
    EXPECT_EQ(d3->center(), QPointF(150, 50));
    EXPECT_EQ(lock->normalDots()[1]->frame(), QRectF(20, 120, 60, 60));

    lock->setCubeSize(2);
    EXPECT_EQ(lock->cubeSize(), 3u);
    lock->setCubeSize(4);
    lock->setDotWidth(40); // rebuilds for the current bounds
    ASSERT_EQ(lock->normalDots().size(), 16u);
    // Cells of 75: dot 5 is column 1, row 1.
    EXPECT_EQ(lock->normalDots()[5]->frame(), QRectF(75 + 17.5, 75 + 17.5, 40, 40));

    // A new size rebuilds the grid at the next layout.
    lock->setFrame(QRectF(10, 100, 200, 200));
    lock->layoutIfNeeded();
    EXPECT_EQ(lock->normalDots()[0]->frame(), QRectF(5, 5, 40, 40));
}

TEST_F(PatternLock, DraggingAcrossTheDotsReportsThePassword)
{
    press(window, dot(0, 0));
    moveTo(window, dot(0, 0) + QPointF(0, 40)); // between dots: the stroke follows the finger
    ASSERT_EQ(lock->linePath().size(), 2u);
    EXPECT_EQ(lock->linePath()[1], QPointF(50, 90));
    moveTo(window, dot(0, 1));
    moveTo(window, dot(0, 2));
    moveTo(window, dot(1, 2) + QPointF(10, 5));
    EXPECT_EQ(lock->highlightedDots().size(), 4u);
    EXPECT_EQ(lock->linePath().back(), QPointF(160, 255)); // the finger is last
    renderToArtifact(window, "pattern-lock-drawing.png");
    release(window, dot(1, 2) + QPointF(10, 5));

    ASSERT_EQ(delegate->reports.size(), 1u);
    EXPECT_EQ(delegate->reports[0], std::make_pair(uint64_t(4), QString("000001002005")));
    EXPECT_EQ(callbackOrder, std::vector<QString>{"block 000001002005"});
    EXPECT_EQ(delegate->reports.size(), 1u);
    // After the lift the stroke runs through the joined dots only, until the reset.
    EXPECT_EQ(lock->linePath(), (std::vector<QPointF>{{50, 50}, {50, 150}, {50, 250}, {150, 250}}));
    EXPECT_TRUE(waitUntil([&] { return lock->highlightedDots().empty(); }));
    EXPECT_TRUE(lock->linePath().empty());
    EXPECT_EQ(lock->normalDots().size(), 9u);

    // One long drag across the diagonal joins the middle dot it passes too.
    drag(window, dot(0, 0), dot(2, 2), 2);
    ASSERT_EQ(delegate->reports.size(), 2u);
    EXPECT_EQ(delegate->reports[1], std::make_pair(uint64_t(3), QString("000004008")));
}

TEST_F(PatternLock, NoDotNoReportAndCancelResetsAtOnce)
{
    const QPointF corner(12, 102); // inside the view, outside every dot
    tapAt(window, corner);
    EXPECT_TRUE(delegate->reports.empty());
    EXPECT_TRUE(callbackOrder.empty());

    press(window, dot(1, 1));
    moveTo(window, dot(2, 1));
    EXPECT_EQ(lock->highlightedDots().size(), 2u);
    window->handleMouse(plat::Window::MousePhase::Cancel, dot(2, 1));
    EXPECT_TRUE(lock->highlightedDots().empty());
    EXPECT_TRUE(lock->linePath().empty());
    EXPECT_TRUE(delegate->reports.empty());

    // The delayed reset does nothing once the view is gone.
    tapAt(window, dot(2, 2));
    ASSERT_EQ(delegate->reports.size(), 1u);
    EXPECT_EQ(delegate->reports[0].second, "008");
    lock->removeFromSuperview();
    std::weak_ptr<HUIPatternLockView> weak = lock;
    lock.reset();
    EXPECT_TRUE(weak.expired());
    ASSERT_TRUE(waitPastDelay(0.5)); // the reset's delay
}

TEST_F(PatternLock, DrawsTheStrokeUnderTheDotImages)
{
    lock->setDotNormalImage(plat::Image::imageWithColor(QColor(200, 200, 200), QSizeF(4, 4)));
    lock->setDotHighlightedImage(plat::Image::imageWithColor(QColor(40, 90, 200), QSizeF(4, 4)));
    press(window, dot(0, 0));
    moveTo(window, dot(1, 1));
    moveTo(window, dot(2, 1));
    moveTo(window, dot(2, 2) + QPointF(0, -45));
    const QImage image = lock->renderToImage(1.0);
    EXPECT_EQ(image.pixelColor(50, 50), QColor(40, 90, 200));   // a joined dot
    EXPECT_EQ(image.pixelColor(50, 150), QColor(200, 200, 200)); // a dot not joined
    EXPECT_EQ(image.pixelColor(100, 100), QColor(248, 200, 79)); // the stroke between dots 0 and 4
    EXPECT_EQ(image.pixelColor(250, 180), QColor(248, 200, 79)); // the stroke towards the finger
    renderToArtifact(window, "pattern-lock-images.png");
    release(window, dot(2, 2) + QPointF(0, -45));
}
