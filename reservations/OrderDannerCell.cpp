/*
 * Builds one dish row from a JSON dish. initWithFrame makes a shared-owned row and then build
 * reads the price in cents, adds the labels, and adds two image buttons placed from the right edge
 * of the screen width. The buttons call plusTheMumber and minTheMumber through a weak reference.
 * Each of these changes num_, tells the delegate if it is still alive, and rewrites the count
 * label.
 */
#include "reservations/OrderDannerCell.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "reservations/ReservationOrder.h"

OrderDannerCell::OrderDannerCell(const QRectF &frame) : plat::View(frame) {}

std::shared_ptr<OrderDannerCell> OrderDannerCell::initWithFrame(const QRectF &frame, const plat::JsonValue &dic)
{
    // The row is owned by a shared_ptr before build runs, so the button handlers made there can
    // hold a weak reference to it.
    auto cell = std::make_shared<OrderDannerCell>(frame);
    cell->build(dic);
    return cell;
}

void OrderDannerCell::build(const plat::JsonValue &dic)
{
    const double W = plat::Application::mainScreenBounds().width();
    // An unreadable price becomes 0 cents. The row then shows that amount and reports 0 with every
    // change.
    price_ = Money::cents(dic["price"]).value_or(0);
    auto label = [this](const QRectF &frame, const QString &text, double size, const QColor &color,
                        plat::TextAlignment alignment) {
        auto l = std::make_shared<plat::Label>(frame);
        l->setBackgroundColor(plat::Color::clearColor());
        l->setFont(plat::Font::systemFontOfSize(size));
        l->setTextColor(color);
        l->setTextAlignment(alignment);
        l->setText(text);
        addSubview(l);
        return l;
    };
    // With W = 375 the row reads: title 15–210, minus 210–235, count 235–265, plus 265–290, price
    // 290–360.
    titleLabel_ = label(QRectF(15, 0, W - 180, 30), dic["title"].text(), 15, plat::Color::blackColor(),
                        plat::TextAlignment::Left);
    priceLabel_ = label(QRectF(W - 85, 0, 70, 30), Money::text(price_) + QStringLiteral("元"), 15,
                        plat::Color::blackColor(), plat::TextAlignment::Right);
    auto weak = weakSelf(this);
    auto button = [this, weak](const QRectF &frame, const char *image, void (OrderDannerCell::*action)()) {
        auto b = plat::Button::buttonWithType(plat::ButtonType::Custom);
        b->setFrame(frame);
        b->setImage(plat::Image::named(QString::fromLatin1(image)));
        b->addTarget(
            [weak, action](plat::Control &) {
                // The row owns the button, which owns this handler. Locking a weak reference keeps
                // that chain from holding the row alive, and a tap after the row is gone does
                // nothing.
                if (auto self = weak.lock())
                    ((*self).*action)();
            },
            plat::ControlEventTouchUpInside);
        addSubview(b);
        return b;
    };
    plusButton_ = button(QRectF(W - 110, 2.5, 25, 25), "order_plus", &OrderDannerCell::plusTheMumber);
    numberLabel_ = label(QRectF(W - 140, 0, 30, 30), QStringLiteral("0"), 13, plat::Color::white(0.5, 1),
                         plat::TextAlignment::Center);
    minButton_ = button(QRectF(W - 165, 2.5, 25, 25), "order_min", &OrderDannerCell::minTheMumber);
}

void OrderDannerCell::plusTheMumber()
{
    ++num_;
    // The delegate gets the count after the increment. From 0, the first press reports num 1.
    if (auto d = delegate_.lock())
        d->plusTheAddNumber(price_, num_, tag());
    numberLabel_->setText(QString::number(num_));
}

void OrderDannerCell::minTheMumber()
{
    // At 0 the count stays 0 and the delegate is not told, so a total kept by the delegate is not
    // lowered.
    if (num_ < 1) {
        num_ = 0;
    } else {
        --num_;
        // The delegate gets the count after the decrement. Going from 2 to 1 reports num 1.
        if (auto d = delegate_.lock())
            d->minTheMinNumber(price_, num_, tag());
    }
    numberLabel_->setText(QString::number(num_));
}
