/*
 * Builds the group-buy order row once, in initWithStyle, which makes the cell and then calls build
 * to create and lay out its views. The constructor alone leaves every view pointer empty, so cells
 * are made through initWithStyle. The layout reads the screen width at build time, so both labels
 * end 5 points from the right edge. The pay button reports taps through payTheOrder to a delegate
 * that the cell holds weakly.
 */
#include "account/MyGroupTableViewCell.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "ui/UILabelHUIAddtion.h"

MyGroupTableViewCell::MyGroupTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<MyGroupTableViewCell> MyGroupTableViewCell::initWithStyle(plat::TableViewCellStyle style,
                                                                          const QString &reuseIdentifier)
{
    auto cell = std::make_shared<MyGroupTableViewCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void MyGroupTableViewCell::build()
{
    const double W = plat::Application::mainScreenBounds().width();

    // The framed picture: leftImg_ sits inside it, inset 3.5 on each side, since 115 − 108 = 7 and
    // 72 − 65 = 7.
    bgImgView_ = std::make_shared<plat::ImageView>(QRectF(5, 9, 115, 72));
    bgImgView_->setImage(plat::Image::named(QStringLiteral("geren_tuangou")));
    addSubview(bgImgView_);
    leftImg_ = std::make_shared<plat::ImageView>(QRectF(3.5, 3.5, 108, 65));
    bgImgView_->addSubview(leftImg_);

    // The labels start at x 127 and are W − 132 wide, ending 5 from the right; a 320-wide screen
    // gives 188.
    upLabel_ = UILabelHUIAddtion::labelWithFrame(QRectF(127, 9, W - 132, 20), plat::Color::clearColor(), 0);
    upLabel_->setFont(plat::Font::boldSystemFontOfSize(15));
    upLabel_->setTextColor(plat::Color::blackColor());
    addSubview(upLabel_);

    // Stacked directly under the top label: 9 + 20 = 29.
    middleLabel_ = UILabelHUIAddtion::labelWithFrame(QRectF(127, 29, W - 132, 20), plat::Color::clearColor(), 0);
    middleLabel_->setFont(plat::Font::systemFontOfSize(13));
    middleLabel_->setTextColor(plat::Color::grayColor());
    addSubview(middleLabel_);

    payButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    // The button sits under the middle label at 29 + 20 = 49, with the same left edge.
    payButton_->setFrame(QRectF(127, 49, 66, 27));
    payButton_->layer().setCornerRadius(5);
    payButton_->setBackgroundColor(plat::Color::orangeColor());
    payButton_->titleLabel()->setFont(plat::Font::systemFontOfSize(13));
    payButton_->setTitleColor(plat::Color::whiteColor(), plat::ControlStateNormal);
    // Captured weakly, so the closure the button holds does not keep the cell alive.
    auto weak = weakSelf(this);
    payButton_->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->payTheOrder();
    }, plat::ControlEventTouchUpInside);
    addSubview(payButton_);
}

void MyGroupTableViewCell::payTheOrder()
{
    // If the delegate is gone, a tap does nothing.
    if (auto delegate = delegate_.lock())
        delegate->payTheorder(*this);
}
