#pragma once

#include <QImage>
#include <QPolygonF>
#include <QString>

#include <vector>

namespace plat {

// The code decoder as the codes module gives it (the module holds the ZXing code and is loaded
// the first time a picture is decoded). Only Qt Core and Gui types cross this line.

// Code formats, one bit each.
enum CodeFormat : unsigned {
    kCodeFormatQR = 1u << 0,
    kCodeFormatPDF417 = 1u << 1,
    kCodeFormatCode128 = 1u << 2,
    kCodeFormatCode93 = 1u << 3,
    kCodeFormatEAN8 = 1u << 4,
    kCodeFormatEAN13 = 1u << 5,
    kCodeFormatUPCE = 1u << 6,
    kCodeFormatCode39 = 1u << 7,
};

struct DecodedCode {
    unsigned format = 0; // one CodeFormat
    QString text;        // UTF-8 decoded
    QPolygonF corners;   // four corners, in image pixels
};

// The entry point the module exports: appends to `codes` the valid codes of the given formats
// (a mask of CodeFormat) in `image`, in the order they were found. Any thread.
using CodeDecodeFunction = void (*)(const QImage &image, unsigned formats, std::vector<DecodedCode> *codes);
inline constexpr char kCodeDecodeFunctionName[] = "qorvane_decode_codes";

} // namespace plat
