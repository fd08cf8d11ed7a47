#include "home/QORFirstViewController.h"

#include "platform/core/NotificationCenter.h"

void QORFirstViewController::jumpToTheMoreList()
{
    plat::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("ChangeToTheSecondModel"));
}
