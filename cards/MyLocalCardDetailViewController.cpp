#include "cards/MyLocalCardDetailViewController.h"

void MyLocalCardDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("卡详情"));
}
