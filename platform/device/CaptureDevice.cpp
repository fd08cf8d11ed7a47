#include "platform/device/CaptureDevice.h"

#include "platform/core/AppFolders.h"
#include "platform/core/Module.h"
#include "platform/device/CameraBackend.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTimer>

#include <mutex>

namespace plat {

namespace {
// What tests put in place of the machine's camera.
struct TestingCamera {
    bool set = false;
    std::shared_ptr<CaptureDevice> device; // null with `set`: no camera
};
TestingCamera &testingCamera()
{
    static TestingCamera camera;
    return camera;
}

// GStreamer, under Qt Multimedia, writes its plugin registry to the user's cache folder unless
// the environment names the file; it goes in the app's caches instead. A registry the user named
// is left as it is.
void keepMediaRegistryInCaches()
{
    if (qEnvironmentVariableIsSet("GST_REGISTRY_1_0") || qEnvironmentVariableIsSet("GST_REGISTRY"))
        return;
    const QString folder = AppFolders::caches() + QStringLiteral("/gstreamer-1.0");
    QDir().mkpath(folder);
    qputenv("GST_REGISTRY_1_0", QFile::encodeName(folder + QStringLiteral("/registry.bin")));
}

// The camera module's factory, resolved once; null when the module cannot be found.
CameraBackendFactory cameraFactory()
{
    static const auto factory = [] {
        keepMediaRegistryInCaches();
        return moduleFunction<CameraBackendFactory>("qorvane_camera", kCameraBackendFactoryName);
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
    if (testingCamera().set)
        return testingCamera().device;
    const CameraBackendFactory factory = cameraFactory();
    std::unique_ptr<CameraBackend> backend(factory ? factory() : nullptr);
    if (!backend)
        return nullptr;
    return std::make_shared<CameraDevice>(std::move(backend));
}

void CaptureDevice::setDefaultVideoDeviceForTesting(std::shared_ptr<CaptureDevice> device)
{
    testingCamera() = {device != nullptr, std::move(device)};
}

void CaptureDevice::setNoVideoDeviceForTesting() { testingCamera() = {true, nullptr}; }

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

namespace plat {

std::shared_ptr<CaptureDevice> CaptureDevice::defaultVideoDeviceOrPictureFeed()
{
    if (auto camera = defaultVideoDevice())
        return camera;
    // One feed while anything holds it, as a camera is one device: a screen that sets its
    // capture up again (back from the photo picker) keeps the picture chosen.
    static std::weak_ptr<PictureFeeder> shared;
    auto feed = shared.lock();
    if (!feed) {
        feed = std::make_shared<PictureFeeder>();
        shared = feed;
    }
    return feed;
}

// The picture and the main-thread timer that passes it on; the timer reaches the feeder only
// while it exists.
struct PictureFeeder::Feed {
    std::mutex mutex;
    QImage picture; // under mutex
    QTimer timer;   // main thread
};

PictureFeeder::PictureFeeder() : feed_(std::make_shared<Feed>())
{
    feed_->timer.setInterval(250);
    QObject::connect(&feed_->timer, &QTimer::timeout, [this] {
        const QImage image = picture();
        if (!image.isNull())
            feed(image);
    });
}

PictureFeeder::~PictureFeeder() { feed_->timer.stop(); }

bool PictureFeeder::setPictureFile(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // A picture file of a code is small; a huge one is refused rather than decoded.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > 40LL * 1000 * 1000)
        return false;
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    setPicture(image);
    return true;
}

void PictureFeeder::setPicture(const QImage &image)
{
    {
        std::lock_guard lock(feed_->mutex);
        feed_->picture = image;
    }
    if (!image.isNull() && feed_->timer.isActive())
        feed(image);
}

QImage PictureFeeder::picture() const
{
    std::lock_guard lock(feed_->mutex);
    return feed_->picture;
}

void PictureFeeder::setFrameInterval(double seconds) { feed_->timer.setInterval(int(qMax(0.0, seconds) * 1000)); }

void PictureFeeder::startCapture()
{
    feed_->timer.start();
    const QImage image = picture();
    if (!image.isNull())
        feed(image);
}

void PictureFeeder::stopCapture() { feed_->timer.stop(); }

} // namespace plat
