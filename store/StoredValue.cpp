/*
 * Returns a value within its kind's bound unchanged; past it, a name is cut at a character end and
 * ends in "…", anything else becomes null, and one line is logged.
 */
#include "store/StoredValue.h"

#include "platform/core/TextCut.h"

QString StoredValue::bounded(const QString &value, Kind kind, const char *where, const char *what)
{
    const qsizetype limit = maxLength(kind);
    if (value.size() <= limit)
        return value;
    QString kept;
    if (kind == Kind::Name)
        kept = value.left(plat::characterCut(value, limit - 1)) + QChar(u'…');
    qWarning("%s: %s of %lld characters %s (at most %lld)", where, what, static_cast<long long>(value.size()),
             kind == Kind::Name ? "cut" : "not kept", static_cast<long long>(limit));
    return kept;
}
