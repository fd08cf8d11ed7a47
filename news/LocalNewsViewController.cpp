#include "news/LocalNewsViewController.h"

LocalNewsViewController::LocalNewsViewController() = default;

QString LocalNewsViewController::titleForType(const QString &type)
{
    static const char *const titles[] = {"本地资讯", "职场资讯", "丽人资讯", "大学城资讯",
                                         "时时公告", "同城活动", "景点列表", "时时公告"};
    bool ok = false;
    const int kind = type.toInt(&ok);
    return ok && kind >= 1 && kind <= 8 && type == QString::number(kind) ? QString::fromUtf8(titles[kind - 1]) : QString();
}

void LocalNewsViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(titleForType(type_));
}
