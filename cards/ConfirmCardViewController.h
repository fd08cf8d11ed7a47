#pragma once

#include "cards/CodeCapture.h"
#include "ui/FuUIViewViewController.h"

#include <QUrl>

#include <memory>

namespace plat {
class Button;
class ImageView;
class Timer;
} // namespace plat

// The code scanner: the camera's picture inside a frame with a sweeping line, and a torch
// button. The first code of a capture stops it and its text is opened as an address (web
// pages, telephone numbers, other applications' links), never as this app's own scheme, a
// local file or a script. Where the machine has no camera the capture reads the picture feed.
class ConfirmCardViewController : public FuUIViewViewController, public plat::CaptureMetadataOutputObjectsDelegate {
public:
    ConfirmCardViewController();
    ~ConfirmCardViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void setupCamera();
    void didOutputMetadataObjects(plat::CaptureSession &session,
                                  const std::vector<plat::MetadataMachineReadableCodeObject> &codes) override;
    void buttonClick();
    void turnOnLed();
    void turnOffLed();
    void animation1();

    // The address a scanned text opens, or an empty URL when it opens nothing.
    static QUrl addressForScannedText(const QString &text);

    std::shared_ptr<plat::CaptureDevice> device() const { return capture_.device; }
    std::shared_ptr<plat::CaptureSession> session() const { return capture_.session; }
    std::shared_ptr<plat::CaptureVideoPreviewView> preview() const { return capture_.preview; }
    std::shared_ptr<plat::ImageView> line() const { return line_; }
    std::shared_ptr<plat::Timer> timer() const { return timer_; }
    std::shared_ptr<plat::Button> button() const { return button_; }
    int num() const { return num_; }
    bool upOrdown() const { return upOrdown_; }
    bool openTheLed() const { return openTheLed_; }

private:
    CodeCapture capture_;
    std::shared_ptr<plat::ImageView> line_;
    std::shared_ptr<plat::Timer> timer_;
    std::shared_ptr<plat::Button> button_;
    int num_ = 0;
    bool upOrdown_ = false;
    bool openTheLed_ = false;
};
