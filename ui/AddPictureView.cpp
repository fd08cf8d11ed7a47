/*
 * Builds a picture strip with a centred "add" tile and forwards taps on that tile to an optional
 * delegate. initWithFrame constructs the view and only then runs build, so the view is already
 * held by a shared pointer when build takes a weak reference to it. The tile's tap reaches
 * addPicture through that weak reference. addPicture calls the delegate only while the delegate is
 * still alive and says it responds.
 */
#include "ui/AddPictureView.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/ScrollView.h"

std::shared_ptr<AddPictureView> AddPictureView::initWithFrame(const QRectF &frame)
{
    auto view = std::make_shared<AddPictureView>(frame);
    view->build();
    return view;
}

void AddPictureView::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    scrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, w, 100));
    scrollView_->setBackgroundColor(plat::Color::clearColor());
    addSubview(scrollView_);

    // The 80 x 80 tile is centred across the screen width, for example x = (320 - 80) / 2 = 120 on
    // a 320-point screen, and sits 7.5 points down the 100-point strip.
    addImageView_ = std::make_shared<plat::ImageView>(QRectF((w - width_) / 2, 7.5, width_, height_));
    addImageView_->setImage(plat::Image::named(QStringLiteral("second_imageplus.png")));
    addImageView_->setUserInteractionEnabled(true);
    // The tap recognizer captures only a weak reference, so the tile it hangs on never keeps this
    // view alive.
    auto weak = weakSelf(this);
    addImageView_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](auto &) {
        if (auto self = weak.lock())
            self->addPicture();
    }));
    addSubview(addImageView_);
}

void AddPictureView::addPicture()
{
    // The delegate is held weakly; once it is gone, a tap does nothing.
    auto delegate = delegate_.lock();
    if (delegate && delegate->respondsToAddMorePicture())
        delegate->addMorePicture();
}
