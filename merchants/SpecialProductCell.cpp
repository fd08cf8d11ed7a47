/*
 * Builds a table row that shows two products side by side. initWithStyle creates the cell and then
 * calls build, which lays out each half as a background button holding a picture view and a title
 * label, and keeps those views in the cell's members so a data source can fill them. A tap on
 * either button reaches the cell through a weak reference, and the cell passes it on to its
 * delegate as a left or a right click.
 */
#include "merchants/SpecialProductCell.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "ui/UILabelHUIAddtion.h"

SpecialProductCell::SpecialProductCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<SpecialProductCell> SpecialProductCell::initWithStyle(plat::TableViewCellStyle style,
                                                                      const QString &reuseIdentifier)
{
    auto cell = std::make_shared<SpecialProductCell>(style, reuseIdentifier);
    // Layout runs here, not in the constructor, so that the cell is already owned by the shared
    // pointer that build takes its weak reference from.
    cell->build();
    return cell;
}

void SpecialProductCell::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    // The two 146-wide halves and three equal gaps fill the screen width. On a 320-wide screen g =
    // (320 - 292) / 3 ≈ 9.33, narrowed through float, so the halves start at x ≈ 9.33 and x ≈
    // 164.67.
    const double g = double(float((w - 292) / 3));
    auto weak = weakSelf(this);
    auto side = [&](double x, bool left) {
        auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
        button->setFrame(QRectF(x, 7.5, 146, 175));
        button->setBackgroundImage(plat::Image::named(QStringLiteral("activitiy_bg")));
        // The handler holds only a weak reference, so the button does not keep the cell alive. A
        // tap that arrives after the cell is gone does nothing.
        button->addTarget([weak, left](plat::Control &) {
            if (auto cell = weak.lock())
                left ? cell->clickTheLeft() : cell->clickTheRight();
        }, plat::ControlEventTouchUpInside);
        contentView()->addSubview(button);
        auto picture = std::make_shared<plat::ImageView>(QRectF(5, 5, 136, 137.5));
        // The picture and the title take no touches, so a tap lands on the button underneath them.
        picture->setUserInteractionEnabled(false);
        button->addSubview(picture);
        auto title = UILabelHUIAddtion::labelWithFrame(QRectF(5, 147.5, 136, 15), plat::Color::clearColor(), 0);
        title->setFont(plat::Font::systemFontOfSize(15));
        title->setTextColor(plat::Color::blackColor());
        title->setUserInteractionEnabled(false);
        button->addSubview(title);
        (left ? lImg_ : rImg_) = button;
        (left ? lProductImg_ : rProductImg_) = picture;
        (left ? lLabel_ : rLabel_) = title;
    };
    side(g, true);
    side(2 * g + 146, false);
}

void SpecialProductCell::clickTheLeft()
{
    // With no delegate set, or with one that no longer exists, the tap is dropped.
    if (auto d = delegate_.lock())
        d->theLeftClick(*this);
}

void SpecialProductCell::clickTheRight()
{
    if (auto d = delegate_.lock())
        d->theRightClick(*this);
}
