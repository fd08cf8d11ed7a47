#pragma once

#include "ui/FuUIViewViewController.h"

#include "store/CityDataItem.h"

#include "platform/view/SearchBar.h"
#include "platform/view/SearchDisplayController.h"
#include "platform/view/TableView.h"
#include "platform/view/ViewController.h"
#include "platform/core/StringConstant.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Posted with the chosen city's name (QString) as object when the served city changes.
inline constexpr plat::StringConstant kChangeCityNowNotification = u"ChangeCityNow";

// "切换城市": the city found from the device position, the hot cities and every city grouped by
// the first letter of its pinyin, with a letter index at the side and a search field above the
// list that finds cities by pinyin or Chinese name prefix. Choosing a city stores its name and
// code in the user record, saves it, posts "ChangeCityNow" with the name and pops the screen.
// One object serves as data source and delegate of both the list and the search results table
// and tells them apart by the asking table.
class CityListViewController : public FuUIViewViewController,
                               public plat::TableViewDataSource,
                               public plat::TableViewDelegate,
                               public plat::SearchBarDelegate,
                               public plat::SearchDisplayDelegate {
public:
    // Row height of both tables.
    static constexpr double kRowHeight = 33;
    // Title of the located-city row when no city was located.
    static QString noLocatedCityText() { return QStringLiteral("无法定位"); }

    CityListViewController();
    ~CityListViewController() override;

    void viewDidLoad() override;

    std::shared_ptr<plat::TableView> tableView() const { return tableView_; }
    std::shared_ptr<plat::SearchBar> searchBar() const { return searchBar_; }
    std::shared_ptr<plat::SearchDisplayController> sdc() const { return sdc_; }
    // The search results table (null until the search first shows results).
    std::shared_ptr<plat::TableView> searchResultsTableView() const;
    const QList<CityDataItem> &searchArray() const { return searchArray_; }
    const QList<QList<CityDataItem>> &cityData() const { return cityData_; }
    const QList<CityDataItem> &hotCity() const { return hotCity_; }

    // Table data source and delegate, for the list and the search results alike.
    int numberOfSectionsInTableView(plat::TableView &tableView) override;
    int numberOfRowsInSection(plat::TableView &tableView, int section) override;
    QString titleForHeaderInSection(plat::TableView &tableView, int section) override;
    std::optional<double> heightForRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &tableView,
                                                               const plat::IndexPath &indexPath) override;
    QStringList sectionIndexTitlesForTableView(plat::TableView &tableView) override;
    int sectionForSectionIndexTitle(plat::TableView &tableView, const QString &title, int index) override;
    void didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath) override;

private:
    bool isList(const plat::TableView &tableView) const { return &tableView == tableView_.get(); }
    // The city of a row of either table; nothing for the located row without a match or a row
    // past the end of its list.
    std::optional<CityDataItem> cityAt(plat::TableView &tableView, const plat::IndexPath &indexPath);
    const QList<CityDataItem> *group(int section) const;

    std::shared_ptr<plat::TableView> tableView_;
    std::shared_ptr<plat::SearchBar> searchBar_;
    std::shared_ptr<plat::SearchDisplayController> sdc_;
    QList<CityDataItem> searchArray_;
    QList<QList<CityDataItem>> cityData_;
    QList<CityDataItem> hotCity_;
};
