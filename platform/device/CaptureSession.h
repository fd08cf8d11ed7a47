#pragma once

#include "platform/device/CaptureDevice.h"
#include "platform/device/CodeReader.h"
#include "platform/device/DeviceError.h"

#include <QString>
#include <QStringList>

#include <functional>

#include <memory>
#include <vector>

namespace plat {

class CaptureSession;

// Capture error codes (domain kCaptureErrorDomain).
inline constexpr int kCaptureErrorDeviceNotAvailable = -11814; // "no camera"

// Listener of a session's metadata output; both operations optional, called on the main thread.
class CaptureMetadataOutputObjectsDelegate {
public:
    virtual ~CaptureMetadataOutputObjectsDelegate() = default;
    // The codes found in one frame (never an empty list).
    virtual void didOutputMetadataObjects(CaptureSession &,
                                          const std::vector<MetadataMachineReadableCodeObject> &) {}
    virtual void didFailWithError(CaptureSession &, const DeviceError &) {}
};

// A capture from one device with a code-reading metadata output. Frames are decoded off the
// main thread, at most one at a time and no more often than the minimum frame interval (a
// quarter of a second by default); frames in between are dropped. Codes reach the delegate on
// the main thread while the session runs. Without an input, startRunning reports "no camera".
class CaptureSession {
public:
    CaptureSession();
    ~CaptureSession();
    CaptureSession(const CaptureSession &) = delete;
    CaptureSession &operator=(const CaptureSession &) = delete;

    // Held weakly.
    void setMetadataObjectsDelegate(std::weak_ptr<CaptureMetadataOutputObjectsDelegate> delegate);

    QString sessionPreset() const { return preset_; }
    void setSessionPreset(const QString &preset) { preset_ = preset; }

    bool canAddInput(const std::shared_ptr<CaptureDevice> &device) const { return device && !input_; }
    bool addInput(std::shared_ptr<CaptureDevice> device);
    std::shared_ptr<CaptureDevice> input() const { return input_; }

    void setMetadataObjectTypes(const QStringList &types);
    QStringList metadataObjectTypes() const;
    // Receives frames for a preview while the session runs, at most ten a second, on the
    // capture's thread (null: none).
    void setPreviewFrameHandler(std::function<void(const CaptureFrame &)> handler);
    // Seconds between two decoded frames; 0 decodes every frame that finds the reader free.
    void setMinimumFrameInterval(double seconds);

    // False, with lastError() set and the delegate told on the next turn, when there is no input.
    bool startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }
    DeviceError lastError() const { return lastError_; }

    static DeviceError noCameraError();

private:
    struct State;
    std::shared_ptr<State> state_;
    std::shared_ptr<CaptureDevice> input_;
    QString preset_ = QStringLiteral("AVCaptureSessionPresetHigh");
    bool running_ = false;
    DeviceError lastError_;
};

} // namespace plat
