/*
 * Builds the entry screen's title chooser. initWithFrame creates the view and runs build(), which
 * adds a clear button titled "收入" and a 25-point arrow over the button's right end. Taps reach
 * selectOther through a weak reference, so the button does not keep the view alive.
 */
#include "ledger/HuTuAccountView.h"

#include "platform/core/Image.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"

HuTuAccountView::HuTuAccountView(const QRectF &frame) : plat::View(frame) {}

std::shared_ptr<HuTuAccountView> HuTuAccountView::initWithFrame(const QRectF &frame)
{
    auto view = std::make_shared<HuTuAccountView>(frame);
    view->build();
    return view;
}

void HuTuAccountView::build()
{
    rotation_ = true;
    headBtn_ = plat::Button::buttonWithType(plat::ButtonType::System);
    headBtn_->setFrame(QRectF(0, 0, 75, 30));
    headBtn_->setBackgroundColor(plat::Color::clearColor());
    headBtn_->setTitleColor(plat::Color::blackColor());
    headBtn_->setTitle(QStringLiteral("收入"));
    auto weak = weakSelf(this);
    headBtn_->addTarget(
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->selectOther();
        },
        plat::ControlEventTouchUpInside);
    addSubview(headBtn_);

    arrowImg_ = std::make_shared<plat::ImageView>(QRectF(50, 2.5, 25, 25));
    arrowImg_->setImage(plat::Image::named(QStringLiteral("bar_arrow")));
    addSubview(arrowImg_);
}

void HuTuAccountView::selectOther()
{
    QTransform turn;
    // Each call starts from an identity transform, so the arrow is either turned about half round
    // or upright again, and turns never add up.
    if (rotation_)
        turn.rotateRadians(3.14);
    arrowImg_->setTransform(turn);
    rotation_ = !rotation_;
    if (auto delegate = delegate_.lock())
        delegate->changeTheAction(rotation_);
}
