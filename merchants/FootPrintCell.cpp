/*
 * Builds a footprint row with two halves. initWithStyle constructs the cell and then runs build(),
 * which lays out a picture, a title and a number label on each half. build() also routes taps on
 * each picture through leftImgClick or rightImgClick to the weakly held delegate. build() runs
 * once the cell is already owned by a shared_ptr, and that is when the taps' weak reference to it
 * is taken.
 */
#include "merchants/FootPrintCell.h"

#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "ui/UILabelHUIAddtion.h"

FootPrintCell::FootPrintCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<FootPrintCell> FootPrintCell::initWithStyle(plat::TableViewCellStyle style,
                                                            const QString &reuseIdentifier)
{
    auto cell = std::make_shared<FootPrintCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void FootPrintCell::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    auto weak = weakSelf(this);
    // The lambda captures by reference and is used only inside build(). `left` chooses which set
    // of members receives the views it creates.
    auto side = [&](double x, bool left) {
        // Each picture is 112.5 by 77 at y 10. The title sits below it at y 95 and the number at y
        // 115, both 15 high and as wide as the picture.
        auto img = std::make_shared<plat::ImageView>(QRectF(x, 10, 112.5, 77));
        img->setUserInteractionEnabled(true);
        // The cell owns the picture and so its recognizer, so the closure holds the cell only
        // weakly. A tap after the cell is gone does nothing.
        img->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, left](plat::GestureRecognizer &) {
            if (auto cell = weak.lock())
                left ? cell->leftImgClick() : cell->rightImgClick();
        }));
        contentView()->addSubview(img);
        auto title = UILabelHUIAddtion::labelWithFrame(QRectF(x, 95, 112.5, 15), plat::Color::clearColor(), 0);
        title->setFont(plat::Font::systemFontOfSize(15));
        title->setTextColor(plat::Color::blackColor());
        contentView()->addSubview(title);
        auto number = UILabelHUIAddtion::labelWithFrame(QRectF(x, 115, 112.5, 15), plat::Color::clearColor(), 0);
        number->setFont(plat::Font::systemFontOfSize(13));
        number->setTextColor(plat::Color::rgb(196, 196, 196));
        contentView()->addSubview(number);
        (left ? lImg_ : rImg_) = img;
        (left ? lTitleLable_ : rTitleLable_) = title;
        (left ? lNumberLable_ : rNumberLable_) = number;
    };
    side(20, true);
    // 132.5 is 112.5 plus 20, so the right half mirrors the left's 20-point margin. On a 375-point
    // screen it spans x 242.5 to 355.
    side(w - 132.5, false);
}

void FootPrintCell::leftImgClick()
{
    // With no delegate, or one that has been destroyed, the tap is ignored.
    if (auto d = delegate_.lock())
        d->leftClickTheFootCell(*this);
}

void FootPrintCell::rightImgClick()
{
    if (auto d = delegate_.lock())
        d->rightClickTheFootCell(*this);
}
