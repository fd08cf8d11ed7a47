#pragma once

#include <QString>

// One row of the shipped city list. A NULL column gives a null string.
class CityDataItem {
public:
    QString cityName() const { return cityName_; }          // column cityname, "济南"
    void setCityName(const QString &value) { cityName_ = value; }
    QString codeing() const { return codeing_; }            // column firstCode, "370100"
    void setCodeing(const QString &value) { codeing_ = value; }
    QString cityLevel() const { return cityLevel_; }        // column regionLevel, "2" for a city
    void setCityLevel(const QString &value) { cityLevel_ = value; }
    QString secondcodeing() const { return secondcodeing_; } // column secondCode, the enclosing code
    void setSecondcodeing(const QString &value) { secondcodeing_ = value; }
    QString firstAlp() const { return firstAlp_; }          // column firstAlp
    void setFirstAlp(const QString &value) { firstAlp_ = value; }
    QString pinyin() const { return pinyin_; }              // column pinyin, lower case, "jinan"
    void setPinyin(const QString &value) { pinyin_ = value; }

    bool operator==(const CityDataItem &) const = default;

private:
    QString cityName_;
    QString codeing_;
    QString cityLevel_;
    QString secondcodeing_;
    QString firstAlp_;
    QString pinyin_;
};
