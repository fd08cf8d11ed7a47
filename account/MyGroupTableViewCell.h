#pragma once

#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TableViewCell.h"

#include <memory>

class MyGroupTableViewCell;

class MyGroupTableViewCellDelegate {
public:
    virtual ~MyGroupTableViewCellDelegate() = default;
    // The row's "付款" button was tapped.
    virtual void payTheorder(MyGroupTableViewCell &cell) { (void)cell; }
};

// A group-buy order row: the picture in its frame on the left, title, amount line and the
// orange pay button on the right.
class MyGroupTableViewCell : public plat::TableViewCell {
public:
    static std::shared_ptr<MyGroupTableViewCell> initWithStyle(plat::TableViewCellStyle style,
                                                               const QString &reuseIdentifier);
    MyGroupTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    std::shared_ptr<plat::ImageView> leftImg() const { return leftImg_; }
    std::shared_ptr<plat::ImageView> bgImgView() const { return bgImgView_; }
    std::shared_ptr<plat::Label> upLabel() const { return upLabel_; }
    std::shared_ptr<plat::Label> middleLabel() const { return middleLabel_; }
    std::shared_ptr<plat::Button> payButton() const { return payButton_; }
    // Not kept: the list that owns the row is the delegate.
    std::shared_ptr<MyGroupTableViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MyGroupTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

    // The pay button's action: tells the delegate.
    void payTheOrder();

private:
    void build();
    std::shared_ptr<plat::ImageView> leftImg_, bgImgView_;
    std::shared_ptr<plat::Label> upLabel_, middleLabel_;
    std::shared_ptr<plat::Button> payButton_;
    std::weak_ptr<MyGroupTableViewCellDelegate> delegate_;
};
