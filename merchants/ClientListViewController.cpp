/*
 * Lists merchants, filtered by sub-category. viewDidLoad adds a tab strip when minCategoryArray_
 * has entries, picks the first tab's id (or an empty id), adds the table and calls startList.
 * Tapping a tab switches categoryId_ and starts the list again. startList clears the rows and
 * makes a new pager. The generation_ counter, bumped by emptyList, lets the reply closure drop
 * replies to requests made for an earlier list. The first page of each list also sets the banner
 * header, and tapping a row pushes the detail screen.
 */
#include "merchants/ClientListViewController.h"

#include "merchants/ClientDetailViewController.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "platform/widgets/WebImage.h"
#include "ui/GroupTableViewCell.h"
#include "ui/HUDHelpers.h"
#include "ui/HeadScrollView.h"
#include "ui/ScreenTable.h"

#include <QJsonArray>

ClientListViewController::ClientListViewController() = default;
ClientListViewController::~ClientListViewController() = default;

void ClientListViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setEdgesForExtendedLayout(plat::RectEdgeNone);
    setTitle(QStringLiteral("商家列表"));
    const QRectF screen = plat::Application::mainScreenBounds();
    // The strip appears only when the array is non-empty.
    const bool strip = minCategoryArray_.isArray() && minCategoryArray_.count() > 0;
    if (strip)
        theClassScrollView();
    // Without a sub-category the list is of every category (an empty id).
    categoryId_ = strip ? minCategoryArray_[0]["id"].string() : QStringLiteral("");

    // The table starts below the 35-high strip when there is one, and shrinks by the same amount.
    const double top = strip ? 35 : 0;
    auto self = sharedSelf(this);
    listView_ = addScreenTable(self, QRectF(0, top, screen.width(), screen.height() - 64 - top));
    edgeToEdgeSeparators(*listView_);
    startList();
}

void ClientListViewController::theClassScrollView()
{
    const double w = plat::Application::mainScreenBounds().width();
    const int n = int(minCategoryArray_.count());
    classScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, w, 35));
    classScrollView_->setBackgroundColor(plat::Color::whiteColor());
    classScrollView_->setShowsHorizontalScrollIndicator(false);
    classScrollView_->setShowsVerticalScrollIndicator(false);
    // Each tab is a fifth of the screen wide: eight categories on a 375-wide screen give a content
    // width of 600, which scrolls.
    classScrollView_->setContentSize(QSizeF(w / 5 * n, 35));
    view()->addSubview(classScrollView_);
    auto weak = weakSelf(this);
    for (int i = 0; i < n; ++i) {
        auto label = std::make_shared<plat::Label>(QRectF(w / 5 * i, 0, w / 5, 35));
        label->setTextAlignment(plat::TextAlignment::Center);
        label->setBackgroundColor(plat::Color::clearColor());
        label->setFont(plat::Font::systemFontOfSize(15));
        label->setText(minCategoryArray_[i]["name"].string());
        label->setTag(i);
        // The first tab starts out highlighted, matching the id taken from index 0 in viewDidLoad.
        label->setTextColor(i == 0 ? plat::Color::blueColor() : plat::Color::blackColor());
        label->setUserInteractionEnabled(true);
        // The index is captured by value, so each tab reports its own position.
        label->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, i](plat::GestureRecognizer &) {
            if (auto self = weak.lock())
                self->refreshTheListView(i);
        }));
        classScrollView_->addSubview(label);
        labelArray_.push_back(label);
    }
}

void ClientListViewController::refreshTheListView(int index)
{
    // An index outside the array is ignored.
    if (index < 0 || index >= minCategoryArray_.count())
        return;
    categoryId_ = minCategoryArray_[index]["id"].string();
    for (std::size_t i = 0; i < labelArray_.size(); ++i)
        labelArray_[i]->setTextColor(int(i) == index ? plat::Color::blueColor() : plat::Color::blackColor());
    startList();
}

// A new pager from the first page of the current sub-category; replies asked before are dropped.
void ClientListViewController::startList()
{
    // Emptying bumps generation_ first, so a reply still pending for the old pager no longer
    // matches.
    emptyList();
    // The old pager is detached before it is replaced.
    if (pager_)
        pager_->detach();
    auto weak = weakSelf(this);
    // The id is copied, so this pager always asks for the category that was current when startList
    // ran.
    const QString categoryId = categoryId_;
    // The load as asked (its generation and page), for the one page this pager waits for.
    auto asked = std::make_shared<std::pair<int, int>>(generation_, 0);
    pager_ = ListPager::attachedTo(
        listView_, ListPager::olderPaging(QStringLiteral("partnerList")),
        [weak, categoryId, asked](int page, ReadingCompletion completion) -> RequestOperation {
            auto self = weak.lock();
            if (!self)
                return nullptr;
            *asked = {self->generation_, page};
            return LQHttpClient::ShareLQHttpClient().getTHeLocalClientListWithAct(
                QStringLiteral("partner"), categoryId, plat::format(QStringLiteral("%d"), {page}), QStringLiteral("15"),
                behindOverlay(self->view(), std::move(completion)));
        },
        [weak, asked](const plat::JsonValue &reply) {
            // Unpacked before replyAfterOverlay, so the check compares against what was current
            // when the request was made.
            const auto [generation, page] = *asked;
            replyAfterOverlay(weak, [generation, page](ClientListViewController &s, const plat::JsonValue &r) {
                // A mismatch drops the reply. For example, a request made under generation 3,
                // followed by a tab tap that makes it 4, is ignored.
                if (s.generation_ == generation)
                    s.pageReplied(r, page);
            })(reply);
        },
        [weak] {
            // A reply the pager dropped still takes down its overlay.
            if (auto self = weak.lock())
                hideProgressOverlayOfView(self->view(), 1, {});
        });
    // A pull-down after the first page starts this sub-category over.
    pager_->headerRestart = [weak] {
        // This keeps the same pager but clears the rows and banner and bumps generation_, so
        // replies to requests made before the restart are dropped.
        if (auto self = weak.lock())
            self->emptyList();
    };
}

// Empties the rows and the banner at once; replies asked before are dropped.
void ClientListViewController::emptyList()
{
    dataArray_.clear();
    ++generation_;
    if (headView_) {
        headView_.reset();
        // The header is removed from the table too, not just released here.
        listView_->setTableHeaderView(nullptr);
    }
    listView_->reloadData();
}

void ClientListViewController::pageReplied(const plat::JsonValue &reply, int page)
{
    // With no pager, or a page that takePage does not accept, nothing changes.
    if (!pager_ || !pager_->takePage(reply, dataArray_))
        return;
    // Only the first page builds the 76-high banner, from `dataList`; a missing or non-array value
    // gives an empty banner.
    if (page == 0) {
        const double w = plat::Application::mainScreenBounds().width();
        const plat::JsonValue banners = reply["dataList"];
        headView_ = HeadScrollView::initWithFrame(QRectF(0, 0, w, 76),
                                                  banners.isArray() ? banners : plat::JsonValue(QJsonArray()));
        listView_->setTableHeaderView(headView_);
    }
    listView_->reloadData();
}

int ClientListViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::shared_ptr<plat::TableViewCell> ClientListViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                     const plat::IndexPath &indexPath)
{
    // The cell may be reused, so the unused fields are hidden every time.
    auto cell = GroupTableViewCell::dequeue(tableView, kReuseIdentifier);
    cell->marktPriceLabel()->setHidden(true);
    cell->numberLabel()->setHidden(true);
    cell->lineImg()->setHidden(true);
    // A row outside the data returns the cell with its fields left unfilled.
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return cell;
    const plat::JsonValue &row = dataArray_[indexPath.row];
    plat::setImageWithURL(*cell->iconImg(), LQHttpClient::ShareLQHttpClient().pictureURL(row["img"].string()),
                          plat::Image::named(QStringLiteral("moren_xiaotu")));
    cell->titleLabel()->setText(row["title"].string());
    cell->introduceLabel()->setText(
        plat::format(QStringLiteral("电话:%@ %@"), {row["mobile"].string(), row["tel"].string()}));
    auto address = cell->teamPriceLabel();
    address->setFont(plat::Font::systemFontOfSize(10));
    address->setTextColor(plat::Color::rgb(166, 166, 166));
    // The cell's price label is reused for the address, placed at the title's x and 36.5 down, and
    // as wide as the introduction line.
    address->setFrame(QRectF(cell->titleLabel()->frame().x(), 36.5, cell->introduceLabel()->frame().width(), 15));
    address->setText(plat::format(QStringLiteral("地址:%@"), {row["address"].string()}));
    return cell;
}

std::optional<double> ClientListViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    // Every row has the same fixed height.
    return 58.0;
}

void ClientListViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return;
    auto detail = std::make_shared<ClientDetailViewController>();
    // The detail screen is opened with the row's "id", and is pushed only if there is a navigation
    // controller.
    detail->setClientDetailId(dataArray_[indexPath.row]["id"].string());
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}
