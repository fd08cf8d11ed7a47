#pragma once

#include <QImage>
#include <QString>

namespace sample {

enum class MemberCode { QR, Code128 };

// A card's member number as a real code: a QR code (200 x 200) or a Code 128 bar code
// (360 x 120), black on white with a quiet zone. A null image when the number cannot be
// encoded (empty, or not printable ASCII for Code 128).
QImage memberCodeImage(const QString &memberNumber, MemberCode kind);

// The member number a code picture path names ("upload/code/qr-<number>.png" or
// "upload/code/bar-<number>.png"), with its kind; false for any other path.
bool memberCodePath(const QString &path, QString *memberNumber, MemberCode *kind);

} // namespace sample
