/*
 * A sample list titled "我的简历" with a two-title segment bar, ten 70-high rows and the right button.
 * Every row gets the same positionRow cell, whatever its index.
 */
#include "account/MyPositionViewController.h"

MyPositionViewController::MyPositionViewController()
    : OldTabSampleList({QStringLiteral("我的简历"), {QStringLiteral("我投的简历"), QStringLiteral("我发的招聘信息")}, 10, 70, true}) {}

std::shared_ptr<plat::TableViewCell> MyPositionViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                     const plat::IndexPath &)
{
    return positionRow(tableView);
}
