/*
 * Gives the beauty services screen its title and nothing more.
 */
#include "classifieds/BeautyPersonViewController.h"

void BeautyPersonViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("丽人"));
}
