#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace plat {

enum class TorchMode { Off, On, Auto };

// A picture from a capture device: an image a test fed in, or a camera frame that is converted
// only when asked (most frames are dropped unconverted).
struct CaptureFrame {
    QImage image;
    std::function<QImage()> convert;
    QImage toImage() const; // the image, else the converted camera frame
};

// A video source for a capture session: the machine's camera (from the camera module, loaded
// on first use) or a stand-in that tests feed. Frames may arrive on any thread.
class CaptureDevice {
public:
    using FrameSink = std::function<void(const CaptureFrame &)>;

    virtual ~CaptureDevice() = default;

    // The default camera; null when the machine has none. A stand-in set for tests wins. The
    // first call loads the camera module (Qt Multimedia), whose media framework keeps its files
    // in the app's caches.
    static std::shared_ptr<CaptureDevice> defaultVideoDevice();
    // The default camera, else the PictureFeeder (the same one while anything holds it, so a
    // picture chosen stays across capture sessions): a scanner then reads codes from pictures.
    static std::shared_ptr<CaptureDevice> defaultVideoDeviceOrPictureFeed();
    static void setDefaultVideoDeviceForTesting(std::shared_ptr<CaptureDevice> device); // null restores
    // For tests: the machine has no camera, until the next setDefaultVideoDeviceForTesting.
    static void setNoVideoDeviceForTesting();

    virtual QString localizedName() const = 0;
    virtual bool hasTorch() const = 0;
    TorchMode torchMode() const { return torchMode_; }
    // Configuration is always granted here; kept so callers read as on the device.
    bool lockForConfiguration() { return true; }
    void unlockForConfiguration() {}
    // Ignored by a device without a torch.
    void setTorchMode(TorchMode mode);

    // Used by the capture session: frames go to `sink` until stop.
    void start(FrameSink sink);
    void stop();
    bool isStarted() const;

protected:
    virtual void startCapture() = 0;
    virtual void stopCapture() = 0;
    virtual void applyTorchMode(TorchMode mode) = 0;
    // For subclasses, from any thread.
    void deliver(const CaptureFrame &frame);

private:
    TorchMode torchMode_ = TorchMode::Off;
    mutable std::mutex mutex_;
    FrameSink sink_;
};

// A stand-in camera for tests and for machines without one: it passes on the images fed to it.
class FrameFeeder : public CaptureDevice {
public:
    explicit FrameFeeder(bool hasTorch = false) : hasTorch_(hasTorch) {}
    QString localizedName() const override { return QStringLiteral("Frame feeder"); }
    bool hasTorch() const override { return hasTorch_; }
    // Delivered only while a session runs on this device; from any thread.
    void feed(const QImage &image) { deliver({image, {}}); }

protected:
    void startCapture() override {}
    void stopCapture() override {}
    void applyTorchMode(TorchMode) override {}

private:
    bool hasTorch_;
};

// The stand-in where the machine has no camera: while capturing it passes on one chosen picture
// (a picture file the person picks on the preview, or an image handed to it) several times a
// second, as a camera would keep showing the same scene.
class PictureFeeder : public FrameFeeder {
public:
    PictureFeeder();
    ~PictureFeeder() override;
    QString localizedName() const override { return QStringLiteral("Picture feed"); }
    // False, keeping the picture it had, when the file is not a picture.
    bool setPictureFile(const QString &path);
    void setPicture(const QImage &image);
    QImage picture() const;
    // Seconds between two frames (0.25 by default).
    void setFrameInterval(double seconds);

protected:
    void startCapture() override;
    void stopCapture() override;

private:
    struct Feed;
    std::shared_ptr<Feed> feed_;
};

} // namespace plat
