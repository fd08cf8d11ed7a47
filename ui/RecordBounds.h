#pragma once

#include "platform/core/Json.h"

#include <QJsonArray>

// Views built one per record and all at once (a banner's pages, a strip's tiles, a bar's
// segments, the card box's tiles) take at most a bounded number of a reply's records, so a reply
// of any length builds a bounded number of views.
constexpr int kMostStripRecords = 50;
constexpr int kMostCardBoxTiles = 200;

// The first `most` elements of an array (the array itself when it is no longer); a value that is
// not an array stays as it is.
inline plat::JsonValue firstRecords(const plat::JsonValue &records, int most)
{
    if (!records.isArray() || records.count() <= most)
        return records;
    const QJsonArray all = records.raw().toArray();
    QJsonArray first;
    for (int i = 0; i < most; ++i)
        first.append(all.at(i));
    return plat::JsonValue(first);
}
