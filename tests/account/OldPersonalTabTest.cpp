/*
 * Exercises the personal tab controller inside a navigation controller shown in a window: its
 * header and seven-row menu, the first row's confirmation alert and the answer it logs, the
 * screens pushed by rows 1 to 5, the sample list screens, the pay button's delegate and the
 * information screen's flip between panel and form. The fixture routes Qt log messages into one
 * shared list, builds the tab, wraps it and shows it. Each test then drives the screens by taps,
 * waits for animations and checks frames, texts and the logged lines. Weak pointers check that
 * popped or dropped screens are freed. Several tests also render the window to image artifacts.
 */
#include "account/MyCommityViewController.h"
#include "account/MyFavViewController.h"
#include "account/MyGroupTableViewCell.h"
#include "account/MyGroupViewController.h"
#include "account/MyInformationViewController.h"
#include "account/MyPositionTableViewCell.h"
#include "account/MyPositionViewController.h"
#include "account/MyPublishViewController.h"
#include "account/ThirdViewController.h"

#include "platform/core/Image.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TextField.h"
#include "platform/view/Window.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"
#include "ui/CustomSegView.h"
#include "ui/FuNavigationViewController.h"
#include "ui/HUDHelpers.h"
#include "ui/LCAlertView.h"

#include <gtest/gtest.h>

#include <functional>

using namespace testing_support;

namespace {

// Lines the screens write to the log.
QStringList &loggedLines()
{
    // A function-local static, so the capture-free handler and the tests share one list. It lives
    // for the whole process, which is why SetUp clears it.
    static QStringList lines;
    return lines;
}

// Has QtMessageHandler's signature so qInstallMessageHandler accepts it. It drops the type and
// context and keeps only the text, so tests compare exact lines such as "alert:0".
void recordLog(QtMsgType, const QMessageLogContext &, const QString &message) { loggedLines() << message; }

// Builds any RGB colour, not only greys; used for the tab background and the grey message parts.
QColor grey(int r, int g, int b) { return QColor(r, g, b); }

class OldPersonalTab : public ::testing::Test {
protected:
    // The log is cleared before the handler is installed, and the handler is installed before the
    // tab is built and shown, so lines written while building count. A fatal assertion here makes
    // gtest skip the test body.
    void SetUp() override
    {
        loggedLines().clear();
        // The returned handler is kept so TearDown can put it back.
        previousHandler = qInstallMessageHandler(recordLog);
        tab = std::make_shared<ThirdViewController>();
        nav = FuNavigationViewController::initWithRootViewController(tab);
        window = showInWindow(nav);
        table = tab->listView();
        ASSERT_TRUE(table);
    }
    // Restores the earlier handler so logging after this test no longer lands in the shared list.
    void TearDown() override { qInstallMessageHandler(previousHandler); }

    // Scrolls the row to the middle without animation and lays the table out before fetching. This
    // way rows below the first screenful, such as the last of twenty favourites, are laid out when
    // asked for.
    std::shared_ptr<plat::TableViewCell> row(const std::shared_ptr<plat::TableView> &t, int index)
    {
        t->scrollToRowAtIndexPath({0, index}, plat::TableViewScrollPosition::Middle, false);
        t->layoutIfNeeded();
        return t->cellForRowAtIndexPath({0, index});
    }
    // ASSERT in a void helper returns only from the helper, not from the test, so callers keep
    // running after a failure here; their own checks then fail.
    void tapRow(int index)
    {
        auto cell = row(table, index);
        ASSERT_TRUE(cell);
        ASSERT_TRUE(tap(cell));
        ASSERT_TRUE(finishAnimations());
    }
    // Pushes a screen that nothing in the app opens, as the tab pushes its own.
    template <class T>
    std::shared_ptr<T> push()
    {
        auto screen = std::make_shared<T>();
        // Set before the push, matching what the tab does for rows 1 to 5 (checked in
        // RowsOpenTheirSampleScreens).
        screen->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(screen, false);
        // The push is not animated, and the result of finishAnimations is not checked.
        finishAnimations();
        return screen;
    }
    // Searches the whole window tree, so an alert is found wherever it was added; null once it has
    // been removed.
    std::shared_ptr<LCAlertView> shownAlert() const { return findFirst<LCAlertView>(window); }
    static bool settled(const std::shared_ptr<LCAlertView> &a)
    {
        // Centre (160, 284) is the middle of the 320 by 568 window. The alert counts as settled
        // only after its entry animation has ended and left no transform behind.
        return !a->isAnimating() && a->center() == QPointF(160, 284) && a->transform().isIdentity();
    }

    // Handler that was active before SetUp.
    QtMessageHandler previousHandler = nullptr;
    std::shared_ptr<ThirdViewController> tab;
    std::shared_ptr<FuNavigationViewController> nav;
    std::shared_ptr<plat::Window> window;
    std::shared_ptr<plat::TableView> table;
};

} // namespace

// The layout checks below rely on the fixed 320 by 568 window with a 64-point bar.
TEST_F(OldPersonalTab, ShowsTheSampleHeaderOverTheSevenRowMenu)
{
    EXPECT_EQ(tab->title(), "我的Dorvik");
    EXPECT_TRUE(tab->navigationItem().leftBarButtonItems().empty()); // a plain screen: no back button
    EXPECT_EQ(tab->view()->backgroundColor(), grey(225, 230, 233));
    auto background = std::dynamic_pointer_cast<plat::ImageView>(tab->view()->subviews().at(0));
    ASSERT_TRUE(background);
    EXPECT_EQ(background->image(), plat::Image::named("beijing.jpg"));
    ASSERT_TRUE(background->image());
    EXPECT_EQ(table->style(), plat::TableViewStyle::Grouped);
    // The table frame starts at 0 in the tab's view, which itself sits at y 64, as checked below.
    EXPECT_EQ(table->frame(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(table->backgroundColor().alpha(), 0);
    EXPECT_TRUE(table->separatorInset().isZero());
    // Laid out from the bottom of the bar, so the header is not hidden under it.
    EXPECT_EQ(tab->view()->frame().y(), 64);

    // Header: avatar, name badge and the three-part message line.
    auto head = table->tableHeaderView();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->frame(), QRectF(0, 0, 320, 80));
    auto avatar = findFirst<plat::ImageView>(head);
    ASSERT_TRUE(avatar && avatar->image());
    EXPECT_EQ(avatar->image(), plat::Image::named("yy.jpg"));
    EXPECT_EQ(avatar->frame(), QRectF(20, 15, 50, 50));
    // A radius of 23 on a 50-point avatar rounds the corners without making a full circle.
    EXPECT_EQ(avatar->layer().cornerRadius(), 23);
    EXPECT_TRUE(avatar->clipsToBounds());
    auto labels = findAll<plat::Label>(head);
    // findAll returns the badge first and then the three message parts in order; the indexing
    // below depends on that order.
    ASSERT_EQ(labels.size(), 4u);
    auto badge = labels[0];
    const QSizeF nameSize = textSizeWithFontSize(badge->text(), 15);
    EXPECT_FALSE(badge->text().isEmpty());
    // The badge is the name's size at 15 points plus 10 points of width and 8 of height as
    // padding.
    EXPECT_EQ(badge->frame(), QRectF(90, 15, nameSize.width() + 10, nameSize.height() + 8));
    EXPECT_EQ(badge->backgroundColor(), QColor(Qt::black));
    EXPECT_EQ(badge->textColor(), QColor(Qt::white));
    EXPECT_EQ(badge->textAlignment(), plat::TextAlignment::Center);
    EXPECT_EQ(badge->alpha(), 0.35);
    EXPECT_EQ(badge->layer().cornerRadius(), 8);
    const struct {
        QString text;
        QColor color;
    } parts[] = {{"您有", grey(145, 146, 148)}, {"20", QColor(Qt::red)}, {"条消息，快去看看吧～", grey(145, 146, 148)}};
    // The message line starts at the badge's left edge, 90. Each part begins where the previous
    // one ended: if "您有" measures w, "20" starts at 90 + w.
    double x = 90;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto label = labels[size_t(i) + 1];
        EXPECT_EQ(label->text(), parts[i].text);
        EXPECT_EQ(label->textColor(), parts[i].color);
        EXPECT_EQ(label->font().pointSizeF(), plat::Font::systemFontOfSize(11).pointSizeF());
        const QSizeF size = textSizeWithFontSize(parts[i].text, 11);
        // All three parts sit 5 points below the badge's bottom.
        EXPECT_EQ(label->frame(), QRectF(x, badge->frame().bottom() + 5, size.width(), size.height()));
        x += size.width();
    }

    const QStringList titles = {"我的团购", "我的收藏", "简历中心", "我的发布", "我的社区", "个人信息", "系统设置"};
    // Row count must match the seven titles exactly before any row is fetched.
    ASSERT_EQ(table->numberOfRowsInSection(0), titles.size());
    for (int i = 0; i < titles.size(); ++i) {
        auto cell = row(table, i);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "cell");
        EXPECT_EQ(cell->textLabel()->text(), titles[i]);
        EXPECT_EQ(cell->accessoryType(), plat::TableViewCellAccessoryType::DisclosureIndicator);
        EXPECT_EQ(cell->textLabel()->font().pointSizeF(), plat::Font::systemFontOfSize(15).pointSizeF());
    }
    // row() scrolled down to reach the later rows, so the table is scrolled back to the top for
    // the picture to show the header.
    table->setContentOffset(QPointF(0, 0));
    EXPECT_FALSE(renderToArtifact(window, "old-personal-tab.png").isEmpty());
}

// "我的团购" only asks; either answer is logged with its index and nothing else happens.
TEST_F(OldPersonalTab, GroupBuyRowAsksAndOnlyLogsTheAnswer)
{
    // Each button text is paired with its expected log line: "取消" logs index 0 and "确定" logs index
    // 1.
    const std::pair<QString, QString> answers[] = {{"取消", "alert:0"}, {"确定", "alert:1"}};
    bool rendered = false;
    for (const auto &[button, line] : answers) {
        SCOPED_TRACE(button.toStdString());
        // The same tab answers both rounds, so the log is cleared each round to hold only that
        // round's line.
        loggedLines().clear();
        tapRow(0);
        auto alert = shownAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->alertTitleLabel()->text(), "");
        EXPECT_EQ(alert->alertContentLabel()->text(), "确认兑换?");
        EXPECT_EQ(alert->alertAnimationStyle(), 2);
        EXPECT_EQ(alert->delegate(), tab);
        // Waiting until the alert is settled makes the tap below hit the button where it finally
        // rests.
        ASSERT_TRUE(waitUntil([&] { return settled(alert); }));
        // The tapped row is deselected even while the alert is showing.
        EXPECT_FALSE(table->indexPathForSelectedRow());
        // Only the first round renders the alert picture; the final check requires that one
        // rendering succeeded.
        if (!rendered)
            rendered = !renderToArtifact(window, "old-personal-tab-alert.png").isEmpty();
        ASSERT_TRUE(tap(findButton(alert, button)));
        // The log is read only after the alert has left the view tree.
        ASSERT_TRUE(waitUntil([&] { return !alert->superview(); }));
        EXPECT_EQ(loggedLines(), QStringList{line});
        // Neither answer pushes anything.
        EXPECT_EQ(nav->viewControllers().size(), 1u);
        EXPECT_FALSE(shownAlert());
    }
    EXPECT_TRUE(rendered);
}

TEST_F(OldPersonalTab, AlertAnsweredAfterTheTabIsGoneLogsNothing)
{
    tapRow(0);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    // The weak pointer shows whether anything besides the test still owns the tab.
    std::weak_ptr<ThirdViewController> weakTab = tab;
    tab.reset();
    table.reset();
    // Replacing the stack drops the navigation controller's reference, so expired() proves nothing
    // else holds the tab, including the alert's delegate.
    nav->setViewControllers({std::make_shared<plat::ViewController>()}, false);
    ASSERT_TRUE(weakTab.expired());
    loggedLines().clear();
    ASSERT_TRUE(tap(findButton(alert, "确定")));
    ASSERT_TRUE(waitUntil([&] { return !alert->superview(); }));
    // Answering after the tab is gone writes no line.
    EXPECT_TRUE(loggedLines().isEmpty());
}

// Rows 1 to 5 push their sample screen without the bottom bar; its back button comes back.
TEST_F(OldPersonalTab, RowsOpenTheirSampleScreens)
{
    const struct {
        int row;
        QString title;
        // Each case names the screen class through a dynamic cast, since the rows push different
        // types.
        std::function<bool(const plat::ViewControllerPtr &)> isExpected;
        QString picture;
    } cases[] = {
        {1, "我的收藏", [](auto &c) { return bool(std::dynamic_pointer_cast<MyFavViewController>(c)); }, "old-my-fav.png"},
        {2, "我的简历", [](auto &c) { return bool(std::dynamic_pointer_cast<MyPositionViewController>(c)); },
         "old-my-position.png"},
        {3, "我的发布", [](auto &c) { return bool(std::dynamic_pointer_cast<MyPublishViewController>(c)); },
         "old-my-publish.png"},
        {4, "我的社区", [](auto &c) { return bool(std::dynamic_pointer_cast<MyCommityViewController>(c)); },
         "old-my-commity.png"},
        {5, "我的信息", [](auto &c) { return bool(std::dynamic_pointer_cast<MyInformationViewController>(c)); },
         "old-my-information.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        tapRow(c.row);
        ASSERT_EQ(nav->viewControllers().size(), 2u);
        auto top = nav->topViewController();
        EXPECT_TRUE(c.isExpected(top));
        EXPECT_EQ(top->title(), c.title);
        EXPECT_TRUE(top->hidesBottomBarWhenPushed());
        EXPECT_EQ(top->view()->backgroundColor(), QColor(Qt::white));
        EXPECT_FALSE(table->indexPathForSelectedRow());
        EXPECT_FALSE(renderToArtifact(window, c.picture).isEmpty());
        // The test's own strong pointer is released before going back, so expiry shows the pop
        // itself freed the screen.
        std::weak_ptr<plat::ViewController> weak = top;
        top.reset();
        ASSERT_TRUE(tapBackButton(nav));
        // Back returns to the tab itself, not to a new instance.
        EXPECT_EQ(nav->topViewController(), tab);
        EXPECT_TRUE(weak.expired());
    }

    // "系统设置" does nothing.
    tapRow(6);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_FALSE(shownAlert());
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

// The sample lists: frames, fixed rows, cells, segment bar and right button.
TEST_F(OldPersonalTab, SampleListsShowTheirFixedRows)
{
    const struct {
        QString title;
        // The open lambdas capture by reference to reach the fixture's push.
        std::function<std::shared_ptr<OldTabSampleList>()> open;
        QStringList segments;
        QRectF tableFrame;
        int rows;
        double rowHeight;
        QString reuseIdentifier;
        bool rightButton;
    } cases[] = {
        {"我的收藏", [&] { return push<MyFavViewController>(); }, {}, {0, 0, 320, 504}, 20, 44, "favCell", true},
        {"我的简历", [&] { return push<MyPositionViewController>(); }, {"我投的简历", "我发的招聘信息"},
         {0, 44, 320, 460}, 10, 70, "positionCell", true},
        {"我的发布", [&] { return push<MyPublishViewController>(); }, {}, {0, 0, 320, 504}, 10, 70, "positionCell", true},
        {"我的社区", [&] { return push<MyCommityViewController>(); }, {"我发布的", "我回复的"}, {0, 44, 320, 460}, 10,
         70, "positionCell", true},
        {"我的团购", [&] { return push<MyGroupViewController>(); }, {"我的订单", "历史订单"}, {0, 44, 320, 460}, 10, 90,
         "myGroupCell", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        auto screen = c.open();
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->title(), c.title);
        EXPECT_EQ(screen->view()->frame(), QRectF(0, 64, 320, 504));
        auto t = screen->tableView();
        ASSERT_TRUE(t);
        EXPECT_EQ(t->style(), plat::TableViewStyle::Plain);
        EXPECT_EQ(t->frame(), c.tableFrame);
        EXPECT_TRUE(t->separatorInset().isZero());
        ASSERT_EQ(t->numberOfRowsInSection(0), c.rows);
        // The last row's rectangle fixes the row height and count together. For twenty favourites
        // at 44 it is y 44 × 19 = 836.
        EXPECT_EQ(t->rectForRowAtIndexPath({0, c.rows - 1}), QRectF(0, c.rowHeight * (c.rows - 1), 320, c.rowHeight));

        auto first = row(t, 0), last = row(t, c.rows - 1);
        ASSERT_TRUE(first && last);
        for (auto &cell : {first, last}) {
            EXPECT_EQ(cell->reuseIdentifier(), c.reuseIdentifier);
            // The branch is chosen by screen type for favourites and by cell type otherwise. Any
            // remaining cell must be a group cell, which the ASSERT enforces.
            if (auto fav = std::dynamic_pointer_cast<MyFavViewController>(screen)) {
                EXPECT_EQ(cell->style(), plat::TableViewCellStyle::Subtitle);
                EXPECT_EQ(cell->textLabel()->text(), "百花小区，个人，空调，豪华装修");
                EXPECT_EQ(cell->detailTextLabel()->text(), "2014-06-05");
                EXPECT_EQ(cell->detailTextLabel()->textColor(), QColor(128, 128, 128));
                EXPECT_EQ(cell->detailTextLabel()->font().pointSizeF(), plat::Font::systemFontOfSize(11).pointSizeF());
            } else if (auto position = std::dynamic_pointer_cast<MyPositionTableViewCell>(cell)) {
                EXPECT_FALSE(position->upLabel()->text().isEmpty());
                EXPECT_EQ(position->middleLabel()->text(), "网页设计");
                EXPECT_EQ(position->downLabel()->text(), "2014-05-06");
                // Labels 300 points wide on a 320-point screen, on the cell itself.
                EXPECT_EQ(position->upLabel()->frame(), QRectF(10, 5, 300, 20));
                EXPECT_EQ(position->middleLabel()->frame(), QRectF(10, 25, 300, 20));
                EXPECT_EQ(position->downLabel()->frame(), QRectF(10, 45, 300, 20));
                EXPECT_EQ(position->upLabel()->superview(), cell);
                EXPECT_EQ(position->middleLabel()->textColor(), QColor(128, 128, 128));
            } else {
                auto group = std::dynamic_pointer_cast<MyGroupTableViewCell>(cell);
                ASSERT_TRUE(group);
                // The group screen is its own rows' delegate.
                EXPECT_EQ(group->delegate(), std::dynamic_pointer_cast<MyGroupTableViewCellDelegate>(screen));
                EXPECT_EQ(group->leftImg()->image(), plat::Image::named("y.jpg"));
                EXPECT_TRUE(group->leftImg()->image());
                EXPECT_EQ(group->leftImg()->superview(), group->bgImgView());
                // The picture is inset 3.5 on every side of its frame: 3.5 + 108 + 3.5 = 115 wide
                // and 3.5 + 65 + 3.5 = 72 high, matching the frame below.
                EXPECT_EQ(group->leftImg()->frame(), QRectF(3.5, 3.5, 108, 65));
                EXPECT_EQ(group->bgImgView()->image(), plat::Image::named("geren_tuangou"));
                EXPECT_EQ(group->bgImgView()->frame(), QRectF(5, 9, 115, 72));
                EXPECT_TRUE(group->upLabel()->text().endsWith("2D/3D电影票"));
                EXPECT_EQ(group->middleLabel()->text(), "数量：2名 总价：76元");
                // Labels 188 points wide on a 320-point screen.
                EXPECT_EQ(group->upLabel()->frame(), QRectF(127, 9, 188, 20));
                EXPECT_EQ(group->middleLabel()->frame(), QRectF(127, 29, 188, 20));
                EXPECT_EQ(group->payButton()->currentTitle(), "付款");
                // The button sits right under the middle label: 29 + 20 = 49.
                EXPECT_EQ(group->payButton()->frame(), QRectF(127, 49, 66, 27));
                EXPECT_EQ(group->payButton()->layer().cornerRadius(), 5);
            }
        }

        // Segment bar: no delegate, a tap only moves the underline.
        auto seg = findFirst<CustomSegView>(screen->view());
        EXPECT_EQ(bool(seg), !c.segments.isEmpty());
        if (seg) {
            EXPECT_EQ(seg->frame(), QRectF(0, 0, 320, 44));
            EXPECT_EQ(seg->dataArray(), c.segments);
            EXPECT_FALSE(seg->delegate());
            // Taps the second of the two segments.
            ASSERT_TRUE(tap(findButton(seg, c.segments[1])));
            ASSERT_TRUE(finishAnimations());
            // The underline moves to the right half: x 160, width 160 (half of 320), 1 point high
            // at the bar's bottom (43 of 44).
            EXPECT_EQ(seg->lineview()->frame(), QRectF(160, 43, 160, 1));
        }

        // Right button: "编辑" in red, and tapping it changes nothing.
        auto right = screen->navigationItem().rightBarButtonItem();
        EXPECT_EQ(bool(right), c.rightButton);
        if (right) {
            auto button = std::dynamic_pointer_cast<plat::Button>(right->customView());
            ASSERT_TRUE(button);
            EXPECT_EQ(button->frame().size(), QSizeF(50, 25));
            EXPECT_EQ(button->currentTitle(), "编辑");
            EXPECT_EQ(button->titleColorForState(plat::ControlStateNormal), QColor(Qt::red));
            ASSERT_TRUE(tap(button));
            ASSERT_TRUE(finishAnimations());
            // The title stays "编辑" after the tap.
            EXPECT_EQ(button->currentTitle(), "编辑");
        }

        // Picking a row goes nowhere, and the rows stay as they were.
        ASSERT_TRUE(tap(row(t, 0)));
        ASSERT_TRUE(finishAnimations());
        EXPECT_EQ(nav->topViewController(), screen);
        EXPECT_EQ(t->numberOfRowsInSection(0), c.rows);
        // The log is not cleared inside this loop, so an empty log also means nothing was logged
        // by any earlier case.
        EXPECT_EQ(loggedLines(), QStringList{});

        if (std::dynamic_pointer_cast<MyGroupViewController>(screen)) {
            t->setContentOffset(QPointF(0, 0));
            // The row-0 selection is cleared so the picture shows plain rows.
            t->deselectRowAtIndexPath({0, 0}, false);
            EXPECT_FALSE(renderToArtifact(window, "old-my-group.png").isEmpty());
        }
        // Every local strong pointer, the table included, is dropped before going back, so expiry
        // shows the screen was freed by the pop.
        std::weak_ptr<plat::ViewController> weak = screen;
        screen.reset();
        t.reset();
        ASSERT_TRUE(tapBackButton(nav));
        EXPECT_TRUE(weak.expired());
    }
}

TEST_F(OldPersonalTab, PayButtonTellsTheRowsDelegateOnly)
{
    // Records the address of each cell that reports a pay tap, in order.
    struct Recorder : MyGroupTableViewCellDelegate {
        std::vector<MyGroupTableViewCell *> cells;
        void payTheorder(MyGroupTableViewCell &cell) override { cells.push_back(&cell); }
    };
    auto screen = push<MyGroupViewController>();
    auto cell = std::dynamic_pointer_cast<MyGroupTableViewCell>(row(screen->tableView(), 1));
    ASSERT_TRUE(cell);

    // The list itself does nothing with it.
    ASSERT_TRUE(tap(cell->payButton()));
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(nav->topViewController(), screen);

    auto recorder = std::make_shared<Recorder>();
    cell->setDelegate(recorder);
    ASSERT_TRUE(tap(cell->payButton()));
    // Exactly one call, carrying this cell.
    EXPECT_EQ(recorder->cells, std::vector<MyGroupTableViewCell *>{cell.get()});

    // The cell does not keep its delegate: once it is gone a tap reaches nobody.
    recorder.reset();
    EXPECT_FALSE(cell->delegate());
    // A tap with no delegate must still go through.
    ASSERT_TRUE(tap(cell->payButton()));
}

TEST_F(OldPersonalTab, InformationScreenFlipsBetweenPanelAndForm)
{
    tapRow(5);
    auto info = std::dynamic_pointer_cast<MyInformationViewController>(nav->topViewController());
    ASSERT_TRUE(info);
    auto up = info->upView(), down = info->downView();
    const auto &subviews = info->view()->subviews();
    // Position in the view's subviews; a higher index is drawn in front.
    auto indexOf = [&](const std::shared_ptr<plat::View> &v) {
        return std::find(subviews.begin(), subviews.end(), v) - subviews.begin();
    };
    ASSERT_TRUE(up && down);
    EXPECT_EQ(up->frame(), QRectF(0, 0, 320, 504));
    EXPECT_EQ(down->frame(), QRectF(0, 0, 320, 504));
    EXPECT_GT(indexOf(up), indexOf(down)); // the read-only panel in front
    EXPECT_FALSE(info->exchange());
    EXPECT_EQ(info->navgitionItemButton()->currentTitle(), "编辑");
    EXPECT_EQ(info->navigationItem().rightBarButtonItem()->customView(), info->navgitionItemButton());

    // Both panels: the three field names and a community block of three entries, 60 high.
    for (auto &panel : {up, down}) {
        const QStringList names = {"用户名:", "邮箱:", "关注小区:"};
        for (int i = 0; i < 3; ++i) {
            auto label = std::dynamic_pointer_cast<plat::Label>(findLabel(panel, names[i]));
            ASSERT_TRUE(label);
            // Name labels are stacked 25 high from y 10: rows at 10, 35 and 60, right-aligned in
            // 80 points.
            EXPECT_EQ(label->frame(), QRectF(0, 10 + 25 * i, 80, 25));
            EXPECT_EQ(label->textAlignment(), plat::TextAlignment::Right);
        }
        auto block = findLabel(panel, "百花小区")->superview();
        EXPECT_EQ(block->frame(), QRectF(85, 62.5, 230, 60));
        int communities = 0;
        for (auto &label : findAll<plat::Label>(block))
            communities += label->text() == "百花小区";
        EXPECT_EQ(communities, 3);
    }
    auto upLabels = findAll<plat::Label>(up);
    ASSERT_GE(upLabels.size(), 5u);
    // Values start at x 85, 5 past the 80-point name column, on the same rows as their names.
    EXPECT_EQ(upLabels[3]->frame(), QRectF(85, 10, 230, 25));
    EXPECT_EQ(upLabels[4]->frame(), QRectF(85, 35, 230, 25));
    EXPECT_TRUE(upLabels[4]->text().contains("@"));
    // The read-only block places entries two to a row: (0, 0), (120, 0), (0, 30).
    auto upBlock = findLabel(up, "百花小区")->superview();
    // Entries are 90 wide, two to a row at x 0 and 120, with the second row at y 30.
    EXPECT_EQ(upBlock->subviews().at(2)->frame(), QRectF(0, 30, 90, 25));
    EXPECT_EQ(upBlock->subviews().at(1)->frame(), QRectF(120, 0, 90, 25));

    auto boxes = findAll<plat::ImageView>(findLabel(down, "百花小区")->superview());
    ASSERT_EQ(boxes.size(), 3u);
    // Each box sits 5 in from its entry's slot, on the same two-per-row grid.
    const QRectF boxFrames[] = {{5, 0, 20, 20}, {125, 0, 20, 20}, {5, 30, 20, 20}};
    for (int i = 0; i < 3; ++i) {
        // A box's tag is its index into selectArray, which the ticking checks below rely on.
        EXPECT_EQ(boxes[size_t(i)]->tag(), i);
        EXPECT_EQ(boxes[size_t(i)]->frame(), boxFrames[i]);
        EXPECT_EQ(boxes[size_t(i)]->image(), plat::Image::named("zfz_fxkw"));
    }
    // The 20-high fields are centred in the 25-high label rows: 10 + (25 − 20) / 2 = 12.5.
    EXPECT_EQ(info->nameTextField()->frame(), QRectF(85, 12.5, 230, 20));
    EXPECT_EQ(info->emaiTextField()->frame(), QRectF(85, 37.5, 230, 20));
    EXPECT_EQ(info->nameTextField()->borderStyle(), plat::TextBorderStyle::RoundedRect);
    // Six records exist although only three boxes show; all start with "selct" at "0".
    ASSERT_EQ(info->selectArray().size(), 6);
    for (const auto &record : info->selectArray())
        EXPECT_EQ(record, (MyInformationViewController::SelectRecord{{"selct", "0"}}));

    // Behind the panel the form takes no touches.
    ASSERT_TRUE(tap(boxes[0]));
    EXPECT_EQ(boxes[0]->image(), plat::Image::named("zfz_fxkw"));

    // "编辑" flips to the form under "完成".
    ASSERT_TRUE(tap(info->navgitionItemButton()));
    EXPECT_EQ(info->navgitionItemButton()->currentTitle(), "完成");
    EXPECT_TRUE(info->exchange());
    EXPECT_GT(indexOf(down), indexOf(up));
    // The flip starts at once: a picture of the panel going away lies over the screen, which
    // turns edge-on, then turns back. Checked as the tap leaves it, not at some moment mid-turn,
    // which a slow loop turn can step over.
    EXPECT_EQ(info->view()->subviews().size(), 3u);
    EXPECT_TRUE(info->view()->isAnimating());
    EXPECT_LT(info->view()->transform().m11(), 0.5);
    // A picture mid-turn where the loop catches one (only for looking at).
    waitUntil([&] { return info->view()->presentationTransform().m11() < 0.5; }, 1000);
    EXPECT_FALSE(renderToArtifact(window, "old-my-information-flip.png").isEmpty());
    ASSERT_TRUE(finishAnimations());
    EXPECT_TRUE(info->view()->transform().isIdentity());
    EXPECT_EQ(info->view()->subviews().size(), 2u); // the flip's picture has gone

    // Ticking: each box toggles its picture and the record at its tag.
    ASSERT_TRUE(tap(boxes[2]));
    EXPECT_EQ(boxes[2]->image(), plat::Image::named("zfz_fxk"));
    EXPECT_EQ(info->selectArray().at(2).value("selct"), "1");
    ASSERT_TRUE(tap(boxes[0]));
    ASSERT_TRUE(tap(boxes[0]));
    EXPECT_EQ(boxes[0]->image(), plat::Image::named("zfz_fxkw"));
    EXPECT_EQ(info->selectArray().at(0).value("selct"), "0");
    ASSERT_TRUE(tap(boxes[1]));
    EXPECT_EQ(info->selectArray().at(1).value("selct"), "1");
    // Ticking only changes records, never their count.
    EXPECT_EQ(info->selectArray().size(), 6);

    // Typing, and the return key puts the keyboard away.
    ASSERT_TRUE(tap(info->nameTextField()));
    EXPECT_TRUE(info->nameTextField()->isFirstResponder());
    typeText(info->nameTextField(), "小鹿");
    pressReturn(info->nameTextField());
    EXPECT_FALSE(info->nameTextField()->isFirstResponder());
    EXPECT_EQ(info->nameTextField()->text(), "小鹿");
    EXPECT_FALSE(renderToArtifact(window, "old-my-information-form.png").isEmpty());

    // "完成" brings the panel back under "编辑"; two quick taps end where they began.
    ASSERT_TRUE(tap(info->navgitionItemButton()));
    EXPECT_EQ(info->navgitionItemButton()->currentTitle(), "编辑");
    EXPECT_FALSE(info->exchange());
    EXPECT_GT(indexOf(up), indexOf(down));
    ASSERT_TRUE(tap(info->navgitionItemButton()));
    // tapNow taps without letting the first flip finish. Two toggles must end on the panel with no
    // leftover transform or flip picture.
    ASSERT_TRUE(tapNow(info->navgitionItemButton())); // quick: while the first one's flip runs
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(info->navgitionItemButton()->currentTitle(), "编辑");
    EXPECT_FALSE(info->exchange());
    EXPECT_GT(indexOf(up), indexOf(down));
    EXPECT_TRUE(info->view()->transform().isIdentity());
    EXPECT_EQ(info->view()->subviews().size(), 2u);

    // Leaving in the middle of a flip releases the screen.
    ASSERT_TRUE(tap(info->navgitionItemButton()));
    std::weak_ptr<MyInformationViewController> weak = info;
    info.reset();
    up.reset();
    down.reset();
    boxes.clear();
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(finishAnimations());
    EXPECT_TRUE(weak.expired());
}

TEST_F(OldPersonalTab, SwappingOutOfRangePositionsChangesNothing)
{
    auto info = push<MyInformationViewController>();
    const auto before = info->view()->subviews();
    // Equal, negative and out-of-range index pairs must leave the order untouched.
    for (auto [a, b] : {std::pair{0, 0}, {-1, 1}, {0, 2}, {5, 1}})
        info->exchangeTheViewSubViewIndex(a, b);
    EXPECT_EQ(info->view()->subviews(), before);
    // A valid pair swaps the two subviews.
    info->exchangeTheViewSubViewIndex(1, 0);
    EXPECT_EQ(info->view()->subviews().at(0), before.at(1));
    EXPECT_EQ(info->view()->subviews().at(1), before.at(0));
}
