#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace plat {

// The standard user defaults: values by key in an INI file in the app's preferences folder.
// Setters write through to the settings object; synchronize() flushes it to disk. The file is
// readable by its owner only, made so again at every setter and sync.
//
// The record never grows past what is read back: a setter that could take it over
// kMaxRecordBytes as written (each character of every key and value counted at its longest
// escaped form, 6 bytes; a value that is not text at its serialised size) is refused whole: the
// record keeps what it held, the log says so in one line, and the setter returns false. A real
// record is a few hundred bytes; one of over about a sixth of the bound takes no new value.
class UserDefaults {
public:
    // The largest record read (no real one comes near it). A larger file is left as it is and
    // reads as no record; the run's values are then kept in memory only.
    static constexpr qint64 kMaxRecordBytes = 256 * 1024;

    static UserDefaults &standardUserDefaults();
    // Drops the shared instance (it is made again, from the current app root, on next use).
    static void resetStandardUserDefaults();

    explicit UserDefaults(const QString &filePath);
    ~UserDefaults();

    QVariant objectForKey(const QString &key) const;
    QString stringForKey(const QString &key) const; // null when absent
    bool boolForKey(const QString &key) const;
    long long integerForKey(const QString &key) const;

    // False when refused (see above).
    bool setObject(const QVariant &value, const QString &key); // an invalid value removes the key
    bool setBool(bool value, const QString &key);
    bool setInteger(long long value, const QString &key);
    void removeObjectForKey(const QString &key);

    bool synchronize();
    QString filePath() const;

private:
    // The most bytes the record could take as written with `key` set to `value`.
    qint64 longestRecordWith(const QString &key, const QVariant &value) const;

    QString path_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace plat
