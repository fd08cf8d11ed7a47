/*
 * The same list shape without a segment bar: the title "我的发布", ten 70-high rows, the right button,
 * and the same positionRow cell on each row.
 */
#include "account/MyPublishViewController.h"

MyPublishViewController::MyPublishViewController()
    : OldTabSampleList({QStringLiteral("我的发布"), {}, 10, 70, true}) {}

std::shared_ptr<plat::TableViewCell> MyPublishViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                    const plat::IndexPath &)
{
    return positionRow(tableView);
}
