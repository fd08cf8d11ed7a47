/*
 * Starts and stops the scanners' camera capture. start() stops any earlier session and removes its
 * preview, takes the default device and builds a new session sending codes to the delegate. It
 * then inserts the preview beneath the view's other subviews before running. stop() only stops the
 * session; device, session and preview stay held until the next start replaces them.
 */
#include "cards/CodeCapture.h"

#include "platform/device/CaptureDevice.h"
#include "platform/device/CaptureVideoPreviewView.h"
#include "platform/view/View.h"

void CodeCapture::start(plat::View &view, std::weak_ptr<plat::CaptureMetadataOutputObjectsDelegate> delegate,
                        const QRectF &previewFrame, const QString &preset)
{
    // The old session and preview are cleared before their fields are overwritten, so no earlier
    // capture keeps running or stays on screen.
    stop();
    if (preview)
        preview->removeFromSuperview();
    device = plat::CaptureDevice::defaultVideoDeviceOrPictureFeed();
    session = std::make_shared<plat::CaptureSession>();
    session->setMetadataObjectsDelegate(std::move(delegate));
    if (!preset.isEmpty())
        session->setSessionPreset(preset);
    if (session->canAddInput(device))
        session->addInput(device);
    session->setMetadataObjectTypes({plat::kMetadataObjectTypeQRCode, plat::kMetadataObjectTypePDF417Code,
                                     plat::kMetadataObjectTypeCode128Code, plat::kMetadataObjectTypeCode93Code,
                                     plat::kMetadataObjectTypeEAN8Code, plat::kMetadataObjectTypeEAN13Code,
                                     plat::kMetadataObjectTypeUPCECode, plat::kMetadataObjectTypeCode39Code,
                                     plat::kMetadataObjectTypeCode39Mod43Code});
    preview = plat::CaptureVideoPreviewView::layerWithSession(session, previewFrame);
    // Index 0 puts the preview behind the frame, hint and scan line the screen has already added.
    view.insertSubview(preview, 0);
    session->startRunning();
}

void CodeCapture::stop()
{
    if (session)
        session->stopRunning();
}
