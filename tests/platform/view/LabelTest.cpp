#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "tests/support/CostTesting.h"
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

// A cut line ends with "…" whatever the wrapping mode, on one line or on the last of several, and
// every line shown fits the label; only Clip cuts the text as it stands.
TEST(Label, ACutLineEndsWithAnEllipsisInsideTheBounds)
{
    using Mode = plat::LineBreakMode;
    const QString summary = QStringLiteral("经四路海鲜城凭卡到店消费享会员专属优惠，节假日通用，预存1000元即享会员价。");
    const struct {
        const char *name;
        Mode mode;
        int lines;
        QRectF frame;
        double font;
        QString text;
        QString lastLine; // empty: only its ending is checked
        bool ellipsis;
    } cases[] = {
        {"two lines, word wrap", Mode::WordWrap, 2, {0, 0, 166, 40}, 13, summary, {}, true},
        {"two lines, char wrap", Mode::CharWrap, 2, {0, 0, 166, 40}, 13, summary, {}, true},
        {"two lines, tail", Mode::TruncateTail, 2, {0, 0, 166, 40}, 13, summary, {}, true},
        {"any lines, cut by the height", Mode::WordWrap, 0, {0, 0, 166, 34}, 13, summary, {}, true},
        {"one line, word wrap", Mode::WordWrap, 1, {0, 0, 30, 15}, 11, QStringLiteral("1000元"), {}, true},
        {"one line, char wrap", Mode::CharWrap, 1, {0, 0, 30, 15}, 11, QStringLiteral("1000元"), {}, true},
        {"one line that fits", Mode::WordWrap, 1, {0, 0, 50, 15}, 11, QStringLiteral("6.1km"), QStringLiteral("6.1km"), false},
        {"two lines that fit", Mode::WordWrap, 2, {0, 0, 166, 40}, 13, QStringLiteral("节假日通用"), QStringLiteral("节假日通用"), false},
        {"one line, clip", Mode::Clip, 1, {0, 0, 30, 15}, 11, QStringLiteral("1000元"), QStringLiteral("1000元"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto label = std::make_shared<plat::Label>(c.frame);
        label->setFont(plat::Font::systemFontOfSize(c.font));
        label->setNumberOfLines(c.lines);
        label->setLineBreakMode(c.mode);
        label->setText(c.text);
        const QStringList lines = label->visibleLines();
        ASSERT_FALSE(lines.isEmpty());
        if (c.lines > 0) {
            EXPECT_LE(lines.size(), c.lines);
        }
        EXPECT_EQ(lines.back().endsWith(QStringLiteral("…")), c.ellipsis) << lines.join('|').toStdString();
        if (!c.lastLine.isEmpty()) {
            EXPECT_EQ(lines.back(), c.lastLine);
        }
        if (c.mode != Mode::Clip) {
            for (const QString &line : lines)
                EXPECT_LE(plat::Font::sizeOfText(line, label->font()).width(), c.frame.width() + 0.5) << line.toStdString();
        }
        // What is shown is the text's start: nothing is left out before the cut.
        EXPECT_TRUE(c.text.startsWith(lines.join(QString()).remove(QStringLiteral("…")))) << lines.join('|').toStdString();
    }
}

// A label that can show a few lines of a text of millions of characters lays out no more than
// it can show, quickly, and still shows the text as cut: its start, or its end when cut at the head.
TEST(Label, AHugeTextIsLaidOutOnlyAsFarAsItCanShow)
{
    using testing_support::costsAtMost;
    using testing_support::Figure;
    using testing_support::leastCostOf;
    // Against the control, each at the least of a few runs (setting the text lays it out again):
    // laying out the whole text took seconds.
    constexpr int kRuns = 3;
    constexpr double kTimes = 10, kFloorMs = 100;
    using Mode = plat::LineBreakMode;
    const QString words = QStringLiteral("济南 card ").repeated(500'000);
    const QString run(3'000'000, 'x');
    const struct {
        const char *name;
        Mode mode;
        int lines;
        QRectF frame;
        bool adjusts;
        const QString &text;
    } cases[] = {
        {"one line", Mode::TruncateTail, 1, {0, 0, 101, 15}, false, run},
        {"one line of words", Mode::TruncateTail, 1, {0, 0, 101, 15}, false, words},
        {"one line cut at the head", Mode::TruncateHead, 1, {0, 0, 101, 15}, false, words},
        {"one line cut in the middle", Mode::TruncateMiddle, 1, {0, 0, 101, 15}, false, words},
        {"one line that shrinks", Mode::TruncateTail, 1, {0, 0, 101, 15}, true, run},
        {"two lines", Mode::WordWrap, 2, {0, 0, 166, 40}, false, words},
        {"two lines of one run", Mode::CharWrap, 2, {0, 0, 166, 40}, false, run},
        {"a fixed height", Mode::WordWrap, 0, {0, 0, 166, 60}, false, words},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines;
        // The same label over the text's first 200 characters, cut as well, is the control.
        const auto show = [&](const QString &text) {
            auto label = std::make_shared<plat::Label>(c.frame);
            label->setFont(plat::Font::systemFontOfSize(13));
            label->setNumberOfLines(c.lines);
            label->setLineBreakMode(c.mode);
            label->setAdjustsFontSizeToFitWidth(c.adjusts);
            label->setMinimumScaleFactor(0.5);
            return leastCostOf(kRuns, [&] {
                label->setText(text);
                lines = label->visibleLines();
                label->renderToImage(1);
            });
        };
        const testing_support::Cost control = show(c.text.left(200));
        const testing_support::Cost huge = show(c.text);
        std::printf("[ figures  ] %-28s %s; its first 200 characters %s\n", c.name, huge.describe().c_str(),
                    control.describe().c_str());
        EXPECT_TRUE(costsAtMost(huge, control, Figure::Cpu, kTimes, kFloorMs));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_LE(lines.size(), c.lines > 0 ? c.lines : 4);
        // Lines lose their spaces at the breaks: compared without spaces.
        const auto bare = [](QString s) { return s.remove(' '); };
        const QString shown = bare(lines.join(QString()));
        const QString start = bare(c.text.left(4 * shown.size())), end = bare(c.text.right(4 * shown.size()));
        if (c.mode == Mode::TruncateHead) {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("…"))) << shown.toStdString();
            EXPECT_TRUE(end.endsWith(shown.mid(1))) << shown.toStdString();
        } else if (c.mode == Mode::TruncateMiddle) {
            const qsizetype dots = shown.indexOf(QStringLiteral("…"));
            ASSERT_GT(dots, 0) << shown.toStdString();
            EXPECT_TRUE(start.startsWith(shown.left(dots))) << shown.toStdString();
            EXPECT_TRUE(end.endsWith(shown.mid(dots + 1))) << shown.toStdString();
        } else {
            EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
            EXPECT_TRUE(start.startsWith(shown.chopped(1))) << shown.toStdString();
        }
    }
}
