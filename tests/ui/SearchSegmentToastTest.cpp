// The search field, the two-button switch, the fading toast, and a gallery of the filter widgets.
#include "ui/CustomSegView.h"
#include "ui/HeadSearchView.h"
#include "ui/NSDateFormatterHUIAddition.h"
#include "ui/PopupView.h"
#include "ui/SegListView.h"
#include "ui/SelectListView.h"
#include "ui/TmrSegMentView.h"

#include "platform/core/Image.h"
#include "platform/view/Animation.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"
#include "platform/view/Window.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/TextTesting.h"
#include "tests/support/ViewTesting.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {
// Builds a key, visible window so that fields can become first responder and animations can run.
std::shared_ptr<plat::Window> makeToastWindow()
{
    auto window = std::make_shared<plat::Window>();
    window->setBackgroundColor(plat::Color::rgb(240, 240, 240));
    window->makeKeyAndVisible();
    return window;
}

// Records every search text and counts microphone taps.
struct SearchScreen : HeadSearchViewDelegate {
    QStringList searches;
    int voice = 0;
    void startSearchContent(const QString &text) override { searches << text; }
    void jumpToYUYin() override { ++voice; }
};

// The home navigation bar implements only the microphone.
struct NavBar : HeadSearchViewDelegate {
    int voice = 0;
    void jumpToYUYin() override { ++voice; }
};

// Keeps the tag of every button the segment view reports, repeats included.
struct SegScreen : CustomSegViewDelegate {
    std::vector<int> tags;
    void refreshTheList(int tag) override { tags.push_back(tag); }
};
} // namespace

TEST(HeadSearch, BuildsTheRoundedFieldWithMagnifierAndMicrophone)
{
    // 320 - 121 = 199 wide; the field fills the view.
    auto view = HeadSearchView::initWithFrame(QRectF(45, 7, 320 - 121, 30));
    auto field = view->searchField();
    EXPECT_EQ(field->frame(), QRectF(0, 0, 199, 30));
    EXPECT_EQ(field->placeholder(), "搜商家");
    EXPECT_EQ(field->layer().cornerRadius(), 17);
    EXPECT_EQ(field->returnKeyType(), plat::ReturnKeyType::Search);
    EXPECT_EQ(field->leftViewMode(), plat::TextFieldViewMode::Always);
    EXPECT_EQ(field->rightViewMode(), plat::TextFieldViewMode::Always);
    // The magnifier is the first subview of the field's left view, inset 7 points on both axes.
    auto magnifier = std::dynamic_pointer_cast<plat::ImageView>(field->leftView()->subviews().at(0));
    ASSERT_TRUE(magnifier);
    EXPECT_EQ(magnifier->frame(), QRectF(7, 7, 16, 16));
    EXPECT_EQ(magnifier->image(), plat::Image::named("search"));
    EXPECT_EQ(view->micView()->frame(), QRectF(2.5, 2.5, 25, 25));
    // Only checks that the microphone image exists in the resources.
    EXPECT_TRUE(plat::Image::named("icon_mic_normal"));
}

TEST(HeadSearch, SearchKeyReportsTheTextAndClearsTheField)
{
    auto window = makeToastWindow();
    auto view = HeadSearchView::initWithFrame(QRectF(45, 27, 199, 30));
    auto screen = std::make_shared<SearchScreen>();
    view->setDelegate(screen);
    window->addSubview(view);

    // The field must be first responder for typed text and the return key to reach it.
    ASSERT_TRUE(tap(view->searchField()));
    ASSERT_TRUE(view->searchField()->isFirstResponder());
    typeText(view->searchField(), "火锅 & 烧烤");
    pressReturn(view->searchField());
    EXPECT_EQ(screen->searches, QStringList{"火锅 & 烧烤"});
    // After reporting, the field is cleared and gives up first responder.
    EXPECT_EQ(view->searchField()->text(), "");
    EXPECT_FALSE(view->searchField()->isFirstResponder());

    // An empty field is reported too: what to do with it is the screen's business.
    ASSERT_TRUE(tap(view->searchField()));
    pressReturn(view->searchField());
    EXPECT_EQ(screen->searches, (QStringList{"火锅 & 烧烤", ""}));

    ASSERT_TRUE(tap(view->micView()));
    EXPECT_EQ(screen->voice, 1);

    // search() reports and keeps the text.
    view->searchField()->setText("面馆");
    view->search();
    EXPECT_EQ(screen->searches.last(), "面馆");
    EXPECT_EQ(view->searchField()->text(), "面馆");
}

TEST(HeadSearch, ADelegateWithoutSearchKeepsTheTextAndNoDelegateDoesNothing)
{
    auto window = makeToastWindow();
    auto view = HeadSearchView::initWithFrame(QRectF(45, 27, 199, 30));
    // NavBar does not implement startSearchContent, so the return key only ends editing and the
    // typed text stays.
    auto nav = std::make_shared<NavBar>();
    view->setDelegate(nav);
    window->addSubview(view);
    ASSERT_TRUE(tap(view->searchField()));
    typeText(view->searchField(), "kfc");
    pressReturn(view->searchField());
    EXPECT_EQ(view->searchField()->text(), "kfc");
    EXPECT_FALSE(view->searchField()->isFirstResponder());
    ASSERT_TRUE(tap(view->micView()));
    EXPECT_EQ(nav->voice, 1);

    // The delegate is not kept: once it goes, taps and the search key do nothing.
    nav.reset();
    // delegate() reads empty as soon as the test drops its only owning pointer.
    EXPECT_FALSE(view->delegate());
    ASSERT_TRUE(tap(view->micView()));
    ASSERT_TRUE(tap(view->searchField()));
    pressReturn(view->searchField());
    EXPECT_EQ(view->searchField()->text(), "kfc");
}

TEST(CustomSeg, TheUnderlineSlidesUnderTheTappedButtonAndReports)
{
    auto window = makeToastWindow();
    // Only the first two titles become buttons, each half the width, so the second starts at x =
    // 160.
    auto seg = CustomSegView::initWithFrame(QRectF(0, 64, 320, 44), {"团购订单", "已消费", "unused"});
    window->addSubview(seg);
    ASSERT_EQ(seg->buttons().size(), 2u);
    // Buttons stop at y = 43, where the 1-point underline runs.
    EXPECT_EQ(seg->buttons()[1]->frame(), QRectF(160, 0, 159, 43));
    EXPECT_EQ(seg->lineview()->frame(), QRectF(0, 43, 160, 1));
    EXPECT_EQ(seg->lineview()->backgroundColor(), QColor(255, 90, 10));

    // Without a delegate the line still moves.
    ASSERT_TRUE(tap(findButton(seg, "已消费")));
    // The model frame jumps to the target at once while the presentation frame animates;
    // finishAnimations brings it there.
    EXPECT_EQ(seg->lineview()->frame(), QRectF(160, 43, 160, 1));
    EXPECT_TRUE(seg->lineview()->isAnimating());
    ASSERT_TRUE(finishAnimations());
    EXPECT_EQ(seg->lineview()->presentationFrame(), QRectF(160, 43, 160, 1));

    auto screen = std::make_shared<SegScreen>();
    seg->setDelegate(screen);
    ASSERT_TRUE(tap(findButton(seg, "团购订单")));
    ASSERT_TRUE(finishAnimations());
    ASSERT_TRUE(tap(findButton(seg, "团购订单"))); // the chosen one again: reported again
    ASSERT_TRUE(finishAnimations());
    // Tags are button indexes: both taps on the first button report 0.
    EXPECT_EQ(screen->tags, (std::vector<int>{0, 0}));
    EXPECT_EQ(seg->lineview()->frame(), QRectF(0, 43, 160, 1));

    auto single = CustomSegView::initWithFrame(QRectF(0, 0, 320, 44), {"一"}); // too few titles
    // A missing second title gives a button with an empty title instead of no button.
    EXPECT_EQ(single->buttons()[1]->titleForState(plat::ControlStateNormal), "");
}

TEST(Popup, WrapsLongTextAndLeavesAfterItsFade)
{
    testing_support::HeldClock held; // the fade's three seconds on the app's clock
    auto window = makeToastWindow();
    auto box = PopupView::initWithFrame(QRectF(100, 300, 0, 0));
    box->setParentView(window);
    window->addSubview(box);
    // A long message forces the label to wrap within 100 points.
    box->setText(QStringLiteral("识别结束,错误码:%1").arg(20001));
    const QRectF label = box->textLabel()->frame();
    EXPECT_LE(label.width(), 100);
    EXPECT_GT(label.height(), 25); // more than one line
    EXPECT_EQ(label.topLeft(), QPointF(5, 10));
    // The box is centred on the parent's 320-point width by the label width, with 5 points of
    // padding on each side and 10 above and below: width label + 10, height label + 20.
    EXPECT_EQ(box->frame(), QRectF((320 - label.width()) / 2, 300, label.width() + 10, label.height() + 20));
    EXPECT_EQ(box->layer().cornerRadius(), 5);
    // The model alpha is already 0 while the presentation starts near 1: the fade runs over 3
    // seconds on the held clock.
    EXPECT_DOUBLE_EQ(box->alpha(), 0);
    EXPECT_GT(box->presentationAlpha(), 0.9);
    // Halfway through, the box is still attached and partly transparent.
    held.advance(1.5);
    EXPECT_TRUE(box->superview());
    EXPECT_GT(box->presentationAlpha(), 0.0);
    EXPECT_LT(box->presentationAlpha(), 0.9);
    // At 3.1 s the fade is over and the box removes itself from its superview.
    held.advance(1.6);
    ASSERT_TRUE(waitUntil([&] { return !box->superview(); }));
    EXPECT_EQ(box->queueCount(), 0);
}

TEST(Popup, ASecondTextRestartsTheFadeAndTheBoxLeavesOnce)
{
    testing_support::HeldClock held; // the fades on the app's clock
    auto window = makeToastWindow();
    auto box = PopupView::initWithFrame(QRectF(100, 300, 0, 0));
    box->setParentView(window);
    window->addSubview(box);
    box->setText("第一条");
    held.advance(1.0);
    // A new text during the fade replaces the label text and brings the box back to full
    // presentation alpha.
    box->setText("第二条");
    EXPECT_EQ(box->textLabel()->text(), "第二条");
    EXPECT_GT(box->presentationAlpha(), 0.9);
    ASSERT_TRUE(waitUntil([&] { return box->queueCount() == 1; }, 500)); // the first fade was cut short
    EXPECT_TRUE(box->superview());
    held.advance(2.9); // 3.9 s after the first text: still there
    EXPECT_TRUE(box->superview());
    EXPECT_GT(box->presentationAlpha(), 0.0);
    // 1.0 + 2.9 + 0.2 = 4.1 s is past the 1.0 + 3 = 4.0 s end of the second fade, while the first
    // fade alone would have ended at 3 s.
    held.advance(0.2); // the second text's three seconds are over
    ASSERT_TRUE(waitUntil([&] { return !box->superview(); }));
    EXPECT_EQ(box->queueCount(), 0);
}

TEST(Popup, EmptyTextAndNoParent)
{
    auto window = makeToastWindow();
    auto box = PopupView::initWithFrame(QRectF(100, 300, 0, 0));
    // No parent view is set, so the box places itself as if the parent were 0 wide.
    window->addSubview(box);
    box->setText("");
    // Empty text gives a zero-size label, so the box is only its padding, 10 x 20, at x = (0 - 0)
    // / 2 = 0.
    EXPECT_EQ(box->frame(), QRectF(0, 300, 10, 20));
    box->setText("好");
    const double w = box->textLabel()->frame().width();
    EXPECT_DOUBLE_EQ(box->frame().x(), -w / 2); // placed as in a parent 0 wide
    // Even without a parent the box leaves its superview after the fade.
    ASSERT_TRUE(waitUntil([&] { return !box->superview(); }));

    // Only checks that the short-style formatter yields some text; the exact format depends on the
    // locale.
    const auto formatter = NSDateFormatterHUIAddition::localShortStyleFormatter();
    EXPECT_FALSE(formatter.stringFromDate(QDateTime(QDate(2024, 5, 6), QTime(7, 8))).isEmpty());
}

TEST(FilterGallery, RendersTheWidgets)
{
    auto window = makeToastWindow();
    auto search = HeadSearchView::initWithFrame(QRectF(45, 27, 320 - 121, 30));
    window->addSubview(search);

    auto bar = TmrSegMentView::initWithFrame(QRectF(0, 64, 320, 44));
    // The outer array holds three lists and only the first is filled; "美食" carries a minClass
    // sub-list.
    bar->setAllDataArray(plat::JsonValue::parse(R"([[{"name":"全部","id":"0"},
        {"name":"美食","id":"1","minClass":[{"name":"全部美食","id":"10"},{"name":"火锅","id":"11"}]},
        {"name":"娱乐","id":"2"}],[],[]])"));
    auto panel = SelectListView::initWithFrame(QRectF(0, 108, 320, 568));
    // Link plays the screen's part: when the bar hands over a class list it fills the panel,
    // selects the index, loads the tables and shows the panel in the window. It holds weak
    // pointers, so the bar's delegate does not own the panel or the window.
    struct Link : TmrSegMentViewDelegate {
        std::weak_ptr<SelectListView> panel;
        std::weak_ptr<plat::Window> window;
        void theSelectList(const plat::JsonValue &list, int index) override
        {
            auto p = panel.lock();
            p->setClassArray(list);
            p->setSelectLabelIndex(index);
            p->loadTheTableViewList();
            window.lock()->addSubview(p);
        }
    };
    auto link = std::make_shared<Link>();
    link->panel = panel;
    link->window = window;
    bar->setDelegate(link);
    window->addSubview(bar);

    auto seg = CustomSegView::initWithFrame(QRectF(0, 300, 320, 44), {"团购订单", "已消费"});
    window->addSubview(seg);
    // false, false: arrows shown and drop-down lists off, the same parameters SegListViewTest
    // passes as arrowHide and hasClass.
    auto segs = SegListView::initWithFrame(
        QRectF(0, 360, 320, 33),
        plat::JsonValue::parse(R"([{"name":"类别"},{"name":"区域"},{"name":"价格"},{"name":"更多筛选"}])"), 0, false, false);
    window->addSubview(segs);
    auto toast = PopupView::initWithFrame(QRectF(100, 420, 0, 0));
    toast->setParentView(window);
    window->addSubview(toast);
    toast->setText("识别结束,错误码:20001");
    // The toast's fade is cut short and its alpha forced to 1 so it shows in the rendered image.
    toast->removeAllAnimations();
    toast->setAlpha(1);
    // Opens the first class list and taps its second row so that the panel appears with a
    // selection.
    ASSERT_TRUE(tap(bar->array()[0]));
    ASSERT_TRUE(tap(panel->leftTableView()->cellForRowAtIndexPath(plat::IndexPath{0, 1})));
    // Brought to the front and moved down so the panel, which spans the screen below the bar, does
    // not hide them in the render.
    window->bringSubviewToFront(seg);
    window->bringSubviewToFront(segs);
    window->bringSubviewToFront(toast);
    seg->setFrame(QRectF(0, 440, 320, 44));
    segs->setFrame(QRectF(0, 500, 320, 33));
    toast->setFrame(QRectF(toast->frame().x(), 320, toast->frame().width(), toast->frame().height()));
    // Settles the running animations before rendering.
    finishAnimations(1000);
    window->addSubview(toast); // its cut-short fade took it away
    toast->setAlpha(1);
    // The rendered file must exist and hold data.
    const QString path = renderToArtifact(window, "filter_widgets.png");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(QFileInfo(path).size() > 0);

    // The drop-down list of the segment bar, open in two columns.
    auto window2 = makeToastWindow();
    auto screenView = std::make_shared<plat::View>(QRectF(0, 64, 320, 504)); // the list lies at its top
    window2->addSubview(screenView);
    // The true last argument turns drop-down lists on; "房屋" has a two-entry sub-list, so its row
    // opens a second column.
    auto drop = SegListView::initWithFrame(
        QRectF(0, 0, 320, 33),
        plat::JsonValue::parse(R"([{"name":"类别","firstClasss":[{"name":"全部"},{"name":"房屋","minList":[{"name":"出租"},{"name":"出售"}]},{"name":"车辆"}]},{"name":"区域"}])"),
        0, false, true);
    screenView->addSubview(drop);
    ASSERT_TRUE(tap(drop->labelArray()[0]));
    ASSERT_TRUE(finishAnimations());
    // Lays the table out before its cell is looked up.
    drop->tableView()->layoutIfNeeded();
    // Row 1 is "房屋", whose two entries fill the right column for the picture.
    ASSERT_TRUE(tap(drop->tableView()->cellForRowAtIndexPath(plat::IndexPath{0, 1})));
    ASSERT_TRUE(finishAnimations());
    EXPECT_FALSE(renderToArtifact(window2, "seg_list_drop_down.png").isEmpty());
}
