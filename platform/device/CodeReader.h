#pragma once

#include <QImage>
#include <QPolygonF>
#include <QString>
#include <QStringList>

#include <vector>

namespace plat {

// Code types, named as the camera's metadata output names them.
inline const QString kMetadataObjectTypeQRCode = QStringLiteral("org.iso.QRCode");
inline const QString kMetadataObjectTypePDF417Code = QStringLiteral("org.iso.PDF417");
inline const QString kMetadataObjectTypeCode128Code = QStringLiteral("org.iso.Code128");
inline const QString kMetadataObjectTypeCode93Code = QStringLiteral("com.intermec.Code93");
inline const QString kMetadataObjectTypeEAN8Code = QStringLiteral("org.gs1.EAN-8");
inline const QString kMetadataObjectTypeEAN13Code = QStringLiteral("org.gs1.EAN-13");
inline const QString kMetadataObjectTypeUPCECode = QStringLiteral("org.gs1.UPC-E");
inline const QString kMetadataObjectTypeCode39Code = QStringLiteral("org.iso.Code39");
inline const QString kMetadataObjectTypeCode39Mod43Code = QStringLiteral("org.iso.Code39Mod43");

// One code found in a picture.
struct MetadataMachineReadableCodeObject {
    QString type;        // one of the types above
    QString stringValue; // the code's text (UTF-8 decoded)
    QPolygonF corners;   // in image pixels
};

// Finds QR and bar codes in a picture (ZXing, in the codes module, loaded by the first decode;
// without the module nothing is found). Safe to use from any thread: decode() touches nothing
// shared.
class CodeReader {
public:
    // Every type above.
    static QStringList availableMetadataObjectTypes();

    CodeReader() : types_(availableMetadataObjectTypes()) {}

    // Only codes of these types are reported; an empty list reports nothing.
    void setMetadataObjectTypes(const QStringList &types) { types_ = types; }
    QStringList metadataObjectTypes() const { return types_; }

    // The valid codes in the picture, in the order the decoder found them; none for a null image.
    std::vector<MetadataMachineReadableCodeObject> decode(const QImage &image) const;

private:
    QStringList types_;
};

} // namespace plat
