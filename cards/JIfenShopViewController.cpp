#include "cards/JIfenShopViewController.h"

void JIfenShopViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("积分商城"));
}
