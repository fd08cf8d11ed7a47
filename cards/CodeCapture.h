#pragma once

#include "platform/device/CaptureSession.h"

#include <QRectF>
#include <QString>

#include <memory>

namespace plat {
class CaptureDevice;
class CaptureVideoPreviewView;
class View;
} // namespace plat

// The capture of the code scanners: the default camera (or the picture feed where there is
// none) reading every code kind the app knows, its preview behind the screen's other views.
// start() first stops the capture before it and takes its preview away.
struct CodeCapture {
    std::shared_ptr<plat::CaptureDevice> device;
    std::shared_ptr<plat::CaptureSession> session;
    std::shared_ptr<plat::CaptureVideoPreviewView> preview;

    // `preset` is left unset when empty; the codes go to `delegate`.
    void start(plat::View &view, std::weak_ptr<plat::CaptureMetadataOutputObjectsDelegate> delegate,
               const QRectF &previewFrame, const QString &preset = {});
    void stop();
};
