#include "news/LifeGuideViewController.h"

void LifeGuideViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("生活指南"));
}
