/*
 * Supplies the designated-driver list's fixed title, its list state "0", and a second line that
 * shows the record's "year" value as driving years.
 */
#include "news/DesignDrivingViewController.h"

#include "platform/core/Format.h"

QString DesignDrivingViewController::screenTitle() const { return QStringLiteral("代驾"); }

QString DesignDrivingViewController::listState() const { return QStringLiteral("0"); }

QString DesignDrivingViewController::secondLine(const plat::JsonValue &record) const
{
    return plat::format(QStringLiteral("驾龄:%d年"), {record["year"].intValue()});
}
