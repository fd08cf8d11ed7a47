#pragma once

#include "platform/view/TableViewCell.h"

#include <memory>

namespace plat {
class Button;
class ImageView;
class Label;
class WebView;
} // namespace plat

class DrivingCell;

class DrivingCellDelegate {
public:
    virtual ~DrivingCellDelegate() = default;
    // The row's phone button was tapped.
    virtual void call(DrivingCell &cell) { (void)cell; }
};

// The row of the legal-advice and designated-driver lists (95 points high): a round photo with
// the name under it, two text lines, a 30-point strip of the provider's own page that does not
// scroll, a separator and the phone button, which tells the delegate (held weakly).
class DrivingCell : public plat::TableViewCell {
public:
    DrivingCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<DrivingCell> initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    std::shared_ptr<plat::ImageView> headImg() const { return headImg_; }
    std::shared_ptr<plat::Label> nameLabel() const { return nameLabel_; }
    std::shared_ptr<plat::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<plat::Label> ageLabel() const { return ageLabel_; }
    std::shared_ptr<plat::WebView> webView() const { return webView_; }
    std::shared_ptr<plat::Button> telButton() const { return telButton_; }
    std::shared_ptr<DrivingCellDelegate> delegete() const { return delegete_.lock(); }
    void setDelegete(std::weak_ptr<DrivingCellDelegate> delegate) { delegete_ = std::move(delegate); }

    // The phone button's action.
    void callThePerson();

private:
    void build();

    std::shared_ptr<plat::ImageView> headImg_;
    std::shared_ptr<plat::Label> nameLabel_, titleLabel_, ageLabel_;
    std::shared_ptr<plat::WebView> webView_;
    std::shared_ptr<plat::Button> telButton_;
    std::weak_ptr<DrivingCellDelegate> delegete_;
};
