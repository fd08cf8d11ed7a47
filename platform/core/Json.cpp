/*
 * Reads JSON leniently. JsonValue wraps a QJsonValue; lookups on the wrong type or out of range
 * give an absent value instead of failing, and the readers dispatch on the stored type, turning
 * strings into their leading number, numbers into text without a needless fraction, and anything
 * else into 0, false or a null string. The helpers in the unnamed namespace do the string parsing
 * and the clamping into long long and int.
 */
#include "platform/core/Json.h"

#include <cmath>
#include <limits>

namespace plat {

namespace {
// Leading number of a text as strtod reads it, after white space; 0 when there is none.
double leadingDouble(const QString &text)
{
    // UTF-8 so that strtod can read it; " 42abc" reads 42, "abc" reads 0.
    const QByteArray bytes = text.trimmed().toUtf8();
    if (bytes.isEmpty())
        return 0;
    const char *begin = bytes.constData();
    char *end = nullptr;
    const double d = std::strtod(begin, &end);
    // Nothing read gives 0; overflow to infinity keeps its sign ("1e999" reads +inf), and NaN
    // reads 0.
    if (end == begin || !std::isfinite(d))
        return std::isinf(d) ? d : 0;
    return d;
}

long long leadingInteger(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    long long value = 0;
    bool overflow = false;
    // Only ASCII digits count, and reading stops at the first other character: "12.9" gives 12.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        const int digit = t[i].unicode() - '0';
        // Checked before multiplying: "-9223372036854775808" trips this on its last digit
        // (922337203685477580 against 922337203685477579) and saturates to the minimum, which is
        // also its exact value.
        if (value > (std::numeric_limits<long long>::max() - digit) / 10) {
            overflow = true;
            break;
        }
        value = value * 10 + digit;
    }
    if (overflow)
        return negative ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    return negative ? -value : value;
}

long long clampToLongLong(double d)
{
    if (std::isnan(d))
        return 0;
    // 9.2233720368547758e18 is 2^63, the first double past the long long maximum, so anything at
    // or beyond it saturates.
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<long long>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(d); // truncates toward zero
}

int clampToInt(long long v)
{
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}
} // namespace

QString describeNumber(double value)
{
    // Whole values under 1e15 in size print as integers (200.0 gives "200"); others, infinities
    // and NaN take the shortest 'g' form.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

JsonValue JsonValue::parse(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return JsonValue();
    // Only an object or an array at the top counts; anything else parses to absent.
    if (doc.isObject())
        return JsonValue(doc.object());
    if (doc.isArray())
        return JsonValue(doc.array());
    return JsonValue();
}

JsonValue JsonValue::operator[](const QString &key) const
{
    if (!value_.isObject())
        return JsonValue();
    return JsonValue(value_.toObject().value(key));
}

JsonValue JsonValue::operator[](qsizetype index) const
{
    if (!value_.isArray())
        return JsonValue();
    const QJsonArray a = value_.toArray();
    if (index < 0 || index >= a.size())
        return JsonValue();
    return JsonValue(a.at(index));
}

bool JsonValue::contains(const QString &key) const
{
    return value_.isObject() && value_.toObject().contains(key);
}

qsizetype JsonValue::count() const
{
    if (value_.isArray())
        return value_.toArray().size();
    if (value_.isObject())
        return value_.toObject().size();
    return 0;
}

QStringList JsonValue::keys() const
{
    return value_.isObject() ? value_.toObject().keys() : QStringList();
}

QString JsonValue::string() const
{
    switch (value_.type()) {
    case QJsonValue::String: {
        const QString s = value_.toString();
        // An empty JSON string comes back as "", not null, so only absent and structured values
        // give a null QString.
        return s.isNull() ? QString("") : s;
    }
    case QJsonValue::Double:
        return describeNumber(value_.toDouble());
    case QJsonValue::Bool:
        return value_.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return QString();
    }
}

QString JsonValue::text() const
{
    const QString s = string();
    return s.isNull() ? QString("") : s;
}

long long JsonValue::longLongValue() const
{
    switch (value_.type()) {
    case QJsonValue::String:
        return leadingInteger(value_.toString());
    case QJsonValue::Double:
        // Numbers truncate toward zero and saturate: 3.9 gives 3, -3.9 gives -3, 1e300 gives the
        // long long maximum.
        return clampToLongLong(value_.toDouble());
    case QJsonValue::Bool:
        return value_.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

int JsonValue::intValue() const
{
    // Clamped, not wrapped: a value of 5e9 gives the int maximum.
    return clampToInt(longLongValue());
}

double JsonValue::doubleValue() const
{
    switch (value_.type()) {
    case QJsonValue::String:
        return leadingDouble(value_.toString());
    case QJsonValue::Double:
        return value_.toDouble();
    case QJsonValue::Bool:
        return value_.toBool() ? 1 : 0;
    default:
        return 0;
    }
}

bool JsonValue::boolValue() const
{
    switch (value_.type()) {
    case QJsonValue::String: {
        // As the phone reads a string: "Y", "y", "T", "t", or a non-zero digit after an
        // optional sign and leading zeros.
        const QString t = value_.toString().trimmed();
        if (t.isEmpty())
            return false;
        const QChar c = t[0];
        if (c == 'Y' || c == 'y' || c == 'T' || c == 't')
            return true;
        // A sign and leading zeros are skipped: "007" and "+5" are true, "-0", "0.5" and "no" are
        // false.
        qsizetype i = (c == '+' || c == '-') ? 1 : 0;
        while (i < t.size() && t[i] == '0')
            ++i;
        return i < t.size() && t[i] >= '1' && t[i] <= '9';
    }
    case QJsonValue::Double:
        return value_.toDouble() != 0;
    case QJsonValue::Bool:
        return value_.toBool();
    default:
        return false;
    }
}

} // namespace plat
