#include "account/FirstMessageViewController.h"

#include "account/MessageDetailViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/NavigationController.h"
#include "store/UserInfo.h"
#include "ui/HUDHelpers.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kMessageCell = u"cell";
}

FirstMessageViewController::FirstMessageViewController() = default;
FirstMessageViewController::~FirstMessageViewController() = default;

void FirstMessageViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("消息列表"));
    dataArray_.clear();

    auto self = std::static_pointer_cast<FirstMessageViewController>(shared_from_this());
    listView_ = addListTable(self);

    pager_ = ListPager::attachedTo(listView_, self, &FirstMessageViewController::requestData,
                                   &FirstMessageViewController::pageReplied);
}

RequestOperation FirstMessageViewController::requestData(int page, RequestCompletionBlock completion)
{
    return LQHttpClient::ShareLQHttpClient().theMessageWithUserId(
        UserInfo::SharedUserfo().userId(), QString(""), QStringLiteral("0"), QString::number(page),
        behindOverlay(view(), std::move(completion)));
}

void FirstMessageViewController::pageReplied(const plat::JsonValue &reply)
{
    if (!pager_->takePage(reply, dataArray_)) {
        showToast(view(), QStringLiteral("暂无消息"));
        return;
    }
    listView_->reloadData();
}

int FirstMessageViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::shared_ptr<plat::TableViewCell> FirstMessageViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                       const plat::IndexPath &indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kMessageCell);
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Value1, kMessageCell);
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return cell;
    const plat::JsonValue &row = dataArray_[indexPath.row];
    cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setText(row["title"].string());
    const QString flag = row["flag"].string();
    if (flag == QLatin1String("0"))
        cell->imageView()->setImage(plat::Image::named(QStringLiteral("mail_close")));
    else if (flag == QLatin1String("1"))
        cell->imageView()->setImage(plat::Image::named(QStringLiteral("mail_open")));
    else
        cell->imageView()->setImage(nullptr);
    return cell;
}

std::optional<double> FirstMessageViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 44.0;
}

void FirstMessageViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return;
    auto detail = std::make_shared<MessageDetailViewController>();
    detail->setMId(dataArray_[indexPath.row]["id"].string());
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}

bool FirstMessageViewController::canEditRowAtIndexPath(plat::TableView &, const plat::IndexPath &) { return true; }

void FirstMessageViewController::commitEditingStyle(plat::TableView &tableView, plat::TableViewCellEditingStyle style,
                                                    const plat::IndexPath &indexPath)
{
    if (style != plat::TableViewCellEditingStyle::Delete || indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return;
    deleteMyOrderWithId(dataArray_[indexPath.row]["id"].string());
    // The row goes at once; the reply only chooses the toast.
    dataArray_.removeAt(indexPath.row);
    tableView.deleteRowsAtIndexPaths({indexPath}, plat::TableViewRowAnimation::Bottom);
}

void FirstMessageViewController::deleteMyOrderWithId(const QString &messageId)
{
    // The row has gone already: a failure only says so.
    auto self = std::static_pointer_cast<FirstMessageViewController>(shared_from_this());
    LQHttpClient::ShareLQHttpClient().cancleTheUpCardWithCardId(
        messageId, QString(""), QStringLiteral("3"),
        actBehindOverlay<FirstMessageViewController>(
            requests_, self, QString(),
            [](FirstMessageViewController &s, const plat::JsonValue &reply) {
                showToast(s.view(), reply["status"].string() == QLatin1String("200") ? QStringLiteral("删除成功")
                                                                                      : QStringLiteral("删除失败"));
            },
            {}));
}
