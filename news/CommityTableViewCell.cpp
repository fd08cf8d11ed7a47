/*
 * Builds the estate row once, in initWithStyle: one lambda lays out a column, a picture half the
 * screen width less 5 with two white labels inside it, and is called for the left and then the
 * right side.
 */
#include "news/CommityTableViewCell.h"

#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"

CommityTableViewCell::CommityTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<CommityTableViewCell> CommityTableViewCell::initWithStyle(plat::TableViewCellStyle style,
                                                                          const QString &reuseIdentifier)
{
    auto cell = std::make_shared<CommityTableViewCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void CommityTableViewCell::build()
{
    // Column width c: on a 320-wide screen (320 - 10) / 2 = 155, so the columns span x 5 to 160
    // and 160 to 315.
    const double c = (plat::Application::mainScreenBounds().width() - 10) / 2;
    const auto column = [&](double x, std::shared_ptr<plat::ImageView> &img, std::shared_ptr<plat::Label> &up,
                            std::shared_ptr<plat::Label> &down) {
        img = std::make_shared<plat::ImageView>(QRectF(x, 5, c, 63));
        addSubview(img);
        up = std::make_shared<plat::Label>(QRectF(40, 10, c - 50, 15));
        up->setBackgroundColor(plat::Color::clearColor());
        up->setTextAlignment(plat::TextAlignment::Left);
        up->setTextColor(plat::Color::whiteColor());
        up->setFont(plat::Font::systemFontOfSize(15));
        img->addSubview(up);
        // The lower label uses an 8-point font and up to three wrapped lines to fit its 30 points
        // of height.
        down = std::make_shared<plat::Label>(QRectF(15, 27, c - 30, 30));
        down->setBackgroundColor(plat::Color::clearColor());
        down->setTextAlignment(plat::TextAlignment::Left);
        down->setTextColor(plat::Color::whiteColor());
        down->setFont(plat::Font::systemFontOfSize(8));
        down->setLineBreakMode(plat::LineBreakMode::WordWrap);
        down->setNumberOfLines(3);
        img->addSubview(down);
    };
    column(5, leftImg_, leftUpLabel_, leftDownLabel_);
    column(c + 5, rightImg_, rightUpLabel_, rightDownLabel_);
}
