/*
 * Nearby tab: a grouped list of card groups driven by CardFilterList. The filter list calls
 * requestData to fetch a page, pageReplied to merge the reply into dataArray_, and listCleared to
 * empty it. Each group is one section. A group with "num" of at least 1 shows up to two cards and
 * a "more" row; tapping that row removes "num", so the reloaded section lists all of the group's
 * cards. A city change clears the list, asks for the filters again and restarts from page 0.
 */
#include "home/QORSecondViewController.h"

#include "cards/MemberCardDetailViewController.h"
#include "merchants/SpecialProductViewController.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "store/UserInfo.h"
#include "ui/HUDHelpers.h"
#include "ui/MemCarCell.h"
#include "platform/core/StringConstant.h"

namespace {
// Reuse identifier for both card rows and "more" rows; cellForRowAtIndexPath sets each cell up for
// one kind or the other.
constexpr plat::StringConstant kNearbyCell = u"youLikeCell";
}

// The title is set at construction, before the view loads.
QORSecondViewController::QORSecondViewController() { setTitle(QStringLiteral("附近")); }
QORSecondViewController::~QORSecondViewController() = default;

void QORSecondViewController::viewDidLoad()
{
    plat::ViewController::viewDidLoad();
    auto self = sharedSelf(this);
    const QRectF screen = plat::Application::mainScreenBounds();
    plat::NotificationCenter::defaultCenter().addObserver(self, QStringLiteral("ChangeCityNow"),
                                                          &QORSecondViewController::changTheCityNow);
    dataArray_.clear();

    // The list's height is the screen height less 152. The three member functions are the hooks
    // the filter list calls to fetch, merge and clear.
    filterList_ = CardFilterList::attachedTo(self, plat::TableViewStyle::Grouped, screen.height() - 152,
                                             &QORSecondViewController::requestData,
                                             &QORSecondViewController::pageReplied,
                                             &QORSecondViewController::listCleared);

    // A 47-point button near the bottom right that pushes the type "3" product list with the
    // bottom bar hidden.
    footprintButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    footprintButton_->setFrame(QRectF(screen.width() - 57, screen.height() - 126, 47, 47));
    footprintButton_->setBackgroundImage(plat::Image::named(QStringLiteral("footprint")), plat::ControlStateNormal);
    // A weak reference, so the button's action does not keep the controller alive.
    std::weak_ptr<QORSecondViewController> weak = self;
    footprintButton_->addTarget(
        [weak](plat::Control &) {
            auto s = weak.lock();
            auto nav = s ? s->navigationController() : nullptr;
            if (!nav)
                return;
            auto footprints = std::make_shared<SpecialProductViewController>();
            footprints->setType(QStringLiteral("3"));
            footprints->setHidesBottomBarWhenPushed(true);
            nav->pushViewController(footprints, true);
        },
        plat::ControlEventTouchUpInside);
    view()->addSubview(footprintButton_);
    // The drop-down comes above the button when it opens.
}

RequestOperation QORSecondViewController::requestData(int page, ReadingCompletion completion)
{
    const UserInfo &user = UserInfo::SharedUserfo();
    // The category, city and sort ids come from whatever the filter list currently has selected.
    const CardFilterList::Ids ids = CardFilterList::idsOf(filterList_);
    // The pair goes out exchanged: the record keeps the latitude in mapx.
    return LQHttpClient::ShareLQHttpClient().theMemberCardListWithCityId(
        user.selectCity(), QString(QLatin1String("")), QStringLiteral("0"), QString::number(page), user.mapy(),
        user.mapx(), QString(QLatin1String("")), ids.category, ids.city, ids.sort, QStringLiteral("NearByList"),
        behindOverlay(view(), std::move(completion)));
}

void QORSecondViewController::pageReplied(const plat::JsonValue &reply)
{
    // takePage merges the reply into dataArray_. When it reports false, the list is not reloaded
    // and "暂无数据" is shown instead.
    if (filterList_->pager()->takePage(reply, dataArray_))
        listView()->reloadData();
    else
        showToast(view(), QStringLiteral("暂无数据"));
}

void QORSecondViewController::listCleared()
{
    dataArray_.clear();
    listView()->reloadData();
}

void QORSecondViewController::changTheCityNow(const plat::Notification &)
{
    // A notification that arrives before viewDidLoad has made the filter list is ignored.
    if (!filterList_)
        return;
    listCleared();
    filterList_->requestFilters();
    // The list is emptied first, so the restarted fetch from page 0 does not mix with the old
    // city's groups.
    filterList_->restart(0);
}

int QORSecondViewController::moreRow(int section) const
{
    // Gives the index of the group's "more" row, or -1 when there is none. -1 never matches a real
    // row.
    if (section < 0 || section >= dataArray_.size())
        return -1;
    const plat::JsonValue &group = dataArray_[section];
    if (group["num"].intValue() < 1)
        return -1;
    // Two cards and the "more" line (fewer cards when the group holds fewer).
    return int(qMin<qsizetype>(2, group["dataList"].count()));
}

int QORSecondViewController::numberOfSectionsInTableView(plat::TableView &) { return int(dataArray_.size()); }

int QORSecondViewController::numberOfRowsInSection(plat::TableView &, int section)
{
    if (section < 0 || section >= dataArray_.size())
        return 0;
    const int more = moreRow(section);
    // A group with a "more" row shows its shown cards plus one. Otherwise every card in "dataList"
    // is shown.
    return more >= 0 ? more + 1 : int(dataArray_[section]["dataList"].count());
}

std::optional<double> QORSecondViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &indexPath)
{
    // The "more" row is 44 high and card rows are 100.
    return indexPath.row == moreRow(indexPath.section) ? 44.0 : 100.0;
}

std::optional<double> QORSecondViewController::heightForHeaderInSection(plat::TableView &, int) { return 30.0; }

std::shared_ptr<plat::View> QORSecondViewController::viewForHeaderInSection(plat::TableView &, int section)
{
    const double w = plat::Application::mainScreenBounds().width();
    auto header = std::make_shared<plat::View>(QRectF(0, 0, w, 30));
    // An out-of-range section gets an empty 30-point header.
    if (section < 0 || section >= dataArray_.size())
        return header;
    const plat::JsonValue &group = dataArray_[section];
    const auto label = [&](const QRectF &frame, const QString &text, plat::TextAlignment alignment) {
        auto l = std::make_shared<plat::Label>(frame);
        l->setBackgroundColor(plat::Color::clearColor());
        l->setFont(plat::Font::systemFontOfSize(15));
        l->setTextColor(plat::Color::rgb(145, 146, 148));
        l->setTextAlignment(alignment);
        l->setText(text);
        header->addSubview(l);
    };
    label(QRectF(15, 5, w - 30, 20), group["name"].string(), plat::TextAlignment::Left);
    // The group's "range" is shown through distanceText, right-aligned.
    label(QRectF(w - 115, 5, 100, 20), distanceText(group["range"]),
          plat::TextAlignment::Right);
    return header;
}

std::shared_ptr<plat::TableViewCell> QORSecondViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                    const plat::IndexPath &indexPath)
{
    auto cell = std::dynamic_pointer_cast<MemCarCell>(tableView.dequeueReusableCellWithIdentifier(kNearbyCell));
    if (!cell)
        cell = MemCarCell::initWithStyle(plat::TableViewCellStyle::Default, kNearbyCell);
    if (indexPath.section < 0 || indexPath.section >= dataArray_.size())
        return cell;
    const plat::JsonValue &group = dataArray_[indexPath.section];
    const bool more = indexPath.row == moreRow(indexPath.section);
    // Card parts are hidden on the "more" row and shown on card rows. Both directions are needed
    // because the two kinds share one reuse identifier.
    for (const std::shared_ptr<plat::View> &v :
         std::initializer_list<std::shared_ptr<plat::View>>{cell->cardImgView(), cell->titleLabel(),
                                                            cell->commentPercentLabel(), cell->contentLabel(),
                                                            cell->numberLabel(), cell->distanceLabel(),
                                                            cell->actFlagImgView()})
        v->setHidden(more);
    if (more) {
        cell->textLabel()->setTextAlignment(plat::TextAlignment::Center);
        cell->textLabel()->setTextColor(plat::Color::rgb(52, 173, 142));
        // The row names how many other cards the group holds, from its "num".
        cell->textLabel()->setText(plat::format(QStringLiteral("查看其它%d张卡信息"), {group["num"].intValue()}));
        return cell;
    }
    // Clears any "more" text a reused cell still carries.
    cell->textLabel()->setText(QString());
    writeCardRow(*cell, group["dataList"][indexPath.row]);
    return cell;
}

void QORSecondViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section < 0 || indexPath.section >= dataArray_.size())
        return;
    if (indexPath.row == moreRow(indexPath.section)) {
        // Removing "num" makes moreRow return -1, so after the reload the section lists every card
        // in "dataList".
        QJsonObject opened = dataArray_[indexPath.section].raw().toObject();
        opened.remove(QStringLiteral("num"));
        dataArray_[indexPath.section] = plat::JsonValue(opened);
        tableView.reloadData();
        return;
    }
    const plat::JsonValue card = dataArray_[indexPath.section]["dataList"][indexPath.row];
    // A row with no card object behind it opens nothing.
    if (!card.isObject())
        return;
    auto detail = std::make_shared<MemberCardDetailViewController>();
    detail->setClientId(card["id"].string());
    detail->setClientTitle(card["title"].string());
    detail->setImgUrl(card["image"].string());
    detail->setType(card["state"].string());
    detail->setHidesBottomBarWhenPushed(true);
    // Without a navigation controller the detail screen is made but not shown.
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}
