/*
 * Runs a modal code scanner: a grey screen with a "取消" button, a hint, a frame picture and a green
 * line that a repeating 0.02 s timer sweeps up and down inside the frame. The camera capture
 * starts on each appearance over a 280-point square. The first report from the running session
 * stops it, writes the first code's text to the console and dismisses the screen. Both closing
 * paths invalidate the timer once the dismissal finishes, and the destructor also stops the timer
 * and the capture.
 */
#include "cards/QrScanTmrViewController.h"

#include "platform/core/Image.h"
#include "platform/core/Timer.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"

#include <QDebug>

QrScanTmrViewController::QrScanTmrViewController() = default;

QrScanTmrViewController::~QrScanTmrViewController()
{
    if (timer_)
        timer_->invalidate();
    capture_.stop();
}

void QrScanTmrViewController::viewDidLoad()
{
    view()->setBackgroundColor(plat::Color::grayColor());
    auto cancel = plat::Button::buttonWithType(plat::ButtonType::RoundedRect);
    cancel->setFrame(QRectF(100, 420, 120, 40));
    cancel->setTitle(QStringLiteral("取消"));
    auto weak = weakSelf(this);
    cancel->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->backAction();
    }, plat::ControlEventTouchUpInside);
    view()->addSubview(cancel);

    auto hint = std::make_shared<plat::Label>(QRectF(15, 40, 290, 50));
    hint->setNumberOfLines(2);
    hint->setTextColor(plat::Color::whiteColor());
    hint->setBackgroundColor(plat::Color::clearColor());
    hint->setText(QStringLiteral("将二维码图像置于矩形方框内，离手机摄像头10CM左右，系统会自动识别。"));
    view()->addSubview(hint);

    auto frame = std::make_shared<plat::ImageView>(QRectF(10, 100, 300, 300));
    frame->setImage(plat::Image::named(QStringLiteral("pick_bg")));
    view()->addSubview(frame);

    line_ = std::make_shared<plat::ImageView>(QRectF(50, 110, 220, 2));
    line_->setImage(plat::Image::named(QStringLiteral("greenline@2x.png")));
    view()->addSubview(line_);

    // animation1 runs every 0.02 s until the timer is invalidated, either in the dismissal's
    // completion or in the destructor.
    timer_ = plat::Timer::scheduledTimer(0.02, sharedSelf(this),
                                         &QrScanTmrViewController::animation1, true);
}

void QrScanTmrViewController::viewWillAppear(bool animated)
{
    plat::ViewController::viewWillAppear(animated);
    // This runs on every appearance, not only the first, so the capture is started again each time
    // the screen is shown.
    setupCamera();
}

void QrScanTmrViewController::setupCamera()
{
    capture_.start(*view(), sharedSelf(this),
                   QRectF(20, 110, 280, 280));
}

void QrScanTmrViewController::animation1()
{
    // num_ moves between 0 and 140, so the line's y runs from 110 to 390, inside the 100 to 400
    // frame picture. One pass takes 140 ticks, 2.8 s.
    num_ += upOrdown_ ? -1 : 1;
    line_->setFrame(QRectF(50, 110 + 2 * num_, 220, 2));
    if (!upOrdown_ && num_ >= 140)
        upOrdown_ = true;
    else if (upOrdown_ && num_ <= 0)
        upOrdown_ = false;
}

void QrScanTmrViewController::closeAndStop()
{
    // The timer is copied so that the completion does not reach back into this controller once it
    // has been dismissed.
    auto timer = timer_;
    dismissViewControllerAnimated(true, [timer] {
        if (timer)
            timer->invalidate();
    });
}

void QrScanTmrViewController::backAction() { closeAndStop(); }

void QrScanTmrViewController::didOutputMetadataObjects(plat::CaptureSession &session,
                                                       const std::vector<plat::MetadataMachineReadableCodeObject> &codes)
{
    // Reports from another session, or any that arrive after the session has stopped, are ignored,
    // so only one code dismisses the screen.
    if (&session != capture_.session.get() || !session.isRunning())
        return;
    session.stopRunning();
    // An empty list of codes writes an empty line.
    qDebug().noquote() << (codes.empty() ? QString() : codes.front().stringValue);
    closeAndStop();
}
