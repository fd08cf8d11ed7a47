#pragma once

#include "platform/device/Annotation.h"

#include <QString>

#include <memory>

// One titled point on a map: a title, a subtitle and a coordinate, all fixed at creation (the
// map cannot move it). Despite the name it is the annotation, not its view.
class MyAnnotationView : public plat::Annotation {
public:
    MyAnnotationView(QString title, QString subtitle, plat::LocationCoordinate2D coordinate);
    static std::shared_ptr<MyAnnotationView> init(const QString &title, const QString &subTitle,
                                                  plat::LocationCoordinate2D coordinate);

    QString title() const override { return title_; }
    QString subtitle() const override { return subtitle_; }
    plat::LocationCoordinate2D coordinate() const override { return lc2d_; }

private:
    QString title_;
    plat::LocationCoordinate2D lc2d_;
    QString subtitle_;
};
