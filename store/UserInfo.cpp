/*
 * Stores the user record in the standard preferences, one string per key, with every write bounded
 * by StoredValue first. Getters go through read() or readOr(), which gives a default for an absent
 * or empty value. Setters go through write(), which clears the key when the bounded value is null.
 * Nothing reaches storage until save() flushes it.
 */
#include "store/UserInfo.h"

#include "platform/core/UserDefaults.h"


UserInfo &UserInfo::SharedUserfo()
{
    static UserInfo instance;
    return instance;
}

plat::UserDefaults &UserInfo::defaults() const
{
    // Always the current standard defaults, so a changed app root (tests) is followed.
    return plat::UserDefaults::standardUserDefaults();
}

bool UserInfo::save() { return defaults().synchronize(); }

QString UserInfo::read(const char *key) const { return defaults().stringForKey(QString::fromLatin1(key)); }

QString UserInfo::readOr(const char *key, const QString &fallback) const
{
    const QString v = read(key);
    // An empty stored value also gives the fallback: a stored "" under "nikename" reads "昵称".
    return v.isEmpty() ? fallback : v;
}

void UserInfo::write(const char *key, const QString &value, Kind kind)
{
    // Example: a 300-unit userId is over the 256 bound and becomes null, so the key is cleared and
    // userId() reads null; a 70-unit nickname is cut instead.
    const QString kept = StoredValue::bounded(value, kind, "user record", key);
    // An absent value clears the key, so that it reads as absent again.
    defaults().setObject(kept.isNull() ? QVariant() : QVariant(kept), QString::fromLatin1(key));
}

QString UserInfo::hasLogin() const { return readOr("hasLogin", "0"); }
void UserInfo::setHasLogin(const QString &v) { write("hasLogin", v); }
void UserInfo::signOut()
{
    // The login flag is set to "0" rather than cleared. autoLogin, the city, the position and the
    // download address are not in the list and stay. Nothing is flushed until save().
    setHasLogin(QStringLiteral("0"));
    for (const char *key : {"userId", "nowPhone", "nikename", "userheadIcon", "userLeve", "score", "sex", "birthday",
                            "isshare"})
        write(key, QString());
    userName_.clear();
}
QString UserInfo::autoLogin() const { return readOr("autoLogin", "1"); }
void UserInfo::setAutoLogin(const QString &v) { write("autoLogin", v); }
QString UserInfo::userId() const { return read("userId"); }
void UserInfo::setUserId(const QString &v) { write("userId", v); }
QString UserInfo::nowPhone() const { return read("nowPhone"); }
void UserInfo::setNowPhone(const QString &v) { write("nowPhone", v); }
QString UserInfo::nikename() const { return readOr("nikename", QStringLiteral("昵称")); }
void UserInfo::setNikename(const QString &v) { write("nikename", v, Kind::Name); }
QString UserInfo::userheadIcon() const { return read("userheadIcon"); }
// A picture path over 4,096 units is not kept, so the key is cleared rather than left holding a
// cut link.
void UserInfo::setUserheadIcon(const QString &v) { write("userheadIcon", v, Kind::Link); }
QString UserInfo::userLevel() const { return readOr("userLeve", "50"); }
void UserInfo::setUserLevel(const QString &v) { write("userLeve", v); }
QString UserInfo::myselfScore() const { return readOr("score", "0"); }
void UserInfo::setMyselfScore(const QString &v) { write("score", v); }
QString UserInfo::sex() const { return readOr("sex", "F"); }
void UserInfo::setSex(const QString &v) { write("sex", v); }
QString UserInfo::birthday() const { return readOr("birthday", "1990-01-01"); }
void UserInfo::setBirthday(const QString &v) { write("birthday", v); }
// Only a stored "1" means that share entries are shown; the server's "0" means none.
QString UserInfo::isShare() const { return read("isshare") == "1" ? "1" : "0"; }
void UserInfo::setIsShare(const QString &v) { write("isshare", v); }
QString UserInfo::iOSDownUrl() const { return read("iOSUrl"); }
void UserInfo::setIOSDownUrl(const QString &v) { write("iOSUrl", v, Kind::Link); }
QString UserInfo::selectCity() const
{
    const QString v = read("selectCity");
    // Unlike readOr(), only a null value gives the default, so a stored empty city name is
    // returned empty.
    return v.isNull() ? QStringLiteral("济南") : v;
}
void UserInfo::setSelectCity(const QString &v) { write("selectCity", v); }
QString UserInfo::cityId() const { return readOr("cityId", "370100"); }
void UserInfo::setCityId(const QString &v) { write("cityId", v); }
QString UserInfo::userGPRSCity() const { return read("UserGPRSCity"); }
void UserInfo::setUserGPRSCity(const QString &v) { write("UserGPRSCity", v); }
QString UserInfo::mapx() const { return read("mapx"); }
void UserInfo::setMapx(const QString &v) { write("mapx", v); }
QString UserInfo::mapy() const { return read("mapy"); }
void UserInfo::setMapy(const QString &v) { write("mapy", v); }
