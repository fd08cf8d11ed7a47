/*
 * Builds screens from the widgets and writes them to image files for people to look at, checking
 * only that each render produced a file. Each screen is assembled first. The test then waits for
 * popover, viewer or scroll animations to settle before rendering, so views are not caught partway
 * through a move. The list screen keeps a finger down across its render so that one header stays
 * in its pulling state. Each alert and action sheet is closed with its cancel button, and its
 * animations are finished before the next overlay is shown.
 */
#include "platform/view/ActionSheet.h"
#include "platform/view/AlertView.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/TableView.h"
#include "platform/view/TableViewCell.h"
#include "platform/view/Window.h"
#include "platform/widgets/BadgeView.h"
#include "platform/widgets/ImageViewer.h"
#include "platform/widgets/PlaceholderTextView.h"
#include "platform/widgets/PopoverView.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/RefreshFooter.h"
#include "platform/widgets/RefreshHeader.h"
#include "platform/widgets/StarRatingView.h"
#include "tests/support/ControllerTesting.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QFileInfo>
#include <QPainter>

#include <gtest/gtest.h>

using namespace plat;

namespace {

// Builds a small dark-grey 13-point label that names a widget in the gallery.
std::shared_ptr<Label> caption(const QString &text, const QRectF &frame)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFontOfSize(13));
    label->setTextColor(Qt::darkGray);
    return label;
}

// A 300 by 200 image with a diagonal gradient and centred white bold text, which gives the image
// viewer something to show.
ImagePtr picture()
{
    QImage image(300, 200, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 300, 200);
    g.setColorAt(0, QColor(52, 173, 142));
    g.setColorAt(1, QColor(30, 60, 120));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::white);
    p.setFont(Font::boldSystemFontOfSize(28));
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("评价图片"));
    // Painting ends before the image is wrapped, so the painter no longer holds it.
    p.end();
    return Image::fromQImage(image);
}

} // namespace

// The widgets on screens, rendered for people to look at.
TEST(WidgetGallery, RendersTheWidgets)
{
    const QColor theme = Color::rgb(52, 173, 142);
    auto window = std::make_shared<Window>();
    window->setBackgroundColor(QColor(240, 239, 237));
    // A 64-point bar across the top; the title sits in its lower 44 points.
    auto bar = View::make(QRectF(0, 0, 320, 64));
    bar->setBackgroundColor(QColor(247, 247, 247));
    window->addSubview(bar);
    auto title = std::make_shared<Label>(QRectF(0, 20, 320, 44));
    title->setText(QStringLiteral("Widgets"));
    title->setFont(Font::boldSystemFontOfSize(17));
    title->setTextAlignment(TextAlignment::Center);
    bar->addSubview(title);

    auto mail = std::make_shared<Button>();
    mail->setFrame(QRectF(220, 30, 25, 25));
    mail->setBackgroundColor(theme);
    mail->layer().setCornerRadius(4);
    bar->addSubview(mail);
    // This badge centres on the button, shifted 10 right and 12 up, while the second button's
    // badge takes the default placement with a three-digit count.
    auto badge = BadgeView::attachedToView(mail, BadgeView::Alignment::Center, QPointF(10, -12));
    badge->setBadgeValue("3");
    auto wide = std::make_shared<Button>();
    wide->setFrame(QRectF(265, 30, 25, 25));
    wide->setBackgroundColor(theme);
    wide->layer().setCornerRadius(4);
    bar->addSubview(wide);
    BadgeView::attachedToView(wide)->setBadgeValue("128");

    auto content = View::make(QRectF(0, 64, 320, 504));
    window->addSubview(content);
    content->addSubview(caption(QStringLiteral("评分 3.5 (halves)"), QRectF(10, 10, 150, 20)));
    auto rating = std::make_shared<StarRatingView>(QRectF(160, 8, 120, 24));
    rating->setStepping(StarRatingView::Stepping::Half);
    rating->setRating(3.5);
    content->addSubview(rating);
    content->addSubview(caption(QStringLiteral("4.3 exact, small"), QRectF(10, 40, 150, 20)));
    auto small = std::make_shared<StarRatingView>(QRectF(160, 42, 75, 15));
    small->setRating(4.3);
    content->addSubview(small);

    // Four titles and an image list whose second entry is null; the selection handler is left
    // empty.
    auto popover = PopoverView::showAtPoint(QPointF(45, 80), content,
                                            {QStringLiteral("全部分类"), QStringLiteral("美食"),
                                             QStringLiteral("休闲娱乐"), QStringLiteral("生活服务")},
                                            {Image::imageWithColor(Qt::red, QSizeF(20, 20)), nullptr,
                                             Image::imageWithColor(theme, QSizeF(20, 20))},
                                            {});
    ASSERT_TRUE(popover);

    // The HUD is never hidden, which is why the viewer render below finishes animations rather
    // than waiting for quiet.
    auto hud = ProgressHUD::showHUDAddedTo(content, false);
    hud->setColor(theme);
    hud->setLabelColor(Qt::white);
    hud->setLabelText(QStringLiteral("正在生成购买订单"));

    auto toastHost = View::make(QRectF(0, 380, 320, 124));
    content->addSubview(toastHost);
    // A text-only HUD confined to a 124-point strip at the bottom of the content.
    auto toast = std::make_shared<ProgressHUD>(toastHost);
    toast->setMode(ProgressHUDMode::Text);
    toast->setColor(theme);
    toast->setLabelText(QStringLiteral("暂无消息"));
    toastHost->addSubview(toast);
    toast->show(false);

    ASSERT_TRUE(waitUntil([&] { return !popover->isAnimating(); }));
    const QString path = testing_support::renderToArtifact(window, "widgets-gallery.png");
    ASSERT_FALSE(path.isEmpty());
    // A file over 1000 bytes is taken as a real image rather than an empty write.
    EXPECT_GT(QFileInfo(path).size(), 1000);

    // The image viewer over the same window.
    auto viewer = ImageViewer::show({ImageViewer::Item::fromImage(picture()), ImageViewer::Item::fromImage(picture())},
                                    0, window);
    ASSERT_TRUE(waitUntil([&] { return !viewer->isAnimating(); }));
    ASSERT_TRUE(testing_support::finishAnimations()); // not quiet: the gallery's progress overlay stays up
    const QString viewerPath = testing_support::renderToArtifact(window, "widgets-image-viewer.png");
    ASSERT_FALSE(viewerPath.isEmpty());
}

namespace {

// Twelve rows with a numbered title and a detail text; cells are reused by the "cell" identifier,
// and a new one is created only when none is free.
struct GalleryRows : TableViewDataSource {
    int numberOfRowsInSection(TableView &, int) override { return 12; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView &table, const IndexPath &ip) override
    {
        auto cell = table.dequeueReusableCellWithIdentifier("cell");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "cell");
        cell->textLabel()->setText(QStringLiteral("消息 %1").arg(ip.row + 1));
        cell->detailTextLabel()->setText(QStringLiteral("2026-12-%1").arg(ip.row + 1));
        cell->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
        return cell;
    }
};

// A strip of list with a refresh view on it, in a frame of the gallery.
std::shared_ptr<TableView> galleryList(const std::shared_ptr<View> &parent, const QRectF &frame,
                                       const std::shared_ptr<GalleryRows> &rows)
{
    // Every strip shares one GalleryRows source and gets a thin grey border so the strips can be
    // told apart in the render.
    auto table = std::make_shared<TableView>(frame);
    table->setDataSource(rows);
    table->layer().setBorderWidth(0.5);
    table->layer().setBorderColor(QColor(200, 200, 200));
    parent->addSubview(table);
    return table;
}

} // namespace

// The refresh views in their states, the placeholder text view, and the alert and action sheet
// over a list screen.
TEST(WidgetGallery, RendersTheListWidgets)
{
    auto window = std::make_shared<Window>();
    window->makeKeyAndVisible();
    window->setBackgroundColor(QColor(240, 239, 237));
    auto rows = std::make_shared<GalleryRows>();
    // Content starts 20 points down, and the four strips are 110 points tall at 0, 115, 230 and
    // 345 within it.
    auto content = View::make(QRectF(0, 20, 320, 548));
    window->addSubview(content);

    // Header at rest, pulled a little: "下拉可以刷新".
    auto idle = galleryList(content, QRectF(0, 0, 320, 110), rows);
    auto idleHeader = RefreshHeader::attachedTo(idle);
    // Layout runs before offsets are set or touches sent, so the refresh view has its frame.
    window->layoutIfNeeded();
    // Offsetting by exactly the header's height reveals it without passing the pull threshold.
    idle->setContentOffset(QPointF(0, -RefreshView::kHeight));
    // Header pulled past the threshold by a finger still down: "松开立即刷新".
    auto pulling = galleryList(content, QRectF(0, 115, 320, 110), rows);
    auto pullingHeader = RefreshHeader::attachedTo(pulling);
    window->layoutIfNeeded();
    // Window y 150 lies in the second strip, which spans 135 to 245; ten moves of 16 points take
    // the finger to 310, past the threshold, and it stays down until the release after the render.
    testing_support::press(window, QPointF(160, 150));
    for (int i = 1; i <= 10; ++i)
        testing_support::moveTo(window, QPointF(160, 150 + 16 * i));
    EXPECT_EQ(pullingHeader->state(), RefreshView::State::Pulling);
    // Header refreshing: "正在刷新...".
    auto refreshing = galleryList(content, QRectF(0, 230, 320, 110), rows);
    auto refreshingHeader = RefreshHeader::attachedTo(refreshing);
    // Beginning a refresh scrolls the strip so the header shows; the wait below checks that its
    // offset reaches -64.
    refreshingHeader->beginRefreshing();
    // Footer loading at the end of a list: "正在加载...".
    auto loading = galleryList(content, QRectF(0, 345, 320, 110), rows);
    auto footer = RefreshFooter::attachedTo(loading);
    window->layoutIfNeeded();
    // The footer is laid out before it starts loading, and the list is then scrolled to its end so
    // the footer is in view.
    footer->beginRefreshing();
    loading->setContentOffset(loading->maximumContentOffset());

    auto placeholder = std::make_shared<PlaceholderTextView>(QRectF(10, 462, 145, 80));
    placeholder->setPlaceholder(QStringLiteral("请输入您的评价内容"));
    placeholder->setBackgroundColor(Qt::white);
    content->addSubview(placeholder);
    auto filled = std::make_shared<PlaceholderTextView>(QRectF(165, 462, 145, 80));
    filled->setPlaceholder(QStringLiteral("请输入您的评价内容"));
    filled->setText(QStringLiteral("环境不错，服务周到。"));
    filled->setBackgroundColor(Qt::white);
    content->addSubview(filled);

    // Waits for the refreshing strip to come to rest at -64, then for all activity to stop, so the
    // render shows settled views.
    ASSERT_TRUE(waitUntil([&] { return !refreshing->isDecelerating() && refreshing->contentOffset().y() == -64; }));
    ASSERT_TRUE(waitForQuiet());
    const QString path = testing_support::renderToArtifact(window, "widgets-refresh-gallery.png");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_GT(QFileInfo(path).size(), 1000);
    // Lifts the finger held since the press, then clears the strips away for the list screen.
    testing_support::release(window, QPointF(160, 310));
    content->removeFromSuperview();

    // A list screen with an alert, then with an action sheet.
    auto list = std::make_shared<TableView>(QRectF(0, 0, 320, 568));
    list->setDataSource(rows);
    // A 20-point top inset with a matching -20 offset starts the list just below the inset.
    list->setContentInset(EdgeInsets{20, 0, 0, 0});
    list->setContentOffset(QPointF(0, -20));
    window->addSubview(list);
    RefreshHeader::attachedTo(list);
    window->layoutIfNeeded();
    auto alert = AlertView::make(QStringLiteral("提示"), QStringLiteral("确定删除这条消息吗？"), {},
                                 QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->show();
    // Each overlay is fully shown before rendering and fully gone before the next appears.
    ASSERT_TRUE(testing_support::finishAnimations());
    EXPECT_FALSE(testing_support::renderToArtifact(window, "widgets-alert.png").isEmpty());
    ASSERT_TRUE(testing_support::tapAlertButton(QStringLiteral("取消")));
    ASSERT_TRUE(testing_support::finishAnimations());

    auto sheet = ActionSheet::make(QStringLiteral("分享到"), {}, QStringLiteral("取消"), {},
                                   {QStringLiteral("微信好友"), QStringLiteral("QQ"), QStringLiteral("新浪微博")});
    sheet->showInView(list);
    ASSERT_TRUE(testing_support::finishAnimations());
    EXPECT_FALSE(testing_support::renderToArtifact(window, "widgets-action-sheet.png").isEmpty());
    ASSERT_TRUE(testing_support::tapActionSheetButton(QStringLiteral("取消")));
    ASSERT_TRUE(testing_support::finishAnimations());
}
