/*
 * Builds a capture preview view with an aspect-fill image view, filled from the session's preview
 * handler. When the session's input is a PictureFeeder, it also adds a button that opens a
 * photo-library picker, whose delegate hands the chosen picture to the feeder. The view holds its
 * subviews and the picker delegate strongly but the feeder only weakly. Closures capture weak
 * pointers, so neither the session nor the button keeps the view alive.
 */
#include "platform/device/CaptureVideoPreviewView.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Image.h"
#include "platform/device/CaptureSession.h"
#include "platform/device/ImagePickerController.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/ViewController.h"
#include "platform/view/Window.h"

namespace plat {

CaptureVideoPreviewView::CaptureVideoPreviewView(const QRectF &frame) : View(frame) {}
CaptureVideoPreviewView::~CaptureVideoPreviewView() = default;

std::shared_ptr<CaptureVideoPreviewView> CaptureVideoPreviewView::layerWithSession(
    const std::shared_ptr<CaptureSession> &session, const QRectF &frame)
{
    auto view = std::make_shared<CaptureVideoPreviewView>(frame);
    // Called after make_shared because build uses weak_from_this, which needs the view to be owned
    // by a shared_ptr already.
    view->build(session);
    return view;
}

void CaptureVideoPreviewView::build(const std::shared_ptr<CaptureSession> &session)
{
    setBackgroundColor(Color::blackColor());
    setClipsToBounds(true);
    picture_ = std::make_shared<ImageView>(QRectF(QPointF(0, 0), frame().size()));
    picture_->setContentMode(ContentMode::ScaleAspectFill);
    picture_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    addSubview(picture_);
    if (!session)
        return;

    // Frames are turned into pictures on the capture's thread, shown on the main thread.
    std::weak_ptr<ImageView> weakPicture = picture_;
    // Frames are scaled only when larger than twice `most`. For a 200x150 view, `most` is 400x300:
    // a 1920x1080 frame exceeds 800 wide and is scaled to 533x300, while a 640x480 frame passes
    // unscaled.
    const QSize most = (frame().size() * 2).toSize();
    session->setPreviewFrameHandler([weakPicture, most](const CaptureFrame &frame) {
        // Conversion and scaling happen here on the capture's thread; only the finished image is
        // posted to the main thread.
        QImage image = frame.toImage();
        if (image.isNull())
            return;
        if (image.width() > most.width() * 2 || image.height() > most.height() * 2)
            image = smoothlyScaled(image, most, Qt::KeepAspectRatioByExpanding);
        dispatchMain([weakPicture, image] {
            // A view that has gone by the time this runs is simply not updated.
            if (auto view = weakPicture.lock())
                view->setImage(Image::fromQImage(image));
        });
    });

    auto feeder = std::dynamic_pointer_cast<PictureFeeder>(session->input());
    // Only a PictureFeeder input gets the choose button.
    if (!feeder)
        return;
    feeder_ = feeder;
    choose_ = Button::buttonWithType(ButtonType::Custom);
    // 72x24 button inset 6 points from the right and bottom edges; the flexible left and top
    // margins keep it in that corner on resize.
    choose_->setFrame(QRectF(frame().width() - 78, frame().height() - 30, 72, 24));
    choose_->setAutoresizingMask(FlexibleLeftMargin | FlexibleTopMargin);
    choose_->setTitle(QStringLiteral("选择图片"));
    choose_->titleLabel()->setFont(Font::systemFontOfSize(12));
    choose_->setTitleColor(Color::whiteColor());
    choose_->setBackgroundColor(QColor(0, 0, 0, 150));
    choose_->layer().setCornerRadius(4);
    // A weak self avoids a cycle from the view to the button, through its target, and back to the
    // view.
    std::weak_ptr<View> weak = weak_from_this();
    choose_->addTarget([weak](Control &) {
        if (auto self = std::static_pointer_cast<CaptureVideoPreviewView>(weak.lock()))
            self->choosePicture();
    }, ControlEventTouchUpInside);
    addSubview(choose_);
}

namespace {
// Hands the picked picture to the feed and closes the picker.
class FeedPicker : public ImagePickerControllerDelegate {
public:
    explicit FeedPicker(std::weak_ptr<PictureFeeder> feeder) : feeder_(std::move(feeder)) {}
    void didFinishPickingMediaWithInfo(ImagePickerController &picker, const ImagePickerInfo &info) override
    {
        const auto it = info.find(kImagePickerOriginalImage);
        // A missing or null original image leaves the feed's picture unchanged, but the picker
        // still closes.
        if (auto f = feeder_.lock(); f && it != info.end() && it->second)
            f->setPicture(it->second->pixels());
        picker.dismissViewControllerAnimated(true);
    }
    void imagePickerControllerDidCancel(ImagePickerController &picker) override
    {
        picker.dismissViewControllerAnimated(true);
    }

private:
    std::weak_ptr<PictureFeeder> feeder_;
};
} // namespace

void CaptureVideoPreviewView::choosePicture()
{
    auto w = window();
    // Does nothing when the feed is gone or the view is not in a window with a root controller.
    if (feeder_.expired() || !w || !w->rootViewController())
        return;
    // The phone's own picker over the photo library, presented by the topmost screen.
    ViewControllerPtr presenter = w->rootViewController();
    // Walks up to the controller presented last, so the picker appears over whatever is showing.
    while (auto above = presenter->presentedViewController())
        presenter = above;
    auto delegate = std::make_shared<FeedPicker>(feeder_);
    // Stored in pickerDelegate_ so it lives as long as the view; each new choice replaces the
    // previous delegate.
    pickerDelegate_ = delegate;
    auto picker = ImagePickerController::make();
    picker->setSourceType(ImagePickerSourceType::PhotoLibrary);
    picker->setDelegate(delegate);
    presenter->presentViewController(picker, true);
}

} // namespace plat
