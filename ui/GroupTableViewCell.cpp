/*
 * Builds the generic list row and relays its phone tap. initWithStyle and dequeue construct the
 * cell, then build lays out a white card on the grey content view and puts the icon, bottom line,
 * labels and hidden phone button on it. A tap on the phone button reaches TelToCompany, which asks
 * the weakly held delegate whether it answers before calling it.
 */
#include "ui/GroupTableViewCell.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "ui/UILabelHUIAddtion.h"

GroupTableViewCell::GroupTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<GroupTableViewCell> GroupTableViewCell::initWithStyle(plat::TableViewCellStyle style,
                                                                      const QString &reuseIdentifier)
{
    auto cell = std::make_shared<GroupTableViewCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

std::shared_ptr<GroupTableViewCell> GroupTableViewCell::dequeue(plat::TableView &tableView, const QString &reuseIdentifier)
{
    // A null result, or a reused cell of another class, makes dynamic_pointer_cast yield null, so
    // a new default-style cell is built instead.
    auto cell = std::dynamic_pointer_cast<GroupTableViewCell>(tableView.dequeueReusableCellWithIdentifier(reuseIdentifier));
    return cell ? cell : initWithStyle(plat::TableViewCellStyle::Default, reuseIdentifier);
}

void GroupTableViewCell::hidePricesAndNumber()
{
    // These labels exist only once build has run, as initWithStyle and dequeue make sure.
    marktPriceLabel_->setHidden(true);
    teamPriceLabel_->setHidden(true);
    numberLabel_->setHidden(true);
}

void GroupTableViewCell::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    contentView()->setBackgroundColor(plat::Color::rgb(224, 227, 232));

    // The card is inset 1.5 points, w - 3 wide and 56.5 high, so it ends at y 58, the row's
    // height; for example, w = 320 gives a 317-point card.
    bgView_ = std::make_shared<plat::View>(QRectF(1.5, 1.5, w - 3, 56.5));
    bgView_->setBackgroundColor(plat::Color::whiteColor());
    bgView_->setUserInteractionEnabled(true);
    contentView()->addSubview(bgView_);

    iconImg_ = std::make_shared<plat::ImageView>(QRectF(7.5, 5, 52, 45));
    bgView_->addSubview(iconImg_);
    // The line takes the last point of the card's 56.5-point height.
    lineImg_ = std::make_shared<plat::ImageView>(QRectF(0, 55.5, w - 3, 1));
    lineImg_->setImage(plat::Image::named(QStringLiteral("line")));
    bgView_->addSubview(lineImg_);

    // The helper reaches bgView_ through this, so it has to be called after bgView_ is set; each
    // label it makes is added to the card.
    auto label = [&](const QRectF &frame, const QFont &font, const QColor &color) {
        auto l = UILabelHUIAddtion::labelWithFrame(frame, plat::Color::clearColor(), 0);
        l->setFont(font);
        l->setTextColor(color);
        l->setUserInteractionEnabled(true);
        bgView_->addSubview(l);
        return l;
    };
    // The text column starts ten points right of the icon's edge (7.5 + 52 = 59.5) and ends at w -
    // 7, four points short of the card's right edge.
    titleLabel_ = label(QRectF(69.5, 5, w - 76.5, 15), plat::Font::systemFontOfSize(13), plat::Color::rgb(70, 72, 71));
    introduceLabel_ = label(QRectF(69.5, 20, w - 76.5, 15), plat::Font::systemFontOfSize(10),
                            plat::Color::rgb(145, 146, 148));
    // These labels get empty frames, so they show nothing until a list sets their frames.
    teamPriceLabel_ = label(QRectF(), plat::Font::boldSystemFontOfSize(13), plat::Color::rgb(3, 145, 195));
    marktPriceLabel_ = label(QRectF(), plat::Font::boldSystemFontOfSize(10), plat::Color::rgb(166, 166, 166));
    numberLabel_ = label(QRectF(), plat::Font::boldSystemFontOfSize(10), plat::Color::rgb(166, 166, 166));

    telImg_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    telImg_->setBackgroundImage(plat::Image::named(QStringLiteral("carinsur_tel")));
    auto weak = weakSelf(this);
    telImg_->addTarget([weak](plat::Control &) {
        if (auto cell = weak.lock())
            cell->TelToCompany();
    }, plat::ControlEventTouchUpInside);
    telImg_->setHidden(true);
    bgView_->addSubview(telImg_);
}

// The call needs the delegate to be alive and to return true from respondsToCallTheCompany; since
// that defaults to false, a delegate has to override both methods to get the call.
void GroupTableViewCell::TelToCompany()
{
    auto delegate = delegate_.lock();
    if (delegate && delegate->respondsToCallTheCompany())
        delegate->callTheCompany(*this);
}
