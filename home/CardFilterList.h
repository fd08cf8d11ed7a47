#pragma once

#include "net/LQHttpClient.h"
#include "platform/view/TableView.h"
#include "platform/view/ViewController.h"
#include "ui/ListPager.h"
#include "ui/SelectListView.h"
#include "ui/TmrSegMentView.h"

#include <QString>

#include <functional>
#include <memory>

// The filtered, paged card list shared by the nearby tab and the card and activity list: the
// filter bar under the navigation bar (category, business district, sort), its drop-down, the
// table below it and the list pager.
//
// A choice is kept under the segment that opened its drop-down (0 category, 1 district, 2 sort),
// the segment shows its name, and the list starts over from page 1: the screen's rows are
// cleared and replies to requests sent before are dropped. The filter lists come from
// act=categorys for the chosen city.
//
// The screen is the table's data source and delegate; it sends its page request (with
// categoryId(), cityId() and sortId()) and takes each reply as with ListPager.
class CardFilterList : public TmrSegMentViewDelegate,
                       public SelectListViewDelegate,
                       public std::enable_shared_from_this<CardFilterList> {
public:
    ~CardFilterList();
    template <class Screen>
    static std::shared_ptr<CardFilterList> attachedTo(const std::shared_ptr<Screen> &screen, plat::TableViewStyle style,
                                                      double tableHeight,
                                                      RequestOperation (Screen::*request)(int, ReadingCompletion),
                                                      void (Screen::*replied)(const plat::JsonValue &),
                                                      void (Screen::*cleared)())
    {
        std::shared_ptr<CardFilterList> list(new CardFilterList);
        std::weak_ptr<Screen> weak = screen;
        list->cleared_ = [weak, cleared] {
            if (auto s = weak.lock())
                ((*s).*cleared)();
        };
        list->build(screen, screen, screen, style, tableHeight,
                    [&](const std::shared_ptr<plat::TableView> &table) {
                        return ListPager::attachedTo(table, screen, request, replied);
                    });
        return list;
    }

    QString categoryId() const { return categoryId_; }
    QString cityId() const { return cityId_; }
    QString sortId() const { return sortId_; }
    // The three ids of a list, empty (not absent) before it is made: the first page is asked
    // while it is being attached.
    struct Ids {
        QString category, city, sort;
    };
    static Ids idsOf(const std::shared_ptr<CardFilterList> &list);

    // Asks the three filter lists (act=categorys) for the chosen city.
    void requestFilters();
    // Starts the list over: the screen clears its rows, the pager starts from page 1 with this
    // page count, and page 1 is asked.
    void restart(int totalPage);

    void theSelectList(const plat::JsonValue &list, int selectIndex) override;
    void seclectTheMaxClass(const plat::JsonValue &record, int index) override;
    void seclectTheMinClass(const plat::JsonValue &record, int index) override;

    std::shared_ptr<TmrSegMentView> tmrSegView() const { return tmrSegView_; }
    std::shared_ptr<SelectListView> selectListVC() const { return selectListVC_; }
    std::shared_ptr<plat::TableView> listView() const { return listView_; }
    std::shared_ptr<ListPager> pager() const { return pager_; }

private:
    CardFilterList() = default;
    void build(const std::shared_ptr<plat::ViewController> &screen,
               const std::shared_ptr<plat::TableViewDataSource> &dataSource,
               const std::shared_ptr<plat::TableViewDelegate> &delegate, plat::TableViewStyle style, double tableHeight,
               const std::function<std::shared_ptr<ListPager>(const std::shared_ptr<plat::TableView> &)> &makePager);
    void choose(const plat::JsonValue &record, int index);

    std::weak_ptr<plat::ViewController> screen_;
    std::function<void()> cleared_;
    QString categoryId_{QLatin1String("")}, cityId_{QLatin1String("")}, sortId_{QLatin1String("")};
    std::shared_ptr<TmrSegMentView> tmrSegView_;
    std::shared_ptr<SelectListView> selectListVC_;
    std::shared_ptr<plat::TableView> listView_;
    std::shared_ptr<ListPager> pager_;
    Requests requests_;
};
