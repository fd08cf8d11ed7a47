/*
 * Maps code-type names to decoder format bits and back again. decode ORs together the bits of the
 * requested types, calls the codes module's entry point, and labels each result with the first
 * requested type whose bit matches. Nothing is decoded for a null image, an empty or unknown type
 * list, or a missing module.
 */
#include "platform/device/CodeReader.h"

#include "platform/core/Module.h"
#include "platform/device/CodeBackend.h"

namespace plat {

namespace {
struct CodeTypeFormat {
    QString type;
    unsigned format;
};

const std::vector<CodeTypeFormat> &codeTypeFormats()
{
    // Two names share kCodeFormatCode39, so the mapping is not one-to-one, and entry order decides
    // the reverse lookup.
    static const std::vector<CodeTypeFormat> table{
        {kMetadataObjectTypeQRCode, kCodeFormatQR},
        {kMetadataObjectTypePDF417Code, kCodeFormatPDF417},
        {kMetadataObjectTypeCode128Code, kCodeFormatCode128},
        {kMetadataObjectTypeCode93Code, kCodeFormatCode93},
        {kMetadataObjectTypeEAN8Code, kCodeFormatEAN8},
        {kMetadataObjectTypeEAN13Code, kCodeFormatEAN13},
        {kMetadataObjectTypeUPCECode, kCodeFormatUPCE},
        {kMetadataObjectTypeCode39Code, kCodeFormatCode39},
        {kMetadataObjectTypeCode39Mod43Code, kCodeFormatCode39},
    };
    return table;
}

// The codes module's decoder, resolved once; null when the module cannot be found.
CodeDecodeFunction codeDecoder()
{
    // A function-local static resolves the module once, safely across threads; if lookup fails, it
    // stays null for the life of the process.
    static const auto decode = moduleFunction<CodeDecodeFunction>("qorvane_codes", kCodeDecodeFunctionName);
    return decode;
}
} // namespace

QStringList CodeReader::availableMetadataObjectTypes()
{
    QStringList types;
    for (const auto &tf : codeTypeFormats())
        types << tf.type;
    return types;
}

std::vector<MetadataMachineReadableCodeObject> CodeReader::decode(const QImage &image) const
{
    std::vector<MetadataMachineReadableCodeObject> codes;
    if (image.isNull() || types_.isEmpty())
        return codes;

    unsigned formats = 0;
    // Unknown names add no bit: asking for QR and EAN-13 gives 1 | 32 = 33.
    for (const auto &tf : codeTypeFormats())
        if (types_.contains(tf.type))
            formats |= tf.format;
    if (formats == 0)
        return codes;

    const CodeDecodeFunction decodeCodes = codeDecoder();
    if (!decodeCodes)
        return codes;
    std::vector<DecodedCode> found;
    decodeCodes(image, formats, &found);
    for (auto &result : found) {
        MetadataMachineReadableCodeObject code;
        // Code 39 is reported under the first of its two names that was asked for.
        for (const auto &tf : codeTypeFormats())
            if (tf.format == result.format && types_.contains(tf.type)) {
                code.type = tf.type;
                break;
            }
        code.stringValue = std::move(result.text);
        code.corners = std::move(result.corners);
        codes.push_back(std::move(code));
    }
    return codes;
}

} // namespace plat
