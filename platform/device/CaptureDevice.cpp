#include "platform/device/CaptureDevice.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>

namespace plat {

namespace {
std::shared_ptr<CaptureDevice> &testingDevice()
{
    static std::shared_ptr<CaptureDevice> device;
    return device;
}

// The machine's camera through Qt Multimedia. Lives on the main thread; the video sink may
// hand frames over on a pipeline thread.
class CameraDevice : public CaptureDevice {
public:
    explicit CameraDevice(const QCameraDevice &device) : info_(device) {}
    ~CameraDevice() override { stopCapture(); }

    QString localizedName() const override { return info_.description(); }
    bool hasTorch() const override
    {
        ensureCamera();
        return camera_->isTorchModeSupported(QCamera::TorchOn);
    }

protected:
    void startCapture() override
    {
        ensureCamera();
        camera_->start();
    }
    void stopCapture() override
    {
        if (camera_)
            camera_->stop();
    }
    void applyTorchMode(TorchMode mode) override
    {
        ensureCamera();
        camera_->setTorchMode(mode == TorchMode::On ? QCamera::TorchOn
                              : mode == TorchMode::Auto ? QCamera::TorchAuto : QCamera::TorchOff);
    }

private:
    void ensureCamera() const
    {
        if (camera_)
            return;
        camera_ = std::make_unique<QCamera>(info_);
        session_ = std::make_unique<QMediaCaptureSession>();
        sink_ = std::make_unique<QVideoSink>();
        session_->setCamera(camera_.get());
        session_->setVideoSink(sink_.get());
        auto *self = const_cast<CameraDevice *>(this);
        QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, sink_.get(),
                         [self](const QVideoFrame &frame) { self->deliver({frame, QImage()}); },
                         Qt::DirectConnection);
    }

    QCameraDevice info_;
    // Made on first use; the sink goes before the session and the camera.
    mutable std::unique_ptr<QCamera> camera_;
    mutable std::unique_ptr<QMediaCaptureSession> session_;
    mutable std::unique_ptr<QVideoSink> sink_;
};
} // namespace

QImage CaptureFrame::toImage() const
{
    if (!image.isNull())
        return image;
    return video.isValid() ? video.toImage() : QImage();
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice()
{
    if (testingDevice())
        return testingDevice();
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull())
        return nullptr;
    return std::make_shared<CameraDevice>(device);
}

void CaptureDevice::setDefaultVideoDeviceForTesting(std::shared_ptr<CaptureDevice> device)
{
    testingDevice() = std::move(device);
}

void CaptureDevice::setTorchMode(TorchMode mode)
{
    if (!hasTorch() || mode == torchMode_)
        return;
    torchMode_ = mode;
    applyTorchMode(mode);
}

void CaptureDevice::start(FrameSink sink)
{
    {
        std::lock_guard lock(mutex_);
        sink_ = std::move(sink);
    }
    startCapture();
}

void CaptureDevice::stop()
{
    stopCapture();
    std::lock_guard lock(mutex_);
    sink_ = nullptr;
}

bool CaptureDevice::isStarted() const
{
    std::lock_guard lock(mutex_);
    return bool(sink_);
}

void CaptureDevice::deliver(const CaptureFrame &frame)
{
    FrameSink sink;
    {
        std::lock_guard lock(mutex_);
        sink = sink_;
    }
    if (sink)
        sink(frame);
}

} // namespace plat
