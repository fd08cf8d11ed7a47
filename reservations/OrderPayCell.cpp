/*
 * Builds one pay-way row from a JSON dictionary and flips its tick when tapped. initWithFrame
 * creates the shared cell first and only then calls build. build adds the icon, the two titles and
 * the tick, whose tap holds the cell only weakly and does nothing once the cell is gone.
 */
#include "reservations/OrderPayCell.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"

OrderPayCell::OrderPayCell(const QRectF &frame) : plat::View(frame) {}

std::shared_ptr<OrderPayCell> OrderPayCell::initWithFrame(const QRectF &frame, const plat::JsonValue &dic)
{
    auto cell = std::make_shared<OrderPayCell>(frame);
    cell->build(dic);
    return cell;
}

void OrderPayCell::build(const plat::JsonValue &dic)
{
    const double W = plat::Application::mainScreenBounds().width();
    auto icon = std::make_shared<plat::ImageView>(QRectF(15, 10, 40, 40));
    icon->setImage(plat::Image::named(dic["img"].text()));
    addSubview(icon);
    auto label = [this](const QRectF &frame, const QString &text, double size, const QColor &color) {
        auto l = std::make_shared<plat::Label>(frame);
        l->setBackgroundColor(plat::Color::clearColor());
        l->setFont(plat::Font::systemFontOfSize(size));
        l->setTextColor(color);
        l->setText(text);
        addSubview(l);
    };
    label(QRectF(60, 10, 200, 20), dic["upTitle"].text(), 15, plat::Color::blackColor());
    label(QRectF(60, 30, 200, 20), dic["downTitle"].text(), 13, plat::Color::white(0.5, 1));
    // The tick's x comes from the main screen's width, not the row's frame: on a 375-point-wide
    // screen it sits at 336.
    selectImg_ = std::make_shared<plat::ImageView>(QRectF(W - 39, 18, 24, 24));
    selectImg_->setImage(plat::Image::named(QStringLiteral("ic_kong")));
    selectImg_->setUserInteractionEnabled(true);
    auto weak = weakSelf(this);
    selectImg_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->select();
    }));
    addSubview(selectImg_);
}

// Switching off only changes the image and tells no one. Switching on calls the delegate before
// the flag flips, so inside selectThePayWay this row still reports isSelect() as false.
void OrderPayCell::select()
{
    if (isSelect_) {
        selectImg_->setImage(plat::Image::named(QStringLiteral("ic_kong")));
    } else {
        // With no live delegate the row still turns on.
        if (auto d = delegate_.lock())
            d->selectThePayWay(*this);
        selectImg_->setImage(plat::Image::named(QStringLiteral("ic_submit")));
    }
    isSelect_ = !isSelect_;
}
