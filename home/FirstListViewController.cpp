/*
 * Runs the card list screen: on load it attaches a CardFilterList that supplies the table and
 * pager, and it answers the pager's three hooks. requestData sends a page with the current
 * filters, pageReplied takes its rows into dataArray_, and listCleared empties them on a restart.
 * The table's rows come from dataArray_ alone, and a tapped row opens that card's detail screen.
 */
#include "home/FirstListViewController.h"

#include "cards/MemberCardDetailViewController.h"
#include "platform/view/Application.h"
#include "platform/view/NavigationController.h"
#include "store/UserInfo.h"
#include "ui/HUDHelpers.h"
#include "ui/MemCarCell.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kFirstListCell = u"youLikeCell";

// An empty or unset input goes out as an empty value.
QString firstListValue(const QString &text) { return text.isEmpty() ? QString(QLatin1String("")) : text; }
} // namespace

FirstListViewController::FirstListViewController() = default;
FirstListViewController::~FirstListViewController() = default;

void FirstListViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // sTitle_ is read only here, so it must be set before the view loads.
    setTitle(sTitle_);
    dataArray_.clear();
    auto self = sharedSelf(this);
    // The height is the screen less 108, the table's top in CardFilterList, so the table reaches
    // the bottom edge.
    filterList_ = CardFilterList::attachedTo(self, plat::TableViewStyle::Plain,
                                             plat::Application::mainScreenBounds().height() - 108,
                                             &FirstListViewController::requestData,
                                             &FirstListViewController::pageReplied, &FirstListViewController::listCleared);
}

RequestOperation FirstListViewController::requestData(int page, ReadingCompletion completion)
{
    const UserInfo &user = UserInfo::SharedUserfo();
    // filterList_ is assigned only after attachedTo returns, so a page asked during the attach
    // sends three empty filter ids.
    const CardFilterList::Ids ids = CardFilterList::idsOf(filterList_);
    return LQHttpClient::ShareLQHttpClient().theMemberCardListWithCityId(
        user.cityId(), firstListValue(classId_), QStringLiteral("0"), QString::number(page), user.mapx(), user.mapy(),
        firstListValue(searchStr_), ids.category, ids.city, ids.sort, QStringLiteral("FirstList"), behindOverlay(view(), std::move(completion)));
}

void FirstListViewController::pageReplied(const plat::JsonValue &reply)
{
    // takePage decides whether the reply held a page; only then is the table reloaded.
    if (filterList_->pager()->takePage(reply, dataArray_)) {
        listView()->reloadData();
        return;
    }
    // A reply with no page and status 202 shows the toast; any other reply leaves the list as it
    // is.
    if (reply["status"].string() == QLatin1String("202"))
        showToast(view(), QStringLiteral("暂无数据"));
}

void FirstListViewController::listCleared()
{
    dataArray_.clear();
    listView()->reloadData();
}

int FirstListViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::optional<double> FirstListViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 100.0;
}

std::shared_ptr<plat::TableViewCell> FirstListViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                    const plat::IndexPath &indexPath)
{
    auto cell = std::dynamic_pointer_cast<MemCarCell>(tableView.dequeueReusableCellWithIdentifier(kFirstListCell));
    if (!cell)
        cell = MemCarCell::initWithStyle(plat::TableViewCellStyle::Default, kFirstListCell);
    // A row outside dataArray_ gets the cell as dequeued or new, unfilled.
    if (indexPath.row >= 0 && indexPath.row < dataArray_.size())
        writeCardRow(*cell, dataArray_[indexPath.row]);
    return cell;
}

void FirstListViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // Deselected first, so even an out-of-range tap leaves no highlight.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return;
    const plat::JsonValue &row = dataArray_[indexPath.row];
    auto detail = std::make_shared<MemberCardDetailViewController>();
    detail->setClientId(row["id"].string());
    detail->setClientTitle(row["title"].string());
    detail->setImgUrl(row["image"].string());
    detail->setType(row["state"].string());
    detail->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}
