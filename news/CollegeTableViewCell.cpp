/*
 * Builds the college row once, in initWithStyle: a background picture as wide as the screen less 5
 * on each side, with the icon and both labels placed inside it, so their coordinates are relative
 * to that band.
 */
#include "news/CollegeTableViewCell.h"

#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"

CollegeTableViewCell::CollegeTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<CollegeTableViewCell> CollegeTableViewCell::initWithStyle(plat::TableViewCellStyle style,
                                                                          const QString &reuseIdentifier)
{
    // Construction and build are split so the shared cell exists before its subviews are added; a
    // cell made by the constructor alone has no subviews and null accessors.
    auto cell = std::make_shared<CollegeTableViewCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void CollegeTableViewCell::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    bgImg_ = std::make_shared<plat::ImageView>(QRectF(5, 7, w - 10, 47));
    addSubview(bgImg_);
    iconImg_ = std::make_shared<plat::ImageView>(QRectF(23, 6, 35, 35));
    bgImg_->addSubview(iconImg_);

    // Both labels start at x 80, right of the 35-wide icon at 23, and are 110 narrower than the
    // screen; the lower one wraps into at most two lines within its 25 points of height.
    upLabel_ = std::make_shared<plat::Label>(QRectF(80, 4, w - 110, 15));
    upLabel_->setBackgroundColor(plat::Color::clearColor());
    upLabel_->setTextAlignment(plat::TextAlignment::Left);
    upLabel_->setFont(plat::Font::systemFontOfSize(13));
    upLabel_->setTextColor(plat::Color::whiteColor());
    bgImg_->addSubview(upLabel_);

    downLabel_ = std::make_shared<plat::Label>(QRectF(80, 19, w - 110, 25));
    downLabel_->setBackgroundColor(plat::Color::clearColor());
    downLabel_->setTextAlignment(plat::TextAlignment::Left);
    downLabel_->setFont(plat::Font::systemFontOfSize(10));
    downLabel_->setTextColor(plat::Color::whiteColor());
    downLabel_->setLineBreakMode(plat::LineBreakMode::WordWrap);
    downLabel_->setNumberOfLines(2);
    bgImg_->addSubview(downLabel_);
}
