#pragma once

#include <QString>

// The bound on a value the app keeps in a local file (the user record, the footprint and
// search-history store), by its kind. It holds when a value is written, whatever it comes from (a
// reply, the user's typing), and again when it is read back, before it is laid out, since the
// file may hold what an older build or someone else wrote.
//
// A link (a picture path, a download address) of over kMaxLinkLength characters and any other
// value (ids, flags, numbers, dates, cities, coordinates) of over kMaxValueLength is not kept: it
// reads as absent (a null QString), since a cut link or id would be a wrong one. A name, shown
// as it stands (a nickname, a card title, a search keyword), is cut where a character ends
// (plat::characterCut) and ends in "…", kMaxNameLength units at most with it: a first character
// longer than that (a letter with a hundred marks) keeps its base and the marks that fit, so a cut
// name is never empty. Each value over its bound is logged in one line. Bounding costs what is
// kept, not the value's length: nothing past the bound's next character is read.
class StoredValue {
public:
    enum class Kind { Link, Name, Value };

    // In UTF-16 units.
    static constexpr qsizetype kMaxLinkLength = 4096;
    static constexpr qsizetype kMaxNameLength = 64;
    static constexpr qsizetype kMaxValueLength = 256;

    static constexpr qsizetype maxLength(Kind kind)
    {
        return kind == Kind::Link ? kMaxLinkLength : kind == Kind::Name ? kMaxNameLength : kMaxValueLength;
    }

    // `value` as kept; the log line names the file (`where`) and the field (`what`).
    static QString bounded(const QString &value, Kind kind, const char *where, const char *what);
};
