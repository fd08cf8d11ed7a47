#include "news/LegalAdviceViewController.h"

void LegalAdviceViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("法律咨询"));
}
