/*
 * Builds the shop row's subviews in code and forwards its button tap. initWithStyle constructs the
 * cell and runs build once, which lays out the picture, title, points label and "详情" button
 * against the screen width. The button's action reaches jumpToTheJifenDetail, which passes the
 * cell to its delegate.
 */
#include "cards/JifenCell.h"

#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "ui/UILabelHUIAddtion.h"

std::shared_ptr<JifenCell> JifenCell::initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier)
{
    auto cell = std::make_shared<JifenCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void JifenCell::build()
{
    // The title width and the button's x follow the screen width; on a 375-wide screen the title
    // is 245 wide and the button starts at 305.
    const double w = plat::Application::mainScreenBounds().width();
    auto content = contentView();

    picImg_ = std::make_shared<plat::ImageView>(QRectF(10, 10, 100, 55));
    content->addSubview(picImg_);

    titleLabel_ = UILabelHUIAddtion::labelWithFrame(QRectF(120, 10, w - 130, 20), plat::Color::clearColor(), 0);
    titleLabel_->setFont(plat::Font::systemFontOfSize(15));
    titleLabel_->setTextColor(plat::Color::blackColor());
    content->addSubview(titleLabel_);

    scroeLabel_ = UILabelHUIAddtion::labelWithFrame(QRectF(120, 50, 100, 15), plat::Color::clearColor(), 0);
    scroeLabel_->setFont(plat::Font::systemFontOfSize(13));
    scroeLabel_->setTextColor(plat::Color::blackColor());
    content->addSubview(scroeLabel_);

    detailButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    detailButton_->setFrame(QRectF(w - 70, 35, 60, 30));
    detailButton_->setTitle(QStringLiteral("详情"));
    detailButton_->setTitleColor(plat::Color::whiteColor());
    detailButton_->setBackgroundColor(plat::Color::rgb(52, 173, 142));
    // The action captures the cell weakly because the cell owns the button, and a strong capture
    // would keep the cell alive.
    auto weak = weakSelf(this);
    detailButton_->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->jumpToTheJifenDetail();
    }, plat::ControlEventTouchUpInside);
    content->addSubview(detailButton_);
}

void JifenCell::jumpToTheJifenDetail()
{
    // Nothing happens when no delegate was set or it is already gone.
    if (auto delegate = delegate_.lock())
        delegate->theSoreDetail(*this);
}
