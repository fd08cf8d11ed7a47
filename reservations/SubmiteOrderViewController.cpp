#include "reservations/SubmiteOrderViewController.h"

void SubmiteOrderViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("下单"));
}
