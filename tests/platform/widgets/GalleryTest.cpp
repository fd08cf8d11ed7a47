#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/Window.h"
#include "platform/widgets/BadgeView.h"
#include "platform/widgets/ImageViewer.h"
#include "platform/widgets/PopoverView.h"
#include "platform/widgets/ProgressHUD.h"
#include "platform/widgets/StarRatingView.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QFileInfo>
#include <QPainter>

#include <gtest/gtest.h>

using namespace plat;

namespace {

std::shared_ptr<Label> caption(const QString &text, const QRectF &frame)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFontOfSize(13));
    label->setTextColor(Qt::darkGray);
    return label;
}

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

    auto popover = PopoverView::showAtPoint(QPointF(45, 80), content,
                                            {QStringLiteral("全部分类"), QStringLiteral("美食"),
                                             QStringLiteral("休闲娱乐"), QStringLiteral("生活服务")},
                                            {Image::imageWithColor(Qt::red, QSizeF(20, 20)), nullptr,
                                             Image::imageWithColor(theme, QSizeF(20, 20))},
                                            {});
    ASSERT_TRUE(popover);

    auto hud = ProgressHUD::showHUDAddedTo(content, false);
    hud->setColor(theme);
    hud->setLabelColor(Qt::white);
    hud->setLabelText(QStringLiteral("正在生成购买订单"));

    auto toastHost = View::make(QRectF(0, 380, 320, 124));
    content->addSubview(toastHost);
    auto toast = std::make_shared<ProgressHUD>(toastHost);
    toast->setMode(ProgressHUDMode::Text);
    toast->setColor(theme);
    toast->setLabelText(QStringLiteral("暂无消息"));
    toastHost->addSubview(toast);
    toast->show(false);

    ASSERT_TRUE(waitUntil([&] { return !popover->isAnimating(); }, 1000));
    const QString path = testing_support::renderToArtifact(window, "widgets-gallery.png");
    ASSERT_FALSE(path.isEmpty());
    EXPECT_GT(QFileInfo(path).size(), 1000);

    // The image viewer over the same window.
    auto viewer = ImageViewer::show({ImageViewer::Item::fromImage(picture()), ImageViewer::Item::fromImage(picture())},
                                    0, window);
    ASSERT_TRUE(waitUntil([&] { return !viewer->isAnimating(); }, 2000));
    testing_support::spin(350);
    const QString viewerPath = testing_support::renderToArtifact(window, "widgets-image-viewer.png");
    ASSERT_FALSE(viewerPath.isEmpty());
}
