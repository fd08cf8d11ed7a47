/*
 * Gives the otherwise empty base screen the title "切换城市" once its view loads.
 */
#include "location/ChangeCityViewController.h"

ChangeCityViewController::~ChangeCityViewController() = default;

void ChangeCityViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("切换城市"));
}
