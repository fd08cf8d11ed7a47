/*
 * Turns a member number into a QR code or Code 128 bar code picture through ZXing, and reads a
 * code picture path back into its number and kind. A server can hand `memberCodePath`'s results to
 * `memberCodeImage` to draw the picture a path names. Both return an empty result rather than
 * throw: a null image or false.
 */
#include "tools/sample-server/CodePictures.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QFileInfo>

#include <exception>

namespace sample {

QImage memberCodeImage(const QString &memberNumber, MemberCode kind)
{
    if (memberNumber.isEmpty())
        return {};
    // Code 128 takes only printable ASCII (0x20 to 0x7e), so any other character gives a null
    // image before ZXing is called.
    const bool qr = kind == MemberCode::QR;
    if (!qr)
        for (QChar c : memberNumber)
            if (c.unicode() < 0x20 || c.unicode() > 0x7e)
                return {};
    const int width = qr ? 200 : 360, height = qr ? 200 : 120;
    try {
        ZXing::MultiFormatWriter writer(qr ? ZXing::BarcodeFormat::QRCode : ZXing::BarcodeFormat::Code128);
        writer.setMargin(qr ? 8 : 20);
        if (qr)
            writer.setEncoding(ZXing::CharacterSet::UTF8);
        const ZXing::BitMatrix matrix = writer.encode(memberNumber.toStdWString(), width, height);
        // One byte per pixel, so `line[x]` is pixel x of row y; set modules become black (0) and
        // the rest white (255).
        QImage image(matrix.width(), matrix.height(), QImage::Format_Grayscale8);
        for (int y = 0; y < matrix.height(); ++y) {
            uchar *line = image.scanLine(y);
            for (int x = 0; x < matrix.width(); ++x)
                line[x] = matrix.get(x, y) ? 0 : 255;
        }
        return image;
    } catch (const std::exception &) {
        return {};
    }
}

bool memberCodePath(const QString &path, QString *memberNumber, MemberCode *kind)
{
    if (!path.startsWith(QLatin1String("upload/code/")) || !path.endsWith(QLatin1String(".png")))
        return false;
    // `completeBaseName` drops only the last suffix, and `section('-', 1)` keeps everything after
    // the first dash: "upload/code/bar-12-34.png" gives number "12-34". "qr-.png" gives an empty
    // number and false, but `*kind` has already been written.
    const QString name = QFileInfo(path).completeBaseName();
    if (name.startsWith(QLatin1String("qr-")))
        *kind = MemberCode::QR;
    else if (name.startsWith(QLatin1String("bar-")))
        *kind = MemberCode::Code128;
    else
        return false;
    *memberNumber = name.section('-', 1);
    return !memberNumber->isEmpty();
}

} // namespace sample
