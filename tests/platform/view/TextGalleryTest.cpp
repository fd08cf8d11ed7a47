/*
 * Builds one window holding a search bar, three text fields, a web view showing an HTML string and
 * a Chinese-locale date picker, then renders it to an image file. The file is kept for people to
 * look at. The test itself checks only the image's size and that the picker's middle band holds
 * dark pixels.
 */
#include "platform/view/DatePicker.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/SearchBar.h"
#include "platform/view/TextField.h"
#include "platform/view/TextView.h"
#include "platform/view/WebView.h"
#include "platform/view/Window.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewTesting.h"

#include <QImage>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace testing_support;

// One screen of the text and picking views, for people to look at.
TEST(TextGallery, FieldsPickerAndWebViewRender)
{
    auto window = std::make_shared<plat::Window>();
    window->setBackgroundColor(QColor(0xEF, 0xEF, 0xF4));
    auto bar = std::make_shared<plat::SearchBar>(QRectF(0, 20, 320, 44));
    bar->setPlaceholder(QStringLiteral("输入城市名或拼音"));
    window->addSubview(bar);

    // Each field is 300 x 34 at x = 10 with a size-15 system font, so only y and border style
    // vary. The three fields sit 40 points apart, at y = 72, 112 and 152.
    auto field = [&](double y, plat::TextBorderStyle style) {
        auto f = std::make_shared<plat::TextField>(QRectF(10, y, 300, 34));
        f->setBorderStyle(style);
        f->setFont(plat::Font::systemFontOfSize(15));
        window->addSubview(f);
        return f;
    };
    auto phone = field(72, plat::TextBorderStyle::RoundedRect);
    phone->setPlaceholder(QStringLiteral("请输填写大陆手机号"));
    auto password = field(112, plat::TextBorderStyle::RoundedRect);
    password->setSecureTextEntry(true);
    password->setText("secret12");
    auto name = field(152, plat::TextBorderStyle::Line);
    name->setText(QStringLiteral("张三 Zhang"));
    name->setClearButtonMode(plat::TextFieldViewMode::Always);
    name->setBackgroundColor(Qt::white);

    auto web = std::make_shared<plat::WebView>(QRectF(10, 194, 300, 150));
    web->loadHTMLString(QStringLiteral("<h2 style=\"color:#0a60ff\">常见问题</h2><p>如何<b>升级</b>会员？"
                                       "请在<a href=\"x.html\">个人中心</a>查看。</p><ul><li>第一条</li><li>第二条</li></ul>"),
                        QUrl("http://127.0.0.1/"));
    window->addSubview(web);

    auto picker = std::make_shared<plat::DatePicker>(QRectF(0, 352, 320, 216));
    picker->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    picker->setDatePickerMode(plat::DatePickerMode::Date);
    picker->setDate(QDateTime(QDate(1990, 1, 2), QTime(12, 0)));
    window->addSubview(picker);

    // The render must wait until the web view has loaded and has text, or the picture could show
    // an empty web view.
    ASSERT_TRUE(waitUntil([&] { return !web->isLoading() && !web->plainText().isEmpty(); }));
    const QString path = renderToArtifact(window, "text-gallery.png");
    ASSERT_FALSE(path.isEmpty());
    const QImage shot(path);
    // The views span 320 x 568 points (the picker ends at 352 + 216), so the picture is drawn at
    // two pixels per point.
    EXPECT_EQ(shot.size(), QSize(640, 1136));
    // The selected year sits in the picker's middle band: dark pixels there.
    int dark = 0;
    // The picker's middle is 352 + 108 = 460 points down; a band of ±12 points becomes pixel rows
    // 896 to 943. That is 48 rows of 640 pixels, and more than 200 of them must be darker than
    // lightness 80.
    for (int y = 2 * (352 + 108 - 12); y < 2 * (352 + 108 + 12); ++y)
        for (int x = 0; x < 640; ++x)
            dark += shot.pixelColor(x, y).lightness() < 80;
    EXPECT_GT(dark, 200);
}
