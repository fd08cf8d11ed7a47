#pragma once

#include "platform/core/Json.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TableView.h"
#include "platform/view/View.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

// A filter bar of side-by-side segments, 33 points high, laid at the top of a list screen.
// Segment records carry `name` and, in list mode, `firstClasss` (the first-level rows, each with
// `name` and optional `minList` of second-level rows). Records are handed back whole.
//
// Simple mode: a tap highlights the segment and calls ListBlock with its record.
// List mode: a tap drops the segment's list under the bar over a dimmed backdrop (both added to
// the bar's superview, so the bar belongs at the top of it); a choice closes the list, writes the
// chosen name into the segment and calls ListBlock with the chosen row. A first-level row with
// exactly two `minList` entries opens them in a second column instead. A tap on the backdrop or
// on a segment closes an open list without a choice.
class SegListView : public plat::View {
public:
    using ListBlockType = std::function<void(const plat::JsonValue &record)>;
    static constexpr double kRowHeight = 40;

    explicit SegListView(const QRectF &frame) : plat::View(frame) {}
    ~SegListView() override;
    static std::shared_ptr<SegListView> initWithFrame(const QRectF &frame, const plat::JsonValue &dataArray,
                                                      int selectNumber, bool arrowHide, bool hasClass);

    // Called at most once per choice, with the chosen record.
    ListBlockType ListBlock() const { return listBlock_; }
    void setListBlock(ListBlockType block) { listBlock_ = std::move(block); }

    // A segment's tap action.
    void selectTheLabel(int index);
    // Opens segment `segment`'s list in `listNumber` columns.
    void show(int segment, int listNumber);
    // Closes the open list; a non-empty `name` becomes the title of the segment that opened it.
    void hide(const QString &name, int listNum);
    // The backdrop's tap action.
    void hideTheList() { hide(QString(), listNumber_); }
    void showRightTable();
    void hideRightTable() {}

    // The most second-level rows of any row, at least 1.
    static int getTheClassIsTwoOrOne(const plat::JsonValue &rows);
    // The segments' widths over the whole screen width (the frame is not used).
    static std::vector<double> theSegmentLabelWidth(const plat::JsonValue &segments, const QRectF &frame);
    static void refreshTheLabel(plat::Label &label, const QColor &textColor, const QColor &backgroundColor);
    // The open arrow for an angle of pi, the closed one for any other.
    static void refreshTheArrow(plat::ImageView &arrow, double angle);

    const std::vector<std::shared_ptr<plat::Label>> &labelArray() const { return labelArray_; }
    plat::JsonValue dataArray() const { return dataArray_; }
    plat::JsonValue rightDataArray() const { return rightDataArray_; }
    plat::JsonValue sumArray() const { return sumArray_; }
    int64_t selectNumber() const { return selectNumber_; }
    std::shared_ptr<plat::TableView> tableView() const { return tableView_; }
    std::shared_ptr<plat::View> tableBaseView() const { return tableBaseView_; }
    std::shared_ptr<plat::TableView> rightTable() const { return rightTable_; }
    float space() const { return space_; }
    bool isHide() const { return isHide_; }
    int listNumber() const { return listNumber_; }
    bool hasClass() const { return hasClass_; }

private:
    class Tables;
    friend class Tables;
    void build(bool arrowHide);
    void paintSegments(int chosen);
    int rowCount(const plat::TableView &table) const;
    std::shared_ptr<plat::TableViewCell> cellFor(plat::TableView &table, int row);
    void didSelect(plat::TableView &table, int row);

    std::vector<std::shared_ptr<plat::Label>> labelArray_;
    plat::JsonValue dataArray_{QJsonArray()};
    plat::JsonValue rightDataArray_{QJsonArray()};
    plat::JsonValue sumArray_{QJsonArray()};
    int64_t selectNumber_ = 0;
    std::shared_ptr<plat::TableView> tableView_;
    std::shared_ptr<plat::View> tableBaseView_;
    std::shared_ptr<plat::TableView> rightTable_;
    float space_ = 0.5f;
    bool isHide_ = true;
    int listNumber_ = 0;
    bool hasClass_ = false;
    ListBlockType listBlock_;
    std::shared_ptr<Tables> tables_;
};
