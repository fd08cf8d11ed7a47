#pragma once

#include "platform/core/Json.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TableViewCell.h"

#include <memory>

// The row of every list of member cards and activities: picture with the "hot" flag, title, the
// kind flag, likes, a two-line summary, the count taken and the distance. Built once, with
// frames from the screen width; the list writes into the views (see writeCardRow). Lists give
// it 100 points of height. Make it with initWithStyle.
class MemCarCell : public plat::TableViewCell {
public:
    MemCarCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<MemCarCell> initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    std::shared_ptr<plat::ImageView> cardImgView() const { return cardImgView_; }
    void setCardImgView(const std::shared_ptr<plat::ImageView> &view) { cardImgView_ = view; }
    std::shared_ptr<plat::Label> titleLabel() const { return titleLabel_; }
    void setTitleLabel(const std::shared_ptr<plat::Label> &label) { titleLabel_ = label; }
    std::shared_ptr<plat::Label> commentPercentLabel() const { return commentPercentLabel_; }
    void setCommentPercentLabel(const std::shared_ptr<plat::Label> &label) { commentPercentLabel_ = label; }
    std::shared_ptr<plat::Label> contentLabel() const { return contentLabel_; }
    void setContentLabel(const std::shared_ptr<plat::Label> &label) { contentLabel_ = label; }
    std::shared_ptr<plat::Label> distanceLabel() const { return distanceLabel_; }
    void setDistanceLabel(const std::shared_ptr<plat::Label> &label) { distanceLabel_ = label; }
    std::shared_ptr<plat::ImageView> hotFlagImgView() const { return hotFlagImgView_; }
    void setHotFlagImgView(const std::shared_ptr<plat::ImageView> &view) { hotFlagImgView_ = view; }
    std::shared_ptr<plat::ImageView> actFlagImgView() const { return actFlagImgView_; }
    void setActFlagImgView(const std::shared_ptr<plat::ImageView> &view) { actFlagImgView_ = view; }
    std::shared_ptr<plat::Label> numberLabel() const { return numberLabel_; }
    void setNumberLabel(const std::shared_ptr<plat::Label> &label) { numberLabel_ = label; }

private:
    void build();

    std::shared_ptr<plat::ImageView> cardImgView_;
    std::shared_ptr<plat::Label> titleLabel_;
    std::shared_ptr<plat::Label> commentPercentLabel_;
    std::shared_ptr<plat::Label> contentLabel_;
    std::shared_ptr<plat::Label> distanceLabel_;
    std::shared_ptr<plat::ImageView> hotFlagImgView_;
    std::shared_ptr<plat::ImageView> actFlagImgView_;
    std::shared_ptr<plat::Label> numberLabel_;
};

// The kind flag of a card and activity row's `state`: "0" "ic_group", "1" "ic_sale", "2"
// "ic_time", "3" "ic_gold", "4" none. False for any other value (the flag is then left as it is).
bool kindFlagImageName(const QString &state, QString *imageName);

// "%@km" of a distance as the server gives it (decimals kept); nothing, not even the unit, for a
// distance that is not known (absent, null or empty, as before the first position fix).
QString distanceText(const plat::JsonValue &range);

// Writes a card and activity row into the cell, all seven views: the picture (placeholder
// "moren"), "%@人喜欢", the title, the summary, "%@人已领取", the distance and the kind flag.
void writeCardRow(MemCarCell &cell, const plat::JsonValue &row);
