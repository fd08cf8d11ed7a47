/*
 * Builds the search bar's text field, with a magnifier on the left and a tappable microphone on
 * the right, and passes its two events to a weakly held delegate. The search key and search() both
 * go through sendSearch. sendSearch learns from the delegate's leftOut_ flag whether
 * startSearchContent was overridden. Only the search key clears the field, and only when the call
 * was answered.
 */
#include "ui/HeadSearchView.h"

#include "platform/core/Image.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "ui/FieldBounds.h"

std::shared_ptr<HeadSearchView> HeadSearchView::initWithFrame(const QRectF &frame)
{
    // build runs after make_shared rather than in the constructor, so the view already has its
    // owner when build hands out sharedSelf and weakSelf.
    auto view = std::make_shared<HeadSearchView>(frame);
    view->build();
    return view;
}

void HeadSearchView::build()
{
    const double w = frame().width();
    searchField_ = std::make_shared<plat::TextField>(QRectF(0, 0, w, 30));
    searchField_->setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleRightMargin);
    searchField_->setPlaceholder(QStringLiteral("搜商家"));
    searchField_->setBackgroundColor(plat::Color::whiteColor());
    searchField_->layer().setCornerRadius(17);
    searchField_->setFont(plat::Font::systemFontOfSize(14));
    searchField_->setReturnKeyType(plat::ReturnKeyType::Search);
    searchField_->setMaxLength(kMaxNameFieldLength);
    searchField_->setDelegate(sharedSelf(this));

    auto left = std::make_shared<plat::View>(QRectF(0, 0, 30, 30));
    auto magnifier = std::make_shared<plat::ImageView>(QRectF(7, 7, 16, 16));
    magnifier->setImage(plat::Image::named("search"));
    magnifier->setBackgroundColor(plat::Color::clearColor());
    left->addSubview(magnifier);
    searchField_->setLeftView(left);
    searchField_->setLeftViewMode(plat::TextFieldViewMode::Always);

    auto right = std::make_shared<plat::View>(QRectF(w - 30, 0, 30, 30));
    right->setBackgroundColor(plat::Color::clearColor());
    auto mic = std::make_shared<plat::ImageView>(QRectF(2.5, 2.5, 25, 25));
    mic->setImage(plat::Image::named("icon_mic_normal"));
    mic->setUserInteractionEnabled(true);
    auto weakThis = weakSelf(this);
    // The tap holds the view weakly because the recognizer belongs to a subview of this view, and
    // a strong capture would let the view's own child keep it alive.
    mic->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weakThis](plat::GestureRecognizer &) {
        if (auto self = weakThis.lock())
            self->jumpToTheXunFei();
    }));
    right->addSubview(mic);
    micView_ = mic;
    searchField_->setRightView(right);
    searchField_->setRightViewMode(plat::TextFieldViewMode::Always);
    addSubview(searchField_);
}

bool HeadSearchView::sendSearch(const QString &text)
{
    auto d = delegate();
    if (!d)
        return false;
    // The flag is cleared first because only the default startSearchContent sets it. For example,
    // a delegate without an override sets it, so answered is false and the caller leaves the text
    // in the field.
    d->leftOut_ = false;
    d->startSearchContent(text);
    const bool answered = !d->leftOut_;
    d->leftOut_ = false;
    return answered;
}

bool HeadSearchView::textFieldShouldReturn(plat::TextField &field)
{
    // Keeps the view alive while the delegate runs, in case the delegate drops its last reference
    // to it.
    auto keep = shared_from_this();
    field.resignFirstResponder();
    if (sendSearch(field.text()))
        field.setText(QString());
    return true;
}

void HeadSearchView::jumpToTheXunFei()
{
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->jumpToYUYin();
}

void HeadSearchView::search()
{
    auto keep = shared_from_this();
    searchField_->resignFirstResponder();
    sendSearch(searchField_->text());
}
