/*
 * Serves the city chooser's two tables from one object. viewDidLoad builds the list and loads the
 * grouped and hot cities once from the shared city store. It then hands the search bar to a search
 * display controller whose results table uses this same object. Each data source call first asks
 * isList: the list has the located row, the hot cities and one section per pinyin group, while the
 * results table has one section that is refilled from the store on each row count. A tap on either
 * table finds its city through cityAt, stores it and pops the screen.
 */
#include "location/CityListViewController.h"

#include "store/CityDataBase.h"
#include "store/UserInfo.h"

#include "platform/core/NotificationCenter.h"
#include "platform/view/Application.h"
#include "platform/view/Font.h"
#include "platform/view/NavigationController.h"
#include "platform/core/StringConstant.h"

namespace {

constexpr plat::StringConstant kCellIdentifier = u"cell";

// The letter a group stands for: the first character of its first city's pinyin.
QString groupLetter(const QList<CityDataItem> &group)
{
    // An empty group, or a city without pinyin, gives an empty title and an empty index entry.
    if (group.isEmpty() || group.first().pinyin().isEmpty())
        return QString();
    return group.first().pinyin().left(1);
}

} // namespace

CityListViewController::CityListViewController() { setTitle(QStringLiteral("切换城市")); }

CityListViewController::~CityListViewController() = default;

void CityListViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // This needs the screen to be held by a shared pointer already; the weak copy is for the
    // results factory.
    auto self = sharedSelf(this);
    std::weak_ptr<CityListViewController> weak = self;

    const QRectF app = plat::Application::applicationFrame();
    tableView_ = std::make_shared<plat::TableView>(QRectF(0, 0, app.width(), app.height()), plat::TableViewStyle::Plain);
    tableView_->setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleHeight);
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    // First subview, so that it takes the bars' insets.
    view()->insertSubview(tableView_, 0);

    CityDataBase &cities = CityDataBase::sharedDataBase();
    cityData_ = cities.cityDataGroupByPinyin();
    hotCity_ = cities.hotCityData();
    searchArray_.clear();

    searchBar_ = std::make_shared<plat::SearchBar>(QRectF(0, 0, 320, 44));
    searchBar_->setDelegate(self);
    searchBar_->setSearchBarStyle(plat::SearchBarStyle::Default);
    tableView_->setTableHeaderView(searchBar_);

    sdc_ = plat::SearchDisplayController::make(searchBar_, view());
    sdc_->setDelegate(self);
    // The factory holds the screen weakly and makes no table once the screen is gone.
    sdc_->setResultsFactory([weak]() -> std::shared_ptr<plat::View> {
        auto screen = weak.lock();
        if (!screen)
            return nullptr;
        auto results = std::make_shared<plat::TableView>(QRectF(), plat::TableViewStyle::Plain);
        results->setDataSource(screen);
        results->setDelegate(screen);
        return results;
    });
    // Only a results view that is a table gets reloaded; any other view is left as it is.
    sdc_->setReloadResults([](plat::View &results) {
        if (auto *table = dynamic_cast<plat::TableView *>(&results))
            table->reloadData();
    });
}

std::shared_ptr<plat::TableView> CityListViewController::searchResultsTableView() const
{
    return sdc_ ? std::dynamic_pointer_cast<plat::TableView>(sdc_->searchResultsView()) : nullptr;
}

const QList<CityDataItem> *CityListViewController::group(int section) const
{
    // Groups start at section 2, after the located and hot sections, so section 2 is cityData_[0].
    // Any section past the last group gives null, which the callers turn into no rows and an empty
    // title.
    const int k = section - 2;
    if (k < 0 || k >= cityData_.size())
        return nullptr;
    return &cityData_[k];
}

int CityListViewController::numberOfSectionsInTableView(plat::TableView &tableView)
{
    return isList(tableView) ? int(cityData_.size()) + 2 : 1;
}

int CityListViewController::numberOfRowsInSection(plat::TableView &tableView, int section)
{
    if (!isList(tableView)) {
        // The search runs anew each time the results table asks.
        searchArray_ = searchBar_ ? CityDataBase::sharedDataBase().searchCityData(searchBar_->text())
                                  : QList<CityDataItem>();
        return int(searchArray_.size());
    }
    if (section == 0)
        return 1;
    if (section == 1)
        return int(hotCity_.size());
    const QList<CityDataItem> *g = group(section);
    return g ? int(g->size()) : 0;
}

QString CityListViewController::titleForHeaderInSection(plat::TableView &tableView, int section)
{
    if (!isList(tableView))
        return QStringLiteral("搜索结果");
    if (section == 0)
        return QStringLiteral("定位城市");
    if (section == 1)
        return QStringLiteral("热门城市");
    const QList<CityDataItem> *g = group(section);
    return g ? groupLetter(*g) : QString();
}

std::optional<double> CityListViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return kRowHeight;
}

std::shared_ptr<plat::TableViewCell> CityListViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                   const plat::IndexPath &indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, kCellIdentifier);
    cell->textLabel()->setFont(plat::Font::systemFontOfSize(15));

    QString text;
    if (!isList(tableView)) {
        if (indexPath.row >= 0 && indexPath.row < searchArray_.size())
            text = searchArray_[indexPath.row].cityName();
        cell->setBackgroundColor(Qt::transparent);
    } else if (indexPath.section == 0) {
        const QString located = UserInfo::SharedUserfo().userGPRSCity();
        // With no stored position city the row reads "无法定位".
        text = located.isEmpty() ? noLocatedCityText() : located;
    } else if (indexPath.section == 1) {
        if (indexPath.row >= 0 && indexPath.row < hotCity_.size())
            text = hotCity_[indexPath.row].cityName();
    } else if (const QList<CityDataItem> *g = group(indexPath.section)) {
        if (indexPath.row >= 0 && indexPath.row < g->size())
            text = (*g)[indexPath.row].cityName();
    }
    cell->textLabel()->setText(text);
    return cell;
}

QStringList CityListViewController::sectionIndexTitlesForTableView(plat::TableView &tableView)
{
    if (!isList(tableView))
        return {};
    // The first three index entries stand for the search bar, the located section and the hot
    // section, in that order, and come before one letter per group.
    QStringList titles{plat::TableViewIndexSearch, QStringLiteral("#"), QStringLiteral("%")};
    for (const QList<CityDataItem> &g : cityData_)
        titles << groupLetter(g);
    return titles;
}

int CityListViewController::sectionForSectionIndexTitle(plat::TableView &tableView, const QString &, int index)
{
    if (index == 0) {
        if (searchBar_)
            tableView.scrollRectToVisible(searchBar_->frame(), true);
        return -1;
    }
    // Entry i leads to section i - 1: "#" at 1 goes to the located section 0, "%" at 2 to the hot
    // section 1 and the first letter at 3 to section 2. The search entry at 0 scrolls the bar into
    // view and returns -1.
    return index - 1;
}

std::optional<CityDataItem> CityListViewController::cityAt(plat::TableView &tableView, const plat::IndexPath &ip)
{
    if (!isList(tableView)) {
        if (ip.row >= 0 && ip.row < searchArray_.size())
            return searchArray_[ip.row];
        return std::nullopt;
    }
    if (ip.section == 0)
        return CityDataBase::sharedDataBase().getCityDataByCityName(UserInfo::SharedUserfo().userGPRSCity());
    if (ip.section == 1) {
        if (ip.row >= 0 && ip.row < hotCity_.size())
            return hotCity_[ip.row];
        return std::nullopt;
    }
    const QList<CityDataItem> *g = group(ip.section);
    if (g && ip.row >= 0 && ip.row < g->size())
        return (*g)[ip.row];
    return std::nullopt;
}

void CityListViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // Kept alive to the end: the pop below releases the screen from its stack.
    auto self = shared_from_this();
    tableView.deselectRowAtIndexPath(indexPath, true);
    // A row with no city stores and posts nothing, but the screen is still popped.
    if (const std::optional<CityDataItem> city = cityAt(tableView, indexPath)) {
        UserInfo &user = UserInfo::SharedUserfo();
        user.setSelectCity(city->cityName());
        user.setCityId(city->codeing());
        user.save();
        plat::NotificationCenter::defaultCenter().postNotificationName(kChangeCityNowNotification, city->cityName());
    }
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}
