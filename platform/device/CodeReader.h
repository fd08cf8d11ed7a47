#pragma once

#include "platform/core/StringConstant.h"

#include <QImage>
#include <QPolygonF>
#include <QString>
#include <QStringList>

#include <vector>

namespace plat {

// Code types, named as the camera's metadata output names them.
inline constexpr plat::StringConstant kMetadataObjectTypeQRCode = u"org.iso.QRCode";
inline constexpr plat::StringConstant kMetadataObjectTypePDF417Code = u"org.iso.PDF417";
inline constexpr plat::StringConstant kMetadataObjectTypeCode128Code = u"org.iso.Code128";
inline constexpr plat::StringConstant kMetadataObjectTypeCode93Code = u"com.intermec.Code93";
inline constexpr plat::StringConstant kMetadataObjectTypeEAN8Code = u"org.gs1.EAN-8";
inline constexpr plat::StringConstant kMetadataObjectTypeEAN13Code = u"org.gs1.EAN-13";
inline constexpr plat::StringConstant kMetadataObjectTypeUPCECode = u"org.gs1.UPC-E";
inline constexpr plat::StringConstant kMetadataObjectTypeCode39Code = u"org.iso.Code39";
inline constexpr plat::StringConstant kMetadataObjectTypeCode39Mod43Code = u"org.iso.Code39Mod43";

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
