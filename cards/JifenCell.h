/*
 * Declares the points-shop row and the interface it reports "详情" taps through. The cell holds its
 * delegate weakly, so the delegate must be kept alive elsewhere by a shared_ptr.
 */
#pragma once

#include "platform/view/TableViewCell.h"

#include <memory>

namespace plat {
class Button;
class ImageView;
class Label;
} // namespace plat

class JifenCell;

// Told when a shop row's "详情" is tapped.
class JifenCellDelegate {
public:
    virtual ~JifenCellDelegate() = default;
    virtual void theSoreDetail(JifenCell &cell) = 0;
};

// A row of the points shop (75 high): picture, title, points and the "详情" button.
class JifenCell : public plat::TableViewCell {
public:
    using plat::TableViewCell::TableViewCell;
    // Create cells through this rather than the inherited constructors: only it runs build, so a
    // cell made any other way has null subviews.
    static std::shared_ptr<JifenCell> initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    std::shared_ptr<plat::ImageView> picImg() const { return picImg_; }
    std::shared_ptr<plat::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<plat::Label> scroeLabel() const { return scroeLabel_; }
    std::shared_ptr<plat::Button> detailButton() const { return detailButton_; }
    std::weak_ptr<JifenCellDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<JifenCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void jumpToTheJifenDetail();

private:
    void build();

    std::shared_ptr<plat::ImageView> picImg_;
    std::shared_ptr<plat::Label> titleLabel_;
    std::shared_ptr<plat::Label> scroeLabel_;
    std::shared_ptr<plat::Button> detailButton_;
    // Weak so that the controller which owns the table, and sets itself here, is not kept alive by
    // its own cells.
    std::weak_ptr<JifenCellDelegate> delegate_;
};
