#pragma once

#include "platform/view/TableViewCell.h"

#include <memory>

namespace plat {
class ImageView;
class Label;
class Switch;
} // namespace plat

class UserCenterCell;

class UserCenterCellDelegate {
public:
    virtual ~UserCenterCellDelegate() = default;
    // The cell whose switch was flipped.
    virtual void getEveryRowBy(UserCenterCell &cell) { (void)cell; }
    // Whether getEveryRowBy is answered (the cell checks before it calls).
    virtual bool respondsToGetEveryRowBy() const { return false; }
};

// A menu row: an icon, a title, and on the right a red label and a switch, both hidden until a
// row shows one. A flipped switch is reported to the delegate.
class UserCenterCell : public plat::TableViewCell {
public:
    // Made and built at once.
    static std::shared_ptr<UserCenterCell> initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    UserCenterCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    std::shared_ptr<plat::ImageView> iconImg() const { return iconImg_; }
    std::shared_ptr<plat::Label> leftLabel() const { return leftLabel_; }
    std::shared_ptr<plat::Label> rightLabel() const { return rightLabel_; }
    std::shared_ptr<plat::Switch> switchButton() const { return switchButton_; }
    std::shared_ptr<UserCenterCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UserCenterCellDelegate> delegate) { delegate_ = std::move(delegate); }

    // The switch's value-changed action.
    void openAndCloseSwitch();

private:
    void build();
    std::shared_ptr<plat::ImageView> iconImg_;
    std::shared_ptr<plat::Label> leftLabel_;
    std::shared_ptr<plat::Label> rightLabel_;
    std::shared_ptr<plat::Switch> switchButton_;
    std::weak_ptr<UserCenterCellDelegate> delegate_;
};
