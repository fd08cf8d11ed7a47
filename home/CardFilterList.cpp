/*
 * Lays out the filter bar, the card table and the pager on a screen's view, then fetches the three
 * filter lists into the bar. A segment tap arrives in theSelectList, which fills the drop-down and
 * lays it over the table. A pick arrives in either seclect method; both go to choose, which stores
 * the id, relabels the segment and restarts paging. build hands this list to both views, so it
 * must already be held by a shared_ptr.
 */
#include "home/CardFilterList.h"

#include "platform/view/Application.h"

void CardFilterList::build(const std::shared_ptr<plat::ViewController> &screen,
                           const std::shared_ptr<plat::TableViewDataSource> &dataSource,
                           const std::shared_ptr<plat::TableViewDelegate> &delegate, plat::TableViewStyle style,
                           double tableHeight,
                           const std::function<std::shared_ptr<ListPager>(const std::shared_ptr<plat::TableView> &)> &makePager)
{
    screen_ = screen;
    const QRectF bounds = plat::Application::mainScreenBounds();
    auto self = shared_from_this();

    tmrSegView_ = TmrSegMentView::initWithFrame(QRectF(0, 64, bounds.width(), 44));
    tmrSegView_->setDelegate(self);
    screen->view()->addSubview(tmrSegView_);

    // The table starts at 108, directly under the 44-high bar placed at 64.
    listView_ = std::make_shared<plat::TableView>(QRectF(0, 108, bounds.width(), tableHeight), style);
    listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::SingleLine);
    if (plat::Application::systemVersionNumber() >= 7.0)
        listView_->setSeparatorInset(plat::EdgeInsets{0, 0, 0, 0});
    listView_->setDataSource(dataSource);
    listView_->setDelegate(delegate);
    screen->view()->addSubview(listView_);

    pager_ = makePager(listView_);

    // Made once and kept out of the view; theSelectList adds it only when a segment asks for it.
    selectListVC_ = SelectListView::initWithFrame(QRectF(0, 108, bounds.width(), bounds.height()));
    selectListVC_->setDelegate(self);

    // Last, because its reply writes into tmrSegView_, which must exist by then.
    requestFilters();
}

CardFilterList::Ids CardFilterList::idsOf(const std::shared_ptr<CardFilterList> &list)
{
    if (!list)
        return {QString(QLatin1String("")), QString(QLatin1String("")), QString(QLatin1String(""))};
    return {list->categoryId_, list->cityId_, list->sortId_};
}

void CardFilterList::requestFilters()
{
    LQHttpClient::ShareLQHttpClient().theCategoryCompletion(RequestCompletionBlock::reading(
        requests_, onScreen(weak_from_this(), [](CardFilterList &self, const plat::JsonValue &reply) {
            const plat::JsonValue lists = reply["dataList"];
            // Packs entry 0's categorys, entry 1's citys and entry 2's sorts into one array, in
            // segment order.
            self.tmrSegView_->setAllDataArray(plat::JsonValue(QJsonArray{
                lists[0]["categorys"].raw(), lists[1]["citys"].raw(), lists[2]["sorts"].raw()}));
        })));
}

void CardFilterList::restart(int totalPage)
{
    // Rows are cleared before page 1 is asked; cleared_ is empty unless attachedTo set it.
    if (cleared_)
        cleared_();
    pager_->reset(totalPage);
    pager_->askNow();
}

void CardFilterList::theSelectList(const plat::JsonValue &list, int selectIndex)
{
    auto screen = screen_.lock();
    if (!screen)
        return;
    // Taken down before refilling, then added back last, above the table.
    selectListVC_->removeFromSuperview();
    QJsonArray entries;
    // A non-array list leaves the drop-down empty.
    for (qsizetype i = 0; list.isArray() && i < list.count(); ++i)
        entries.append(list[i].raw());
    selectListVC_->setClassArray(plat::JsonValue(entries));
    selectListVC_->setSelectLabelIndex(selectIndex);
    selectListVC_->loadTheTableViewList();
    screen->view()->addSubview(selectListVC_);
}

void CardFilterList::seclectTheMaxClass(const plat::JsonValue &record, int index) { choose(record, index); }
void CardFilterList::seclectTheMinClass(const plat::JsonValue &record, int index) { choose(record, index); }

void CardFilterList::choose(const plat::JsonValue &record, int index)
{
    // Kept under the segment that opened the list, whether it had one column or two.
    const QString id = record["id"].text();
    // E.g. index 1 with id "5" sets cityId_ to "5", relabels segment 1 and restarts at page 1; an
    // index outside 0 to 2 changes nothing.
    if (index == 0)
        categoryId_ = id;
    else if (index == 1)
        cityId_ = id;
    else if (index == 2)
        sortId_ = id;
    else
        return;
    tmrSegView_->refreshTheSelectLabelText(record["name"].string(), index);
    restart(1);
}

CardFilterList::~CardFilterList() = default;
