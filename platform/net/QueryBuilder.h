#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <utility>
#include <vector>

namespace plat {

// Query parameters in the order they are sent.
using QueryItems = std::vector<std::pair<QString, QString>>;

// Percent-encodes text as UTF-8, keeping only the unreserved characters A-Z a-z 0-9 - . _ ~, so
// that "&", "=", "+", "#", "%" and spaces inside a key or value stay part of it.
QByteArray percentEncode(const QString &text);

// Appends "key=value" pairs to `base` in order, each key and value encoded on its own. The
// first pair follows a "?" (added when `base` has none) or the "?"/"&" that `base` ends with;
// the others are joined by "&".
//   buildURL("http://h:8080/mobile.do?", {{"act", "login"}, {"a", "1"}})
//     == "http://h:8080/mobile.do?act=login&a=1"
QString buildURL(const QString &base, const QueryItems &items);

// A URL from finished, already encoded text, taken as it stands: escapes are not decoded or
// encoded again. Characters that may not stand in a URL at all (spaces, non-ASCII text, a "%"
// without two hex digits) are escaped once.
QUrl urlFromEncoded(const QString &text);

} // namespace plat
