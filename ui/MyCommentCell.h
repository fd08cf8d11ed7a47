#pragma once

#include "platform/view/TableViewCell.h"

#include <memory>

class ImgWall;
class RatingView;

// The review row: the merchant's name in a grey top bar, the reviewer, the stars, the time, the
// text and a picture wall. It holds no data; the list writes into its views.
class MyCommentCell : public plat::TableViewCell {
public:
    MyCommentCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    // Made and built at once.
    static std::shared_ptr<MyCommentCell> initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    // The measured size of a review text: at font size 13 within the screen width less 20 and
    // 200 high (ten lines at most show).
    static QSizeF contentSize(const QString &content);
    // A row's height for a review of this text and this many pictures: the text, the picture
    // wall's whole rows and 105 for the rest; nothing is built.
    static double rowHeight(const QString &content, int pictureCount);

    std::shared_ptr<plat::Label> titleLabel() const { return titleLabel_; }
    std::shared_ptr<plat::Label> nameLabel() const { return nameLabel_; }
    std::shared_ptr<RatingView> rating() const { return rating_; }
    std::shared_ptr<plat::Label> timeLable() const { return timeLable_; }
    std::shared_ptr<plat::Label> contentLabel() const { return contentLabel_; }
    std::shared_ptr<ImgWall> imgWall() const { return imgWall_; }

private:
    void build();

    std::shared_ptr<plat::Label> titleLabel_;
    std::shared_ptr<plat::Label> nameLabel_;
    std::shared_ptr<RatingView> rating_;
    std::shared_ptr<plat::Label> timeLable_;
    std::shared_ptr<plat::Label> contentLabel_;
    std::shared_ptr<ImgWall> imgWall_;
};
