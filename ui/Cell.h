#pragma once

#include "platform/view/CollectionView.h"

#include <memory>

namespace plat {
class ImageView;
class Label;
}

class Cell;

// Hears a photo cell's taps.
class CellDelegate {
public:
    virtual ~CellDelegate() = default;
    // The cell's photo was tapped; `select` is its new choice.
    virtual void selectTheHeadView(Cell &cell, bool select) = 0;
};

// One photo of the photo picker's grid: the picture (100 x 100, thin white border) with a tick
// in its top right corner ("zfz_fxkw" not chosen, "quan" chosen). A tap on the picture toggles
// the choice and tells the delegate.
class Cell : public plat::CollectionViewCell {
public:
    explicit Cell(const QRectF &frame);
    static std::shared_ptr<Cell> initWithFrame(const QRectF &frame);

    std::shared_ptr<plat::ImageView> img() const { return img_; }
    std::shared_ptr<plat::ImageView> selectImg() const { return selectImg_; }
    std::shared_ptr<plat::Label> nameLabel() const { return nameLabel_; }
    std::shared_ptr<CellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CellDelegate> delegate) { delegate_ = std::move(delegate); }

    // The choice the cell shows (set by the grid when it fills the cell).
    bool isSelect() const { return select_; }
    void setSelect(bool select);

    // The picture's tap action.
    void tapThePicture();

private:
    void build();

    std::shared_ptr<plat::ImageView> img_;
    std::shared_ptr<plat::ImageView> selectImg_;
    std::shared_ptr<plat::Label> nameLabel_;
    std::weak_ptr<CellDelegate> delegate_;
    bool select_ = false;
};
