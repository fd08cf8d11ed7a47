#pragma once

#include "platform/view/Button.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TableViewCell.h"

#include <memory>

class ActCollertionCell;

class ActCollertionCellDelegate {
public:
    virtual ~ActCollertionCellDelegate() = default;
    virtual void clickTheLeftBigImg(ActCollertionCell &cell) { (void)cell; }
    virtual void clickTheRightBigImg(ActCollertionCell &cell) { (void)cell; }
};

// A row of two activities: on each half a card ("activitiy_bg") with the picture, the name, the
// time, the like count and the button "参与"; a tap on the card or the button is reported to the
// delegate. The right card is placed by setRightFrame. Make it with initWithStyle.
class ActCollertionCell : public plat::TableViewCell {
public:
    struct Side {
        std::shared_ptr<plat::ImageView> BigImageView, PictureImageView, FavImageView;
        std::shared_ptr<plat::Label> ActNameLabel, TimeLabel, FavNumberLabel;
        std::shared_ptr<plat::Button> JoinButton;
    };

    ActCollertionCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<ActCollertionCell> initWithStyle(plat::TableViewCellStyle style,
                                                            const QString &reuseIdentifier);

    const Side &left() const { return l_; }
    const Side &right() const { return r_; }
    std::shared_ptr<plat::ImageView> lBigImageView() const { return l_.BigImageView; }
    std::shared_ptr<plat::ImageView> rBigImageView() const { return r_.BigImageView; }
    std::shared_ptr<plat::Button> lJoinButton() const { return l_.JoinButton; }
    std::shared_ptr<plat::Button> rJoinButton() const { return r_.JoinButton; }
    std::shared_ptr<ActCollertionCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActCollertionCellDelegate> delegate) { delegate_ = std::move(delegate); }

    void lBigImageViewClick();
    void rBigImageViewClick();
    // Does nothing.
    void addTheSubView(const QRectF &frame) { (void)frame; }

private:
    void build();
    Side makeSide(double x, bool left);

    Side l_, r_;
    std::weak_ptr<ActCollertionCellDelegate> delegate_;
};
