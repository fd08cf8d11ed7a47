/*
 * Runs the search screen. viewDidLoad loads saved history from the database's OldRecord table,
 * puts a HeadSearchView in the navigation bar with this controller as its delegate, and requests
 * the search classes. When a "200" reply arrives, layoutClasses places one button per class in a
 * four-column grid and adds the history table below it, so the table exists only after such a
 * reply. Every result path goes through push, which hides the bottom bar and pushes a list or
 * speech screen. Non-empty searched terms are saved to history before the list opens.
 */
#include "home/SearchViewController.h"

#include "home/ASRDialogViewController.h"
#include "home/FirstListViewController.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TableViewCell.h"
#include "store/DataBase.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/ScreenTable.h"
#include "platform/core/StringConstant.h"

namespace {
// One reuse identifier serves both the history rows and the clear row.
constexpr plat::StringConstant kSearchHistoryCell = u"cell";
constexpr plat::StringConstant kClearHistory = u"清除历史记录";
} // namespace

SearchViewController::SearchViewController() = default;
SearchViewController::~SearchViewController() = default;

void SearchViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    auto self = sharedSelf(this);
    classDataArray_.clear();
    oldDataArray_ = DataBase::sharedDataBase().selecetItem(nullptr, DataBase::kOldRecord);
    // The clear row is shown even when the history is empty, so an empty history still has one
    // row.
    hasClearRow_ = true;
    view()->setBackgroundColor(plat::Color::rgb(250, 250, 250));

    const double w = plat::Application::mainScreenBounds().width();
    searchView_ = HeadSearchView::initWithFrame(QRectF(0, 0, w, 30));
    searchView_->setAutoresizingMask(plat::FlexibleWidth);
    searchView_->setDelegate(self);
    searchView_->setBackgroundColor(plat::Color::clearColor());
    navigationItem().setTitleView(searchView_);
    navigationItem().setRightBarButtonItems({spacerBarButtonItem(20)});

    std::weak_ptr<SearchViewController> weak = self;
    LQHttpClient::ShareLQHttpClient().theSearchClassWithCompletion(RequestCompletionBlock::reading(
        requests_, onScreen(weak, [](SearchViewController &s, const plat::JsonValue &reply) {
            // Any other status leaves the grid and the history table unbuilt.
            if (reply["status"].string() != QLatin1String("200"))
                return;
            const plat::JsonValue list = reply["dataList"];
            // A dataList that is not an array adds nothing. layoutClasses still runs, putting the
            // table directly under an empty grid.
            for (qsizetype i = 0; list.isArray() && i < list.count(); ++i)
                s.classDataArray_.append(list[i]);
            s.layoutClasses();
        })));
}

void SearchViewController::layoutClasses()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    // Four 70-point buttons take 280 points, and the rest is split into five equal gaps. With a
    // 375-point screen, g = 19, columns start at x = 19, 108, 197 and 286, and rows are 51 points
    // apart.
    const double g = (screen.width() - 280) / 5;
    const int n = int(classDataArray_.size());
    auto weak = weakSelf(this);
    for (int i = 0; i < n; ++i) {
        auto button = plat::Button::buttonWithType(plat::ButtonType::System);
        button->setFrame(QRectF(g + (g + 70) * (i % 4), 64 + g + (g + 32) * (i / 4), 70, 32));
        button->layer().setBorderWidth(1);
        button->layer().setBorderColor(plat::Color::rgb(201, 201, 201));
        button->setBackgroundColor(plat::Color::whiteColor());
        button->setTitleColor(plat::Color::grayColor());
        button->setTitle(classDataArray_[i]["title"].string());
        button->setTag(i);
        button->addTarget(
            [weak](plat::Control &control) {
                if (auto s = weak.lock())
                    s->jumpToTheList(static_cast<plat::Button &>(control));
            },
            plat::ControlEventTouchUpInside);
        view()->addSubview(button);
        classButtons_.push_back(button);
    }
    // Rows round up: 6 classes need 2 rows, so the table starts at 64 + 19 + 51 × 2 = 185 and
    // fills the rest of the screen height.
    const int rows = (n + 3) / 4;
    const double top = 64 + g + (g + 32) * rows;
    auto self = sharedSelf(this);
    historyTable_ = addScreenTable(self, QRectF(0, top, screen.width(), screen.height() - top), plat::TableViewStyle::Grouped);
}

int SearchViewController::numberOfRowsInSection(plat::TableView &, int)
{
    // The history count plus one while the clear row remains.
    return int(oldDataArray_.size()) + (hasClearRow_ ? 1 : 0);
}

std::optional<double> SearchViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 44.0;
}

std::shared_ptr<plat::TableViewCell> SearchViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                 const plat::IndexPath &indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kSearchHistoryCell);
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, kSearchHistoryCell);
    cell->textLabel()->setFont(plat::Font::systemFontOfSize(15));
    // Any row past the history is the clear row, which is centred.
    if (indexPath.row >= 0 && indexPath.row < oldDataArray_.size()) {
        cell->textLabel()->setTextAlignment(plat::TextAlignment::Left);
        cell->textLabel()->setText(oldDataArray_[indexPath.row].title());
    } else {
        cell->textLabel()->setTextAlignment(plat::TextAlignment::Center);
        cell->textLabel()->setText(kClearHistory);
    }
    return cell;
}

void SearchViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row >= 0 && indexPath.row < oldDataArray_.size()) {
        // Choosing a history term searches it again, which also stores it in history again.
        startSearchContent(oldDataArray_[indexPath.row].title());
        return;
    }
    if (!hasClearRow_)
        return;
    // Clearing empties both the in-memory list and the database table, and drops the clear row.
    // After the reload, the table has no rows.
    oldDataArray_.clear();
    hasClearRow_ = false;
    DataBase::sharedDataBase().deleteAllTableName(DataBase::kOldRecord);
    tableView.reloadData();
}

void SearchViewController::push(const plat::ViewControllerPtr &screen)
{
    auto nav = navigationController();
    // Without a navigation controller, nothing opens.
    if (!nav)
        return;
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}

void SearchViewController::startSearchContent(const QString &text)
{
    // An empty term is not saved, but it still opens the list with an empty search string.
    if (!text.isEmpty()) {
        DataItem item;
        item.setTitle(text);
        DataBase::sharedDataBase().insertMsg(item, DataBase::kOldRecord);
    }
    auto list = std::make_shared<FirstListViewController>();
    list->setSearchStr(text.isEmpty() ? QString(QLatin1String("")) : text);
    list->setClassId(QString(QLatin1String("")));
    list->setSTitle(QStringLiteral("搜索"));
    push(list);
}

void SearchViewController::jumpToTheList(const plat::Button &button)
{
    const int tag = button.tag();
    // Only a tag that indexes classDataArray_ opens a list.
    if (tag < 0 || tag >= classDataArray_.size())
        return;
    auto list = std::make_shared<FirstListViewController>();
    // A class list gets the class id and title, with no search string set.
    list->setClassId(classDataArray_[tag]["id"].string());
    list->setSTitle(classDataArray_[tag]["title"].string());
    push(list);
}

void SearchViewController::jumpToYUYin() { push(std::make_shared<ASRDialogViewController>()); }
