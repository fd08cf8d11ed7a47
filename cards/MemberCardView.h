#pragma once

#include "platform/view/View.h"

#include <QColor>

#include <memory>

namespace plat {
class Image;
class ImageView;
class Label;
} // namespace plat

class MemberCardView;

// What a tile tells its box; every operation is optional.
class MemberCardViewDelegate {
public:
    virtual ~MemberCardViewDelegate() = default;
    virtual void becomeToTheFirst(const std::shared_ptr<MemberCardView> &card) { (void)card; }
    virtual void deleteSelfFromTheBox(const std::shared_ptr<MemberCardView> &card) { (void)card; }
};

// One tile of the card box: the card's picture with its title, kind icon and pin mark, over
// the labels "置顶" and "删除" that a left swipe uncovers at the tile's right end.
class MemberCardView : public plat::View {
public:
    // The picture and colour are not used; the picture comes from `imgStr` under the server root.
    static std::shared_ptr<MemberCardView> initWithFrame(const QRectF &frame, const std::shared_ptr<plat::Image> &img,
                                                         const QColor &color, const QString &imgStr);
    explicit MemberCardView(const QRectF &frame);
    ~MemberCardView() override;

    void changeToFirst();
    void deleteTheCard();

    // The kind icon of a card kind ("0" to "3"); none for any other value.
    static QString kindIconName(const QString &state);

    std::shared_ptr<plat::ImageView> cardBgImgView() const { return cardBgImgView_; }
    std::shared_ptr<plat::Label> titleLable() const { return titleLable_; }
    std::shared_ptr<plat::ImageView> flagImg() const { return flagImg_; }
    std::shared_ptr<plat::ImageView> upImg() const { return upImg_; }
    std::shared_ptr<plat::Label> deleteLable() const { return deleteLable_; }
    std::shared_ptr<plat::Label> upLable() const { return upLable_; }

    std::shared_ptr<MemberCardViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MemberCardViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Set once the box has started sliding the tile out; such a tile takes no further pin or delete.
    bool isBeingDeleted() const { return beingDeleted_; }
    void setBeingDeleted(bool deleting) { beingDeleted_ = deleting; }
    // Shows or hides the pin mark and sets the pin label to match.
    void setPinned(bool pinned);

private:
    void build(const QString &imgStr);
    std::shared_ptr<plat::ImageView> cardBgImgView_, flagImg_, upImg_;
    std::shared_ptr<plat::Label> titleLable_, deleteLable_, upLable_;
    std::weak_ptr<MemberCardViewDelegate> delegate_;
    bool beingDeleted_ = false;
};
