#include "cards/UpMyCardViewController.h"

void UpMyCardViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("拍照存卡"));
}
