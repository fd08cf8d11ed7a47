#pragma once

#include <compare>

namespace plat {

// A row of a table (section, row) or an item of a collection (section, item: the same number).
struct IndexPath {
    int section = 0;
    int row = 0;

    int item() const { return row; }
    static IndexPath indexPathForRow(int row, int section) { return IndexPath{section, row}; }
    static IndexPath indexPathForItem(int item, int section) { return IndexPath{section, item}; }
    auto operator<=>(const IndexPath &) const = default;
    bool operator==(const IndexPath &) const = default;
};

} // namespace plat
