#pragma once

#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TableViewCell.h"

#include <memory>

// A college row: a picture band with an icon place and two white lines of text on it. Built in
// full by initWithStyle; the list sets the pictures and texts.
class CollegeTableViewCell : public plat::TableViewCell {
public:
    CollegeTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<CollegeTableViewCell> initWithStyle(plat::TableViewCellStyle style,
                                                               const QString &reuseIdentifier);

    std::shared_ptr<plat::ImageView> bgImg() const { return bgImg_; }
    std::shared_ptr<plat::ImageView> iconImg() const { return iconImg_; }
    std::shared_ptr<plat::Label> upLabel() const { return upLabel_; }
    std::shared_ptr<plat::Label> downLabel() const { return downLabel_; }

private:
    void build();

    std::shared_ptr<plat::ImageView> bgImg_;
    std::shared_ptr<plat::ImageView> iconImg_;
    std::shared_ptr<plat::Label> upLabel_;
    std::shared_ptr<plat::Label> downLabel_;
};
