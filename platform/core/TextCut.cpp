#include "platform/core/TextCut.h"

#include <QTextBoundaryFinder>

namespace plat {

qsizetype characterCut(QStringView text, qsizetype maxUnits)
{
    if (text.size() <= maxUnits)
        return text.size();
    if (maxUnits <= 0)
        return 0;
    // Whether a character ends at the bound depends on what comes before it and on the one
    // character after it alone: the finder reads no further.
    QTextBoundaryFinder ends(QTextBoundaryFinder::Grapheme, text.left(maxUnits + 2));
    ends.setPosition(maxUnits);
    if (!ends.isAtBoundary())
        ends.toPreviousBoundary();
    if (ends.position() > 0)
        return ends.position();
    // One character longer than the bound: its code points that fit, never half of a pair.
    return text[maxUnits - 1].isHighSurrogate() ? maxUnits - 1 : maxUnits;
}

} // namespace plat
