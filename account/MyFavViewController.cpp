/*
 * A sample favourites screen on OldTabSampleList, with a title and no tabs. Each row shows the
 * same fixed listing text and date in a subtitle cell, whatever its index.
 */
#include "account/MyFavViewController.h"

#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kFavCell = u"favCell";
}

MyFavViewController::MyFavViewController() : OldTabSampleList({QStringLiteral("我的收藏"), {}, 20, 44, true}) {}

std::shared_ptr<plat::TableViewCell> MyFavViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                const plat::IndexPath &)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kFavCell);
    // The Subtitle style gives the cell a detail label. The check below still skips the date when
    // detailTextLabel returns none.
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Subtitle, kFavCell);
    // Fonts and texts are set on every pass, so new and reused cells look the same.
    cell->textLabel()->setFont(plat::Font::systemFontOfSize(15));
    cell->textLabel()->setText(QStringLiteral("百花小区，个人，空调，豪华装修"));
    if (auto detail = cell->detailTextLabel()) {
        detail->setFont(plat::Font::systemFontOfSize(11));
        detail->setTextColor(plat::Color::grayColor());
        detail->setText(QStringLiteral("2014-06-05"));
    }
    return cell;
}
