/*
 * Runs the card bag's search bar. build() lays a rounded, full-width keyword field on a green
 * band. When editing begins, the field narrows by 50 points and a cancel button takes the space.
 * The search key and the cancel button both go through endEditing, which restores the full width.
 * build() runs from initWithFrame after make_shared, because it hands sharedSelf(this) to the
 * field as its delegate.
 */
#include "cards/CardSearchView.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"

CardSearchView::CardSearchView(const QRectF &frame) : plat::View(frame) {}
CardSearchView::~CardSearchView() = default;

std::shared_ptr<CardSearchView> CardSearchView::initWithFrame(const QRectF &frame)
{
    auto view = std::make_shared<CardSearchView>(frame);
    view->build();
    return view;
}

void CardSearchView::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    setBackgroundColor(plat::Color::rgb(52, 173, 142));
    textField_ = std::make_shared<plat::TextField>(QRectF(10, 7, w - 20, 30));
    textField_->setPlaceholder(QStringLiteral("请输入关键字"));
    textField_->setReturnKeyType(plat::ReturnKeyType::Search);
    // A radius of 15, half the 30-point height, gives the field fully round ends.
    textField_->layer().setCornerRadius(15);
    textField_->setBackgroundColor(plat::Color::whiteColor());
    textField_->setDelegate(sharedSelf(this));
    auto icon = std::make_shared<plat::ImageView>(QRectF(7, 7, 24, 24));
    icon->setImage(plat::Image::named(QStringLiteral("ico_search")));
    icon->setBackgroundColor(plat::Color::clearColor());
    textField_->setLeftView(icon);
    textField_->setLeftViewMode(plat::TextFieldViewMode::Always);
    addSubview(textField_);
}

void CardSearchView::loadTheCanclebutton()
{
    const double w = plat::Application::mainScreenBounds().width();
    // Any earlier button goes first, so a second beginning of an edit does not stack two buttons.
    if (cancleBtn_)
        cancleBtn_->removeFromSuperview();
    cancleBtn_ = plat::Button::buttonWithType(plat::ButtonType::System);
    // The button spans w - 60 to w - 10, just right of the narrowed field, which ends at 10 + (w -
    // 70) = w - 60.
    cancleBtn_->setFrame(QRectF(w - 60, 7, 50, 30));
    cancleBtn_->setTitle(QStringLiteral("取消"));
    cancleBtn_->setTitleColor(plat::Color::whiteColor());
    // The button is held by this view, so its closure keeps only a weak reference and does nothing
    // once the view is gone.
    auto weak = weakSelf(this);
    cancleBtn_->addTarget(
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->cancleTheKeyBoard();
        },
        plat::ControlEventTouchUpInside);
    addSubview(cancleBtn_);
}

void CardSearchView::textFieldDidBeginEditing(plat::TextField &)
{
    const double w = plat::Application::mainScreenBounds().width();
    textField_->setFrame(QRectF(10, 7, w - 70, 30));
    loadTheCanclebutton();
}

void CardSearchView::endEditing()
{
    const double w = plat::Application::mainScreenBounds().width();
    // The field's text survives this, so textFieldShouldReturn can still read it after calling
    // endEditing.
    textField_->resignFirstResponder();
    if (cancleBtn_) {
        cancleBtn_->removeFromSuperview();
        cancleBtn_.reset();
    }
    textField_->setFrame(QRectF(10, 7, w - 20, 30));
}

bool CardSearchView::textFieldShouldReturn(plat::TextField &field)
{
    endEditing();
    const QString text = field.text();
    // An empty keyword only closes the editing; the delegate is weak and gets nothing once
    // released.
    if (!text.isEmpty())
        if (auto d = delegate())
            d->searchTheCardWithString(text);
    return true;
}

void CardSearchView::cancleTheKeyBoard() { endEditing(); }
