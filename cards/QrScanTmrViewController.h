#pragma once

#include "cards/CodeCapture.h"
#include "platform/view/ViewController.h"

#include <memory>

namespace plat {
class ImageView;
class Timer;
} // namespace plat

// A second, modal scanner that nothing opens: "取消" or the first code closes it; the code's
// text is only written to the console.
class QrScanTmrViewController : public plat::ViewController, public plat::CaptureMetadataOutputObjectsDelegate {
public:
    QrScanTmrViewController();
    ~QrScanTmrViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void setupCamera();
    void animation1();
    void backAction();
    void didOutputMetadataObjects(plat::CaptureSession &session,
                                  const std::vector<plat::MetadataMachineReadableCodeObject> &codes) override;

    std::shared_ptr<plat::ImageView> line() const { return line_; }
    std::shared_ptr<plat::Timer> timer() const { return timer_; }
    std::shared_ptr<plat::CaptureSession> session() const { return capture_.session; }

private:
    void closeAndStop();

    CodeCapture capture_;
    std::shared_ptr<plat::ImageView> line_;
    std::shared_ptr<plat::Timer> timer_;
    int num_ = 0;
    bool upOrdown_ = false;
};
