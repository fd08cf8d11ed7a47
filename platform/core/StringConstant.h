#pragma once

#include <QString>
#include <QStringView>

namespace plat {

// A text constant that is data from the compiler: no code runs at load to make it, and the
// QString it turns into uses its characters in place, as a QStringLiteral does. For constants at
// namespace or class scope:
//   inline constexpr plat::StringConstant kCellIdentifier = u"cell";
class StringConstant {
public:
    template <qsizetype N>
    consteval StringConstant(const char16_t (&text)[N]) : text_(text), size_(N - 1)
    {
    }

    operator QString() const { return QString(QStringPrivate(nullptr, const_cast<char16_t *>(text_), size_)); }
    QString toString() const { return *this; }
    constexpr QStringView view() const { return QStringView(text_, size_); }

private:
    const char16_t *text_;
    qsizetype size_;
};

} // namespace plat
