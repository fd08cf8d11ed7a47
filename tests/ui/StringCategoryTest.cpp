/*
 * Checks HUIAddition's string helpers: whether a string is made only of a set's characters, the
 * shape of an email address, the uppercase hex MD5 digest, and the wrapped height of text in a
 * system font.
 */
#include "ui/NSStringHUIAddition.h"

#include "platform/view/Font.h"

#include <gtest/gtest.h>

TEST(StringCategory, ComposedByCharacters)
{
    const QString digits = "0123456789";
    // The empty string counts as composed of the digits, while fullwidth digits are other
    // characters.
    const std::pair<const char *, bool> cases[] = {{"0123", true}, {"01a3", false}, {"", true}, {"０１", false}};
    for (const auto &[text, want] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HUIAddition::isComposedByCharacters(QString::fromUtf8(text), digits), want);
    }
}

TEST(StringCategory, EmailMd5AndHeight)
{
    const std::pair<const char *, bool> emails[] = {
        {"a.b@qorvane.com", true}, {"x@y.info", true}, {"x@y.museum", false}, {"x@y.c", false},
        {" a@b.com", false}, {"a@b.com and more", false}};
    for (const auto &[text, want] : emails) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HUIAddition::isEmailAddress(text), want);
    }
    // This is the standard MD5 test vector for "abc", written in uppercase hex.
    EXPECT_EQ(HUIAddition::MD5String("abc"), "900150983CD24FB0D6963F7D28E17F72");
    const QFont font = plat::Font::systemFontOfSize(15);
    EXPECT_EQ(HUIAddition::heightOfString("", font, 100, plat::LineBreakMode::WordWrap), 0);
    EXPECT_EQ(HUIAddition::heightOfString(QString(), font, 100, plat::LineBreakMode::WordWrap), 0);
    const double one = HUIAddition::heightOfString("短", font, 300, plat::LineBreakMode::WordWrap);
    const double many = HUIAddition::heightOfString(QString(40, QChar(0x77ED)), font, 100, plat::LineBreakMode::WordWrap);
    EXPECT_GT(one, 0);
    // Forty wide characters in a 100-point width wrap to more than three times the height of one
    // line.
    EXPECT_GT(many, 3 * one);
}
