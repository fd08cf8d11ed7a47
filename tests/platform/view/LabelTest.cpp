#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

TEST(Label, SizeThatFitsWrapsAndLimitsLines)
{
    plat::Label label;
    label.setFont(plat::Font::systemFontOfSize(14));
    const QString text = "the quick brown fox jumps over the lazy dog again and again";
    label.setText(text);
    const double line = plat::Font::lineHeight(label.font());

    const QSizeF one = label.sizeThatFits(QSizeF(100, 0));
    EXPECT_NEAR(one.height(), std::ceil(line), 1);
    EXPECT_GT(one.width(), 100); // a single line keeps its natural width

    label.setNumberOfLines(0);
    const QSizeF wrapped = label.sizeThatFits(QSizeF(100, 0));
    EXPECT_LE(wrapped.width(), 100);
    EXPECT_GE(wrapped.height(), 4 * line - 1);
    label.setNumberOfLines(2);
    EXPECT_NEAR(label.sizeThatFits(QSizeF(100, 0)).height(), std::ceil(2 * line), 1);

    label.setText("");
    EXPECT_EQ(label.sizeThatFits(QSizeF(100, 0)), QSizeF(0, 0));
}

TEST(Label, ChineseTextWrapsBetweenCharactersAndRenders)
{
    auto label = std::make_shared<plat::Label>(QRectF(0, 0, 100, 60));
    label->setFont(plat::Font::systemFontOfSize(15));
    label->setNumberOfLines(0);
    label->setText(QStringLiteral("请输入正确的11位手机号码"));
    const QSizeF s = label->sizeThatFits(QSizeF(100, 0));
    EXPECT_LE(s.width(), 100);
    const double line = plat::Font::lineHeight(label->font());
    EXPECT_NEAR(s.height(), std::ceil(2 * line), 1);
    // One CJK glyph is about one em wide: the font really has the characters.
    EXPECT_NEAR(plat::Font::sizeOfText(QStringLiteral("手"), label->font()).width(), 15, 2);

    const QImage image = label->renderToImage(1);
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qAlpha(image.pixel(x, y)) > 128;
    EXPECT_GT(dark, 100);
}

TEST(Label, TruncatesTheLastVisibleLine)
{
    auto label = std::make_shared<plat::Label>(QRectF(0, 0, 80, 20));
    label->setText("a long line of text that cannot fit");
    QImage full = label->renderToImage(1);
    label->setLineBreakMode(plat::LineBreakMode::Clip);
    QImage clipped = label->renderToImage(1);
    EXPECT_NE(full, clipped); // the tail mode drew an ellipsis where clip drew letters

    label->setLineBreakMode(plat::LineBreakMode::TruncateTail);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    EXPECT_NE(label->renderToImage(1), full); // drawn smaller
}
