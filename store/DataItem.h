#pragma once

#include <QString>

// One row of the footprint and search-history store. Every field may be absent (null).
// In "FootRecord": the card's title, its id (detail), its picture path and type "0" (a card) or
// "1" (an activity). In "OldRecord": only the keyword, as title.
class DataItem {
public:
    DataItem() = default;
    DataItem(const QString &title, const QString &detail, const QString &imgUrl, const QString &type)
        : title_(title), detail_(detail), imgUrl_(imgUrl), type_(type)
    {
    }

    QString title() const { return title_; }
    void setTitle(const QString &value) { title_ = value; }
    QString detail() const { return detail_; }
    void setDetail(const QString &value) { detail_ = value; }
    QString imgUrl() const { return imgUrl_; }
    void setImgUrl(const QString &value) { imgUrl_ = value; }
    QString type() const { return type_; }
    void setType(const QString &value) { type_ = value; }

    bool operator==(const DataItem &) const = default;

private:
    QString title_;
    QString detail_;
    QString imgUrl_;
    QString type_;
};
