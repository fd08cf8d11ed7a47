/*
 * Builds request URLs: percentEncode encodes a single key or value, buildURL joins encoded pairs
 * onto a base, and urlFromEncoded parses text that is already encoded.
 */
#include "platform/net/QueryBuilder.h"

namespace plat {

QByteArray percentEncode(const QString &text)
{
    // Empty exclude and include lists keep toPercentEncoding's default unreserved set as it is, so
    // "a b&c" becomes "a%20b%26c".
    return text.toUtf8().toPercentEncoding(QByteArray(), QByteArray(), '%');
}

QString buildURL(const QString &base, const QueryItems &items)
{
    QString url = base;
    bool first = true;
    for (const auto &[key, value] : items) {
        if (first) {
            // A base of "x?q=1" gets "&" before the first pair. When there are no items, the base
            // is returned unchanged.
            if (!url.contains(u'?'))
                url += u'?';
            else if (!url.endsWith(u'?') && !url.endsWith(u'&'))
                url += u'&';
            first = false;
        } else {
            url += u'&';
        }
        url += QString::fromLatin1(percentEncode(key));
        url += u'=';
        url += QString::fromLatin1(percentEncode(value));
    }
    return url;
}

QUrl urlFromEncoded(const QString &text)
{
    // Whitespace around the text is trimmed before it is parsed.
    return QUrl::fromEncoded(text.trimmed().toUtf8(), QUrl::TolerantMode);
}

} // namespace plat
