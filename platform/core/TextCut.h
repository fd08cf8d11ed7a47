#pragma once

#include <QStringView>

namespace plat {

// Where to cut `text` so that its start keeps at most `maxUnits` UTF-16 units: the whole text when
// it fits, else the last end of a character (a grapheme cluster: a base with its marks, an emoji
// sequence) within the bound. When the first character alone is longer than the bound, as many of
// its code points as fit (the base and the first of its marks), so that something is kept whenever
// the bound holds the base. Reads no more than two units past the bound, whatever the text's length.
qsizetype characterCut(QStringView text, qsizetype maxUnits);

} // namespace plat
