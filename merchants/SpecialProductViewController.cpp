/*
 * Shows one of three two-column lists, chosen by type_, which must be set before viewDidLoad. Type
 * "1" lists activities and "2" special products (for clientId_); both are fetched page by page
 * from the server through a ListPager into items_. Type "3" is the browsing history, read from the
 * local DataBase into dataArray_. Each table row shows the items at 2·row and 2·row+1. The left
 * and right tap callbacks of all three cell kinds end in openItem, which turns the cell back into
 * an item index and pushes the matching detail screen. For the history list, a bar button opens an
 * action sheet, and confirming it deletes the stored records.
 */
#include "merchants/SpecialProductViewController.h"

#include "cards/ActDetailViewController.h"
#include "cards/MemberCardDetailViewController.h"
#include "merchants/ProductDetailViewController.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/NavigationController.h"
#include "platform/widgets/WebImage.h"
#include "store/DataBase.h"
#include "store/UserInfo.h"
#include "ui/BarButtons.h"
#include "ui/HUDHelpers.h"
#include "ui/ListPager.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kFootCell = u"FootCell";
constexpr plat::StringConstant kActCell = u"actCell";
constexpr plat::StringConstant kSpecialCell = u"SpecialCell";
constexpr plat::StringConstant kPlainCell = u"cell";

// Resolves the stored path to a picture URL and shows the "moren" image until the download
// arrives.
void showListPicture(plat::ImageView &view, const plat::JsonValue &path)
{
    plat::setImageWithURL(view, LQHttpClient::ShareLQHttpClient().pictureURL(path.text()),
                          plat::Image::named(QStringLiteral("moren")));
}
} // namespace

SpecialProductViewController::SpecialProductViewController() = default;
SpecialProductViewController::~SpecialProductViewController() = default;

// Only types "1" and "2" come from the server. Type "3" is local, and any other type shows an
// empty table.
bool SpecialProductViewController::isServerList() const
{
    return type_ == QLatin1String("1") || type_ == QLatin1String("2");
}

void SpecialProductViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    const QRectF screen = plat::Application::mainScreenBounds();
    auto self = sharedSelf(this);
    listView_ = addScreenTable(self, QRectF(0, 0, screen.width(), screen.height()));
    if (type_ == QLatin1String("1")) {
        setTitle(QStringLiteral("活动列表"));
        listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
    } else if (type_ == QLatin1String("2")) {
        setTitle(QStringLiteral("特色产品"));
        listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
    } else if (type_ == QLatin1String("3")) {
        setTitle(QStringLiteral("历史足迹"));
        // The history is read once, when the view loads. Later reloads redraw dataArray_ without
        // reading the database again.
        dataArray_ = DataBase::sharedDataBase().selecetItem(nullptr, DataBase::kFootRecord);
        loadTheNavButton();
    }
    edgeToEdgeSeparators(*listView_);
    // Only server lists get a pager. It calls requestTheData for each page and pageReplied with
    // each reply.
    if (isServerList())
        pager_ = ListPager::attachedTo(listView_, self, &SpecialProductViewController::requestTheData,
                                       &SpecialProductViewController::pageReplied);
}

// The page number is sent as decimal text. For a type other than "1" or "2", no request is made
// and null is returned.
RequestOperation SpecialProductViewController::requestTheData(int page, ReadingCompletion completion)
{
    LQHttpClient &client = LQHttpClient::ShareLQHttpClient();
    const QString pageText = plat::format("%d", {page});
    if (type_ == QLatin1String("1")) {
        const UserInfo &user = UserInfo::SharedUserfo();
        // The activity query uses the current user's city and map coordinates, and the request
        // runs behind an overlay on this view.
        requestOperation_ = client.theMemberCardListWithCityId(
            user.cityId(), QStringLiteral(""), QStringLiteral("1"), pageText, user.mapx(), user.mapy(), QStringLiteral(""),
            QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("ActList"),
            behindOverlay(view(), std::move(completion)));
    } else if (type_ == QLatin1String("2")) {
        requestOperation_ =
            client.theSpecialProductWithCardId(clientId_, pageText, behindOverlay(view(), std::move(completion)));
    } else {
        return nullptr;
    }
    return requestOperation_;
}

// The table reloads only when takePage reports that it took the reply into items_.
void SpecialProductViewController::pageReplied(const plat::JsonValue &reply)
{
    // Any status but "200" adds nothing and shows nothing.
    if (pager_->takePage(reply, items_))
        listView_->reloadData();
}

void SpecialProductViewController::loadTheNavButton()
{
    // A system bar button with the "clear" image, 26 in size, opens the confirmation sheet in
    // clearTheOldFoot.
    setRightImageButton(*this, QStringLiteral("clear"), 26, &SpecialProductViewController::clearTheOldFoot,
                        plat::ButtonType::System);
}

void SpecialProductViewController::clearTheOldFoot()
{
    auto sheet = plat::ActionSheet::make(QStringLiteral("清空最近浏览记录"),
                                         sharedSelf(this),
                                         QStringLiteral("取消"), QString(), {QStringLiteral("清空")});
    sheet->setTag(30000);
    sheet->showInView(view());
}

void SpecialProductViewController::clickedButtonAtIndex(plat::ActionSheet &, int buttonIndex)
{
    // Only index 0, the "清空" button, clears the history; any other index leaves the records alone.
    if (buttonIndex != 0)
        return;
    DataBase::sharedDataBase().deleteAllTableName(DataBase::kFootRecord);
    // The in-memory copy is emptied as well, so the reload shows no rows without reading the
    // database again.
    dataArray_.clear();
    listView_->reloadData();
}

void SpecialProductViewController::jumpToTheDetailWithType(const QString &type, const QString &selfId)
{
    plat::ViewControllerPtr screen;
    // A record of type "0" opens a member card and type "1" an activity. Any other type, or no
    // navigation controller, pushes nothing.
    if (type == QLatin1String("0")) {
        auto card = std::make_shared<MemberCardDetailViewController>();
        card->setClientId(selfId);
        screen = card;
    } else if (type == QLatin1String("1")) {
        auto act = std::make_shared<ActDetailViewController>();
        act->setActId(selfId);
        screen = act;
    }
    auto nav = navigationController();
    if (!screen || !nav)
        return;
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}

int SpecialProductViewController::numberOfRowsInSection(plat::TableView &, int)
{
    // Two items per row, rounded up: 5 items make 3 rows, and the last row has only a left half.
    if (type_ == QLatin1String("3"))
        return int((dataArray_.size() + 1) / 2);
    if (isServerList())
        return int((items_.size() + 1) / 2);
    return 0;
}

std::shared_ptr<plat::TableViewCell> SpecialProductViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                         const plat::IndexPath &indexPath)
{
    // Row r shows items 2r and 2r+1. For example, row 2 shows items 4 and 5.
    const qsizetype left = qsizetype(indexPath.row) * 2;
    if (type_ == QLatin1String("1"))
        return activityCell(tableView, left);
    if (type_ == QLatin1String("2"))
        return productCell(tableView, left);
    if (type_ == QLatin1String("3"))
        return footCell(tableView, left);
    // For an unknown type the table has no rows, so this plain cell is only a fallback.
    auto cell = tableView.dequeueReusableCellWithIdentifier(kPlainCell);
    return cell ? cell : std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, kPlainCell);
}

std::shared_ptr<plat::TableViewCell> SpecialProductViewController::footCell(plat::TableView &tableView, qsizetype left)
{
    auto cell = std::dynamic_pointer_cast<FootPrintCell>(tableView.dequeueReusableCellWithIdentifier(kFootCell));
    if (!cell)
        cell = FootPrintCell::initWithStyle(plat::TableViewCellStyle::Default, kFootCell);
    // The delegate is set on every call, for new cells and reused ones alike.
    cell->setDelegate(sharedSelf(this));
    const auto placeholder = plat::Image::named(QStringLiteral("moren"));
    if (left < dataArray_.size()) {
        const DataItem &item = dataArray_[left];
        plat::setImageWithURL(*cell->lImg(), LQHttpClient::ShareLQHttpClient().pictureURL(item.imgUrl()), placeholder);
        cell->lTitleLable()->setText(item.title());
    }
    // The right half shows only when there is a second item, and takes no taps otherwise.
    const bool hasRight = left + 1 < dataArray_.size();
    // A reused cell may still show the second item of another row, so the right views are hidden
    // or shown again on every call.
    for (const auto &v : std::initializer_list<std::shared_ptr<plat::View>>{cell->rImg(), cell->rTitleLable(),
                                                                           cell->rNumberLable()})
        v->setHidden(!hasRight);
    if (hasRight) {
        const DataItem &item = dataArray_[left + 1];
        plat::setImageWithURL(*cell->rImg(), LQHttpClient::ShareLQHttpClient().pictureURL(item.imgUrl()), placeholder);
        cell->rTitleLable()->setText(item.title());
    } else {
        // Stops any download still pending for the hidden right picture, so it cannot fill the
        // view after this row is shown.
        plat::cancelImageLoad(*cell->rImg());
    }
    return cell;
}

std::shared_ptr<plat::TableViewCell> SpecialProductViewController::activityCell(plat::TableView &tableView,
                                                                                qsizetype left)
{
    auto cell = std::dynamic_pointer_cast<ActCollertionCell>(tableView.dequeueReusableCellWithIdentifier(kActCell));
    if (!cell)
        cell = ActCollertionCell::initWithStyle(plat::TableViewCellStyle::Default, kActCell);
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    cell->setDelegate(sharedSelf(this));
    const plat::JsonValue items(items_);
    const auto fill = [](const ActCollertionCell::Side &side, const plat::JsonValue &item) {
        showListPicture(*side.PictureImageView, item["image"]);
        side.ActNameLabel->setText(item["title"].text());
        side.TimeLabel->setText(item["expire"].text());
        // The like count is written as "N人喜欢"; a "love" of 12 gives "12人喜欢".
        side.FavNumberLabel->setText(plat::format("%d人喜欢", {item["love"].intValue()}));
    };
    // Because the row count rounds up, the left index is always inside items_: with 5 items, row 2
    // has left = 4 < 5.
    fill(cell->left(), items[left]);
    const bool hasRight = left + 1 < items_.size();
    cell->right().BigImageView->setHidden(!hasRight);
    if (hasRight)
        fill(cell->right(), items[left + 1]);
    else
        plat::cancelImageLoad(*cell->right().PictureImageView);
    return cell;
}

std::shared_ptr<plat::TableViewCell> SpecialProductViewController::productCell(plat::TableView &tableView,
                                                                               qsizetype left)
{
    auto cell = std::dynamic_pointer_cast<SpecialProductCell>(tableView.dequeueReusableCellWithIdentifier(kSpecialCell));
    if (!cell)
        cell = SpecialProductCell::initWithStyle(plat::TableViewCellStyle::Default, kSpecialCell);
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    cell->setDelegate(sharedSelf(this));
    const plat::JsonValue items(items_);
    showListPicture(*cell->lProductImg(), items[left]["image"]);
    cell->lLabel()->setText(items[left]["title"].text());
    const bool hasRight = left + 1 < items_.size();
    cell->rImg()->setHidden(!hasRight);
    if (hasRight) {
        showListPicture(*cell->rProductImg(), items[left + 1]["image"]);
        cell->rLabel()->setText(items[left + 1]["title"].text());
    } else {
        plat::cancelImageLoad(*cell->rProductImg());
    }
    return cell;
}

std::optional<double> SpecialProductViewController::heightForRowAtIndexPath(plat::TableView &,
                                                                             const plat::IndexPath &)
{
    // Fixed row heights per list type; an unknown type gets 0.
    if (type_ == QLatin1String("1"))
        return 238.0;
    if (type_ == QLatin1String("2"))
        return 190.0;
    return type_ == QLatin1String("3") ? 140.0 : 0.0;
}

void SpecialProductViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // Selecting a row only clears its highlight. Items open through the taps on each half of the
    // cell.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void SpecialProductViewController::leftClickTheFootCell(FootPrintCell &cell) { openItem(cell, 0); }
void SpecialProductViewController::rightClickTheFootCell(FootPrintCell &cell) { openItem(cell, 1); }
void SpecialProductViewController::theLeftClick(SpecialProductCell &cell) { openItem(cell, 0); }
void SpecialProductViewController::theRightClick(SpecialProductCell &cell) { openItem(cell, 1); }
void SpecialProductViewController::clickTheLeftBigImg(ActCollertionCell &cell) { openItem(cell, 0); }
void SpecialProductViewController::clickTheRightBigImg(ActCollertionCell &cell) { openItem(cell, 1); }

void SpecialProductViewController::openItem(plat::TableViewCell &cell, int side)
{
    // A cell the table no longer maps to a row yields no index path, and the tap is ignored.
    const auto indexPath = listView_->indexPathForCell(cell);
    if (!indexPath)
        return;
    // side is 0 for left and 1 for right, so a tap on the right half of row 3 opens item 7.
    const qsizetype index = qsizetype(indexPath->row) * 2 + side;
    if (type_ == QLatin1String("3")) {
        if (index >= dataArray_.size())
            return;
        const DataItem item = dataArray_[index];
        jumpToTheDetailWithType(item.type(), item.detail());
        return;
    }
    if (index >= items_.size())
        return;
    // An activity screen gets the id, image and title, while a product screen gets only the id.
    // The screen is pushed only when one was built and there is a navigation controller.
    const plat::JsonValue item = plat::JsonValue(items_)[index];
    plat::ViewControllerPtr screen;
    if (type_ == QLatin1String("1")) {
        auto act = std::make_shared<ActDetailViewController>();
        act->setActId(item["id"].text());
        act->setImgUrl(item["image"].text());
        act->setActTitle(item["title"].text());
        act->setTitle(item["title"].text());
        screen = act;
    } else if (type_ == QLatin1String("2")) {
        auto product = std::make_shared<ProductDetailViewController>();
        product->setProductId(item["id"].text());
        screen = product;
    }
    if (auto nav = navigationController(); nav && screen)
        nav->pushViewController(screen, true);
}
