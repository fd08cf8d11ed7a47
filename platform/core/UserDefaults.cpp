#include "platform/core/UserDefaults.h"

#include "platform/core/AppFolders.h"
#include "platform/core/OwnFiles.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace plat {

namespace {
std::unique_ptr<UserDefaults> &shared()
{
    static std::unique_ptr<UserDefaults> instance;
    return instance;
}
} // namespace

UserDefaults &UserDefaults::standardUserDefaults()
{
    const QString path = AppFolders::preferences() + "/qorvane.ini";
    auto &s = shared();
    if (!s || s->filePath() != path)
        s = std::make_unique<UserDefaults>(path);
    return *s;
}

void UserDefaults::resetStandardUserDefaults()
{
    if (auto &s = shared()) {
        s->synchronize();
        s.reset();
    }
}

namespace {
// QSettings keeps the mode of the file it replaces, so keepOwnerOnly() before a write keeps its own
// writes owner-only, and after a sync it covers a file that the sync made anew.

// The record is read only from a regular file. Anything else in its place holds no record and
// gives way to a new one: a named pipe (whose read would wait for a writer), a socket, a device
// or a link. A folder stays, and reads as no record.
// A regular file over the bound is no record either, and is left as it is: the settings get no
// file (what the run sets stays in memory), since QSettings would read it whole.
// The file is made readable by its owner only before anything is written to it.
QString recordFile(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile() && !info.isDir()))
        QFile::remove(path);
    else if (info.isFile() && info.size() > UserDefaults::kMaxRecordBytes) {
        qWarning("user record %s is %lld bytes, over the %lld read: starting logged out, the file left as it is",
                 qUtf8Printable(path), static_cast<long long>(info.size()),
                 static_cast<long long>(UserDefaults::kMaxRecordBytes));
        return QString();
    }
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly, QFile::ReadOwner | QFile::WriteOwner))
        file.close();
    keepOwnerOnly(path);
    return path;
}
} // namespace

UserDefaults::UserDefaults(const QString &filePath)
    : path_(filePath), settings_(std::make_unique<QSettings>(recordFile(filePath), QSettings::IniFormat))
{
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::filePath() const { return path_; }

QVariant UserDefaults::objectForKey(const QString &key) const { return settings_->value(key); }

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant v = settings_->value(key);
    if (!v.isValid())
        return QString();
    const QString s = v.toString();
    return s.isNull() ? QString("") : s; // stored but empty reads "", not absent
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant v = settings_->value(key);
    if (!v.isValid())
        return false;
    const QString s = v.toString().trimmed().toLower();
    return s == "true" || s == "yes" || s.toLongLong() != 0;
}

long long UserDefaults::integerForKey(const QString &key) const
{
    return settings_->value(key).toString().trimmed().toLongLong();
}

namespace {
// The most bytes one entry may take in the file: its key twice (its section's header and the
// line), the value, every character at its longest escaped form ("%U4E00" in a key, "\x1f" or
// UTF-8 in a value), and the punctuation around them. A value QSettings does not write as text
// is written from its serialised form.
qint64 longestEntry(const QString &key, const QVariant &value)
{
    constexpr qint64 kLongestChar = 6;
    constexpr qint64 kPunctuation = 32; // brackets, '=', line ends, quotes, "@String()"
    qint64 valueChars = 0;
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        valueChars = value.toString().size();
        break;
    default: {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_0); // as QSettings writes it
        out << value;
        valueChars = bytes.size();
    }
    }
    return kLongestChar * (2 * key.size() + valueChars) + kPunctuation;
}
} // namespace

qint64 UserDefaults::longestRecordWith(const QString &key, const QVariant &value) const
{
    qint64 total = 16; // "[General]"
    for (const QString &other : settings_->allKeys())
        if (other != key)
            total += longestEntry(other, settings_->value(other));
    return total + longestEntry(key, value);
}

bool UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return true;
    }
    const qint64 longest = longestRecordWith(key, value);
    if (longest > kMaxRecordBytes) {
        qWarning("user record: %s not set, the record could then be %lld bytes, over the %lld read: kept as it was",
                 qUtf8Printable(key), static_cast<long long>(longest), static_cast<long long>(kMaxRecordBytes));
        return false;
    }
    keepOwnerOnly(settings_->fileName()); // before QSettings writes it, on this turn or a later one
    settings_->setValue(key, value);
    return true;
}

bool UserDefaults::setBool(bool value, const QString &key) { return setObject(value, key); }
bool UserDefaults::setInteger(long long value, const QString &key) { return setObject(value, key); }
void UserDefaults::removeObjectForKey(const QString &key)
{
    keepOwnerOnly(settings_->fileName());
    settings_->remove(key);
}

bool UserDefaults::synchronize()
{
    settings_->sync();
    keepOwnerOnly(settings_->fileName()); // a file made anew by the sync has the process's mode
    return settings_->status() == QSettings::NoError;
}

} // namespace plat
