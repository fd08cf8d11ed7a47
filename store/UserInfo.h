#pragma once

#include "store/StoredValue.h"

#include <QString>

namespace plat {
class UserDefaults;
}

// The user record: a typed front over the preferences. Every field is a string under its own
// key; setters write through, save() flushes. No password is ever stored.
//
// Every value is bounded by its kind before it is stored (StoredValue): the avatar's picture path
// and the download address are links, the nickname a name, everything else a plain value; one
// not kept reads as absent (its default). So no value can take the record near the preferences'
// read bound (UserDefaults::kMaxRecordBytes).
class UserInfo {
public:
    static UserInfo &SharedUserfo();

    bool save();

    QString hasLogin() const;      // "1" signed in, "0" (default) signed out
    void setHasLogin(const QString &value);
    // Signs out and drops what the record holds of the account (its id, phone, profile, level,
    // points, sharing); the device's settings (remember-me, city, position) stay. A logout goes
    // through AccountSession::end, which calls this.
    void signOut();
    QString autoLogin() const;     // remember-me, default "1"
    void setAutoLogin(const QString &value);
    QString userId() const;        // null when absent
    void setUserId(const QString &value);
    QString nowPhone() const;
    void setNowPhone(const QString &value);
    QString nikename() const;      // default "昵称"
    void setNikename(const QString &value);
    QString userheadIcon() const;
    void setUserheadIcon(const QString &value);
    QString userLevel() const;     // default "50", stored under "userLeve"
    void setUserLevel(const QString &value);
    QString myselfScore() const;   // default "0", stored under "score"
    void setMyselfScore(const QString &value);
    QString sex() const;           // default "F"
    void setSex(const QString &value);
    QString birthday() const;      // default "1990-01-01"
    void setBirthday(const QString &value);
    QString isShare() const;       // "1" only when "1" is stored
    void setIsShare(const QString &value);
    QString iOSDownUrl() const;
    void setIOSDownUrl(const QString &value);
    QString selectCity() const;    // "济南" only when absent
    void setSelectCity(const QString &value);
    QString cityId() const;        // default "370100"
    void setCityId(const QString &value);
    QString userGPRSCity() const;
    void setUserGPRSCity(const QString &value);
    QString mapx() const;          // latitude, "%lf"
    void setMapx(const QString &value);
    QString mapy() const;          // longitude, "%lf"
    void setMapy(const QString &value);

    // Kept in memory only.
    QString userName() const { return userName_; }
    void setUserName(const QString &value) { userName_ = value; }

private:
    using Kind = StoredValue::Kind;

    UserInfo() = default;
    plat::UserDefaults &defaults() const;
    QString read(const char *key) const;
    QString readOr(const char *key, const QString &fallback) const;
    void write(const char *key, const QString &value, Kind kind = Kind::Value);

    QString userName_;
};
