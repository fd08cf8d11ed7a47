#pragma once

#include "platform/device/Location.h"

#include <QString>

#include <memory>
#include <optional>

namespace plat {

// Something a map shows at a coordinate. App classes derive from it to be put on a map; the map
// keeps its annotations (shared) and reads them each time it lays them out.
class Annotation {
public:
    virtual ~Annotation() = default;
    virtual LocationCoordinate2D coordinate() const = 0;
    // The callout's lines; a callout shows only for an annotation with a title.
    virtual QString title() const { return {}; }
    virtual QString subtitle() const { return {}; }
};
using AnnotationPtr = std::shared_ptr<Annotation>;

// A plain annotation: a coordinate, a title and a subtitle.
class PointAnnotation : public Annotation {
public:
    PointAnnotation() = default;
    explicit PointAnnotation(LocationCoordinate2D coordinate, QString title = {}, QString subtitle = {})
        : coordinate_(coordinate), title_(std::move(title)), subtitle_(std::move(subtitle)) {}

    LocationCoordinate2D coordinate() const override { return coordinate_; }
    void setCoordinate(LocationCoordinate2D coordinate) { coordinate_ = coordinate; }
    QString title() const override { return title_; }
    void setTitle(const QString &title) { title_ = title; }
    QString subtitle() const override { return subtitle_; }
    void setSubtitle(const QString &subtitle) { subtitle_ = subtitle; }

private:
    LocationCoordinate2D coordinate_;
    QString title_;
    QString subtitle_;
};

// The map's own annotation for the person's position (one per map). Its coordinate is the
// platform's invalid coordinate until a fix has come.
class UserLocation : public Annotation {
public:
    LocationCoordinate2D coordinate() const override
    {
        return location_ ? location_->coordinate() : kLocationCoordinate2DInvalid;
    }
    QString title() const override { return title_; }
    void setTitle(const QString &title) { title_ = title; }
    QString subtitle() const override { return subtitle_; }
    void setSubtitle(const QString &subtitle) { subtitle_ = subtitle; }
    // The last fix (nothing before the first).
    std::optional<Location> location() const { return location_; }
    bool isUpdating() const { return updating_; }

private:
    friend class MapView;
    std::optional<Location> location_;
    QString title_ = QStringLiteral("当前位置");
    QString subtitle_;
    bool updating_ = false;
};

} // namespace plat
