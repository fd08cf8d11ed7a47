#include "cards/ConfirmCardViewController.h"

void ConfirmCardViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("扫描二维码"));
}
