/*
 * Builds a table row with a grey caption on the left, a value label, a hidden minus/count/plus
 * stepper and a hidden tick image, and keeps the stepper's count. initWithStyle constructs the
 * cell and then calls build, so every subview exists before setSumNumber or showStepper touch it.
 * The minus and plus buttons call minTheNumber or plusTheNumber through a weak reference to the
 * cell. Each changes sumNumber_, redraws the middle label and passes the new count to the delegate
 * if it is still alive.
 */
#include "reservations/OrderTableViewCell.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"

OrderTableViewCell::OrderTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

// The constructor adds no subviews; they only exist after build has run, so cells should be made
// here.
std::shared_ptr<OrderTableViewCell> OrderTableViewCell::initWithStyle(plat::TableViewCellStyle style,
                                                                      const QString &reuseIdentifier)
{
    auto cell = std::make_shared<OrderTableViewCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void OrderTableViewCell::build()
{
    // Frames come from the screen width, not the cell's own width. On a 320-point screen the value
    // label spans x 80 to 364.
    const double W = plat::Application::mainScreenBounds().width();
    auto label = [this](const QRectF &frame, double size, plat::TextAlignment alignment) {
        auto l = std::make_shared<plat::Label>(frame);
        l->setBackgroundColor(plat::Color::clearColor());
        l->setFont(plat::Font::systemFontOfSize(size));
        l->setTextAlignment(alignment);
        addSubview(l);
        return l;
    };
    leftLabel_ = label(QRectF(0, 0, 70, 44), 13, plat::TextAlignment::Right);
    leftLabel_->setTextColor(plat::Color::rgb(166, 166, 166));
    rightLabel_ = label(QRectF(80, 0, W - 36, 44), 13, plat::TextAlignment::Left);
    auto weak = weakSelf(this);
    // Each button holds the cell weakly, so a tap after the cell is gone does nothing. Otherwise
    // it calls the given member through the pointer-to-member. Buttons start hidden.
    auto button = [this, weak](const QRectF &frame, const char *image, void (OrderTableViewCell::*action)()) {
        auto b = plat::Button::buttonWithType(plat::ButtonType::Custom);
        b->setFrame(frame);
        b->setBackgroundImage(plat::Image::named(QString::fromLatin1(image)));
        b->addTarget(
            [weak, action](plat::Control &) {
                if (auto s = weak.lock())
                    ((*s).*action)();
            },
            plat::ControlEventTouchUpInside);
        b->setHidden(true);
        addSubview(b);
        return b;
    };
    minButton_ = button(QRectF(80, 7, 33, 33), "groupon_minus", &OrderTableViewCell::minTheNumber);
    middleLabel_ = label(QRectF(118, 12, 50, 24), 11, plat::TextAlignment::Center);
    middleLabel_->setTextColor(plat::Color::rgb(145, 146, 148));
    middleLabel_->layer().setBorderWidth(0.5);
    middleLabel_->layer().setBorderColor(plat::Color::rgb(145, 146, 148));
    // Shows the starting count of 1 until setSumNumber is called.
    middleLabel_->setText(QString::number(sumNumber_));
    middleLabel_->setHidden(true);
    plusButton_ = button(QRectF(173, 7, 33, 33), "groupon_plus", &OrderTableViewCell::plusTheNumber);
    selectImg_ = std::make_shared<plat::ImageView>(QRectF(W - 58, 9, 26, 26));
    selectImg_->setHidden(true);
    addSubview(selectImg_);
}

void OrderTableViewCell::setSumNumber(int number)
{
    // Counts below 1 are raised to 1, so 0 or -3 both show as 1.
    sumNumber_ = std::max(1, number);
    middleLabel_->setText(QString::number(sumNumber_));
}

void OrderTableViewCell::showStepper(bool shown)
{
    minButton_->setHidden(!shown);
    middleLabel_->setHidden(!shown);
    plusButton_->setHidden(!shown);
    // The value label and the stepper share the area from x 80, so one hides whenever the other
    // shows.
    rightLabel_->setHidden(shown);
}

void OrderTableViewCell::minTheNumber()
{
    // The count stops at 1, yet the delegate is still told, with 1, when minus is tapped at 1.
    if (sumNumber_ > 1)
        --sumNumber_;
    numberChanged();
}

void OrderTableViewCell::plusTheNumber()
{
    // No upper bound is kept on the count.
    ++sumNumber_;
    numberChanged();
}

void OrderTableViewCell::numberChanged()
{
    middleLabel_->setText(QString::number(sumNumber_));
    // The delegate is held weakly; if it is gone, only the label changes.
    if (auto d = delegate_.lock())
        d->getTheNumber(sumNumber_);
}
