/*
 * Builds the drop-down choice panel and routes its tables' callbacks. build creates the shared
 * Tables object and the dimmed backdrop once. loadTheTableViewList clears the previous columns and
 * makes one or two new ones from classArray_. Each table then calls back through Tables into
 * rowCount, cellFor and didSelect. The left column lists the records. The right column, when there
 * is one, lists the `minClass` of the record at selectIndex_. A completed choice reports to the
 * weakly held delegate and removes the panel.
 */
#include "ui/SelectListView.h"

#include "platform/core/Dispatch.h"
#include "platform/view/AlertView.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"

#include <QJsonObject>

namespace {
const QColor kTheme(52, 173, 142);
const QColor kColumnGrey(243, 243, 243);
const QColor kChosenRow(143, 205, 190);

// A record counts as having sub-choices only when `minClass` is a non-empty array; a missing or
// non-array value keeps the list at one column.
bool hasSubChoices(const plat::JsonValue &record) { return record["minClass"].count() > 0 && record["minClass"].isArray(); }
} // namespace

// Data source and delegate of the panel's tables (the tables hold it weakly; the panel owns it).
class SelectListView::Tables : public plat::TableViewDataSource, public plat::TableViewDelegate {
public:
    explicit Tables(SelectListView &panel) : panel_(panel) {}
    int numberOfRowsInSection(plat::TableView &table, int) override { return panel_.rowCount(table); }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &table, const plat::IndexPath &ip) override
    {
        return panel_.cellFor(table, ip.row);
    }
    // Every row of both columns is 44 points high, whatever its text.
    std::optional<double> heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &) override { return 44.0; }
    void didSelectRowAtIndexPath(plat::TableView &table, const plat::IndexPath &ip) override
    {
        panel_.didSelect(table, ip.row);
    }

private:
    // A plain reference is enough because the panel owns this object through tables_, so the panel
    // always outlives it.
    SelectListView &panel_;
};

SelectListView::~SelectListView() = default;

std::shared_ptr<SelectListView> SelectListView::initWithFrame(const QRectF &frame)
{
    auto panel = std::make_shared<SelectListView>(frame);
    panel->build();
    return panel;
}

void SelectListView::build()
{
    // Created before any table, so the data source and delegate that each table holds weakly stay
    // alive as long as the panel.
    tables_ = std::make_shared<Tables>(*this);
    // The backdrop takes the screen width and the panel's height at build time and is not resized
    // afterwards.
    backdrop_ = std::make_shared<plat::View>(QRectF(0, 0, plat::Application::mainScreenBounds().width(), frame().height()));
    backdrop_->setBackgroundColor(plat::Color::rgb(0, 0, 0, 0.5));
    auto weakThis = weakSelf(this);
    // The tap handler captures the panel weakly, so the recogniser never keeps a removed panel
    // alive.
    backdrop_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weakThis](plat::GestureRecognizer &) {
        if (auto self = weakThis.lock())
            self->removeSelf();
    }));
    addSubview(backdrop_);
}

void SelectListView::setClassArray(const plat::JsonValue &records)
{
    classArray_ = records.isArray() ? records : plat::JsonValue(QJsonArray());
}

void SelectListView::removeSelf() { removeFromSuperview(); }

void SelectListView::loadTheTableViewList()
{
    // Works on a copy because removing views changes the subview list. The backdrop is spared
    // because build adds it only once.
    const auto subviewsNow = subviews();
    for (const auto &view : subviewsNow)
        if (view != backdrop_)
            view->removeFromSuperview();
    number_ = 1;
    leftTableSelectIndex_ = 0;
    selectIndex_ = 0;
    leftString_.clear(); // a name chosen in an earlier list means nothing in this one
    leftTableView_.reset();
    rightTableView_.reset();

    // A single record with sub-choices is enough to switch the whole list to two columns.
    const qsizetype count = classArray_.count();
    if (count > 0) {
        for (qsizetype i = 0; i < count; ++i)
            if (hasSubChoices(classArray_[i]))
                number_ = 2;
    } else if (selectLabelIndex_ == 1) {
        // Shown on the next turn: the screen adds the panel after loading it, and the alert must
        // come above the panel to take the touches.
        plat::dispatchMain([] {
            plat::AlertView::make(QStringLiteral("提示"), QStringLiteral("暂无商区敬请期待"), {}, QStringLiteral("确定"))->show();
        });
    }

    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width();
    auto makeTable = [&](const QRectF &frame, int tag, const QColor &background) {
        auto table = std::make_shared<plat::TableView>(frame, plat::TableViewStyle::Plain);
        table->setSeparatorStyle(plat::TableViewCellSeparatorStyle::None);
        table->setTag(tag);
        table->setBackgroundColor(background);
        table->setDataSource(tables_);
        table->setDelegate(tables_);
        addSubview(table);
        return table;
    };
    // In two columns the left one takes a third of the width; in one column it takes the whole
    // width. With W = 375, the left column is 125 wide and the right starts at 125 with width 250.
    // Both columns stop 210 points short of the screen height.
    leftTableView_ = makeTable(QRectF(0, 0, number_ == 2 ? W / 3 : W, screen.height() - 210), kLeftTableTag, kColumnGrey);
    if (number_ == 2)
        rightTableView_ = makeTable(QRectF(W / 3, 0, W * 2 / 3, screen.height() - 210), kRightTableTag, kTheme);
}

plat::JsonValue SelectListView::subChoices() const
{
    // The right column always shows the sub-choices of the record at selectIndex_. That is 0 after
    // a load, so record 0's list shows first.
    const plat::JsonValue list = classArray_[selectIndex_]["minClass"];
    return list.isArray() ? list : plat::JsonValue(QJsonArray());
}

int SelectListView::rowCount(const plat::TableView &table) const
{
    if (table.tag() == kLeftTableTag)
        return int(classArray_.count());
    // Any table not tagged as the left one is answered as the right one.
    return int(subChoices().count());
}

std::shared_ptr<plat::TableViewCell> SelectListView::cellFor(plat::TableView &table, int row)
{
    auto cell = table.dequeueReusableCellWithIdentifier("cell");
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, "cell");
    // Reused cells keep their previous colours, so the background is reset before the left-column
    // choice colouring is applied.
    cell->setBackgroundColor(plat::Color::clearColor());
    cell->setSelectionStyle(plat::TableViewCellSelectionStyle::None);
    auto label = cell->textLabel();
    if (table.tag() == kLeftTableTag) {
        label->setText(classArray_[row]["name"].text());
        const bool chosen = row == leftTableSelectIndex_;
        label->setTextColor(chosen ? plat::Color::whiteColor() : plat::Color::blackColor());
        cell->setBackgroundColor(chosen ? kChosenRow : plat::Color::clearColor());
    } else {
        label->setText(subChoices()[row]["name"].text());
        label->setTextColor(plat::Color::whiteColor());
    }
    return cell;
}

void SelectListView::didSelect(plat::TableView &table, int row)
{
    auto keep = shared_from_this(); // the delegate may let the panel go
    table.deselectRowAtIndexPath(plat::IndexPath{0, row}, false);
    // seclectTheMaxClass is used for one-column lists and seclectTheMinClass for every report from
    // a two-column list.
    auto report = [this](bool max, const plat::JsonValue &record) {
        if (auto d = delegate())
            max ? d->seclectTheMaxClass(record, selectLabelIndex_) : d->seclectTheMinClass(record, selectLabelIndex_);
    };
    if (number_ != 2) {
        if (row < 0 || row >= classArray_.count())
            return;
        leftTableSelectIndex_ = row;
        table.reloadData();
        removeSelf();
        report(true, classArray_[row]);
        return;
    }
    if (table.tag() == kLeftTableTag) {
        if (row < 0 || row >= classArray_.count())
            return;
        // Row 0 of the left column reports record 0 itself and closes the panel; it never opens a
        // second column.
        if (row == 0) {
            report(false, classArray_[0]);
            removeSelf();
            return;
        }
        // Any other left row only moves the right column to that record's sub-choices and
        // remembers its name; nothing is reported yet.
        leftString_ = classArray_[row]["name"].text();
        selectIndex_ = leftTableSelectIndex_ = row;
        if (leftTableView_)
            leftTableView_->reloadData();
        if (rightTableView_)
            rightTableView_->reloadData();
        return;
    }
    const plat::JsonValue subs = subChoices();
    if (row < 0 || row >= subs.count())
        return;
    if (row == 0) {
        // Row 0 of the right column reports a new record instead of the sub-choice itself. Its
        // name is the remembered left name, or the name of the record at selectIndex_ when no left
        // row was tapped since the load. Its `id` is the first sub-choice's, or null when that has
        // none.
        QJsonObject record;
        record.insert("name", leftString_.isEmpty() ? classArray_[selectIndex_]["name"].text() : leftString_);
        record.insert("id", subs[0]["id"].raw().isUndefined() ? QJsonValue() : subs[0]["id"].raw());
        report(false, plat::JsonValue(record));
    } else {
        report(false, subs[row]);
    }
    table.reloadData();
    removeSelf();
}
