/*
 * Shows the user's favourites page by page and lets the user open or delete each one. viewDidLoad
 * makes the table and attaches a ListPager, which calls requestData and passes each reply to
 * pageReplied to merge into dataArray_. A row's numeric "state" decides both what its cell shows
 * and which detail screen a tap opens: 5 a merchant, 4 an activity, anything else a member card. A
 * swipe delete takes the row off at once, then deleteRow sends the request, whose completion can
 * put the row back.
 */
#include "account/MyFavListViewController.h"

#include "cards/ActDetailViewController.h"
#include "cards/MemberCardDetailViewController.h"
#include "merchants/QORClientDetailViewController.h"
#include "net/LQHttpClient.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/NavigationController.h"
#include "platform/widgets/WebImage.h"
#include "store/UserInfo.h"
#include "ui/HUDHelpers.h"
#include "ui/MemCarCell.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kFavListCell = u"youLikeCell";
}

MyFavListViewController::MyFavListViewController()
{
    setTitle(QStringLiteral("我的收藏"));
}

MyFavListViewController::~MyFavListViewController() = default;

void MyFavListViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // Cleared so the screen starts with no rows before the first page arrives.
    dataArray_.clear();

    auto self = sharedSelf(this);
    listView_ = addListTable(self);

    pager_ = ListPager::attachedTo(listView_, self, &MyFavListViewController::requestData,
                                   &MyFavListViewController::pageReplied);
}

RequestOperation MyFavListViewController::requestData(int page, ReadingCompletion completion)
{
    // The page goes as decimal text, for example "2".
    return LQHttpClient::ShareLQHttpClient().myFavListWithUserId(UserInfo::SharedUserfo().userId(), QString::number(page),
                                                                 behindOverlay(view(), std::move(completion)));
}

void MyFavListViewController::pageReplied(const plat::JsonValue &reply)
{
    if (pager_->takePage(reply, dataArray_)) {
        listView_->reloadData();
        return;
    }
    if (reply["status"].string() == QLatin1String("202"))
        showToast(view(), QStringLiteral("暂无数据"));
}

int MyFavListViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::shared_ptr<plat::TableViewCell> MyFavListViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                    const plat::IndexPath &indexPath)
{
    auto cell = std::dynamic_pointer_cast<MemCarCell>(tableView.dequeueReusableCellWithIdentifier(kFavListCell));
    if (!cell)
        cell = MemCarCell::initWithStyle(plat::TableViewCellStyle::Default, kFavListCell);
    // An index outside dataArray_ returns the cell as dequeued or new, without filling it.
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return cell;
    const plat::JsonValue &row = dataArray_[indexPath.row];
    const int k = row["state"].intValue();
    plat::setImageWithURL(*cell->cardImgView(), LQHttpClient::ShareLQHttpClient().pictureURL(row["image"].string()),
                          plat::Image::named(QStringLiteral("moren")));
    cell->titleLabel()->setText(row["title"].string());
    cell->contentLabel()->setText(row["summary"].string());
    // Kinds 4 and 5 show no like, claim or distance text. Other kinds show the counts, so
    // "positive" of "12" reads "12人喜欢".
    if (k == 4 || k == 5) {
        cell->commentPercentLabel()->setText(QString());
        cell->numberLabel()->setText(QString());
        cell->distanceLabel()->setText(QString());
    } else {
        cell->commentPercentLabel()->setText(plat::format(QStringLiteral("%@人喜欢"), {row["positive"].string()}));
        cell->numberLabel()->setText(plat::format(QStringLiteral("%@人已领取"), {row["receive"].string()}));
        cell->distanceLabel()->setText(distanceText(row["range"]));
    }
    QString flag;
    // Only states 0 to 3 look up a kind flag. Otherwise, or when kindFlagImageName finds no name,
    // the image is cleared so a reused cell drops its old flag.
    if (k >= 0 && k <= 3 && kindFlagImageName(QString::number(k), &flag))
        cell->actFlagImgView()->setImage(plat::Image::named(flag));
    else
        cell->actFlagImgView()->setImage(nullptr);
    return cell;
}

std::optional<double> MyFavListViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 100.0;
}

void MyFavListViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return;
    const plat::JsonValue &row = dataArray_[indexPath.row];
    const int k = row["state"].intValue();
    plat::ViewControllerPtr screen;
    // The same "state" used for the cell chooses the screen; every value other than 4 and 5 opens
    // a member card.
    if (k == 5) {
        auto merchant = std::make_shared<QORClientDetailViewController>();
        merchant->setClientId(row["id"].string());
        screen = merchant;
    } else if (k == 4) {
        auto act = std::make_shared<ActDetailViewController>();
        act->setActId(row["id"].string());
        act->setImgUrl(row["image"].string());
        act->setActTitle(row["title"].string());
        screen = act;
    } else {
        auto card = std::make_shared<MemberCardDetailViewController>();
        card->setClientId(row["id"].string());
        card->setClientTitle(row["title"].string());
        card->setImgUrl(row["image"].string());
        screen = card;
    }
    // Without a navigation controller, the built screen is dropped.
    if (auto nav = navigationController())
        nav->pushViewController(screen, true);
}

// Every row offers swipe-to-delete.
bool MyFavListViewController::canEditRowAtIndexPath(plat::TableView &, const plat::IndexPath &) { return true; }

void MyFavListViewController::commitEditingStyle(plat::TableView &tableView, plat::TableViewCellEditingStyle style,
                                                 const plat::IndexPath &indexPath)
{
    // Only a delete on a row inside dataArray_ goes on; other editing styles are ignored.
    if (style != plat::TableViewCellEditingStyle::Delete || indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return;
    // The row goes at once; a delete that fails or is refused puts it back where it was.
    const RemovedRow removed = takeRowOff(indexPath.row);
    // The data row is taken off first, so numberOfRowsInSection already reports one fewer when the
    // table removes the row.
    tableView.deleteRowsAtIndexPaths({indexPath}, plat::TableViewRowAnimation::Bottom);
    // The favourite is deleted by its "cid", while a tap opens it by its "id".
    deleteRow(removed.row["cid"].string(), removed);
}

// No row is taken off here, so the RemovedRow at -1 leaves nothing to put back.
void MyFavListViewController::deleteMyOrderWithId(const QString &id) { deleteRow(id, RemovedRow{{}, -1}); }

void MyFavListViewController::deleteRow(const QString &id, const RemovedRow &removed)
{
    // The request sends the id, an empty string and "1". deleteOfTakenRow ties the reply to
    // requests_ and the removed row, and its about text is the favourite's title.
    LQHttpClient::ShareLQHttpClient().cancleTheUpCardWithCardId(
        id, QString(""), QStringLiteral("1"),
        deleteOfTakenRow(requests_, sharedSelf(this), removed).about(removed.row["title"].text()));
}

