/*
 * Stores a title, a subtitle and a coordinate given at creation. init only wraps the constructor
 * in a shared pointer so the annotation can be handed to a map.
 */
#include "classifieds/MyAnnotationView.h"

MyAnnotationView::MyAnnotationView(QString title, QString subtitle, plat::LocationCoordinate2D coordinate)
    : title_(std::move(title)), lc2d_(coordinate), subtitle_(std::move(subtitle))
{
}

std::shared_ptr<MyAnnotationView> MyAnnotationView::init(const QString &title, const QString &subTitle,
                                                         plat::LocationCoordinate2D coordinate)
{
    return std::make_shared<MyAnnotationView>(title, subTitle, coordinate);
}
