#include "platform/device/CodeReader.h"

#include <ZXing/ReadBarcode.h>

namespace plat {

namespace {
struct TypeFormat {
    const QString *type;
    ZXing::BarcodeFormat format;
};

const std::vector<TypeFormat> &typeFormats()
{
    static const std::vector<TypeFormat> table{
        {&kMetadataObjectTypeQRCode, ZXing::BarcodeFormat::QRCode},
        {&kMetadataObjectTypePDF417Code, ZXing::BarcodeFormat::PDF417},
        {&kMetadataObjectTypeCode128Code, ZXing::BarcodeFormat::Code128},
        {&kMetadataObjectTypeCode93Code, ZXing::BarcodeFormat::Code93},
        {&kMetadataObjectTypeEAN8Code, ZXing::BarcodeFormat::EAN8},
        {&kMetadataObjectTypeEAN13Code, ZXing::BarcodeFormat::EAN13},
        {&kMetadataObjectTypeUPCECode, ZXing::BarcodeFormat::UPCE},
        {&kMetadataObjectTypeCode39Code, ZXing::BarcodeFormat::Code39},
        {&kMetadataObjectTypeCode39Mod43Code, ZXing::BarcodeFormat::Code39},
    };
    return table;
}
} // namespace

QStringList CodeReader::availableMetadataObjectTypes()
{
    QStringList types;
    for (const auto &tf : typeFormats())
        types << *tf.type;
    return types;
}

std::vector<MetadataMachineReadableCodeObject> CodeReader::decode(const QImage &image) const
{
    std::vector<MetadataMachineReadableCodeObject> codes;
    if (image.isNull() || types_.isEmpty())
        return codes;

    ZXing::BarcodeFormats formats;
    for (const auto &tf : typeFormats())
        if (types_.contains(*tf.type))
            formats |= tf.format;
    if (formats.empty())
        return codes;

    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(formats).setTryHarder(true).setTryRotate(true);

    for (const auto &result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid())
            continue;
        MetadataMachineReadableCodeObject code;
        // Code 39 is reported under the first of its two names that was asked for.
        for (const auto &tf : typeFormats())
            if (tf.format == result.format() && types_.contains(*tf.type)) {
                code.type = *tf.type;
                break;
            }
        code.stringValue = QString::fromStdString(result.text());
        const auto &pos = result.position();
        for (int i = 0; i < 4; ++i)
            code.corners << QPointF(pos[i].x, pos[i].y);
        codes.push_back(std::move(code));
    }
    return codes;
}

} // namespace plat
