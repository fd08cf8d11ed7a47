/*
 * A sample community screen on OldTabSampleList, given a title, two tab names and fixed settings.
 * Every row, whatever its index, is the base class's positionRow.
 */
#include "account/MyCommityViewController.h"

MyCommityViewController::MyCommityViewController()
    : OldTabSampleList({QStringLiteral("我的社区"), {QStringLiteral("我发布的"), QStringLiteral("我回复的")}, 10, 70, true}) {}

std::shared_ptr<plat::TableViewCell> MyCommityViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                    const plat::IndexPath &)
{
    return positionRow(tableView);
}
