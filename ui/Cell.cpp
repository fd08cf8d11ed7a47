/*
 * A photo grid cell: build lays out the picture, a tick image over its corner and a name label,
 * then shows the unchosen tick. A tap on the picture reaches tapThePicture through a weak
 * reference to the cell. tapThePicture flips the stored choice, updates the tick and tells the
 * delegate the new value while the delegate is alive.
 */
#include "ui/Cell.h"

#include "platform/core/Image.h"
#include "platform/view/Color.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"

Cell::Cell(const QRectF &frame) : plat::CollectionViewCell(frame) {}

std::shared_ptr<Cell> Cell::initWithFrame(const QRectF &frame)
{
    auto cell = std::make_shared<Cell>(frame);
    cell->build();
    return cell;
}

void Cell::build()
{
    img_ = std::make_shared<plat::ImageView>(QRectF(0, 0, 100, 100));
    img_->layer().setBorderColor(plat::Color::whiteColor());
    img_->layer().setBorderWidth(0.5);
    img_->setUserInteractionEnabled(true);
    auto weak = weakSelf(this);
    // The recognizer captures a weak reference, so the picture it hangs on never keeps the cell
    // alive.
    img_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->tapThePicture();
    }));
    contentView()->addSubview(img_);

    // The tick is a child of the picture, so its frame is relative to the picture: it ends 5
    // points from the right edge (75 + 20 = 95 of 100).
    selectImg_ = std::make_shared<plat::ImageView>(QRectF(75, 5, 20, 20));
    img_->addSubview(selectImg_);

    // The label overlays the bottom 20 points of the 100-point picture.
    nameLabel_ = std::make_shared<plat::Label>(QRectF(0, 80, 100, 20));
    nameLabel_->setBackgroundColor(plat::Color::clearColor());
    contentView()->addSubview(nameLabel_);

    // This must come after selectImg_ exists, because setSelect sets its image.
    setSelect(false);
}

void Cell::setSelect(bool select)
{
    select_ = select;
    selectImg_->setImage(plat::Image::named(select ? QStringLiteral("quan") : QStringLiteral("zfz_fxkw")));
}

void Cell::tapThePicture()
{
    // The choice is flipped before the delegate call, so the delegate receives the new value.
    setSelect(!select_);
    if (auto delegate = delegate_.lock())
        delegate->selectTheHeadView(*this, select_);
}
