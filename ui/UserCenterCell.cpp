/*
 * Builds the menu row's subviews once, through initWithStyle, which constructs the cell and then
 * calls build; the plain constructor leaves every subview null. The right label and the switch
 * share one frame near the right edge, and both start hidden, with the switch on. A flip reaches
 * openAndCloseSwitch through a weak self, which passes the cell to the delegate only if the
 * delegate says it responds.
 */
#include "ui/UserCenterCell.h"

#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/Switch.h"
#include "ui/UILabelHUIAddtion.h"

UserCenterCell::UserCenterCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<UserCenterCell> UserCenterCell::initWithStyle(plat::TableViewCellStyle style,
                                                              const QString &reuseIdentifier)
{
    auto cell = std::make_shared<UserCenterCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void UserCenterCell::build()
{
    // The width is taken from the main screen when the cell is built, not from the cell's own
    // frame.
    const double width = plat::Application::mainScreenBounds().width();
    iconImg_ = std::make_shared<plat::ImageView>(QRectF(22, 11, 22, 22));
    addSubview(iconImg_);

    leftLabel_ = UILabelHUIAddtion::labelWithFrame(QRectF(49, 11, 150, 22), plat::Color::clearColor(), 0);
    leftLabel_->setFont(plat::Font::systemFontOfSize(15));
    addSubview(leftLabel_);

    // Example: on a 320-point-wide screen the label and switch start at x = 248.
    const QRectF right(width - 22 - 50, 11, 55, 22);
    rightLabel_ = UILabelHUIAddtion::labelWithFrame(right, plat::Color::clearColor(), 2);
    rightLabel_->setFont(plat::Font::systemFontOfSize(15));
    rightLabel_->setTextColor(plat::Color::redColor());
    rightLabel_->setHidden(true);
    addSubview(rightLabel_);

    switchButton_ = std::make_shared<plat::Switch>(right);
    switchButton_->setHidden(true);
    switchButton_->setOn(true);
    auto weak = weakSelf(this);
    switchButton_->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->openAndCloseSwitch();
    }, plat::ControlEventValueChanged);
    addSubview(switchButton_);
}

void UserCenterCell::openAndCloseSwitch()
{
    auto delegate = delegate_.lock();
    // A delegate that has been released, or one answering false, is not called.
    if (delegate && delegate->respondsToGetEveryRowBy())
        delegate->getEveryRowBy(*this);
}
