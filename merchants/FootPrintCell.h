/*
 * Declares the footprint cell and the delegate interface it reports picture taps through. Both
 * delegate methods default to doing nothing, so a delegate overrides only the side it cares about.
 */
#pragma once

#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TableViewCell.h"

#include <memory>

class FootPrintCell;

class FootPrintCellDelegate {
public:
    virtual ~FootPrintCellDelegate() = default;
    virtual void leftClickTheFootCell(FootPrintCell &cell) { (void)cell; }
    virtual void rightClickTheFootCell(FootPrintCell &cell) { (void)cell; }
};

// A row of two footprints: picture, title and an (empty) number line on each half. Taps on the
// pictures are reported to the delegate. Make it with initWithStyle.
class FootPrintCell : public plat::TableViewCell {
public:
    // The constructor alone adds no subviews, so cells should come from initWithStyle.
    FootPrintCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<FootPrintCell> initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    std::shared_ptr<plat::ImageView> lImg() const { return lImg_; }
    std::shared_ptr<plat::ImageView> rImg() const { return rImg_; }
    std::shared_ptr<plat::Label> lTitleLable() const { return lTitleLable_; }
    std::shared_ptr<plat::Label> rTitleLable() const { return rTitleLable_; }
    std::shared_ptr<plat::Label> lNumberLable() const { return lNumberLable_; }
    std::shared_ptr<plat::Label> rNumberLable() const { return rNumberLable_; }
    std::shared_ptr<FootPrintCellDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly, so the cell never keeps its delegate alive; the delegate must be owned by a
    // shared_ptr elsewhere.
    void setDelegate(std::weak_ptr<FootPrintCellDelegate> delegate) { delegate_ = std::move(delegate); }

    // Passes this cell to the delegate, so the delegate can tell which row was tapped.
    void leftImgClick();
    void rightImgClick();

private:
    void build();

    // These are set by build() and stay null on a cell made without initWithStyle.
    std::shared_ptr<plat::ImageView> lImg_, rImg_;
    std::shared_ptr<plat::Label> lTitleLable_, rTitleLable_, lNumberLable_, rNumberLable_;
    std::weak_ptr<FootPrintCellDelegate> delegate_;
};
