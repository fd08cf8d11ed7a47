/*
 * A sample group-buy screen on OldTabSampleList, with a title and two tabs. Every row shows the
 * same fixed ticket order in a MyGroupTableViewCell, and pay taps come back to payTheorder.
 */
#include "account/MyGroupViewController.h"

#include "platform/core/Image.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kMyGroupCell = u"myGroupCell";
}

MyGroupViewController::MyGroupViewController()
    : OldTabSampleList({QStringLiteral("我的团购"), {QStringLiteral("我的订单"), QStringLiteral("历史订单")}, 10, 90, false})
{
}

std::shared_ptr<plat::TableViewCell> MyGroupViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                  const plat::IndexPath &)
{
    // A missing or differently typed reusable cell is replaced by a new one from initWithStyle, so
    // its views exist.
    auto cell = std::dynamic_pointer_cast<MyGroupTableViewCell>(tableView.dequeueReusableCellWithIdentifier(kMyGroupCell));
    if (!cell)
        cell = MyGroupTableViewCell::initWithStyle(plat::TableViewCellStyle::Default, kMyGroupCell);
    // Set on every pass, so reused cells report to this screen; the cell keeps only a weak
    // reference.
    cell->setDelegate(sharedSelf(this));
    cell->leftImg()->setImage(plat::Image::named(QStringLiteral("y.jpg")));
    cell->upLabel()->setText(QStringLiteral("泉城国际影城2D/3D电影票"));
    cell->middleLabel()->setText(QStringLiteral("数量：2名 总价：76元"));
    cell->payButton()->setTitle(QStringLiteral("付款"), plat::ControlStateNormal);
    return cell;
}

// Pay taps reach here and have no effect.
void MyGroupViewController::payTheorder(MyGroupTableViewCell &) {}
