/*
 * Covers the forum list and the question form. ForumRowLayout::forRecord turns one record, an open
 * flag and a width into every frame of a row, and the table's row heights and drawn cells are
 * checked against it. Reply boxes open per row through `replyStates` and close on submit without
 * any request. The question form offers album and camera sources through an action sheet and lays
 * thumbnails out three to a row. The keyboard manager is a shared singleton, so tests set it off
 * first to see who turns it back on.
 */
#include "news/ForumViewController.h"
#include "news/PublishForumViewController.h"

#include "platform/core/Image.h"
#include "platform/device/CaptureDevice.h"
#include "platform/device/ImagePickerController.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/widgets/KeyboardManager.h"
#include "tests/news/NewsTesting.h"
#include "tests/support/TextTesting.h"

#include <QTextEdit>

using namespace news_testing;

namespace {

class Forum : public NewsScreens {
protected:
    std::shared_ptr<ForumViewController> open()
    {
        auto forum = std::make_shared<ForumViewController>();
        push(forum);
        return forum;
    }
    std::shared_ptr<ForumTableViewCell> cellAt(const std::shared_ptr<ForumViewController> &forum, int row)
    {
        // Null when the row's cell is not a ForumTableViewCell.
        return std::dynamic_pointer_cast<ForumTableViewCell>(rowCell(forum->listView(), row));
    }
    double rowHeight(const std::shared_ptr<ForumViewController> &forum, int row)
    {
        return forum->listView()->rectForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)).height();
    }
    // Direct subviews of one kind (a scroll view may hold its indicators too).
    template <class T>
    static std::size_t countOf(const std::shared_ptr<plat::View> &view)
    {
        std::size_t n = 0;
        for (const auto &v : view->subviews())
            n += std::dynamic_pointer_cast<T>(v) ? 1 : 0;
        return n;
    }
    static plat::ImagePtr picture(const QColor &colour)
    {
        // A solid 40 by 40 picture; only its colour tells the pictures apart.
        QImage image(40, 40, QImage::Format_ARGB32);
        image.fill(colour);
        return plat::Image::fromQImage(image);
    }
};

TEST_F(Forum, RowsAreSizedByPicturesRepliesAndTheirBox)
{
    auto forum = open();
    EXPECT_EQ(forum->title(), "论坛");
    ASSERT_EQ(forum->listView()->numberOfRowsInSection(0), 6);
    // Pictures are three to a line in width - 30: side = 290 / 3 ≈ 96.67 and step ≈ 106.67.
    const double w = 320, side = (w - 30) / 3, step = side + 10;
    // row: pictures, replies
    const struct {
        int row;
        bool pictures, replies;
    } rows[] = {{0, true, true}, {1, false, true}, {2, true, false}, {4, false, false}};
    for (const auto &r : rows) {
        for (bool open : {false, true}) {
            SCOPED_TRACE(testing::Message() << "row " << r.row << (open ? " open" : " closed"));
            const ForumRowLayout l = ForumRowLayout::forRecord(forum->dataArray()[r.row], open, w);
            EXPECT_EQ(l.strip.isEmpty(), !r.pictures);
            if (r.pictures) {
                // Five pictures in two lines; the third of a line reaches past the strip.
                EXPECT_EQ(l.strip, QRectF(10, l.question.bottom() + 5, w - 30, 2 * step));
                ASSERT_EQ(l.pictures.size(), 5u);
                EXPECT_EQ(l.pictures[2], QRectF(2 * step, 0, side, side));
                EXPECT_EQ(l.pictures[3], QRectF(0, step, side, side));
                // The third picture starts at 2 * step ≈ 213.33, leaving 290 - 213.33 ≈ 76.67 =
                // side - 20 inside the strip.
                EXPECT_DOUBLE_EQ(l.strip.width() - l.pictures[2].x(), side - 20);
            }
            // The date sits 5 points below the pictures, or below the question when there are
            // none.
            EXPECT_EQ(l.date.y(), (r.pictures ? l.strip.bottom() : l.question.bottom()) + 5);
            EXPECT_EQ(l.replyArea.isEmpty(), !r.replies);
            if (r.replies) {
                EXPECT_EQ(l.replyArea.y(), l.date.bottom() + 10);
                EXPECT_EQ(l.replies.size(), 4u);
            }
            // `a` is the lowest content in the row: the reply area if any, otherwise the date.
            const double a = r.replies ? l.replyArea.bottom() : l.date.bottom();
            if (open) {
                EXPECT_EQ(l.separator, QRectF(10, a + 5, w - 30, 1));
                EXPECT_EQ(l.field, QRectF(10, a + 11, w - 30, 40));
                EXPECT_EQ(l.submit, QRectF(w - 55, a + 56, 40, 30));
                // An open row adds a separator, a 40-point field and a 30-point submit button
                // ending at a + 86, plus 15 points below, for a + 101 in all.
                EXPECT_EQ(l.rowHeight, a + 101);
            } else {
                EXPECT_TRUE(l.separator.isEmpty() && l.field.isEmpty() && l.submit.isEmpty());
                // A closed row ends 25 points below its replies, or 10 below the date when there
                // are none.
                EXPECT_EQ(l.rowHeight, a + (r.replies ? 25 : 10));
            }
            EXPECT_EQ(l.card, QRectF(5, 5, w - 10, l.rowHeight - 5));
        }
    }
    // The table's rows and the drawn cells follow the same layout.
    for (int row = 0; row < 6; ++row) {
        auto cell = cellAt(forum, row);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(rowHeight(forum, row), cell->frame().height()) << row;
        // Only rows 0, 2 and 3 have pictures, five each.
        EXPECT_EQ(countOf<plat::ImageView>(cell->scrollView()), (row == 0 || row == 2 || row == 3) ? 5u : 0u) << row;
    }
}

TEST_F(Forum, ReplyOpensItsRowsBoxAndSubmitClosesIt)
{
    auto forum = open();
    const double closed2 = rowHeight(forum, 2);
    ASSERT_TRUE(tap(cellAt(forum, 0)->replyButton()));
    ASSERT_TRUE(tap(cellAt(forum, 2)->replyButton()));
    // One "1" or "0" string per row, in row order, records which reply boxes are open.
    EXPECT_EQ(forum->replyStates(), QStringList({"1", "0", "1", "0", "0", "0"}));
    // Row 2 has no replies: the separator lies 5 points below the date.
    auto open2 = cellAt(forum, 2);
    EXPECT_EQ(open2->lineImgView()->frame().y(), open2->timeLabel()->frame().bottom() + 5);
    // Row 2 has no replies, so closed it ends at a + 10 and open at a + 101, a difference of 91.
    EXPECT_EQ(rowHeight(forum, 2), closed2 + 91);
    // "回复" on an open row keeps it open.
    ASSERT_TRUE(tap(cellAt(forum, 2)->replyButton()));
    EXPECT_EQ(forum->replyStates()[2], "1");

    // Requests are counted now so that the submits below can be shown to send none.
    const std::size_t sent = server->requests().size();
    ASSERT_TRUE(tap(cellAt(forum, 0)->submiteButto()));
    // Submitting closes only that row's box.
    EXPECT_EQ(forum->replyStates(), QStringList({"0", "0", "1", "0", "0", "0"}));
    typeText(cellAt(forum, 2)->replyTextView(), "好的");
    ASSERT_TRUE(tap(cellAt(forum, 2)->submiteButto()));
    EXPECT_EQ(forum->replyStates(), QStringList({"0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(rowHeight(forum, 2), closed2);
    EXPECT_EQ(server->requests().size(), sent);
    // The text is shown nowhere once submitted.
    EXPECT_EQ(findLabel(forum->view(), "好的"), nullptr);
    ASSERT_TRUE(tap(cellAt(forum, 2)->replyButton()));
    // A box opened again starts empty.
    EXPECT_EQ(cellAt(forum, 2)->replyTextView()->text(), "");
}

// Records what the cell hands its delegate.
class SubmitRecorder : public ForumTableViewCellDelegate {
public:
    // Keeps each text in call order.
    void submiteTheReply(const QString &text, ForumTableViewCell &) override { texts << text; }
    QStringList texts;
};

TEST_F(Forum, SubmitHandsOverTheTextOrABlankAndReturnEndsEditing)
{
    auto cell = ForumTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, "c");
    auto recorder = std::make_shared<SubmitRecorder>();
    cell->setDelegate(recorder);
    // Submitting an empty box hands over a single space, not an empty string.
    cell->submiteButtonClicl();
    cell->replyTextView()->setText("楼上说得对");
    cell->submiteButtonClicl();
    EXPECT_EQ(recorder->texts, QStringList({" ", "楼上说得对"}));

    auto forum = open();
    ASSERT_TRUE(tap(cellAt(forum, 1)->replyButton()));
    auto field = cellAt(forum, 1)->replyTextView();
    field->becomeFirstResponder();
    typeText(field, "收到");
    // Return ends editing but keeps the typed text.
    pressReturn(field);
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(field->text(), "收到");
}

TEST_F(Forum, ARowDrawnInAReusedCellShowsOnlyItsOwnPicturesRepliesAndText)
{
    auto forum = open();
    // All boxes are opened first so that every reused cell carries a field and its reply area.
    for (int row : {0, 1, 2, 3, 4, 5})
        ASSERT_TRUE(tap(cellAt(forum, row)->replyButton()));
    typeText(cellAt(forum, 0)->replyTextView(), "第一行的回复");
    // Down to the last row and back: cells are reused for other rows on the way.
    for (int row : {5, 0, 4, 1, 5, 0}) {
        for (int shown = 0; shown < 6; ++shown) {
            auto cell = std::dynamic_pointer_cast<ForumTableViewCell>(
                forum->listView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(shown, 0)));
            // Rows off screen have no cell and are skipped.
            if (!cell)
                continue;
            SCOPED_TRACE(shown);
            const plat::JsonValue record = forum->dataArray()[shown];
            // A row shows five pictures only when its record's "has" is "1"; each reply gets one
            // label, and a row with replies adds one image view behind them.
            EXPECT_EQ(countOf<plat::ImageView>(cell->scrollView()), record["has"].string() == "1" ? 5u : 0u);
            const std::size_t replies = std::size_t(record["replys"].count());
            EXPECT_EQ(countOf<plat::Label>(cell->replyScrollView()), replies);
            EXPECT_EQ(countOf<plat::ImageView>(cell->replyScrollView()), replies ? 1u : 0u);
            EXPECT_EQ(cell->replyTextView()->text(), shown == 0 ? "第一行的回复" : "");
        }
        // Scrolls to the next row, which makes the table reuse cells.
        rowCell(forum->listView(), row);
    }
}

TEST_F(Forum, TheKeyboardManagerIsOnWheneverTheForumAppears)
{
    auto &keyboard = plat::KeyboardManager::sharedManager();
    // Switched off first, so that only the forum appearing can turn it back on.
    keyboard.setEnable(false);
    auto forum = open();
    EXPECT_TRUE(keyboard.isEnabled());
    keyboard.setEnable(false);
    ASSERT_TRUE(tap(forum->rightButton()));
    finishAnimations();
    auto form = std::dynamic_pointer_cast<PublishForumViewController>(top());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), "发消息");
    // The question form leaves the manager off, and returning to the forum turns it on again.
    EXPECT_FALSE(keyboard.isEnabled());
    nav->popViewControllerAnimated(false);
    finishAnimations();
    EXPECT_TRUE(keyboard.isEnabled());
    ASSERT_TRUE(tap(cellAt(forum, 0)->replyButton()));
    EXPECT_FALSE(renderToArtifact(window, "forum.png").isEmpty());
}

class QuestionForm : public Forum {
protected:
    void TearDown() override
    {
        // The default video device is reset after each test so that a fake camera does not carry
        // over into the next one.
        plat::CaptureDevice::setDefaultVideoDeviceForTesting(nullptr);
        Forum::TearDown();
    }
    std::shared_ptr<PublishForumViewController> openForm()
    {
        auto form = std::make_shared<PublishForumViewController>();
        push(form);
        return form;
    }
    QStringList sheetButtons()
    {
        QStringList titles;
        auto sheet = plat::ActionSheet::currentActionSheet();
        // Gives an empty list when no sheet is showing.
        for (int i = 0; sheet && i < sheet->numberOfButtons(); ++i)
            titles << sheet->buttonTitleAtIndex(i);
        return titles;
    }
};

TEST_F(QuestionForm, TheCameraIsOfferedOnlyWhereThereIsOne)
{
    auto form = openForm();
    plat::CaptureDevice::setDefaultVideoDeviceForTesting(nullptr);
    // A real camera would make the first sheet offer the camera too, so the test cannot run on
    // such a machine.
    if (plat::ImagePickerController::isSourceTypeAvailable(plat::ImagePickerSourceType::Camera))
        GTEST_SKIP() << "this machine has a camera";
    ASSERT_TRUE(tap(form->cameraButton()));
    finishAnimations();
    EXPECT_EQ(plat::ActionSheet::currentActionSheet()->title(), "上传照片");
    EXPECT_EQ(sheetButtons(), QStringList({"从相册中上传", "取消"}));
    ASSERT_TRUE(tapActionSheetButton("取消"));
    EXPECT_EQ(form->presentedViewController(), nullptr);

    // A frame feeder as the default video device makes the camera source available, which adds the
    // "拍照上传" button.
    plat::CaptureDevice::setDefaultVideoDeviceForTesting(std::make_shared<plat::FrameFeeder>());
    ASSERT_TRUE(tap(form->cameraButton()));
    finishAnimations();
    EXPECT_EQ(sheetButtons(), QStringList({"从相册中上传", "拍照上传", "取消"}));
    ASSERT_TRUE(tapActionSheetButton("拍照上传"));
    finishAnimations();
    auto camera = std::dynamic_pointer_cast<plat::ImagePickerController>(form->presentedViewController());
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->sourceType(), plat::ImagePickerSourceType::Camera);
    EXPECT_TRUE(camera->allowsEditing());
    // A photo taken joins the thumbnails and the camera closes.
    QImage shot(80, 60, QImage::Format_ARGB32);
    shot.fill(Qt::darkGreen);
    // Hands the picker a finished photo, as a user would after taking one.
    camera->pick(shot);
    finishAnimations();
    ASSERT_TRUE(waitUntil([&] { return form->presentedViewController() == nullptr; }));
    EXPECT_EQ(form->images().size(), 1u);
}

TEST_F(QuestionForm, TheAlbumChoiceAddsThumbnailsThreeToARow)
{
    auto form = openForm();
    ASSERT_TRUE(tap(form->cameraButton()));
    finishAnimations();
    ASSERT_TRUE(tapActionSheetButton("从相册中上传"));
    finishAnimations();
    auto presented = std::dynamic_pointer_cast<plat::NavigationController>(form->presentedViewController());
    ASSERT_NE(presented, nullptr);
    auto picker = std::dynamic_pointer_cast<MainViewController>(presented->topViewController());
    ASSERT_NE(picker, nullptr);
    // The album picker reports back to the form; it is dismissed at once, and its result is fed in
    // directly below.
    EXPECT_EQ(picker->delegate(), form);
    form->dismissViewControllerAnimated(false);
    finishAnimations();

    // With a width of 300, side = 290 / 3 ≈ 96.67 and step ≈ 101.67, a 5-point gap against the
    // forum's 10.
    const double width = form->imageScrollView()->frame().width(), side = (width - 10) / 3, step = side + 5;
    // The strip starts 160 points down and leaves 214 points of the view's height outside it.
    EXPECT_EQ(form->imageScrollView()->frame(), QRectF(10, 160, 300, form->view()->bounds().height() - 214));
    form->selectTheImg({picture(Qt::red), picture(Qt::blue), picture(Qt::green), picture(Qt::yellow)});
    // A second choice adds to the first.
    form->selectTheImg({picture(Qt::cyan)});
    std::vector<std::shared_ptr<plat::View>> thumbs;
    for (const auto &v : form->imageScrollView()->subviews())
        if (std::dynamic_pointer_cast<plat::ImageView>(v))
            thumbs.push_back(v);
    ASSERT_EQ(thumbs.size(), 5u);
    EXPECT_EQ(thumbs[2]->frame(), QRectF(2 * step, 0, side, side));
    EXPECT_EQ(thumbs[3]->frame(), QRectF(0, step, side, side));
    EXPECT_EQ(thumbs[4]->frame(), QRectF(step, step, side, side));
    // Five thumbnails fill two lines, so the content is 2 * step high.
    EXPECT_EQ(form->imageScrollView()->contentSize(), QSizeF(width, 2 * step));
    EXPECT_FALSE(renderToArtifact(window, "question-form.png").isEmpty());
}

TEST_F(QuestionForm, ButtonsAndReturnChangeNothing)
{
    auto form = openForm();
    typeText(form->textView(), "小区停车位怎么申请");
    // Return ends editing, as in the forum's reply field.
    pressKey(form->textView()->textEdit(), Qt::Key_Return, "\r");
    EXPECT_FALSE(form->textView()->isFirstResponder());
    EXPECT_EQ(form->textView()->text(), "小区停车位怎么申请");
    for (const QString title : {"取消", "保存"})
        EXPECT_TRUE(tap(findButton(form->view(), title)));
    finishAnimations();
    EXPECT_EQ(top(), form);
    EXPECT_EQ(form->textView()->text(), "小区停车位怎么申请");
    EXPECT_TRUE(form->images().empty());
    EXPECT_TRUE(server->requests().empty());
}

} // namespace
