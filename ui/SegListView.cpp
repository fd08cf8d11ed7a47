/*
 * Builds a bar of segment labels from a JSON array of at most 50 records. Without classes, a tap
 * paints the segment and hands its record to listBlock_. With classes, a tap opens or closes a
 * drop-down under the bar: one column of the segment's "firstClasss" rows, and a second column for
 * a row whose "minList" holds two entries. Picking a final row reports it to listBlock_, closes
 * the list and writes the row's name on the segment. sumArray_ and rightDataArray_ feed the left
 * and right columns through the shared Tables adapter. isHide_, selectNumber_ and listNumber_
 * track the open list.
 */
#include "ui/SegListView.h"

#include "ui/RecordBounds.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"

#include <QJsonArray>

#include <algorithm>
#include <numbers>

namespace {
const QColor kLine(229, 229, 229);
constexpr int kRightTableTag = 2; // tells the second column apart, also while it fades out

// Turns anything that is not an array into an empty array, so counts and indexing always work on
// an array.
plat::JsonValue arrayOrEmpty(const plat::JsonValue &value)
{
    return value.isArray() ? value : plat::JsonValue(QJsonArray());
}
} // namespace

// One adapter serves both columns and forwards each call to the bar, which tells the columns apart
// by the right column's tag.
class SegListView::Tables : public plat::TableViewDataSource, public plat::TableViewDelegate {
public:
    explicit Tables(SegListView &bar) : bar_(bar) {}
    int numberOfRowsInSection(plat::TableView &table, int) override { return bar_.rowCount(table); }
    std::shared_ptr<plat::TableViewCell> cellForRowAtIndexPath(plat::TableView &table, const plat::IndexPath &ip) override
    {
        return bar_.cellFor(table, ip.row);
    }
    std::optional<double> heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &) override
    {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(plat::TableView &table, const plat::IndexPath &ip) override
    {
        bar_.didSelect(table, ip.row);
    }

private:
    SegListView &bar_;
};

SegListView::~SegListView() = default;

// A dataArray that is not an array gives a bar with no segments; a longer one is cut to
// kMostStripRecords.
std::shared_ptr<SegListView> SegListView::initWithFrame(const QRectF &frame, const plat::JsonValue &dataArray,
                                                        int selectNumber, bool arrowHide, bool hasClass)
{
    auto bar = std::make_shared<SegListView>(frame);
    bar->dataArray_ = firstRecords(arrayOrEmpty(dataArray), kMostStripRecords);
    bar->selectNumber_ = selectNumber;
    bar->hasClass_ = hasClass;
    bar->build(arrowHide);
    return bar;
}

// The screen's width, less 0.5 for each divider, is shared out; frame plays no part. With three
// segments or fewer, or no name longer than three characters, all get equal widths. Otherwise
// longer names get 110 and the rest share what is left: at 320 wide with five segments, two of
// them long, that is (318 − 220) / 3 ≈ 32.7 each.
std::vector<double> SegListView::theSegmentLabelWidth(const plat::JsonValue &segments, const QRectF &frame)
{
    (void)frame;
    const double W = plat::Application::mainScreenBounds().width();
    const int n = int(arrayOrEmpty(segments).count());
    std::vector<double> widths;
    if (n == 0)
        return widths;
    const double A = W - (n - 1) * 0.5;
    int k = 0;
    for (int i = 0; i < n; ++i)
        if (segments[i]["name"].text().size() > 3)
            ++k;
    for (int i = 0; i < n; ++i) {
        if (n <= 3 || k == 0)
            widths.push_back(A / n);
        else if (segments[i]["name"].text().size() >= 4)
            widths.push_back(110);
        else // the long segments alone may not fit: the others then get no width
            widths.push_back(std::max(0.0, (A - k * 110.0) / (n - k)));
    }
    return widths;
}

void SegListView::build(bool arrowHide)
{
    const double W = plat::Application::mainScreenBounds().width();
    setBackgroundColor(plat::Color::whiteColor());
    const auto widths = theSegmentLabelWidth(dataArray_, frame());
    auto weakThis = weakSelf(this);
    double x = 0;
    // Labels go left to right with a 0.5 gap after each, where the next divider sits. A label's
    // tag is its index, which paintSegments and selectTheLabel rely on.
    for (int i = 0; i < int(widths.size()); ++i) {
        const double w = widths[size_t(i)];
        auto label = std::make_shared<plat::Label>(QRectF(x, 0, w, 32));
        label->setFont(plat::Font::systemFontOfSize(13));
        label->setBackgroundColor(plat::Color::clearColor());
        label->setTextAlignment(plat::TextAlignment::Center);
        label->setText(dataArray_[i]["name"].text());
        label->setTag(i);
        label->setUserInteractionEnabled(true);
        // The tap holds the bar weakly, so a label outliving the bar does nothing.
        label->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weakThis, i](plat::GestureRecognizer &) {
            if (auto self = weakThis.lock())
                self->selectTheLabel(i);
        }));
        // The arrow is the label's only subview; paintSegments finds it as the first subview.
        auto arrow = std::make_shared<plat::ImageView>(QRectF(w - 15, 12.5, 7, 7));
        arrow->setImage(plat::Image::named("arrow_d"));
        arrow->setHidden(arrowHide);
        label->addSubview(arrow);
        addSubview(label);
        labelArray_.push_back(label);
        if (i > 0) {
            auto divider = std::make_shared<plat::View>(QRectF(x - 0.5, 0, 0.5, 32));
            divider->setBackgroundColor(kLine);
            addSubview(divider);
        }
        // The first segment starts painted blue.
        if (i == 0)
            refreshTheLabel(*label, plat::Color::blueColor(), plat::Color::clearColor());
        x += w + 0.5;
    }
    // The line sits under the 32-tall labels; the drop-down's backdrop and tables start just below
    // it, at y 33.
    auto bottom = std::make_shared<plat::View>(QRectF(0, 32, W, 1));
    bottom->setBackgroundColor(kLine);
    addSubview(bottom);
}

void SegListView::refreshTheLabel(plat::Label &label, const QColor &textColor, const QColor &backgroundColor)
{
    label.setTextColor(textColor);
    label.setBackgroundColor(backgroundColor);
}

// An angle of exactly pi picks "arrow_d_p" and any other angle picks "arrow_d". paintSegments
// passes pi only for the chosen segment.
void SegListView::refreshTheArrow(plat::ImageView &arrow, double angle)
{
    arrow.setImage(plat::Image::named(angle == std::numbers::pi ? "arrow_d_p" : "arrow_d"));
}

// Gives the largest "minList" count among the rows, at least 1. show splits into two columns only
// when this is exactly 2: counts of 0, 2 and 3 give 3, which shows one column.
int SegListView::getTheClassIsTwoOrOne(const plat::JsonValue &rows)
{
    int most = 1;
    const qsizetype n = arrayOrEmpty(rows).count();
    for (qsizetype i = 0; i < n; ++i) {
        const plat::JsonValue sub = rows[i]["minList"];
        if (sub.isArray())
            most = std::max(most, int(sub.count()));
    }
    return most;
}

void SegListView::paintSegments(int chosen)
{
    for (auto &label : labelArray_) {
        const bool on = label->tag() == chosen;
        refreshTheLabel(*label, on ? plat::Color::blueColor() : plat::Color::blackColor(), plat::Color::clearColor());
        if (!label->subviews().empty())
            if (auto arrow = std::dynamic_pointer_cast<plat::ImageView>(label->subviews().front()))
                refreshTheArrow(*arrow, on ? std::numbers::pi : 2 * std::numbers::pi);
    }
}

void SegListView::selectTheLabel(int index)
{
    if (index < 0 || index >= int(labelArray_.size()))
        return;
    // Keeps the bar alive through listBlock_, which may release the last outside reference.
    auto keep = shared_from_this();
    if (!hasClass_) {
        paintSegments(index);
        if (listBlock_)
            listBlock_(dataArray_[index]);
        return;
    }
    // While a list is open, a tap on any segment only closes it. The empty name leaves the
    // segment's text as it is.
    if (!isHide_) {
        hide(QString(), listNumber_);
        return;
    }
    selectNumber_ = index;
    sumArray_ = arrayOrEmpty(dataArray_[index]["firstClasss"]);
    show(index, getTheClassIsTwoOrOne(sumArray_));
    paintSegments(index);
}

// The backdrop and tables are built only when missing. hide clears them, so each open after a
// close builds anew, with the column count set by that open. Nothing is added without a superview.
// Tables start 0 tall and grow to kRowHeight per row over 0.3 s, and a tap on the backdrop closes
// the list.
void SegListView::show(int segment, int listNumber)
{
    isHide_ = false;
    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width();
    auto parent = superview();
    if (!tableView_ || !rightTable_) {
        tableBaseView_ = std::make_shared<plat::View>(QRectF(0, 33, W, screen.height()));
        tableBaseView_->setBackgroundColor(plat::Color::rgb(0, 0, 0, 0.5));
        auto weakThis = weakSelf(this);
        tableBaseView_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weakThis](plat::GestureRecognizer &) {
            if (auto self = weakThis.lock())
                self->hideTheList();
        }));
        if (!tables_)
            tables_ = std::make_shared<Tables>(*this);
        auto makeTable = [&](const QRectF &frame) {
            auto table = std::make_shared<plat::TableView>(frame, plat::TableViewStyle::Plain);
            table->setDataSource(tables_);
            table->setDelegate(tables_);
            return table;
        };
        if (listNumber == 2) {
            tableView_ = makeTable(QRectF(0, 33, W / 2, 0));
            rightTable_ = makeTable(QRectF(W / 2, 33, W / 2, 0));
            rightTable_->setTag(kRightTableTag);
        } else {
            tableView_ = makeTable(QRectF(0, 33, W, 0));
            rightTable_.reset();
        }
        if (parent) {
            parent->addSubview(tableBaseView_);
            parent->addSubview(tableView_);
            if (rightTable_)
                parent->addSubview(rightTable_);
        }
    }
    // A segment with no first-level rows shows only the backdrop, and a tap on it closes the list.
    if (sumArray_.count() == 0)
        return;
    sumArray_ = arrayOrEmpty(dataArray_[segment]["firstClasss"]);
    auto table = tableView_;
    const QRectF grown(0, 33, listNumber == 2 ? W / 2 : W, kRowHeight * double(sumArray_.count()));
    plat::View::animate(0.3, [table, grown] {
        table->setFrame(grown);
        table->setAlpha(1);
    });
    table->reloadData();
}

// The right column opens beside the left one and takes the left column's height, kRowHeight per
// row of sumArray_.
void SegListView::showRightTable()
{
    if (!rightTable_ || !tableView_)
        return;
    const double W = plat::Application::mainScreenBounds().width();
    auto right = rightTable_;
    const QRectF frame(tableView_->frame().width(), 33, W / 2, kRowHeight * double(sumArray_.count()));
    plat::View::animate(0.3, [right, frame] {
        right->setFrame(frame);
        right->setAlpha(1);
    });
}

void SegListView::hide(const QString &name, int listNum)
{
    (void)listNum;
    isHide_ = true;
    // The closing views leave the bar's fields at once: a list opened while they fade is built
    // anew, and the end of this close removes only what it closed.
    auto backdrop = std::move(tableBaseView_);
    auto left = std::move(tableView_);
    auto right = std::move(rightTable_);
    tableBaseView_.reset();
    tableView_.reset();
    rightTable_.reset();
    // Interaction goes off at once, so rows and backdrop take no taps while they fade.
    for (const std::shared_ptr<plat::View> &v : {backdrop, std::shared_ptr<plat::View>(left), std::shared_ptr<plat::View>(right)})
        if (v)
            v->setUserInteractionEnabled(false);
    // The segment is read now, so the name lands on the segment that opened this list even if
    // another list is opened during the fade.
    const int64_t segment = selectNumber_;
    auto weakThis = weakSelf(this);
    plat::View::animate(
        0.35,
        [backdrop, left, right] {
            if (backdrop)
                backdrop->setAlpha(0.2);
            for (const auto &table : {left, right}) {
                if (!table)
                    continue;
                table->setAlpha(0.2);
                const QRectF f = table->frame();
                table->setFrame(QRectF(f.x(), f.y(), f.width(), 0));
            }
        },
        [weakThis, name, segment, backdrop, left, right](bool) {
            if (auto self = weakThis.lock())
                if (!name.isEmpty() && segment >= 0 && segment < int64_t(self->labelArray_.size()))
                    self->labelArray_[size_t(segment)]->setText(name);
            for (const std::shared_ptr<plat::View> &v : {backdrop, std::shared_ptr<plat::View>(left), std::shared_ptr<plat::View>(right)})
                if (v)
                    v->removeFromSuperview();
        });
}

// Without classes both columns have no rows.
int SegListView::rowCount(const plat::TableView &table) const
{
    if (!hasClass_)
        return 0;
    if (table.tag() == kRightTableTag)
        return int(rightDataArray_.count());
    return int(sumArray_.count());
}

std::shared_ptr<plat::TableViewCell> SegListView::cellFor(plat::TableView &table, int row)
{
    const bool right = table.tag() == kRightTableTag;
    // Each column has its own reuse identifier, so cells are never shared between the columns.
    const QString identifier = right ? QStringLiteral("rightCell") : QStringLiteral("cell");
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, identifier);
    cell->textLabel()->setFont(plat::Font::systemFontOfSize(15));
    cell->textLabel()->setText((right ? rightDataArray_ : sumArray_)[row]["name"].text());
    return cell;
}

void SegListView::didSelect(plat::TableView &table, int row)
{
    auto keep = shared_from_this();
    table.deselectRowAtIndexPath(plat::IndexPath{0, row}, true);
    // A right-column row is final: it is reported, then the list closes with its name on the
    // segment.
    if (rightTable_.get() == &table) {
        if (row < 0 || row >= rightDataArray_.count())
            return;
        const plat::JsonValue record = rightDataArray_[row];
        if (listBlock_)
            listBlock_(record);
        hide(record["name"].text(), 2);
        return;
    }
    if (tableView_.get() != &table || row < 0 || row >= sumArray_.count())
        return;
    const plat::JsonValue record = sumArray_[row];
    const plat::JsonValue sub = record["minList"];
    // Only a "minList" of exactly two entries opens the right column; a row with one or three
    // entries is final and closes the list.
    if (sub.isArray() && sub.count() == 2) {
        listNumber_ = 2;
        // The right rows are emptied before the column grows and filled only afterwards. The
        // reload then shows the new rows, and only where a right column was built.
        rightDataArray_ = plat::JsonValue(QJsonArray());
        showRightTable();
        rightDataArray_ = sub;
        if (rightTable_)
            rightTable_->reloadData();
        return;
    }
    // For a left row the list closes first and the row is reported after.
    listNumber_ = 1;
    hide(record["name"].text(), 1);
    if (listBlock_)
        listBlock_(record);
}
