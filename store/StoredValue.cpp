#include "store/StoredValue.h"

#include <QTextBoundaryFinder>

QString StoredValue::bounded(const QString &value, Kind kind, const char *where, const char *what)
{
    const qsizetype limit = maxLength(kind);
    if (value.size() <= limit)
        return value;
    QString kept;
    if (kind == Kind::Name) {
        // Whether a character ends at the bound depends on what comes before it and on the one
        // character after it alone: the finder reads no further, whatever the value's length.
        QTextBoundaryFinder ends(QTextBoundaryFinder::Grapheme, QStringView(value).left(limit + 2));
        ends.setPosition(limit);
        if (!ends.isAtBoundary())
            ends.toPreviousBoundary();
        kept = value.left(ends.position());
    }
    qWarning("%s: %s of %lld characters %s (at most %lld)", where, what, static_cast<long long>(value.size()),
             kind == Kind::Name ? "cut" : "not kept", static_cast<long long>(limit));
    return kept;
}
