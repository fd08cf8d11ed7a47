#include "news/CarInfoViewController.h"

void CarInfoViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("汽车信息"));
}
