#pragma once

#include "platform/view/TableViewCell.h"

#include <memory>

// A plain cell of the news list whose content view keeps its margins flexible on all four sides
// (so it stays centred, at its size, when the cell is resized). No list uses it yet.
class NewsListTableViewCell : public plat::TableViewCell {
public:
    NewsListTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<NewsListTableViewCell> initWithStyle(plat::TableViewCellStyle style,
                                                                const QString &reuseIdentifier);
};
