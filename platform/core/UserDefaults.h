#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

namespace plat {

// The standard user defaults: values by key in an INI file in the app's preferences folder.
// Setters write through to the settings object; synchronize() flushes it to disk.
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

    void setObject(const QVariant &value, const QString &key); // an invalid value removes the key
    void setBool(bool value, const QString &key);
    void setInteger(long long value, const QString &key);
    void removeObjectForKey(const QString &key);

    bool synchronize();
    QString filePath() const;

private:
    QString path_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace plat
