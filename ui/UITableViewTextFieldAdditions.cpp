/*
 * Drives forms laid out as tables of text-field rows. Lookups walk every row the data source
 * reports, ask the table for its cell, and take the first enabled text field below it. Moving the
 * focus searches a range of rows: a visible row is focused at once, and an off-screen row is
 * focused 0.4 s later through performAfterDelay, with the table held weakly. Keyboard watching
 * registers two observers per table and keeps their tokens in a shared map keyed by weak table
 * pointers. Entries for destroyed tables are pruned, and their observers removed, whenever the map
 * is reached.
 */
#include "ui/UITableViewTextFieldAdditions.h"

#include "platform/core/Timer.h"
#include "ui/HUIKeyboard.h"
#include "ui/UIViewHierarchyAdditions.h"

#include <map>

namespace UITableViewTextFieldAdditions {
namespace {

constexpr double kOffscreenFocusDelay = 0.4;

using ObserverLists = std::map<std::weak_ptr<plat::TableView>, std::vector<plat::ObserverToken>, std::owner_less<>>;

ObserverLists &observerLists()
{
    // One map is shared by the whole process. owner_less orders the weak keys by control block, so
    // a key can still be compared and erased after its table is gone.
    static ObserverLists lists;
    // A table gone without ending its watching: its observers go too.
    for (auto it = lists.begin(); it != lists.end();) {
        if (!it->first.expired()) {
            ++it;
            continue;
        }
        for (const auto &token : it->second)
            plat::NotificationCenter::defaultCenter().removeObserver(token);
        it = lists.erase(it);
    }
    return lists;
}

// A negative count from the data source is treated as an empty section.
int rowCount(plat::TableView &table, plat::TableViewDataSource &source, int section)
{
    return std::max(0, source.numberOfRowsInSection(table, section));
}

bool containsRow(const std::vector<IndexPath> &rows, const IndexPath &ip)
{
    return std::find(rows.begin(), rows.end(), ip) != rows.end();
}

void keyboardDidShow(const std::weak_ptr<plat::TableView> &weak, const plat::Notification &note)
{
    auto table = weak.lock();
    if (!table)
        return;
    auto host = table->superview();
    const QVariant frame = note.userInfo.value(HUIKeyboard::FrameEndUserInfoKey);
    if (host && frame.canConvert<QRectF>()) {
        // The keyboard frame is converted into the superview's coordinates, the same space as the
        // table's frame, before the two are compared.
        const QRectF keyboard = host->convertRectFromView(frame.toRectF(), nullptr);
        const QRectF f = table->frame();
        // Example: the table spans y 0 to 480 and the keyboard top is at 264, so the bottom inset
        // becomes 216. A keyboard lying wholly below the table gives a negative overlap and leaves
        // the insets as they were.
        const double overlap = f.y() + f.height() - keyboard.y();
        if (overlap >= 0) {
            const plat::EdgeInsets insets{0, 0, overlap, 0};
            table->setContentInset(insets);
            table->setScrollIndicatorInsets(insets);
        }
    }
    // Runs even when no frame or superview was available, so the edited row is still scrolled into
    // view.
    if (auto ip = indexPathForFirstResponder(table))
        table->scrollToRowAtIndexPath(*ip, plat::TableViewScrollPosition::Top, true);
}

void keyboardDidHide(const std::weak_ptr<plat::TableView> &weak)
{
    if (auto table = weak.lock()) {
        table->setContentInset({});
        table->setScrollIndicatorInsets({});
    }
}

} // namespace

std::shared_ptr<plat::TextField> textFieldForCell(const std::shared_ptr<plat::TableViewCell> &cell)
{
    for (const auto &v : UIViewHierarchyAdditions::allSubviews(cell))
        if (auto field = std::dynamic_pointer_cast<plat::TextField>(v); field && field->isEnabled())
            return field;
    return nullptr;
}

std::optional<IndexPath> indexPathForFirstResponder(const TablePtr &table)
{
    auto source = table ? table->dataSource() : nullptr;
    if (!source)
        return std::nullopt;
    std::optional<IndexPath> found;
    const int sections = table->numberOfSections();
    // Only the inner loop breaks, so a match in a later section replaces an earlier one.
    for (int s = 0; s < sections; ++s) {
        const int rows = rowCount(*table, *source, s);
        for (int r = 0; r < rows; ++r) {
            // A null cell yields no field, since allSubviews of null is empty.
            auto field = textFieldForCell(table->cellForRowAtIndexPath({s, r}));
            if (field && field->isFirstResponder()) {
                found = IndexPath{s, r};
                break;
            }
        }
    }
    return found;
}

std::shared_ptr<plat::TextField> currentFirstResponderTextField(const TablePtr &table)
{
    auto ip = indexPathForFirstResponder(table);
    return ip ? textFieldForCell(table->cellForRowAtIndexPath(*ip)) : nullptr;
}

void makeFirstResponderForIndexPath(const TablePtr &table, const IndexPath &indexPath,
                                    plat::TableViewScrollPosition position)
{
    if (!table)
        return;
    if (auto field = textFieldForCell(table->cellForRowAtIndexPath(indexPath)))
        field->becomeFirstResponder();
    // scrollToRowAtIndexPath ignores a row that no longer exists.
    table->scrollToRowAtIndexPath(indexPath, position, true);
}

void makeNextCellWithTextFieldFirstResponder(const TablePtr &table)
{
    if (!table || !table->dataSource())
        return;
    const int sections = table->numberOfSections();
    if (sections <= 0)
        return;
    auto current = indexPathForFirstResponder(table);
    // Example: two sections of 3 and 2 rows, with (0,2) being edited. The first search covers
    // (0,2) to (1,1). If it fails, the second covers (0,0) to (0,2). The edited row is skipped
    // both times.
    const bool editing = current.has_value();
    const IndexPath start = current.value_or(IndexPath{0, 0});
    const IndexPath last{sections - 1, table->numberOfRowsInSection(sections - 1) - 1};
    if (!makeNextCellWithTextFieldFirstResponderFromIndexPath(table, start, last) && editing)
        makeNextCellWithTextFieldFirstResponderFromIndexPath(table, IndexPath{0, 0}, start);
}

bool makeNextCellWithTextFieldFirstResponderFromIndexPath(const TablePtr &table, const IndexPath &from,
                                                          const IndexPath &to)
{
    auto source = table ? table->dataSource() : nullptr;
    if (!source || from.section > to.section)
        return false;
    // Nothing edited: row 0 of section 0 is skipped as if it were.
    const IndexPath skip = indexPathForFirstResponder(table).value_or(IndexPath{0, 0});
    const int sections = table->numberOfSections();
    const std::weak_ptr<plat::TableView> weak = table;
    std::optional<IndexPath> chosen;
    bool lastHadField = false;
    for (int s = std::max(0, from.section); s <= to.section && s < sections && !chosen; ++s) {
        const int rows = rowCount(*table, *source, s);
        // Only the from and to sections are trimmed; the sections between them are searched in
        // full, and a to.row past the end is clamped to the last row.
        const int first = s == from.section ? std::max(0, from.row) : 0;
        const int end = s == to.section ? std::min(to.row, rows - 1) : rows - 1;
        // Reset for each section. After an off-screen row, the later visible rows in this section
        // also take the delayed path.
        bool delayed = false;
        for (int r = first; r <= end && !chosen; ++r) {
            const IndexPath ip{s, r};
            if (ip == skip)
                continue;
            // Read again for each row, because the focusing and scrolling above can change which
            // rows are visible.
            const auto visible = table->indexPathsForVisibleRows();
            std::shared_ptr<plat::TableViewCell> cell;
            auto focusLater = [&] {
                // The callback holds the table weakly and the row by value, so if the table is
                // gone when it fires, nothing happens.
                plat::performAfterDelay(table, {}, kOffscreenFocusDelay, [weak, ip] {
                    if (auto t = weak.lock())
                        makeFirstResponderForIndexPath(t, ip);
                });
            };
            if (containsRow(visible, ip) && !delayed) {
                cell = table->cellForRowAtIndexPath(ip);
                makeFirstResponderForIndexPath(table, ip);
            } else if (containsRow(visible, ip)) {
                cell = table->cellForRowAtIndexPath(ip);
                focusLater();
            } else {
                // An off-screen row is asked of the data source directly, because the table holds
                // no cell for it.
                cell = source->cellForRowAtIndexPath(*table, ip);
                // A cell taken from the reuse pool only to look at must not stay in the table
                // as a hidden stray subview.
                if (cell && cell->superview() == table && cell->isHidden())
                    cell->removeFromSuperview();
                focusLater();
                delayed = true;
            }
            // The loop stops right after a row with a field, so the returned value is true exactly
            // when a row was chosen.
            lastHadField = textFieldForCell(cell) != nullptr;
            if (lastHadField)
                chosen = ip;
        }
    }
    // This final animated scroll centres the chosen row, after any scroll made by
    // makeFirstResponderForIndexPath.
    if (chosen)
        table->scrollToRowAtIndexPath(*chosen, plat::TableViewScrollPosition::Middle, true);
    return lastHadField;
}

// Example: from (0,2) to (1,1) accepts (0,5) and (1,0), and rejects (0,1) and (1,3).
bool indexPath(const IndexPath &path, const IndexPath &from, const IndexPath &to)
{
    if (path.section < from.section || path.section > to.section)
        return false;
    if (path.section == from.section && path.row < from.row)
        return false;
    if (path.section == to.section && path.row > to.row)
        return false;
    return true;
}

void beginWatchingForKeyboardStateChanges(const TablePtr &table)
{
    if (!table)
        return;
    HUIKeyboard::install();
    auto &center = plat::NotificationCenter::defaultCenter();
    // The observers capture the table weakly, so they do not keep it alive; observerLists later
    // drops the tokens of a table that has died.
    const std::weak_ptr<plat::TableView> weak = table;
    auto &list = notificationObservers(table);
    list.push_back(center.addObserverForName(HUIKeyboard::DidShowNotification, {},
                                             [weak](const plat::Notification &n) { keyboardDidShow(weak, n); }));
    list.push_back(center.addObserverForName(HUIKeyboard::DidHideNotification, {},
                                             [weak](const plat::Notification &) { keyboardDidHide(weak); }));
}

void endWatchingForKeyboardStateChanges(const TablePtr &table)
{
    if (!table)
        return;
    // The tokens are removed and the list emptied, but the table's map entry stays until the table
    // itself is destroyed.
    auto &list = notificationObservers(table);
    for (const auto &token : list)
        plat::NotificationCenter::defaultCenter().removeObserver(token);
    list.clear();
}

std::vector<plat::ObserverToken> &notificationObservers(const TablePtr &table)
{
    // A null table gets a shared static vector, which is cleared on each call so nothing pushed
    // into it earlier survives.
    static std::vector<plat::ObserverToken> none;
    if (!table) {
        none.clear();
        return none;
    }
    // operator[] creates an empty entry for a table that was never watched. Reaching the map also
    // prunes dead tables first.
    return observerLists()[table];
}

} // namespace UITableViewTextFieldAdditions
