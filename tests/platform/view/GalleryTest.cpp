/*
 * Builds one 320-point screen of labels, buttons, switches, a segmented control, a page control,
 * an image view, a clipped circle, a rotated label and a loading panel. It renders the screen to a
 * PNG artifact for people to inspect, then spot-checks a few pixels there and in the desktop
 * window's grab. A second test checks a stretchable image's cap insets, how it draws at 90 by 90,
 * its PNG and JPEG encodings, and the frame ScaleAspectFill gives. Each test builds its own views
 * and shares nothing with the other.
 */
#include "platform/core/Image.h"
#include "platform/view/ActivityIndicatorView.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/PageControl.h"
#include "platform/view/SegmentedControl.h"
#include "platform/view/Switch.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace plat;

// The controls on one screen, rendered for people to look at (screens/view-gallery.png).
TEST(Gallery, ControlsRenderOnOneScreen)
{
    auto window = std::make_shared<Window>();
    window->setBackgroundColor(Qt::white);
    // One colour reused by the pill button, the segmented control's tint, the current page dot and
    // the circle, so the screen reads as one theme.
    const QColor theme = Color::rgb(52, 173, 142);

    auto title = std::make_shared<Label>(QRectF(0, 20, 320, 44));
    title->setText(QStringLiteral("控件 Gallery"));
    title->setFont(Font::boldSystemFontOfSize(17));
    title->setTextAlignment(TextAlignment::Center);
    title->setBackgroundColor(QColor(247, 247, 247));
    window->addSubview(title);

    auto wrapped = std::make_shared<Label>(QRectF(10, 70, 140, 80));
    // Zero lines lets the label take as many lines as its 80-point height holds, so the long
    // mixed-script text exercises wrapping at the 140-point width.
    wrapped->setNumberOfLines(0);
    wrapped->setFont(Font::systemFontOfSize(13));
    wrapped->setText(QStringLiteral("多行文字会在宽度处换行，超出的部分以省略号结尾。Long text wraps too and ends in an ellipsis when it cannot fit."));
    wrapped->layer().setBorderWidth(1);
    wrapped->layer().setBorderColor(Qt::lightGray);
    window->addSubview(wrapped);

    AttributedString rich;
    rich.append(QStringLiteral("￥"), Font::systemFontOfSize(12), QColor(219, 99, 23));
    rich.append(QStringLiteral("128"), Font::boldSystemFontOfSize(22), QColor(219, 99, 23));
    // This run passes std::nullopt for its font, so only its colour is given.
    rich.append(QStringLiteral(" 元起"), std::nullopt, Qt::darkGray);
    auto price = std::make_shared<Label>(QRectF(160, 70, 150, 30));
    price->setAttributedText(rich);
    window->addSubview(price);

    auto tail = std::make_shared<Label>(QRectF(160, 105, 150, 20));
    tail->setText("Truncated at the tail of one line");
    tail->setFont(Font::systemFontOfSize(14));
    window->addSubview(tail);

    auto system = Button::buttonWithType(ButtonType::System);
    system->setFrame(QRectF(10, 160, 90, 30));
    system->setTitle(QStringLiteral("确定"));
    window->addSubview(system);

    auto custom = Button::buttonWithType(ButtonType::Custom);
    custom->setFrame(QRectF(110, 160, 200, 40));
    QImage pill(20, 20, QImage::Format_ARGB32_Premultiplied);
    pill.fill(Qt::transparent);
    {
        QPainter p(&pill);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(theme);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(0, 0, 20, 20), 8, 8);
    }
    // The image is wrapped at scale 2, and stretchableImage fixes caps on each side while the
    // middle stretches to the 200 by 40 frame, as the second test checks for a 9-pixel image.
    custom->setBackgroundImage(Image::fromQImage(pill, 2)->stretchableImage(5, 5));
    custom->setImage(Image::imageWithColor(Qt::white, QSizeF(14, 14)));
    custom->setTitle(QStringLiteral(" 立即购买"));
    custom->setTitleEdgeInsets(makeEdgeInsets(0, 6, 0, 0));
    window->addSubview(custom);

    // The frames give only an origin. The switch check reads window point (80, 217), which is 10
    // right and 2 below the on switch's origin (70, 215), so the point lies in its track only if
    // the switch sizes itself.
    auto offSwitch = std::make_shared<Switch>(QRectF(10, 215, 0, 0));
    auto onSwitch = std::make_shared<Switch>(QRectF(70, 215, 0, 0));
    onSwitch->setOn(true);
    window->addSubview(offSwitch);
    window->addSubview(onSwitch);

    auto segments = std::make_shared<SegmentedControl>(QStringList{QStringLiteral("全部"), QStringLiteral("附近"), QStringLiteral("最新")});
    segments->setFrame(QRectF(140, 216, 170, 29));
    segments->setSelectedSegmentIndex(1);
    segments->setTintColor(theme);
    window->addSubview(segments);

    auto banner = std::make_shared<View>(QRectF(0, 260, 320, 106));
    banner->setBackgroundColor(QColor(90, 120, 160));
    // This frame is in the banner's coordinates: 86 points down its 106-point height puts the dots
    // near the banner's bottom, at window y 346.
    auto dots = std::make_shared<PageControl>(QRectF(0, 86, 320, 15));
    dots->setNumberOfPages(4);
    dots->setCurrentPage(1);
    dots->setCurrentPageIndicatorTintColor(theme);
    banner->addSubview(dots);
    window->addSubview(banner);

    auto photo = std::make_shared<ImageView>(QRectF(10, 380, 90, 60));
    QImage wide(160, 80, QImage::Format_RGB32);
    wide.fill(QColor(240, 200, 80));
    photo->setImage(Image::fromQImage(wide));
    // The 160 by 80 image is scaled by min(90/160, 60/80) = 0.5625 to 90 by 45, leaving 7.5-point
    // bands of the dark background above and below.
    photo->setContentMode(ContentMode::ScaleAspectFit);
    photo->setBackgroundColor(QColor(30, 30, 30));
    window->addSubview(photo);

    auto rounded = std::make_shared<View>(QRectF(110, 380, 60, 60));
    rounded->setBackgroundColor(theme);
    // A radius of half the 60-point side makes a circle; with clipsToBounds the red 30 by 30
    // square in its top-left corner is cut to the curve.
    rounded->layer().setCornerRadius(30);
    rounded->layer().setBorderWidth(3);
    rounded->layer().setBorderColor(Qt::white);
    rounded->setClipsToBounds(true);
    auto corner = std::make_shared<View>(QRectF(0, 0, 30, 30));
    corner->setBackgroundColor(Qt::red);
    rounded->addSubview(corner);
    window->addSubview(rounded);

    auto turned = std::make_shared<Label>(QRectF(180, 395, 120, 30));
    turned->setText(QStringLiteral("旋转 rotated"));
    turned->setBackgroundColor(QColor(255, 230, 230));
    turned->setTextAlignment(TextAlignment::Center);
    turned->setTransform(transformMakeRotation(-0.2));
    window->addSubview(turned);

    auto panel = std::make_shared<View>(QRectF(110, 460, 100, 80));
    panel->setBackgroundColor(QColor(0, 0, 0, 180));
    panel->layer().setCornerRadius(8);
    // The spinner gets no frame; setCenter puts it at (50, 32) in the panel, above the label that
    // starts at y 55.
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::WhiteLarge);
    spinner->setCenter(QPointF(50, 32));
    // Started so the render shows it running; stopping it at the end checks that it hides.
    spinner->startAnimating();
    panel->addSubview(spinner);
    auto loading = std::make_shared<Label>(QRectF(0, 55, 100, 20));
    loading->setText(QStringLiteral("加载中..."));
    loading->setTextColor(Qt::white);
    loading->setFont(Font::systemFontOfSize(12));
    loading->setTextAlignment(TextAlignment::Center);
    panel->addSubview(loading);
    window->addSubview(panel);

    // An empty path means the render failed. The 640 by 1136 result is 320 by 568 points at scale
    // 2, which is why window points below are doubled.
    const QString path = testing_support::renderToArtifact(window, "view-gallery.png");
    ASSERT_FALSE(path.isEmpty());
    const QImage image(path);
    EXPECT_EQ(image.size(), QSize(640, 1136));
    // The clipped red square stays inside the circle; the rounded corner shows the window.
    EXPECT_EQ(image.pixelColor(2 * 112, 2 * 382), QColor(Qt::white));
    // Point (112, 382) is (2, 2) in the circle, about 39.6 from its centre (30, 30) and so outside
    // radius 30. Point (125, 400) is (15, 20), inside the red square and 18 from the centre, so it
    // lies within the 3-point white border.
    EXPECT_EQ(image.pixelColor(2 * 125, 2 * 400), QColor(Qt::red));
    // The switch's on track is green; the pressed-free system button left the background white.
    EXPECT_EQ(image.pixelColor(2 * 80, 2 * 217), QColor(76, 217, 100));
    // The desktop window shows the same scene (scaled by its factor, 1 here).
    const QImage shown = window->host()->grab().toImage();
    // The grab is at factor 1, so the same window points are read without doubling.
    EXPECT_EQ(shown.pixelColor(80, 217), QColor(76, 217, 100));
    EXPECT_EQ(shown.pixelColor(125, 400), QColor(Qt::red));
    // Hidden when stopped.
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
}

TEST(Gallery, StretchableImageKeepsItsCapsAndEncodes)
{
    QImage src(9, 9, QImage::Format_ARGB32_Premultiplied);
    src.fill(Qt::blue);
    for (int i = 0; i < 9; ++i)
        src.setPixelColor(i, 0, Qt::red); // a red top row: the top cap
    // Caps of 4 on every side of 9 pixels leave only row and column 4 to stretch.
    auto image = Image::fromQImage(src)->stretchableImage(4, 4);
    ASSERT_TRUE(image->isResizable());
    EXPECT_EQ(image->capInsets(), QMarginsF(4, 4, 4, 4));
    auto view = std::make_shared<ImageView>(QRectF(0, 0, 90, 90));
    view->setImage(image);
    // At scale 1 the 4-pixel top cap is drawn as is, so row 0 at x 45 stays red, while row 5 comes
    // from the stretched blue middle.
    const QImage out = view->renderToImage(1);
    EXPECT_EQ(out.pixelColor(45, 0), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(45, 5), QColor(Qt::blue));

    const QByteArray png = ImagePNGRepresentation(image);
    const QByteArray jpeg = ImageJPEGRepresentation(image, 0.8);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    // Decoding the JPEG gives back the 9 by 9 source size.
    EXPECT_EQ(Image::fromData(jpeg)->size(), QSizeF(9, 9));
    EXPECT_EQ(Image::imageWithColor(Qt::green, QSizeF(10, 4))->size(), QSizeF(10, 4));
    // ScaleAspectFill scales 20 by 10 by max(10/20, 10/10) = 1 to cover the square, then centres
    // it: x = (10 - 20) / 2 = -5.
    EXPECT_EQ(ImageView::rectForContentMode(ContentMode::ScaleAspectFill, QSizeF(20, 10), QRectF(0, 0, 10, 10)),
              QRectF(-5, 0, 20, 10));
}
