#pragma once

#include "platform/view/View.h"

#include <memory>

namespace plat {

class Button;
class CaptureSession;
class ImagePickerControllerDelegate;
class ImageView;
class PictureFeeder;

// The live picture of a capture session, filling the view (aspect fill, clipped), as the
// phone's video preview layer. Frames come while the session runs; the last one stays. When
// the session's input is the picture feed (no camera), the view carries its own small "选择图片"
// control, which opens the phone's picture picker over the photo library (presented by the
// window's topmost screen) and hands the picked picture to the feed.
class CaptureVideoPreviewView : public View {
public:
    explicit CaptureVideoPreviewView(const QRectF &frame);
    ~CaptureVideoPreviewView() override;
    static std::shared_ptr<CaptureVideoPreviewView> layerWithSession(const std::shared_ptr<CaptureSession> &session,
                                                                     const QRectF &frame);

    std::shared_ptr<ImageView> pictureView() const { return picture_; }
    // The picture-file control; null unless the input is the picture feed.
    std::shared_ptr<Button> chooseButton() const { return choose_; }
    // The picture feed the control fills, if any.
    std::shared_ptr<PictureFeeder> pictureFeeder() const { return feeder_.lock(); }
    // Presents the picture picker (the control's action).
    void choosePicture();

private:
    void build(const std::shared_ptr<CaptureSession> &session);

    std::shared_ptr<ImageView> picture_;
    std::shared_ptr<Button> choose_;
    std::weak_ptr<PictureFeeder> feeder_;
    std::shared_ptr<ImagePickerControllerDelegate> pickerDelegate_; // held for the picker
};

} // namespace plat
