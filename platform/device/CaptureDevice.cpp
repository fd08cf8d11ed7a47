#include "platform/device/CaptureDevice.h"

#include "platform/device/CameraBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include <mutex>

#ifndef QORVANE_PLUGIN_DIR
#define QORVANE_PLUGIN_DIR ""
#endif

namespace plat {

namespace {
std::shared_ptr<CaptureDevice> &testingDevice()
{
    static std::shared_ptr<CaptureDevice> device;
    return device;
}

// The camera module's factory, resolved once: from the build's plugin folder, else beside the
// program. Null when the module cannot be found; the library stays loaded for the whole run.
CameraBackendFactory cameraFactory()
{
    static CameraBackendFactory factory = [] () -> CameraBackendFactory {
        const QStringList folders = {QString::fromUtf8(QORVANE_PLUGIN_DIR), QCoreApplication::applicationDirPath(),
                                     QCoreApplication::applicationDirPath() + QStringLiteral("/plugins")};
        for (const QString &folder : folders) {
            if (folder.isEmpty())
                continue;
            QLibrary library(QDir(folder).filePath(QStringLiteral("qorvane_camera")));
            if (!library.load())
                continue;
            if (auto f = reinterpret_cast<CameraBackendFactory>(library.resolve(kCameraBackendFactoryName)))
                return f;
        }
        qWarning("camera module not found: no camera");
        return nullptr;
    }();
    return factory;
}

// The machine's camera, through the camera module.
class CameraDevice : public CaptureDevice {
public:
    explicit CameraDevice(std::unique_ptr<CameraBackend> backend) : backend_(std::move(backend))
    {
        backend_->setFrameSink([this](std::function<QImage()> convert) { deliver({QImage(), std::move(convert)}); });
    }
    ~CameraDevice() override { backend_->stop(); }

    QString localizedName() const override { return backend_->description(); }
    bool hasTorch() const override { return backend_->hasTorch(); }

protected:
    void startCapture() override { backend_->start(); }
    void stopCapture() override { backend_->stop(); }
    void applyTorchMode(TorchMode mode) override
    {
        backend_->setTorchMode(mode == TorchMode::On ? 1 : mode == TorchMode::Auto ? 2 : 0);
    }

private:
    std::unique_ptr<CameraBackend> backend_;
};
} // namespace

QImage CaptureFrame::toImage() const
{
    if (!image.isNull())
        return image;
    return convert ? convert() : QImage();
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDevice()
{
    if (testingDevice())
        return testingDevice();
    const CameraBackendFactory factory = cameraFactory();
    std::unique_ptr<CameraBackend> backend(factory ? factory() : nullptr);
    if (!backend)
        return nullptr;
    return std::make_shared<CameraDevice>(std::move(backend));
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
