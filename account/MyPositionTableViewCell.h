#pragma once

#include "platform/view/Label.h"
#include "platform/view/TableViewCell.h"

#include <memory>

// A job or post row of the old personal screens: a black title line and two grey lines below.
class MyPositionTableViewCell : public plat::TableViewCell {
public:
    static std::shared_ptr<MyPositionTableViewCell> initWithStyle(plat::TableViewCellStyle style,
                                                                  const QString &reuseIdentifier);
    MyPositionTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    std::shared_ptr<plat::Label> upLabel() const { return upLabel_; }
    std::shared_ptr<plat::Label> middleLabel() const { return middleLabel_; }
    std::shared_ptr<plat::Label> downLabel() const { return downLabel_; }

private:
    void build();
    std::shared_ptr<plat::Label> upLabel_, middleLabel_, downLabel_;
};
