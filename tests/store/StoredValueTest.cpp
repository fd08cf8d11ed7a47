#include "store/StoredValue.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QString units(const char *utf8) { return QString::fromUtf8(utf8); }

} // namespace

// A name over its bound keeps its start up to where a character ends, then "…", at most the bound
// with it; a first character longer than the bound keeps its base and the marks that fit, never
// half of a pair of units. What is kept reads back unchanged.
TEST(StoredValue, ANameIsCutWhereACharacterEndsAndNeverToNothing)
{
    constexpr qsizetype bound = StoredValue::kMaxNameLength;
    const QString ellipsis = QStringLiteral("…");
    const QString face = units("😀");       // two UTF-16 units
    const QString family = units("👨‍👩‍👧"); // eight units, one character
    const QString flag = units("🇨🇳");       // four units, one character
    const QString thumb = units("👍"), tone = units("🏽");
    const QString accent(QChar(0x0301));
    const struct {
        const char *what;
        QString value, kept;
    } cases[] = {
        {"letters at the bound", QString(bound, 'x'), QString(bound, 'x')},
        {"letters one past it", QString(bound + 1, 'x'), QString(bound - 1, 'x') + ellipsis},
        {"2,000 letters", QString(2000, 'x'), QString(bound - 1, 'x') + ellipsis},
        {"Chinese", QStringLiteral("卡").repeated(100), QStringLiteral("卡").repeated(bound - 1) + ellipsis},
        {"a pair of units across the cut", QString(bound - 2, 'n') + face + "n", QString(bound - 2, 'n') + ellipsis},
        {"a pair of units just before the cut", QString(bound - 3, 'n') + face + "nn",
         QString(bound - 3, 'n') + face + ellipsis},
        {"pairs of units throughout", face.repeated(100), face.repeated((bound - 1) / 2) + ellipsis},
        {"a letter whose mark falls past the cut", QString(bound - 1, 'n') + accent + "n",
         QString(bound - 2, 'n') + ellipsis},
        {"a letter with 100 marks", "e" + accent.repeated(100), "e" + accent.repeated(bound - 2) + ellipsis},
        {"a letter with 100 marks, then more", "e" + accent.repeated(100) + "abc",
         "e" + accent.repeated(bound - 2) + ellipsis},
        {"a family across the cut", QString(bound - 4, 'n') + family, QString(bound - 4, 'n') + ellipsis},
        {"flags", flag.repeated(20), flag.repeated((bound - 1) / 4) + ellipsis},
        {"a hand with 100 tones", thumb + tone.repeated(100), thumb + tone.repeated((bound - 3) / 2) + ellipsis},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::CapturedLog log;
        const QString kept = StoredValue::bounded(c.value, StoredValue::Kind::Name, "test", "title");
        EXPECT_EQ(kept, c.kept);
        EXPECT_LE(kept.size(), bound);
        EXPECT_EQ(log.lines().size(), c.value.size() > bound ? 1 : 0);
        EXPECT_EQ(StoredValue::bounded(kept, StoredValue::Kind::Name, "test", "title"), kept) << "read back";
    }
}
