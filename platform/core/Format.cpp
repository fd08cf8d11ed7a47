/*
 * Formats printf-style patterns with FormatArg values. A FormatArg holds text, a whole number or a
 * real and converts to the other two on demand, so each conversion asks for the form it prints.
 * format() walks the pattern, gathers the flags, width and precision of each conversion into a
 * spec, drops the length letters and appends its own, then hands the spec to QString::asprintf.
 */
#include "platform/core/Format.h"

#include <cmath>

namespace plat {

FormatArg::FormatArg(const JsonValue &v)
{
    if (v.isNumber()) {
        const double d = v.doubleValue();
        // Whole values under 9e15 in size become Integer, so 3.0 prints "3" under %@; 3.5 stays
        // Real.
        if (d == std::trunc(d) && std::fabs(d) < 9e15) {
            kind_ = Kind::Integer;
            integer_ = static_cast<long long>(d);
        } else {
            kind_ = Kind::Real;
            real_ = d;
        }
    } else {
        kind_ = Kind::Text;
        text_ = v.string();
    }
}

QString FormatArg::text() const
{
    switch (kind_) {
    case Kind::Text:
        return text_.isNull() ? QStringLiteral("(null)") : text_;
    case Kind::Integer:
        return QString::number(integer_);
    case Kind::Real:
        return describeNumber(real_);
    }
    return {};
}

long long FormatArg::integer() const
{
    switch (kind_) {
    case Kind::Text:
        // Text reads its leading integer as JsonValue does: "42abc" gives 42; a Real truncates
        // toward zero.
        return JsonValue(QJsonValue(text_)).longLongValue();
    case Kind::Integer:
        return integer_;
    case Kind::Real:
        return JsonValue(QJsonValue(real_)).longLongValue();
    }
    return 0;
}

double FormatArg::real() const
{
    switch (kind_) {
    case Kind::Text:
        return JsonValue(QJsonValue(text_)).doubleValue();
    case Kind::Integer:
        return double(integer_);
    case Kind::Real:
        return real_;
    }
    return 0;
}

QString format(const QString &pattern, std::initializer_list<FormatArg> args)
{
    QString out;
    out.reserve(pattern.size() + 16);
    auto next = args.begin();
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // %[flags][width][.precision][length]conversion
        qsizetype j = i + 1;
        QString spec = "%";
        while (j < n && QStringLiteral("-+ 0#").contains(pattern[j]))
            spec += pattern[j++];
        while (j < n && pattern[j].isDigit())
            spec += pattern[j++];
        if (j < n && pattern[j] == '.') {
            spec += pattern[j++];
            while (j < n && pattern[j].isDigit())
                spec += pattern[j++];
        }
        // Length letters are skipped; each case below adds the length it needs, so "%ld" and "%d"
        // both reach asprintf as "%lld".
        while (j < n && (pattern[j] == 'l' || pattern[j] == 'h' || pattern[j] == 'q' || pattern[j] == 'z'))
            ++j;
        // A pattern ending inside a conversion, such as a trailing "%", is copied from the percent
        // sign to its end as it stands.
        if (j >= n) {
            out += pattern.mid(i);
            break;
        }
        const QChar conv = pattern[j];
        i = j;
        if (conv == '%') {
            out += '%';
            continue;
        }
        if (next == args.end())
            continue;
        // The argument is taken before the switch, so an unknown conversion such as "%k" uses one
        // up while it prints itself literally.
        const FormatArg &arg = *next++;
        switch (conv.unicode()) {
        case '@':
        case 's':
            out += arg.text();
            break;
        case 'd':
        case 'i':
            out += QString::asprintf((spec + "lld").toLatin1().constData(), arg.integer());
            break;
        case 'u':
            out += QString::asprintf((spec + "llu").toLatin1().constData(),
                                     static_cast<unsigned long long>(arg.integer()));
            break;
        case 'x':
        case 'X':
            out += QString::asprintf((spec + "ll" + conv).toLatin1().constData(),
                                     static_cast<unsigned long long>(arg.integer()));
            break;
        case 'f':
        case 'F':
        case 'g':
        case 'G':
        case 'e':
        case 'E':
            // Flags, width and precision pass through: "%5.2f" with 3.14159 builds spec "%5.2" and
            // prints " 3.14".
            out += QString::asprintf((spec + conv).toLatin1().constData(), arg.real());
            break;
        default:
            out += spec + conv;
            break;
        }
    }
    return out;
}

} // namespace plat
