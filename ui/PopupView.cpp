/*
 * Shows a text in a dark rounded box sized to the text and centred across the parent view, then
 * fades it out over three seconds. Each setText adds one pending fade to queueCount_. The box
 * removes itself only when the fade of the last text shown ends.
 */
#include "ui/PopupView.h"

#include "platform/view/Color.h"
#include "platform/view/Font.h"

#include <cmath>

std::shared_ptr<PopupView> PopupView::initWithFrame(const QRectF &frame)
{
    auto box = std::make_shared<PopupView>(frame);
    box->build();
    return box;
}

void PopupView::build()
{
    setBackgroundColor(plat::Color::rgb(0, 0, 0, 0.75));
    layer().setCornerRadius(5);
    textLabel_ = std::make_shared<plat::Label>(QRectF(0, 10, 100, 10));
    textLabel_->setNumberOfLines(0);
    textLabel_->setFont(plat::Font::systemFontOfSize(17));
    textLabel_->setTextColor(plat::Color::whiteColor());
    textLabel_->setTextAlignment(plat::TextAlignment::Center);
    textLabel_->setBackgroundColor(plat::Color::clearColor());
    addSubview(textLabel_);
    queueCount_ = 0;
}

void PopupView::setText(const QString &text)
{
    textLabel_->setFrame(QRectF(0, 10, 100, 10));
    ++queueCount_;
    setAlpha(1);
    textLabel_->setText(text);
    // Measured within 100 points of width. The box is 10 wider and 20 taller than the text, so an
    // 80×20 text in a 320-wide parent gives a 90×40 box at x (320−80)/2 = 120.
    const QSizeF fit = textLabel_->sizeThatFits(QSizeF(100, 10000));
    const double w = fit.width(), t = fit.height();
    textLabel_->setFrame(QRectF(5, 10, w, t));
    auto parent = ParentView();
    const double P = parent ? parent->frame().width() : 0;
    setFrame(QRectF((P - w) / 2, frame().y(), w + 10, t + 20));
    // The fade's end holds the box weakly, so a box released before the fade ends does nothing
    // when it ends.
    auto weakThis = weakSelf(this);
    plat::View::animate(3.0, 0, plat::AnimationCurveEaseIn, [this] { setAlpha(0); }, [weakThis](bool) {
        auto self = weakThis.lock();
        if (!self)
            return;
        // Only the fade of the newest text still finds a count of 1. Earlier fades just decrement,
        // so the box stays while a later text is showing.
        if (self->queueCount_ == 1)
            self->removeFromSuperview();
        --self->queueCount_;
    });
}
