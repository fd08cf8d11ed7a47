#include "cards/BindViewController.h"

void BindViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(type_ == QLatin1String("1") ? QStringLiteral("推荐卡") : QStringLiteral("绑定实体卡"));
}
