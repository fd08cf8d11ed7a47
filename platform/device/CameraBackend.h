#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace plat {

// The machine's camera as the camera module gives it. The module (a shared library holding the
// Qt Multimedia code) is loaded the first time a screen asks for a camera, so that the app
// does not load the media stack at start. Only Qt Core and Gui types cross this line.
class CameraBackend {
public:
    // A frame, converted to an image when asked (any thread).
    using FrameSink = std::function<void(std::function<QImage()> convert)>;

    virtual ~CameraBackend() = default;
    virtual QString description() const = 0;
    virtual bool hasTorch() = 0;
    // Set once, before the first start: frames go there from a pipeline thread while started.
    virtual void setFrameSink(FrameSink sink) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    // 0 off, 1 on, 2 auto.
    virtual void setTorchMode(int mode) = 0;
};

// The entry point the module exports: the default camera, or null when the machine has none.
using CameraBackendFactory = CameraBackend *(*)();
inline constexpr char kCameraBackendFactoryName[] = "qorvane_default_camera";

} // namespace plat
