#pragma once

#include "platform/view/TableViewCell.h"

#include <memory>

namespace plat {
class Button;
class ImageView;
class Label;
} // namespace plat

class OrderTableViewCellDelegate {
public:
    virtual ~OrderTableViewCellDelegate() = default;
    virtual void getTheNumber(int number) { (void)number; }
};

// The row of the group-buy order screens: a caption, a value, a quantity stepper (hidden unless
// shown; the quantity never goes below 1) and a tick (hidden unless shown).
class OrderTableViewCell : public plat::TableViewCell {
public:
    OrderTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<OrderTableViewCell> initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    int sumNumber() const { return sumNumber_; }
    // Shows a quantity kept by the screen (a reused cell keeps no quantity of its own row).
    void setSumNumber(int number);
    std::shared_ptr<plat::Label> leftLabel() const { return leftLabel_; }
    std::shared_ptr<plat::Label> rightLabel() const { return rightLabel_; }
    std::shared_ptr<plat::Button> plusButton() const { return plusButton_; }
    std::shared_ptr<plat::Label> middleLabel() const { return middleLabel_; }
    std::shared_ptr<plat::Button> minButton() const { return minButton_; }
    std::shared_ptr<plat::ImageView> selectImg() const { return selectImg_; }
    void setDelegate(std::weak_ptr<OrderTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

    // Shows the stepper in place of the value, or the value alone.
    void showStepper(bool shown);
    void minTheNumber();
    void plusTheNumber();

private:
    void build();
    void numberChanged();

    int sumNumber_ = 1;
    std::shared_ptr<plat::Label> leftLabel_, rightLabel_, middleLabel_;
    std::shared_ptr<plat::Button> plusButton_, minButton_;
    std::shared_ptr<plat::ImageView> selectImg_;
    std::weak_ptr<OrderTableViewCellDelegate> delegate_;
};
