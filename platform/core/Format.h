#pragma once

#include "platform/core/Json.h"

#include <QString>

#include <initializer_list>

namespace plat {

// One argument of format(): text (a null QString is an absent value), a whole number or a real.
class FormatArg {
public:
    enum class Kind { Text, Integer, Real };

    FormatArg(const QString &text) : kind_(Kind::Text), text_(text) {}
    FormatArg(const char *text) : kind_(Kind::Text), text_(text ? QString::fromUtf8(text) : QString()) {}
    FormatArg(int v) : kind_(Kind::Integer), integer_(v) {}
    FormatArg(long v) : kind_(Kind::Integer), integer_(v) {}
    FormatArg(long long v) : kind_(Kind::Integer), integer_(v) {}
    FormatArg(unsigned v) : kind_(Kind::Integer), integer_(v) {}
    FormatArg(double v) : kind_(Kind::Real), real_(v) {}
    FormatArg(const JsonValue &v);

    Kind kind() const { return kind_; }
    QString text() const;  // "(null)" for an absent value
    long long integer() const;
    double real() const;

private:
    Kind kind_;
    QString text_;
    long long integer_ = 0;
    double real_ = 0;
};

// printf-style formatting as the app's format strings use it: %@ (text; "(null)" for an absent
// value), %d %i %ld %lld %u (whole numbers), %f %lf (six decimals), %.Nf, %g, %s, %%.
// A conversion with no argument left writes nothing; surplus arguments are ignored.
QString format(const QString &pattern, std::initializer_list<FormatArg> args);

} // namespace plat
