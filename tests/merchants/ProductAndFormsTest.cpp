/*
 * UI tests for three merchant screens (a product's detail page, the review form and the report
 * form), driven against a sample server whose recorded requests, multipart bodies and stored rows
 * are checked. Each fixture pushes its screen onto the navigation stack that MerchantScreens
 * provides; the review and report fixtures sign in first, so the user id appears in what they
 * send. Tests wait on conditions such as laid-out content, toasts, overlays or the app going quiet
 * rather than on fixed delays, and several render the window to a named image artifact.
 */
#include "merchants/JuBaoCell.h"
#include "merchants/JuBaoViewController.h"
#include "merchants/ProductDetailViewController.h"
#include "merchants/WriteCommentViewController.h"
#include "platform/view/ActionSheet.h"
#include "platform/view/AlertView.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "tests/merchants/MerchantTesting.h"
#include "tools/sample-server/Multipart.h"
#include "tools/sample-server/SqliteDb.h"
#include "ui/MainViewController.h"
#include "tools/sample-server/ActionFields.h"
#include "ui/FieldBounds.h"
#include "ui/RatingView.h"
#include "tests/support/HudTesting.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTextEdit>
#include <QScrollBar>

using namespace merchant_testing;

namespace {

class ProductPage : public MerchantScreens {
protected:
    // Returns the page only once its scroll view has a nonzero content height, which happens after
    // the detail reply is laid out; finishing animations first makes the frames read afterwards
    // final.
    std::shared_ptr<ProductDetailViewController> open(const QString &id)
    {
        auto page = std::make_shared<ProductDetailViewController>();
        page->setProductId(id);
        push(page);
        // A non-fatal check, so a timeout still returns the page and each later check reports on
        // its own.
        EXPECT_TRUE(waitUntil([&] { return page->mainScrollView()->contentSize().height() > 0; }));
        finishAnimations();
        return page;
    }
};

TEST_F(ProductPage, TheHeaderOverThePageInOneScrollView)
{
    auto page = open("11");
    EXPECT_EQ(page->title(), "产品详情");
    ASSERT_EQ(requestsFor("productDetail").size(), 1u);
    EXPECT_EQ(sentTarget(requestsFor("productDetail")[0]), "/mobile.do?act=productDetail&id=11");
    EXPECT_TRUE(page->navigationItem().rightBarButtonItem() == nullptr);
    auto head = page->headView();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->titleLabel()->text(), "招牌套餐");
    EXPECT_EQ(head->scoreLabel()->text(), "3.60");
    const QString reviews = page->dic()["comments"].text();
    EXPECT_FALSE(reviews.isEmpty());
    EXPECT_EQ(head->commentsLabel()->text(), reviews + "人评价");
    EXPECT_EQ(head->pictures().size(), 1u);

    // The page takes its own height; the scroll view's content ends 15 below it.
    auto web = page->webView();
    // The web view is sized to its document's full height and placed under a 210-point header, and
    // the outer content adds 15 below it: with h = 500, the content height is 210 + 500 + 15 =
    // 725. Scrolling is off in the web view, so only the outer scroll view scrolls.
    const double h = web->stringByEvaluatingJavaScriptFromString("document.body.scrollHeight;").toDouble();
    EXPECT_GT(h, 0);
    EXPECT_EQ(web->frame(), QRectF(0, 210, 320, h));
    EXPECT_DOUBLE_EQ(page->mainScrollView()->contentSize().height(), 210 + h + 15);
    EXPECT_FALSE(web->isScrollEnabled());
    // The first picture counts as loaded once its image is no longer the one named moren.
    ASSERT_TRUE(waitUntil([&] { return head->pictures()[0]->image() != plat::Image::named("moren"); }));
    EXPECT_FALSE(renderToArtifact(window, "product-detail.png").isEmpty());
}

TEST_F(ProductPage, AProductWithoutPicturesShowsTheHintOverAnEmptyStrip)
{
    auto page = open("1022");
    auto head = page->headView();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->titleLabel()->text(), "家常炖鱼头");
    EXPECT_TRUE(head->pictures().empty());
    EXPECT_EQ(head->pictureStrip()->contentSize().width(), 0);
    EXPECT_TRUE(isShown(head->hintLabel()));
    EXPECT_FALSE(renderToArtifact(window, "product-detail-no-pictures.png").isEmpty());

    // A product that does not exist: an empty page.
    server->script("productDetail", sample::Reply::json({{"status", "500"}}));
    auto missing = std::make_shared<ProductDetailViewController>();
    missing->setProductId("0");
    push(missing);
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(missing->view()); }));
    EXPECT_FALSE(missing->headView());
}

class WritingAReview : public MerchantScreens {
protected:
    void SetUp() override
    {
        MerchantScreens::SetUp();
        signIn();
        // The client id "3" is what arrives as the form's id part.
        screen = std::make_shared<WriteCommentViewController>();
        screen->setClientId("3");
        push(screen);
    }
    // Taps the bar's submit button once the app is quiet; the Now form at once (a double tap's second).
    bool submit() { return waitForQuiet() && submitNow(); }
    bool submitNow()
    {
        // Returns false when the bar has no right item, so callers' ASSERTs fail instead of
        // tapping nothing.
        auto item = screen->navigationItem().rightBarButtonItem();
        return item && tapNow(item->customView());
    }
    QList<sample::FormPart> partsOf(const sample::Request &request)
    {
        QList<sample::FormPart> parts;
        // Splits the body on the boundary named in the content-type header; a parse failure is
        // recorded, and whatever parts were read are still returned.
        EXPECT_TRUE(sample::parseMultipart(request.header("content-type"), request.body, &parts));
        return parts;
    }
    static QStringList names(const QList<sample::FormPart> &parts)
    {
        QStringList list;
        for (const auto &p : parts)
            list << p.name;
        return list;
    }
    // The colours cycle by i % 4, so n = 5 gives red, blue, green, yellow, red.
    std::vector<plat::ImagePtr> pictures(int n)
    {
        const QColor colours[] = {Qt::red, Qt::blue, Qt::green, Qt::yellow};
        std::vector<plat::ImagePtr> list;
        for (int i = 0; i < n; ++i)
            list.push_back(solidImage(colours[i % 4]));
        return list;
    }
    // Counts the image views inside the scroll view, which is the number of pictures shown.
    int shownPictures() { return int(findAll<plat::ImageView>(screen->scrollView()).size()); }

    std::shared_ptr<WriteCommentViewController> screen;
};

TEST_F(WritingAReview, SubmittingAtOnceSendsFiveStarsAndNothingElse)
{
    EXPECT_EQ(screen->title(), "写评价");
    EXPECT_EQ(screen->starRatingView()->frame(), QRectF(85, 74, 150, 30));
    EXPECT_DOUBLE_EQ(screen->starRatingView()->rating(), 5);
    EXPECT_EQ(screen->textView1()->frame(), QRectF(0, 104, 320, 60));
    EXPECT_EQ(findButton(screen->view(), "上传图片")->frame(), QRectF(50, 184, 220, 40));
    EXPECT_FALSE(renderToArtifact(window, "write-review.png").isEmpty());

    ASSERT_TRUE(submit());
    ASSERT_TRUE(waitToast(screen->view(), "评论成功"));
    const auto sent = requestsFor("addComment");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sentTarget(sent[0]), "/mobile.do?act=addComment");
    EXPECT_TRUE(sent[0].header("content-type").startsWith("multipart/form-data; boundary="));
    const auto parts = partsOf(sent[0]);
    // With no text, picture or tap on the stars, exactly these four fields are sent in this order,
    // none of them as a file.
    EXPECT_EQ(names(parts), QStringList({"content", "id", "star", "uid"}));
    const QByteArray values[] = {"", "3", "5", userId.toUtf8()};
    // Bounded by parts.size() as well, so a short body fails the checks instead of indexing past
    // the list.
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        EXPECT_FALSE(parts[i].isFile);
        EXPECT_TRUE(parts[i].contentType.isEmpty()) << parts[i].name.toStdString();
        EXPECT_EQ(parts[i].data, values[i]);
    }
    // Back to the merchant after the toast.
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() != screen; }));
}

TEST_F(WritingAReview, AtMostTwoPicturesAreKeptShownAndSent)
{
    // Each count gets a fresh screen, so no earlier choice carries over; 3 chosen keeps min(3, 2)
    // = 2.
    for (int chosen : {0, 1, 2, 3}) {
        SCOPED_TRACE(chosen);
        server->clearRequests();
        nav->popToRootViewControllerAnimated(false);
        screen = std::make_shared<WriteCommentViewController>();
        screen->setClientId("3");
        push(screen);
        screen->selectTheImg(pictures(chosen));
        const int kept = std::min(chosen, 2);
        EXPECT_EQ(screen->imgDataArray().size(), kept);
        EXPECT_EQ(shownPictures(), kept);
        ASSERT_TRUE(submit());
        ASSERT_TRUE(waitToast(screen->view(), "评论成功"));
        const auto parts = partsOf(requestsFor("addComment").at(0));
        QStringList files;
        for (const auto &p : parts)
            if (p.isFile) {
                files << p.name;
                EXPECT_EQ(p.fileName, "img.jpg");
                EXPECT_EQ(p.contentType, "image/jpeg");
                // Each file part must begin with the JPEG start-of-image bytes.
                EXPECT_TRUE(p.data.startsWith("\xFF\xD8"));
            }
        // mid(0, kept) trims the expected names, so kept = 1 expects only image1 and kept = 0
        // expects none.
        EXPECT_EQ(files, QStringList({"image1", "image2"}).mid(0, kept));
    }

    // A second choice adds only up to two; the area is drawn from what is kept.
    server->clearRequests();
    nav->popToRootViewControllerAnimated(false);
    screen = std::make_shared<WriteCommentViewController>();
    push(screen);
    screen->selectTheImg(pictures(1));
    screen->selectTheImg(pictures(2));
    EXPECT_EQ(screen->imgDataArray().size(), 2);
    EXPECT_EQ(shownPictures(), 2);
    // The side is computed in float and then widened, so it matches the screen's float layout
    // exactly: (300 − 10) / 3 ≈ 96.67, and the second picture sits at x = side + 5.
    const double side = double(float((300.0f - 10) / 3));
    EXPECT_EQ(findAll<plat::ImageView>(screen->scrollView())[1]->frame(), QRectF(side + 5, 0, side, side));

    // A camera picture replaces them, on screen too.
    auto picker = plat::ImagePickerController::make();
    screen->presentViewController(picker, false);
    finishAnimations();
    // The list is emptied as soon as the picker reports; the edited image arrives only after the
    // picker has been dismissed, which is why the wait checks for both.
    screen->didFinishPickingMediaWithInfo(*picker, {{plat::kImagePickerEditedImage, solidImage(Qt::magenta)}});
    EXPECT_TRUE(screen->imgDataArray().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return !screen->presentedViewController() && screen->imgDataArray().size() == 1; }));
    EXPECT_EQ(shownPictures(), 1);
    EXPECT_EQ(findAll<plat::ImageView>(screen->scrollView())[0]->image()->pixels().pixelColor(20, 20),
              QColor(Qt::magenta));
    EXPECT_FALSE(renderToArtifact(window, "write-review-pictures.png").isEmpty());
}

TEST_F(WritingAReview, StarsForEachRating)
{
    // Known fractions and the stars each should give; 0.59 and 0.6 sit on either side of the
    // boundary between two and three stars.
    const struct {
        float number;
        int stars;
    } cases[] = {{0.19f, 0}, {0.59f, 2}, {0.6f, 3}, {1.0f, 5}, {0.0f, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(WriteCommentViewController::starsForNumber(c.number), c.stars) << c.number;

    // A tap at the left edge of the stars gives none; the score is kept to two decimals.
    auto stars = screen->starRatingView();
    // Points are given in the star view's own coordinates and converted to the window. x = 88.5
    // across the 150-wide view is 88.5 / 150 = 0.59, which maps to the "2" that the star part must
    // carry.
    tapAt(window, stars->convertPointToView(QPointF(0, 15), nullptr));
    EXPECT_FLOAT_EQ(screen->starNumber(), 0);
    tapAt(window, stars->convertPointToView(QPointF(88.5, 15), nullptr));
    EXPECT_FLOAT_EQ(screen->starNumber(), 0.59f);
    ASSERT_TRUE(submit());
    ASSERT_TRUE(waitUntil([&] { return requestsFor("addComment").size() == 1; }));
    EXPECT_EQ(sample::findPart(partsOf(requestsFor("addComment")[0]), "star")->data, "2");
}

TEST_F(WritingAReview, ADoubleTapPostsOneReviewAndAFailureKeepsTheInput)
{
    ASSERT_TRUE(tap(screen->textView1()));
    typeText(screen->textView1(), "环境不错");
    // The return key closes the keyboard and adds no line.
    ASSERT_TRUE(screen->textView1()->isFirstResponder());
    pressKey(screen->textView1()->textEdit(), Qt::Key_Return, "\n");
    EXPECT_FALSE(screen->textView1()->isFirstResponder());
    EXPECT_EQ(screen->textView1()->text(), "环境不错");

    // The server refuses, and a second tap follows at once; only one request may go out, and the
    // text, the picture and the screen all stay.
    server->script("addComment", sample::Reply::json({{"status", "500"}}));
    screen->selectTheImg(pictures(1));
    ASSERT_TRUE(submit());
    ASSERT_TRUE(submitNow());
    ASSERT_TRUE(waitToast(screen->view(), "评论失败"));
    EXPECT_EQ(requestsFor("addComment").size(), 1u);
    EXPECT_EQ(screen->textView1()->text(), "环境不错");
    EXPECT_EQ(screen->imgDataArray().size(), 1);
    EXPECT_EQ(nav->topViewController(), screen);

    // Sent again: one more upload, whose reply takes a while; taps meanwhile send nothing.
    server->script("addComment", sample::Reply::slow(400));
    // The failure toast has to be gone before resubmitting, so the new attempt starts from a quiet
    // screen.
    ASSERT_TRUE(waitUntil([&] { return !toastShown(screen->view(), "评论失败"); }));
    ASSERT_TRUE(submit());
    // This tap lands while the slow reply is still pending, and the count of two requests proves
    // it sent nothing.
    ASSERT_TRUE(submitNow());
    ASSERT_TRUE(waitToast(screen->view(), "评论成功"));
    const auto sent = requestsFor("addComment");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sample::findPart(partsOf(sent[1]), "content")->data, "环境不错");
}

// A review longer than the server keeps stops in the text view, typed or pasted, where a character
// ends: what is sent is what shows, and the server stores it.
TEST_F(WritingAReview, ALongReviewStopsInTheTextViewAndIsSentAsShown)
{
    // The screen's limit must equal the one the sample server stores for this field.
    const qsizetype bound = sample::maxFieldLength(sample::fieldKind("addComment", "content"));
    ASSERT_EQ(bound, kMaxTextFieldLength);
    const QString face = QString::fromUtf8("😀"); // two UTF-16 units
    // With bound = 10000: the first case keeps 10000 of the 10001 characters and refuses the "z".
    // In the second, "a" plus 4999 faces (9998 units) makes 9999, a further face would not fit,
    // and the "z" fills the last unit. In the third, "ab" plus 9997 characters leaves exactly one
    // unit for the "z".
    const struct {
        const char *how;
        QString typed, pasted; // typed first, then pasted; then a "z" typed
        QString kept;
    } cases[] = {
        {"10,001 characters pasted", {}, QStringLiteral("好").repeated(bound + 1), QStringLiteral("好").repeated(bound)},
        {"pairs of units pasted after a letter", "a", face.repeated(bound), "a" + face.repeated(bound / 2 - 1) + "z"},
        {"a paste that fits, then a letter", "ab", QStringLiteral("菜").repeated(bound - 3), "ab" + QStringLiteral("菜").repeated(bound - 3) + "z"},
    };
    auto view = screen->textView1();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        view->setText({});
        ASSERT_TRUE(view->becomeFirstResponder());
        typeText(view, c.typed);
        QGuiApplication::clipboard()->setText(c.pasted);
        QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::sendEvent(view->textEdit(), &paste);
        typeText(view, "z"); // goes in only where a unit is left
        // Sizes are compared first and the strings through EXPECT_TRUE, so a mismatch reports two
        // lengths instead of printing strings of ten thousand characters.
        EXPECT_EQ(view->text().size(), c.kept.size());
        EXPECT_TRUE(view->text() == c.kept);
    }
    ASSERT_TRUE(submit());
    ASSERT_TRUE(waitToast(screen->view(), "评论成功"));
    const auto sent = requestsFor("addComment");
    ASSERT_EQ(sent.size(), 1u);
    // std::end(cases)[-1] is the last case, whose text is still in the view when the form is
    // submitted.
    EXPECT_EQ(QString::fromUtf8(sample::findPart(partsOf(sent[0]), "content")->data), std::end(cases)[-1].kept);
}

TEST_F(WritingAReview, WithoutACameraThePersonIsTold)
{
    ASSERT_TRUE(tap(findButton(screen->view(), "上传图片")));
    finishAnimations();
    auto sheet = plat::ActionSheet::currentActionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "上传照片");
    ASSERT_TRUE(tapActionSheetButton("拍照上传"));
    finishAnimations();
    // The alert appears only when no camera is available, so a machine with one skips the rest of
    // the test.
    if (plat::ImagePickerController::isSourceTypeAvailable(plat::ImagePickerSourceType::Camera))
        GTEST_SKIP() << "this machine has a camera";
    auto alert = currentAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_FALSE(screen->presentedViewController());
    ASSERT_TRUE(tapAlertButton("确定"));

    // The album opens the photo picker inside a navigation controller.
    ASSERT_TRUE(tap(findButton(screen->view(), "上传图片")));
    finishAnimations();
    ASSERT_TRUE(tapActionSheetButton("从相册中上传"));
    finishAnimations();
    auto presented = std::dynamic_pointer_cast<plat::NavigationController>(screen->presentedViewController());
    ASSERT_TRUE(presented);
    EXPECT_TRUE(std::dynamic_pointer_cast<MainViewController>(presented->topViewController()));
}

class Reporting : public MerchantScreens {
protected:
    void SetUp() override
    {
        MerchantScreens::SetUp();
        signIn();
        screen = std::make_shared<JuBaoViewController>();
        screen->setClientId("1");
        push(screen);
        // Lays out the table so its cells exist before any test reads them.
        screen->tableView()->layoutIfNeeded();
    }
    std::shared_ptr<JuBaoCell> cell(int section, int row)
    {
        // Choosing a reason reloads the table, so the layout is redone on every call before a cell
        // is fetched; the cast yields null for a cell of another type.
        screen->tableView()->layoutIfNeeded();
        return std::dynamic_pointer_cast<JuBaoCell>(
            screen->tableView()->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, section)));
    }
    // Returns the only row in section 0 whose tick image is set, or -1 if none is; a second ticked
    // row fails the check inside the loop.
    int ticked()
    {
        int found = -1;
        for (int r = 0; r < 4; ++r)
            if (cell(0, r)->selcetImg()->image()) {
                EXPECT_EQ(found, -1);
                found = r;
            }
        return found;
    }
    sample::Request send()
    {
        const std::size_t before = requestsFor("feedback").size();
        // Waits for the toast to appear and then to go away, so the next send sees a toast of its
        // own; it returns the newest feedback request.
        EXPECT_TRUE(tap(findButton(screen->tableView(), "提交")));
        EXPECT_TRUE(waitToast(screen->view(), "举报成功"));
        EXPECT_TRUE(waitUntil([&] { return !toastShown(screen->view(), "举报成功"); }));
        const auto sent = requestsFor("feedback");
        EXPECT_EQ(sent.size(), before + 1);
        return sent.back();
    }
    std::shared_ptr<JuBaoViewController> screen;
};

TEST_F(Reporting, TheDefaultReasonNamesUserAndMerchant)
{
    EXPECT_EQ(screen->title(), "我要举报");
    EXPECT_EQ(ticked(), 0);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(cell(0, r)->inputTextField()->text(), JuBaoViewController::reasons()[r]);
    EXPECT_EQ(cell(1, 0)->inputTextField()->placeholder(), "其他原因");
    EXPECT_FALSE(renderToArtifact(window, "report.png").isEmpty());

    const sample::Request r = send();
    // The reason is the percent-encoded UTF-8 of row 0's reason, the "店面不存在" read back from the
    // database below; other is empty and pid is the client id.
    EXPECT_EQ(sentTarget(r), "/mobile.do?act=feedback&id=" + userId.toLatin1()
                            + "&reason=%E5%BA%97%E9%9D%A2%E4%B8%8D%E5%AD%98%E5%9C%A8&other=&pid=1");
    // The server keeps the merchant reported.
    sample::SqliteDb db;
    ASSERT_TRUE(db.open(server.dataDir() + "/state.sqlite"));
    const auto rows = db.query("SELECT uid, reason, other, pid FROM feedback");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("uid").toString(), userId);
    EXPECT_EQ(rows[0].value("reason").toString(), "店面不存在");
    EXPECT_EQ(rows[0].value("pid").toString(), "1");
}

TEST_F(Reporting, AChosenReasonWithTextArrivesWhole)
{
    // Spaces, "&", "=", "+" and "#" would split or change a query parameter if left unencoded; the
    // text must arrive exactly as typed.
    const QString other = "门口 & 招牌=没了+#3 号店";
    ASSERT_TRUE(tap(cell(1, 0)->inputTextField()));
    typeText(cell(1, 0)->inputTextField(), other);
    // Choosing reasons reloads the table: the typed text stays in its row and nowhere else.
    ASSERT_TRUE(tap(cell(0, 3)));
    ASSERT_TRUE(tap(cell(0, 2)));
    EXPECT_EQ(ticked(), 2);
    EXPECT_EQ(screen->otherText(), other);
    EXPECT_EQ(cell(1, 0)->inputTextField()->text(), other);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(cell(0, r)->inputTextField()->text(), JuBaoViewController::reasons()[r]);
    EXPECT_FALSE(renderToArtifact(window, "report-chosen.png").isEmpty());

    const sample::Request r = send();
    EXPECT_EQ(r.value("id"), userId);
    EXPECT_EQ(r.value("reason"), "联系不到");
    EXPECT_EQ(r.value("other"), other);
    EXPECT_EQ(r.value("pid"), "1");
}

TEST_F(Reporting, AMarginTapOnTheOtherRowChoosesTheFirstReason)
{
    ASSERT_TRUE(tap(cell(0, 3)));
    EXPECT_EQ(ticked(), 3);
    auto other = cell(1, 0);
    // A tap at (12, 22) inside the other-reason row, outside its text field, selects row 0 rather
    // than keeping row 3.
    tapAt(window, other->convertPointToView(QPointF(12, 22), nullptr));
    finishAnimations();
    EXPECT_EQ(ticked(), 0);
    EXPECT_EQ(send().value("reason"), "店面不存在");
}

// A review longer than the box: the box shows whole lines inside its own frame, under the stars.
TEST_F(WritingAReview, ALongReviewStaysInsideItsBox)
{
    ASSERT_TRUE(tap(screen->textView1()));
    typeText(screen->textView1(), QStringLiteral("环境不错，菜品丰富，服务周到，上菜很快，价格实惠，停车方便，周末人多需要排队，"
                                                 "推荐招牌菜和甜点，下次还会再来。"));
    finishAnimations();
    EXPECT_FALSE(renderToArtifact(window, "write-review-long.png").isEmpty());
    // The editor is the box's size, so the caret's line, scrolled into view, is whole on screen.
    QTextEdit *edit = screen->textView1()->textEdit();
    // The editor has the box's 60-point height from the form's layout, is scrolled down, and keeps
    // the caret rectangle within 0 to 60.
    EXPECT_EQ(edit->height(), 60);
    EXPECT_GT(edit->verticalScrollBar()->value(), 0);
    const QRect caret = edit->cursorRect();
    EXPECT_GE(caret.top(), 0);
    EXPECT_LE(caret.bottom(), 60);
    // The stars end at 74 + 30 = 104, which is where the text box begins.
    EXPECT_LE(screen->starRatingView()->frame().bottom(), screen->textView1()->frame().top());
}

} // namespace
