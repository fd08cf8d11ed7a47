/*
 * Runs the code scanner screen. viewDidLoad draws the frame, hint, scan line and torch button
 * once. Each viewWillAppear starts a fresh capture and a repeating 0.02-second timer that sweeps
 * the line. viewDidDisappear turns the torch off, removes the preview, and stops the timer and the
 * capture. Codes count only from the session currently held while it runs, the first report stops
 * it, and its text opens only if addressForScannedText accepts it. openTheLed_ follows the torch
 * so the button can toggle it.
 */
#include "cards/ConfirmCardViewController.h"

#include "platform/core/Image.h"
#include "platform/core/Timer.h"
#include "platform/device/CaptureDevice.h"
#include "platform/device/CaptureVideoPreviewView.h"
#include "platform/device/CodeReader.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "ui/BarButtons.h"

#include <QDebug>

namespace {
} // namespace

ConfirmCardViewController::ConfirmCardViewController() = default;

ConfirmCardViewController::~ConfirmCardViewController()
{
    // Timer and capture are stopped here as well, for a controller destroyed while its capture
    // still runs.
    if (timer_)
        timer_->invalidate();
    capture_.stop();
}

void ConfirmCardViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("扫描二维码"));
    const double w = plat::Application::mainScreenBounds().width();
    view()->setBackgroundColor(plat::Color::grayColor());

    auto frame = std::make_shared<plat::ImageView>(QRectF(10, 30, 300, 300));
    frame->setImage(plat::Image::named(QStringLiteral("pick_bg")));
    view()->addSubview(frame);

    auto hint = std::make_shared<plat::Label>(QRectF(0, 404, w, 50));
    hint->setNumberOfLines(2);
    hint->setTextAlignment(plat::TextAlignment::Center);
    hint->setTextColor(plat::Color::whiteColor());
    hint->setBackgroundColor(plat::Color::clearColor());
    hint->setText(QStringLiteral("请将二维码置于框内，即可自动识别"));
    view()->addSubview(hint);

    line_ = std::make_shared<plat::ImageView>(QRectF(50, 110, 220, 2));
    line_->setImage(plat::Image::named(QStringLiteral("greenline@2x.png")));
    view()->addSubview(line_);

    button_ = setRightImageButton(*this, QStringLiteral("n_flash@2x.png"), 26, &ConfirmCardViewController::buttonClick,
                                  plat::ButtonType::System);

    // The sweep starts at the top going down, and the torch is taken as off.
    num_ = 0;
    upOrdown_ = false;
    openTheLed_ = false;
}

void ConfirmCardViewController::viewWillAppear(bool animated)
{
    FuUIViewViewController::viewWillAppear(animated);
    setupCamera();
}

void ConfirmCardViewController::setupCamera()
{
    auto self = sharedSelf(this);
    // One scan-line timer and one capture at a time.
    if (timer_)
        timer_->invalidate();
    // At 0.02 seconds a tick there are 50 steps a second, so one 140-step pass down or up takes
    // 2.8 seconds.
    timer_ = plat::Timer::scheduledTimer(0.02, self, &ConfirmCardViewController::animation1, true);
    const QRectF screen = plat::Application::mainScreenBounds();
    // The preview leaves margins: on a 320 x 568 screen it is 280 x 284 at (20, 94).
    capture_.start(*view(), std::static_pointer_cast<plat::CaptureMetadataOutputObjectsDelegate>(self),
                   QRectF(20, 94, screen.width() - 40, screen.height() - 284), QStringLiteral("AVCaptureSessionPresetHigh"));
}

QUrl ConfirmCardViewController::addressForScannedText(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    // Text without a scheme, such as a plain word, opens nothing; surrounding spaces are trimmed
    // first.
    if (!url.isValid() || url.scheme().isEmpty())
        return {};
    // Lowercased, so "FILE:" or "JavaScript:" are refused just as the lower-case forms are.
    const QString scheme = url.scheme().toLower();
    // A code never reaches the app itself (a payment return) nor a local file or a script.
    static const QStringList refused = {QStringLiteral("qorvane"), QStringLiteral("file"),
                                        QStringLiteral("javascript"), QStringLiteral("data")};
    if (refused.contains(scheme))
        return {};
    return url;
}

void ConfirmCardViewController::didOutputMetadataObjects(plat::CaptureSession &session,
                                                         const std::vector<plat::MetadataMachineReadableCodeObject> &codes)
{
    // Reports from an older session, or ones arriving after this session was stopped, are dropped,
    // so each capture acts on at most one report.
    if (&session != capture_.session.get() || !session.isRunning())
        return;
    const QString text = codes.empty() ? QString() : codes.front().stringValue;
    // The session stops even for an empty text, so scanning resumes only on the next appearance.
    session.stopRunning();
    qDebug().noquote() << text;
    if (text.isEmpty())
        return;
    // What is no address, or no address a code may open, is handed over and opens nothing.
    if (const QUrl url = addressForScannedText(text); !url.isEmpty())
        plat::Application::sharedApplication().openURL(url);
}

void ConfirmCardViewController::buttonClick()
{
    if (openTheLed_)
        turnOffLed();
    else
        turnOnLed();
    // The flag flips even where no torch could be set, since both LED methods silently do nothing
    // then.
    openTheLed_ = !openTheLed_;
}

void ConfirmCardViewController::turnOnLed()
{
    const auto &device = capture_.device;
    // The torch changes only while the device is locked for configuration, and it is unlocked
    // right after.
    if (device && device->hasTorch() && device->lockForConfiguration()) {
        device->setTorchMode(plat::TorchMode::On);
        device->unlockForConfiguration();
    }
}

void ConfirmCardViewController::turnOffLed()
{
    const auto &device = capture_.device;
    if (device && device->hasTorch() && device->lockForConfiguration()) {
        device->setTorchMode(plat::TorchMode::Off);
        device->unlockForConfiguration();
    }
}

void ConfirmCardViewController::animation1()
{
    if (!upOrdown_) {
        ++num_;
        // The line sits at y = 94 + 2 * num_, from 94 down to 374 and back; the first tick moves
        // it from its drawn place at 110 to 96.
        line_->setFrame(QRectF(50, 94 + 2 * num_, 220, 2));
        if (num_ >= 140)
            upOrdown_ = true;
    } else {
        --num_;
        line_->setFrame(QRectF(50, 94 + 2 * num_, 220, 2));
        if (num_ <= 0)
            upOrdown_ = false;
    }
}

void ConfirmCardViewController::viewDidDisappear(bool animated)
{
    FuUIViewViewController::viewDidDisappear(animated);
    turnOffLed();
    // Reset with the torch off, so after the next appearance the button's first tap turns it on.
    openTheLed_ = false;
    if (capture_.preview)
        capture_.preview->removeFromSuperview();
    if (timer_)
        timer_->invalidate();
    // The capture stops with the screen's picture; the next appearance makes a new one.
    capture_.stop();
}
