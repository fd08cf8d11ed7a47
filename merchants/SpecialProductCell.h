/*
 * Declares a table cell showing two products and the delegate interface it reports taps to. The
 * cell exposes its left and right button, picture and title so a data source can fill them or hide
 * one half. It holds the delegate weakly, and both delegate callbacks do nothing unless a subclass
 * overrides them.
 */
#pragma once

#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TableViewCell.h"

#include <memory>

class SpecialProductCell;

class SpecialProductCellDelegate {
public:
    virtual ~SpecialProductCellDelegate() = default;
    // Both callbacks default to doing nothing, so a delegate can override just one side.
    virtual void theLeftClick(SpecialProductCell &cell) { (void)cell; }
    virtual void theRightClick(SpecialProductCell &cell) { (void)cell; }
};

// A row of two products: on each half a button ("activitiy_bg") holding the picture and the
// title; a tap is reported to the delegate. Make it with initWithStyle.
class SpecialProductCell : public plat::TableViewCell {
public:
    SpecialProductCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<SpecialProductCell> initWithStyle(plat::TableViewCellStyle style,
                                                             const QString &reuseIdentifier);

    // These views exist only once build has run through initWithStyle; they are null on a cell
    // made with the constructor alone.
    std::shared_ptr<plat::Button> lImg() const { return lImg_; }
    std::shared_ptr<plat::Button> rImg() const { return rImg_; }
    std::shared_ptr<plat::ImageView> lProductImg() const { return lProductImg_; }
    std::shared_ptr<plat::ImageView> rProductImg() const { return rProductImg_; }
    std::shared_ptr<plat::Label> lLabel() const { return lLabel_; }
    std::shared_ptr<plat::Label> rLabel() const { return rLabel_; }
    // Returns null once the delegate has been destroyed or if none was set.
    std::shared_ptr<SpecialProductCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SpecialProductCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void clickTheLeft();
    void clickTheRight();

private:
    void build();

    std::shared_ptr<plat::Button> lImg_, rImg_;
    std::shared_ptr<plat::ImageView> lProductImg_, rProductImg_;
    std::shared_ptr<plat::Label> lLabel_, rLabel_;
    // The cell holds its delegate weakly, so it never keeps the delegate alive.
    std::weak_ptr<SpecialProductCellDelegate> delegate_;
};
