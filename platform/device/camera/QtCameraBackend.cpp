// The camera module: the machine's default camera through Qt Multimedia, behind CameraBackend.
#include "platform/device/CameraBackend.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

namespace {

// Lives on the main thread; the video sink may hand frames over on a pipeline thread.
class QtCameraBackend : public plat::CameraBackend {
public:
    // Only the device is kept here; the camera and its pipeline are built on first use by
    // ensureCamera.
    explicit QtCameraBackend(const QCameraDevice &device) : info_(device) {}
    // Stops the camera only if it was ever made.
    ~QtCameraBackend() override { stop(); }

    QString description() const override { return info_.description(); }
    // Asking about torch support builds the camera if it is not built yet.
    bool hasTorch() override
    {
        ensureCamera();
        return camera_->isTorchModeSupported(QCamera::TorchOn);
    }
    void setFrameSink(FrameSink sink) override { sink_ = std::move(sink); }
    void start() override
    {
        ensureCamera();
        camera_->start();
    }
    void stop() override
    {
        if (camera_)
            camera_->stop();
    }
    void setTorchMode(int mode) override
    {
        ensureCamera();
        // Mode 1 is on, 2 automatic, and any other value off.
        camera_->setTorchMode(mode == 1 ? QCamera::TorchOn : mode == 2 ? QCamera::TorchAuto : QCamera::TorchOff);
    }

private:
    void ensureCamera()
    {
        if (camera_)
            return;
        camera_ = std::make_unique<QCamera>(info_);
        session_ = std::make_unique<QMediaCaptureSession>();
        videoSink_ = std::make_unique<QVideoSink>();
        session_->setCamera(camera_.get());
        session_->setVideoSink(videoSink_.get());
        // With a direct connection the lambda runs on whichever thread emits the frame, possibly a
        // pipeline thread. The sink receives a function that converts the frame to a QImage only
        // when it is called, giving a null image for an invalid frame.
        QObject::connect(videoSink_.get(), &QVideoSink::videoFrameChanged, videoSink_.get(),
                         [this](const QVideoFrame &frame) {
                             if (sink_)
                                 sink_([frame] { return frame.isValid() ? frame.toImage() : QImage(); });
                         },
                         Qt::DirectConnection);
    }

    QCameraDevice info_;
    FrameSink sink_;
    // Made on first use; the sink goes before the session and the camera.
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QVideoSink> videoSink_;
};

} // namespace

// Returns a new backend that passes to the caller, or null when the machine has no default video
// input.
extern "C" Q_DECL_EXPORT plat::CameraBackend *qorvane_default_camera()
{
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    return device.isNull() ? nullptr : new QtCameraBackend(device);
}
