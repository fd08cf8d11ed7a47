#include "classifieds/SecondMarkViewController.h"

void SecondMarkViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("二手市场"));
}
