/*
 * Small string helpers: a character-set test, a wrapped-text height, an email pattern check and an
 * upper-case MD5 hex digest.
 */
#include "ui/NSStringHUIAddition.h"

#include "platform/view/Font.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace HUIAddition {

bool isComposedByCharacters(const QString &text, const QString &allowed)
{
    for (const QChar c : text)
        if (!allowed.contains(c))
            return false;
    return true;
}

// The line-break mode is ignored, and the height comes from the font measurement alone.
double heightOfString(const QString &text, const QFont &font, double width, plat::LineBreakMode)
{
    if (text.isEmpty())
        return 0;
    return plat::Font::boundingSizeOfText(text, font, width).height();
}

bool isEmailAddress(const QString &text)
{
    // The anchored pattern must match the whole text, and its last part allows 2 to 4 letters.
    static const QRegularExpression email(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}")));
    return email.match(text).hasMatch();
}

QString MD5String(const QString &text)
{
    // toHex gives lower-case hex, which is upper-cased so the digest is always 32 upper-case
    // characters.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex()).toUpper();
}

} // namespace HUIAddition
