#pragma once

#include "platform/core/TapHold.h"
#include "platform/view/IndexPath.h"
#include "platform/view/ListCells.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TableViewCell.h"
#include "platform/core/StringConstant.h"

#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace plat {

class TableView;
class SwipeGestureRecognizer;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };
enum class TableViewCellSeparatorStyle { None, SingleLine, SingleLineEtched };

// The section index entry that shows as a magnifier and scrolls to the top of the table.
inline constexpr plat::StringConstant TableViewIndexSearch = u"{search}";

// Where a table's rows come from. The first two operations are required, the others optional
// (the base versions give the phone's defaults). A null title means no title.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfRowsInSection(TableView &tableView, int section) = 0;
    // A cell for the row: dequeueReusableCellWithIdentifier, or a new cell. A null answer shows an empty row.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView &tableView, const IndexPath &indexPath) = 0;
    virtual int numberOfSectionsInTableView(TableView &tableView) { (void)tableView; return 1; }
    virtual QString titleForHeaderInSection(TableView &tableView, int section);
    virtual QString titleForFooterInSection(TableView &tableView, int section);
    virtual QStringList sectionIndexTitlesForTableView(TableView &tableView);
    // The section a touch on the index title jumps to (the index by default).
    virtual int sectionForSectionIndexTitle(TableView &tableView, const QString &title, int index);
    // Whether a swipe shows the delete button on the row. The phone offers it wherever the data
    // source implements commitEditingStyle; C++ cannot ask that, so a data source that commits
    // deletes says so here (default: not editable).
    virtual bool canEditRowAtIndexPath(TableView &tableView, const IndexPath &indexPath);
    // Runs as a tap of the table's rows, as didSelectRowAtIndexPath does: what it holds
    // (holdCurrentTap) holds the rows, and a delete tapped while they are held does nothing.
    virtual void commitEditingStyle(TableView &tableView, TableViewCellEditingStyle style, const IndexPath &indexPath);
};

// What a table tells and asks its delegate, beside the scroll view's operations. Optional answers
// are std::optional or null: no value means "use the table's default".
class TableViewDelegate : public virtual ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView &tableView, const IndexPath &indexPath);
    virtual std::optional<double> heightForHeaderInSection(TableView &tableView, int section);
    virtual std::optional<double> heightForFooterInSection(TableView &tableView, int section);
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView &tableView, int section);
    virtual std::shared_ptr<View> viewForFooterInSection(TableView &tableView, int section);
    virtual void willDisplayCell(TableView &tableView, TableViewCell &cell, const IndexPath &indexPath);
    virtual void didSelectRowAtIndexPath(TableView &tableView, const IndexPath &indexPath);
    virtual void didDeselectRowAtIndexPath(TableView &tableView, const IndexPath &indexPath);
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView &tableView, const IndexPath &indexPath);
    virtual QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView &tableView, const IndexPath &indexPath);
};

// A vertical list of rows in sections, in the plain style (section headers stick to the top
// while their section is shown) or the grouped style. Data source and delegate are held weakly.
//
// Only the cells of visible rows exist as subviews; a cell that leaves the screen goes to the
// reuse pool of its reuseIdentifier (hidden, at most a few per identifier beyond what the
// screen needs) and comes back from dequeueReusableCellWithIdentifier after prepareForReuse.
// Row, header and footer heights are asked once per reload, on the first layout that needs
// them, and kept as running sums, so finding the rows of a scroll position is a binary search.
//
// Defaults as the phone's: rows 44; plain headers and footers 22 when they have a title or
// view, else 0; grouped headers 35 (first section) or 17.5 without a title, 55/38 with one,
// grouped footers 17.5 (more with a title). Changes of the data go through reloadData or the
// row and section operations, which keep visible cells and the selection on the right rows.
class TableView : public ScrollView, public ListCellHost {
public:
    explicit TableView(const QRectF &frame = QRectF(), TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return style_; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<TableViewDataSource> &dataSource);
    std::shared_ptr<TableViewDelegate> delegate() const { return tableDelegate_.lock(); }
    void setDelegate(const std::shared_ptr<TableViewDelegate> &delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);
    std::shared_ptr<View> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(const std::shared_ptr<View> &view);
    std::shared_ptr<View> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(const std::shared_ptr<View> &view);
    std::shared_ptr<View> backgroundView() const { return cells_.backgroundView(); }
    void setBackgroundView(const std::shared_ptr<View> &view) { cells_.setBackgroundView(*this, view); }
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style) { separatorStyle_ = style; refreshCells(); }
    QColor separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const QColor &color) { separatorColor_ = color; refreshCells(); }
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const EdgeInsets &insets) { separatorInset_ = insets; refreshCells(); }
    bool allowsSelection() const { return cells_.allowsSelection; }
    void setAllowsSelection(bool allows) { cells_.allowsSelection = allows; }
    QColor sectionIndexColor() const { return indexColor_; }
    void setSectionIndexColor(const QColor &color);
    // The section index's view at the right edge (hidden when the data source gives no titles). It
    // spans the visible height inside the insets, below the table's header view while that header
    // is raised in front of it (a search bar while searching).
    std::shared_ptr<View> sectionIndexView() const;

    // Cells.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const QString &identifier);
    // The cell of a visible row (null when the row is not on screen).
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath &indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell &cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(const QPointF &point);
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();

    // Geometry, in content coordinates.
    int numberOfSections();
    int numberOfRowsInSection(int section);
    QRectF rectForRowAtIndexPath(const IndexPath &indexPath);
    QRectF rectForSection(int section);
    QRectF rectForHeaderInSection(int section);
    QRectF rectForFooterInSection(int section);

    // Changes of the data.
    void reloadData();
    void reloadRowsAtIndexPaths(const std::vector<IndexPath> &indexPaths, TableViewRowAnimation animation);
    void reloadSections(const std::vector<int> &sections, TableViewRowAnimation animation);
    void insertRowsAtIndexPaths(const std::vector<IndexPath> &indexPaths, TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath> &indexPaths, TableViewRowAnimation animation);
    void insertSections(const std::vector<int> &sections, TableViewRowAnimation animation);
    void deleteSections(const std::vector<int> &sections, TableViewRowAnimation animation);
    // Changes between these apply together at endUpdates (deletes by old indexes, inserts by new).
    void beginUpdates();
    void endUpdates();

    void scrollToRowAtIndexPath(const IndexPath &indexPath, TableViewScrollPosition position, bool animated);
    void selectRowAtIndexPath(const std::optional<IndexPath> &indexPath, bool animated, TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath &indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const { return cells_.selected(); }

    // The section index: jumps as a touch on the index at `index` would.
    void jumpToSectionIndex(int index);
    // The row whose delete button a swipe shows (none when no button is shown).
    std::optional<IndexPath> rowShowingDeleteButton() const { return swiped_; }

    void layoutSubviews() override;

    void touchesBegan(const std::vector<Touch> &touches) override;

protected:
    void willBeginDragging() override;

private:
    friend class TableViewCell;
    friend class TableIndexBar;
    TapTarget tapTarget_;
    struct Section {
        double top = 0;           // of the header
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rows; // running sums: rows[i] is the top of row i, rows.back() the end
        int rowCount() const { return int(rows.size()) - 1; }
        double rowsTop() const { return top + headerHeight; }
        double bottom() const { return rowsTop() + rows.back() + footerHeight; }
    };
    struct Updates {
        std::vector<IndexPath> deletedRows, insertedRows, reloadedRows;
        std::vector<int> deletedSections, insertedSections, reloadedSections;
        bool empty() const;
    };

    void ensureGeometry();
    void invalidateGeometry();
    bool validRow(const IndexPath &ip);
    void layoutCells();
    void layoutHeaders(const QRectF &visible);
    void placeCell(const IndexPath &ip, const std::shared_ptr<TableViewCell> &cell);
    void configureCell(const IndexPath &ip, TableViewCell &cell);
    void refreshCells();
    void applyUpdates(Updates updates);
    std::shared_ptr<View> headerViewFor(int section, bool header);
    double defaultHeaderHeight(int section, bool hasTitle) const;
    double defaultFooterHeight(int section, const QString &title) const;
    int sectionAtY(double y);

    // Touches of cells.
    bool cellTouchBegan(ListCell &cell) override;
    void cellTouchCancelled(ListCell &cell) override;
    void cellTapped(ListCell &cell) override;
    void handleSwipe();
    void deleteTapped(TableViewCell &cell);
    void hideDeleteButton();

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44, sectionHeaderHeight_ = 22, sectionFooterHeight_ = 22;
    std::shared_ptr<View> tableHeaderView_, tableFooterView_;
    std::shared_ptr<class TableIndexBar> indexBar_;
    std::shared_ptr<SwipeGestureRecognizer> swipe_;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    QColor separatorColor_;
    QColor indexColor_;
    EdgeInsets separatorInset_{0, 15, 0, 0};
    std::vector<Section> sections_;
    double sectionsTop_ = 0, sectionsBottom_ = 0;
    bool geometryValid_ = false;
    ListCells<TableViewCell> cells_{16}; // with 16 spare cells kept per reuse identifier
    std::map<int, std::shared_ptr<View>> headers_, footers_;
    QStringList indexTitles_;
    std::optional<IndexPath> swiped_;
    int updateDepth_ = 0;
    Updates pending_;
    bool inLayout_ = false;
    bool headerAuto_ = true, footerAuto_ = true;
};

} // namespace plat
