#pragma once

#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TableViewCell.h"

#include <memory>

// An estate row of two columns, each a picture with two white lines of text on it. Built in full
// by initWithStyle; the list chooses which side shows text.
class CommityTableViewCell : public plat::TableViewCell {
public:
    CommityTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<CommityTableViewCell> initWithStyle(plat::TableViewCellStyle style,
                                                               const QString &reuseIdentifier);

    std::shared_ptr<plat::ImageView> leftImg() const { return leftImg_; }
    std::shared_ptr<plat::Label> leftUpLabel() const { return leftUpLabel_; }
    std::shared_ptr<plat::Label> leftDownLabel() const { return leftDownLabel_; }
    std::shared_ptr<plat::ImageView> rightImg() const { return rightImg_; }
    std::shared_ptr<plat::Label> rightUpLabel() const { return rightUpLabel_; }
    std::shared_ptr<plat::Label> rightDownLabel() const { return rightDownLabel_; }

private:
    void build();

    std::shared_ptr<plat::ImageView> leftImg_;
    std::shared_ptr<plat::Label> leftUpLabel_;
    std::shared_ptr<plat::Label> leftDownLabel_;
    std::shared_ptr<plat::ImageView> rightImg_;
    std::shared_ptr<plat::Label> rightUpLabel_;
    std::shared_ptr<plat::Label> rightDownLabel_;
};
