// The codes module: QR and bar codes found in a picture with ZXing, behind CodeBackend.h.
#include "platform/device/CodeBackend.h"

#include <ZXing/ReadBarcode.h>

#include <iterator>
#include <utility>

namespace {

// Pairs each format bit with its ZXing format; the table builds the search set and maps results
// back to bits.
constexpr std::pair<unsigned, ZXing::BarcodeFormat> kFormats[] = {
    {plat::kCodeFormatQR, ZXing::BarcodeFormat::QRCode},
    {plat::kCodeFormatPDF417, ZXing::BarcodeFormat::PDF417},
    {plat::kCodeFormatCode128, ZXing::BarcodeFormat::Code128},
    {plat::kCodeFormatCode93, ZXing::BarcodeFormat::Code93},
    {plat::kCodeFormatEAN8, ZXing::BarcodeFormat::EAN8},
    {plat::kCodeFormatEAN13, ZXing::BarcodeFormat::EAN13},
    {plat::kCodeFormatUPCE, ZXing::BarcodeFormat::UPCE},
    {plat::kCodeFormatCode39, ZXing::BarcodeFormat::Code39},
};

} // namespace

extern "C" Q_DECL_EXPORT void qorvane_decode_codes(const QImage &image, unsigned formats,
                                                    std::vector<plat::DecodedCode> *codes)
{
    ZXing::BarcodeFormats zxFormats;
    // Bits missing from the table are ignored, so formats set to QR plus EAN-13 searches for those
    // two alone.
    for (const auto &[bit, format] : kFormats)
        if (formats & bit)
            zxFormats |= format;
    // Results are only appended, so a null image or no known format leaves the vector as it was.
    if (image.isNull() || zxFormats.empty())
        return;

    // The image is converted to 8-bit grey so the view can read it as luminance, using the image's
    // own row stride, which may include padding.
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    // Trying harder and trying rotations cost time but find codes that are small or turned.
    hints.setFormats(zxFormats).setTryHarder(true).setTryRotate(true);

    for (const auto &result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        plat::DecodedCode code;
        for (const auto &[bit, format] : kFormats)
            if (format == result.format()) {
                code.format = bit;
                break;
            }
        code.text = QString::fromStdString(result.text());
        const auto &pos = result.position();
        // The four corners come in the order ZXing gives them, in pixels of the image.
        for (int i = 0; i < 4; ++i)
            code.corners << QPointF(pos[i].x, pos[i].y);
        codes->push_back(std::move(code));
    }
}
