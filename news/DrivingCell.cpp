/*
 * Builds the driver row in two steps. The constructor only forwards to the table cell, and
 * initWithStyle then calls build, so a cell made any other way has no subviews. build places the
 * photo, name, two text lines, the non-scrolling web strip, a separator and the phone button,
 * using the main screen width. A tap on the phone button reaches callThePerson through a weak
 * reference to the cell, and callThePerson forwards it to the delegate if that delegate still
 * exists.
 */
#include "news/DrivingCell.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/WebView.h"
#include "ui/AllUI.h"
#include "ui/UILabelHUIAddtion.h"

DrivingCell::DrivingCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<DrivingCell> DrivingCell::initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier)
{
    auto cell = std::make_shared<DrivingCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void DrivingCell::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    // The text width keeps 67.5 points on the left for the photo and 78 on the right for the
    // separator and the button. On a 320-point screen it is 174.5.
    const double textWidth = w - 145.5;

    headImg_ = std::make_shared<plat::ImageView>(QRectF(12.5, 17.5, 45, 45));
    // The radius is half of the 45-point side, which makes the clipped photo round.
    headImg_->layer().setCornerRadius(22.5);
    headImg_->setClipsToBounds(true);
    addSubview(headImg_);

    const auto label = [&](const QRectF &frame, int alignment, double size) {
        auto l = UILabelHUIAddtion::labelWithFrame(frame, plat::Color::clearColor(), alignment);
        l->setTextColor(plat::Color::blackColor());
        l->setFont(plat::Font::systemFontOfSize(size));
        addSubview(l);
        return l;
    };
    nameLabel_ = label(QRectF(12.5, 62.5, 45, 15), 1, 13);
    titleLabel_ = label(QRectF(67.5, 15, textWidth, 15), 0, 15);
    ageLabel_ = label(QRectF(67.5, 40, textWidth, 15), 0, 13);

    webView_ = std::make_shared<plat::WebView>(QRectF(67.5, 55, textWidth, 30));
    webView_->setScrollEnabled(false);
    addSubview(webView_);

    // The separator sits 9 points right of the title's right edge; on a 320-point screen that is x
    // 251.
    addSubview(AllUI::theLineView(QRectF(titleLabel_->frame().right() + 9, 5, 1, 85)));

    telButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    telButton_->setFrame(QRectF(w - 42, 31.5, 32, 32));
    telButton_->setBackgroundImage(plat::Image::named(QStringLiteral("tel")), plat::ControlStateNormal);
    // The button is owned by the cell, so its action captures the cell only weakly; a tap that
    // arrives after the cell is gone does nothing.
    auto weak = weakSelf(this);
    telButton_->addTarget(
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->callThePerson();
        },
        plat::ControlEventTouchUpInside);
    addSubview(telButton_);
}

void DrivingCell::callThePerson()
{
    // Nothing happens when no delegate was set or it has already been destroyed.
    if (auto delegate = delegete_.lock())
        delegate->call(*this);
}
