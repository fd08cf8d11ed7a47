#pragma once

#include <QString>

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <vector>

namespace plat {

// The spare cells of a table or collection, by reuse identifier, at most `limit` of each. A kept
// cell stays a hidden subview of its list until it is taken again.
template <class Cell>
class ReusePool {
public:
    explicit ReusePool(std::size_t limit) : limit_(limit) {}

    // A spare cell of the identifier, prepared for reuse; null when there is none.
    std::shared_ptr<Cell> take(const QString &identifier)
    {
        auto it = cells_.find(identifier);
        if (identifier.isEmpty() || it == cells_.end() || it->second.empty())
            return nullptr;
        auto cell = it->second.back();
        it->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    // Keeps a cell that left the screen, hidden; false (nothing kept) for a cell without an
    // identifier or when its identifier has `limit` spares already.
    bool keep(const std::shared_ptr<Cell> &cell)
    {
        const QString identifier = cell->reuseIdentifier();
        if (identifier.isEmpty())
            return false;
        auto &spares = cells_[identifier];
        if (spares.size() >= limit_)
            return false;
        cell->setHidden(true);
        spares.push_back(cell);
        return true;
    }
    // A cell handed out by other means (a data source that kept it) is no longer spare.
    void forget(const std::shared_ptr<Cell> &cell)
    {
        auto it = cells_.find(cell->reuseIdentifier());
        if (it != cells_.end())
            std::erase(it->second, cell);
    }

private:
    std::size_t limit_;
    std::map<QString, std::vector<std::shared_ptr<Cell>>> cells_;
};

} // namespace plat
