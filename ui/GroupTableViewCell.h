#pragma once

#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TableView.h"
#include "platform/view/TableViewCell.h"

#include <memory>

class GroupTableViewCell;

class GroupTableViewCellDelaget {
public:
    virtual ~GroupTableViewCellDelaget() = default;
    // The phone button of the cell was tapped.
    virtual void callTheCompany(GroupTableViewCell &cell) { (void)cell; }
    // Whether callTheCompany is answered (the cell checks before it calls).
    virtual bool respondsToCallTheCompany() const { return false; }
};

// The generic row of icon, title, one line of text and prices: a white card on grey with a
// bottom line. The price labels have no frame and the phone button is hidden until a list
// places and shows them. Lists give it 58 points of height. Make it with initWithStyle.
class GroupTableViewCell : public plat::TableViewCell {
public:
    GroupTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<GroupTableViewCell> initWithStyle(plat::TableViewCellStyle style,
                                                             const QString &reuseIdentifier);
    // A row of `tableView` under `reuseIdentifier`: a reused one, or a new one (default style).
    static std::shared_ptr<GroupTableViewCell> dequeue(plat::TableView &tableView, const QString &reuseIdentifier);
    // Hides the two price labels and the number label (a row of text only).
    void hidePricesAndNumber();

    std::shared_ptr<plat::View> bgView() const { return bgView_; }
    void setBgView(const std::shared_ptr<plat::View> &view) { bgView_ = view; }
    std::shared_ptr<plat::ImageView> lineImg() const { return lineImg_; }
    void setLineImg(const std::shared_ptr<plat::ImageView> &view) { lineImg_ = view; }
    std::shared_ptr<plat::Label> titleLabel() const { return titleLabel_; }
    void setTitleLabel(const std::shared_ptr<plat::Label> &label) { titleLabel_ = label; }
    std::shared_ptr<plat::Label> introduceLabel() const { return introduceLabel_; }
    void setIntroduceLabel(const std::shared_ptr<plat::Label> &label) { introduceLabel_ = label; }
    std::shared_ptr<plat::Label> teamPriceLabel() const { return teamPriceLabel_; }
    void setTeamPriceLabel(const std::shared_ptr<plat::Label> &label) { teamPriceLabel_ = label; }
    std::shared_ptr<plat::Label> marktPriceLabel() const { return marktPriceLabel_; }
    void setMarktPriceLabel(const std::shared_ptr<plat::Label> &label) { marktPriceLabel_ = label; }
    std::shared_ptr<plat::Label> numberLabel() const { return numberLabel_; }
    void setNumberLabel(const std::shared_ptr<plat::Label> &label) { numberLabel_ = label; }
    std::shared_ptr<plat::ImageView> iconImg() const { return iconImg_; }
    void setIconImg(const std::shared_ptr<plat::ImageView> &view) { iconImg_ = view; }
    std::shared_ptr<plat::Button> telImg() const { return telImg_; }
    void setTelImg(const std::shared_ptr<plat::Button> &button) { telImg_ = button; }
    std::shared_ptr<GroupTableViewCellDelaget> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<GroupTableViewCellDelaget> delegate) { delegate_ = std::move(delegate); }

    // The phone button's action.
    void TelToCompany();

private:
    void build();

    std::shared_ptr<plat::View> bgView_;
    std::shared_ptr<plat::ImageView> lineImg_;
    std::shared_ptr<plat::Label> titleLabel_;
    std::shared_ptr<plat::Label> introduceLabel_;
    std::shared_ptr<plat::Label> teamPriceLabel_;
    std::shared_ptr<plat::Label> marktPriceLabel_;
    std::shared_ptr<plat::Label> numberLabel_;
    std::shared_ptr<plat::ImageView> iconImg_;
    std::shared_ptr<plat::Button> telImg_;
    std::weak_ptr<GroupTableViewCellDelaget> delegate_;
};
