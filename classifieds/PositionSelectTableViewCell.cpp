/*
 * Builds the job offer row's views once, when the cell is made: a white card inset 1.5 points
 * inside the row, a check-mark image on its left, three left-aligned text lines beside it and a
 * one-point divider along its bottom. Cells come ready only through initWithStyle, which
 * constructs and then calls build. A cell made with the constructor alone has no subviews, so
 * every accessor returns an empty pointer until build has run.
 */
#include "classifieds/PositionSelectTableViewCell.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"

PositionSelectTableViewCell::PositionSelectTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<PositionSelectTableViewCell> PositionSelectTableViewCell::initWithStyle(plat::TableViewCellStyle style,
                                                                                        const QString &reuseIdentifier)
{
    // Construct first and then build, so the returned cell already holds all six subviews.
    auto cell = std::make_shared<PositionSelectTableViewCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void PositionSelectTableViewCell::build()
{
    // Widths follow the screen, not the cell's current frame. The card is the screen width less 3:
    // a 320-point screen gives a card 317 by 56.5, starting 1.5 in from the left.
    const double W = plat::Application::mainScreenBounds().width();
    bgView_ = std::make_shared<plat::View>(QRectF(1.5, 1.5, W - 3, 56.5));
    bgView_->setBackgroundColor(plat::Color::whiteColor());
    bgView_->setUserInteractionEnabled(true);
    contentView()->addSubview(bgView_);

    // The 25-point check mark is centred vertically in the 56.5-high card: (56.5 - 25) / 2 =
    // 15.75.
    selectImg_ = std::make_shared<plat::ImageView>(QRectF(10, 15.75, 25, 25));
    selectImg_->setImage(plat::Image::named(QStringLiteral("zfz_fxkw")));
    bgView_->addSubview(selectImg_);

    // Text starts 10 points right of the check mark: 10 + 25 + 10 = 45.
    const double x = selectImg_->frame().right() + 10;
    // Makes one label at the given y and height with the shared styling and adds it to the card.
    // The captured x and W give all three lines the same horizontal extent.
    const auto line = [this, x, W](double y, double h, const QColor &color, double size) {
        auto label = std::make_shared<plat::Label>(QRectF(x, y, W - 13, h));
        label->setBackgroundColor(plat::Color::clearColor());
        label->setTextAlignment(plat::TextAlignment::Left);
        label->setTextColor(color);
        label->setFont(plat::Font::systemFontOfSize(size));
        bgView_->addSubview(label);
        return label;
    };
    // The lines stack without gaps, at 7 to 25, 25 to 37 and 37 to 49, leaving 7.5 points below
    // them inside the card. The first is black 13-point text and the other two are grey 10-point
    // text.
    upLabel_ = line(7, 18, plat::Color::blackColor(), 13);
    middleLabel_ = line(25, 12, plat::Color::rgb(145, 146, 148), 10);
    downLabel_ = line(37, 12, plat::Color::rgb(145, 146, 148), 10);

    // The divider sits on the card's last point row, y = 56.5 - 1 = 55.5, across the full card
    // width.
    lineImg_ = std::make_shared<plat::ImageView>(QRectF(0, bgView_->frame().height() - 1, bgView_->frame().width(), 1));
    lineImg_->setImage(plat::Image::named(QStringLiteral("line")));
    bgView_->addSubview(lineImg_);
}
