/*
 * Lists the signed-in user's messages. viewDidLoad attaches a ListPager that calls requestData for
 * each page and sends the reply to pageReplied, which fills dataArray_ and reloads the table. Each
 * row shows a message's title and an icon chosen by its flag. A tap pushes
 * MessageDetailViewController with the row's id. A swipe-delete takes the row out of dataArray_
 * and the table first, then sends the delete through deleteRow with the removed row kept, so that
 * it can be restored.
 */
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
    // Starts with an empty list, so paging begins from nothing.
    dataArray_.clear();

    auto self = sharedSelf(this);
    listView_ = addListTable(self);

    // The pager is given this controller's requestData to fetch a page and pageReplied to take the
    // reply.
    pager_ = ListPager::attachedTo(listView_, self, &FirstMessageViewController::requestData,
                                   &FirstMessageViewController::pageReplied);
}

RequestOperation FirstMessageViewController::requestData(int page, ReadingCompletion completion)
{
    // Sends the user id, an empty string, "0" and the page number as text. The completion runs
    // behind an overlay on this view.
    return LQHttpClient::ShareLQHttpClient().theMessageWithUserId(
        UserInfo::SharedUserfo().userId(), QString(""), QStringLiteral("0"), QString::number(page),
        behindOverlay(view(), std::move(completion)));
}

void FirstMessageViewController::pageReplied(const plat::JsonValue &reply)
{
    // When takePage refuses the reply, the "暂无消息" toast shows and the table is not reloaded.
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
    // Guards against rows outside dataArray_.
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return cell;
    const plat::JsonValue &row = dataArray_[indexPath.row];
    cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
    cell->textLabel()->setText(row["title"].string());
    const QString flag = row["flag"].string();
    // Flag "0" and "1" choose the two mail pictures. Any other value clears the image, which a
    // reused cell may still carry.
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
    // The detail screen gets only the message's "id".
    detail->setMId(dataArray_[indexPath.row]["id"].string());
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}

// Every row can be swiped.
bool FirstMessageViewController::canEditRowAtIndexPath(plat::TableView &, const plat::IndexPath &) { return true; }

void FirstMessageViewController::commitEditingStyle(plat::TableView &tableView, plat::TableViewCellEditingStyle style,
                                                    const plat::IndexPath &indexPath)
{
    // Only a delete of a row inside dataArray_ goes on.
    if (style != plat::TableViewCellEditingStyle::Delete || indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return;
    // The row goes at once; a delete that fails or is refused puts it back where it was.
    const RemovedRow removed = takeRowOff(indexPath.row);
    tableView.deleteRowsAtIndexPaths({indexPath}, plat::TableViewRowAnimation::Bottom);
    // The id comes from the removed copy, because dataArray_ no longer holds the row.
    deleteRow(removed.row["id"].string(), removed);
}

// With no row taken off there is nothing to restore, so the removed row is empty and its position
// is -1.
void FirstMessageViewController::deleteMyOrderWithId(const QString &id) { deleteRow(id, RemovedRow{{}, -1}); }

void FirstMessageViewController::deleteRow(const QString &id, const RemovedRow &removed)
{
    // Sends the id, an empty string and "3". The handler built by deleteOfTakenRow carries the
    // removed row and is labelled with its title.
    LQHttpClient::ShareLQHttpClient().cancleTheUpCardWithCardId(
        id, QString(""), QStringLiteral("3"),
        deleteOfTakenRow(requests_, sharedSelf(this), removed).about(removed.row["title"].text()));
}

