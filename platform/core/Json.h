#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace plat {

// A read-only view of a JSON value that reads as the phone reads its parsed replies: lenient
// text of numbers, intValue of strings, and access that never indexes out of range or fails on
// a wrong type (the result is then an absent value).
class JsonValue {
public:
    JsonValue() = default;
    JsonValue(const QJsonValue &value) : value_(value) {}
    JsonValue(const QJsonObject &object) : value_(object) {}
    JsonValue(const QJsonArray &array) : value_(array) {}

    // Parses text; anything that is not JSON gives an absent value.
    static JsonValue parse(const QByteArray &text);

    bool isAbsent() const { return value_.isUndefined() || value_.isNull(); }
    bool isNull() const { return value_.isNull(); }
    bool isObject() const { return value_.isObject(); }
    bool isArray() const { return value_.isArray(); }
    bool isString() const { return value_.isString(); }
    bool isNumber() const { return value_.isDouble(); }
    bool isBool() const { return value_.isBool(); }

    JsonValue operator[](const QString &key) const;
    JsonValue operator[](const char *key) const { return (*this)[QString::fromUtf8(key)]; }
    JsonValue operator[](qsizetype index) const;
    JsonValue operator[](int index) const { return (*this)[qsizetype(index)]; }
    bool contains(const QString &key) const;

    // Elements of an array, members of an object; 0 for anything else.
    qsizetype count() const;
    QStringList keys() const;

    // Text as the phone describes the value: a string as it is, a number without a needless
    // fraction (200 reads "200", 3.5 reads "3.5"), a bool as "1" or "0"; a null QString when
    // absent, an object or an array.
    QString string() const;
    // Like string(), with "" in place of an absent value.
    QString text() const;

    // Numbers as the phone reads them: a string's leading number ("3", " 42abc"), a number
    // truncated toward zero; 0 for anything else.
    int intValue() const;
    long long longLongValue() const;
    double doubleValue() const;
    bool boolValue() const;

    QJsonObject object() const { return value_.toObject(); }
    QJsonArray array() const { return value_.toArray(); }
    const QJsonValue &raw() const { return value_; }

    bool operator==(const JsonValue &other) const { return value_ == other.value_; }

private:
    QJsonValue value_{QJsonValue::Undefined};
};

// The lenient description of a double: integral values without fraction, otherwise the
// shortest text that reads back as the same number.
QString describeNumber(double value);

} // namespace plat
