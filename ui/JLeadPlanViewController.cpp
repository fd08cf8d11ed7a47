/*
 * Builds and refreshes a month calendar. The constructor takes the month from today(), viewDidLoad
 * lays out the title bar, the week header and the day cells over a tiled background, and two
 * handlers react to taps. A month change goes through pressCheckMonth, which moves year_ and
 * month_ and then, once the view is loaded, retitles the bar, recomputes the day list and tag
 * range with computeDays, and rebuilds every cell. computeDays must run before buildCells, which
 * reads dayList_, firstTag_ and lastTag_ to grey the days of neighbouring months and to find
 * today. A process-wide override of today lets tests fix the date.
 */
#include "ui/JLeadPlanViewController.h"

#include "ui/JButton.h"
#include "ui/JDateTime.h"
#include "ui/JTitleLabel.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"

#include <QPainter>

namespace {
// Shared by every calendar in the process and set through setTodayForTesting; while empty, today()
// reads the clock.
std::optional<QDate> todayOverride;

// A view whose background is an image repeated from its top-left corner.
class PatternView : public plat::View {
public:
    PatternView(const QRectF &frame, plat::ImagePtr image) : plat::View(frame), image_(std::move(image)) {}
    void draw(QPainter &painter, const QRectF &rect) override
    {
        (void)rect;
        // An empty size is skipped as well as a missing image, since a zero tile step would never
        // move the loops forward.
        if (!image_ || image_->size().isEmpty())
            return;
        const QSizeF tile = image_->size();
        const QRectF b = bounds();
        // The clip is saved and restored so it does not stay on the painter for whatever draws
        // next.
        painter.save();
        painter.setClipRect(b);
        // Tiles start at the top-left corner and step by the tile size; the last row and column
        // may pass the bounds and are cut by the clip. For example, bounds 320 wide with a
        // 100-point tile draw at x 0, 100, 200 and 300, and the last tile is cut at 320.
        for (double y = b.top(); y < b.bottom(); y += tile.height())
            for (double x = b.left(); x < b.right(); x += tile.width())
                image_->draw(painter, QRectF(QPointF(x, y), tile));
        painter.restore();
    }

private:
    plat::ImagePtr image_;
};

QString monthTitle(int month) { return QString::asprintf("%d月", month); }
// Wraps around the year: previousMonthOf(1) is 12 and nextMonthOf(12) is 1; the year is left alone
// because the titles show only the month.
int previousMonthOf(int month) { return month == 1 ? 12 : month - 1; }
int nextMonthOf(int month) { return month == 12 ? 1 : month + 1; }
} // namespace

JLeadPlanViewController::JLeadPlanViewController()
{
    const QDate now = today();
    year_ = now.year();
    month_ = now.month();
    // The offset is 20 when the system version is 7 or above, otherwise 0; viewDidLoad moves the
    // main background down by it.
    iosChangeFloat_ = plat::Application::systemVersionNumber() >= 7 ? 20 : 0;
}

JLeadPlanViewController::~JLeadPlanViewController() = default;

void JLeadPlanViewController::setTodayForTesting(std::optional<QDate> day) { todayOverride = day; }

QDate JLeadPlanViewController::today() { return todayOverride ? *todayOverride : QDate::currentDate(); }

// Linear search that returns the first cell with the tag, or null before buildCells runs and after
// removeCells.
std::shared_ptr<JButton> JLeadPlanViewController::cellWithTag(int tag) const
{
    for (auto &cell : cells_)
        if (cell->tag() == tag)
            return cell;
    return nullptr;
}

void JLeadPlanViewController::computeDays()
{
    dayList_ = JDateTime::GetDayArrayByYear(year_, month_);
    const int w = JDateTime::GetTheWeekOfDayByYear(year_, month_);
    // Day d of the month sits at tag firstTag_ + d - 1, so with w = 1 day 1 lands in the first
    // cell (tag 200). For example, w = 3 and 30 days give firstTag_ 202 and lastTag_ 231, so cell
    // indices 2 to 31 hold the month.
    firstTag_ = 199 + w;
    lastTag_ = 198 + w + JDateTime::GetNumberOfDayByYear(year_, month_);
}

void JLeadPlanViewController::viewDidLoad()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const QDate now = today();
    auto weak = weakSelf(this);

    // Starts below the offset and the 46-point top band; its height is the screen height minus 66
    // whatever the offset is.
    mainBgView_ = std::make_shared<PatternView>(
        QRectF(0, iosChangeFloat_ + 46, screen.width(), screen.height() - 20 - 46),
        plat::Image::named("content_caledar_bg.png"));
    view()->addSubview(mainBgView_);

    // One handler serves both month buttons, and pressCheckMonth tells them apart by tag. The weak
    // capture keeps the buttons from holding the controller alive.
    auto checkMonth = [weak](plat::Control &sender) {
        if (auto self = weak.lock())
            self->pressCheckMonth(sender);
    };
    previousButton_ = JButton::initButton(monthTitle(previousMonthOf(month_)), "content_caledar_left.png", 1, 14,
                                          QPointF(30, 5), kPreviousMonthTag);
    previousButton_->addTarget(checkMonth, plat::ControlEventTouchUpInside);
    mainBgView_->addSubview(previousButton_);

    // The labels start from today's date; updateTitles later rewrites them from year_ and month_.
    yearLabel_ = JTitleLabel::initJTitleLabel(QString::asprintf("%d年", now.year()), QRectF(95, 5, 70, 25), 17,
                                              QColor(Qt::black));
    yearLabel_->setTag(kYearLabelTag);
    mainBgView_->addSubview(yearLabel_);
    monthLabel_ = JTitleLabel::initJTitleLabel(QString::asprintf("%02d月", now.month()), QRectF(165, 5, 40, 25), 17,
                                               plat::Color::rgb(233, 102, 30));
    monthLabel_->setTextAlignment(plat::TextAlignment::Left);
    monthLabel_->setTag(kMonthLabelTag);
    mainBgView_->addSubview(monthLabel_);

    nextButton_ = JButton::initButton(monthTitle(nextMonthOf(month_)), "content_caledar_left.png", 1, 14,
                                      QPointF(250, 5), kNextMonthTag);
    nextButton_->addTarget(checkMonth, plat::ControlEventTouchUpInside);
    mainBgView_->addSubview(nextButton_);

    // The week header is 24 points high at y 35, just under the title bar, and tiles its own image
    // across the screen width minus 6.
    auto header = std::make_shared<PatternView>(QRectF(3, 35, screen.width() - 6, 24),
                                                plat::Image::named("content_caledar_bg_title.png"));
    const QStringList days = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    // Columns are 45 points apart, the same pitch as the day cells below them; k 5 and 6 (Saturday
    // and Sunday) are green.
    for (int k = 0; k < days.size(); ++k) {
        const QColor color = k >= 5 ? plat::Color::rgb(109, 170, 10) : QColor(Qt::black);
        auto label = JTitleLabel::initJTitleLabel(days[k], QRectF(5 + 45 * k, 0, 30, 25), 13, color);
        label->setAdjustsFontSizeToFitWidth(true);
        header->addSubview(label);
    }
    mainBgView_->addSubview(header);

    // Order matters: buildCells needs the day list and tag range that computeDays fills.
    computeDays();
    buildCells();
}

void JLeadPlanViewController::buildCells()
{
    const QDate now = today();
    const bool showingToday = now.year() == year_ && now.month() == month_;
    const int length = JDateTime::GetNumberOfDayByYear(year_, month_);
    auto weak = weakSelf(this);
    const auto cellImage = plat::Image::named("content_image_bg.png");

    // Builds at most 42 cells, fewer when the day list is shorter.
    for (int i = 0; i < kCellCount && i < dayList_.size(); ++i) {
        const int tag = kFirstCellTag + i;
        auto cell = JButton::initButton(dayList_[i], "content_image_bg.png", 3, 15,
                                        QPointF(3 + 45 * (i % 7), 60 + 45 * (i / 7)), tag);
        cell->setBackgroundImage(cellImage, plat::ControlStateSelected);
        cell->setBackgroundColor(plat::Color::rgb(215, 215, 215));
        const bool inMonth = tag >= firstTag_ && tag <= lastTag_;
        if (!inMonth)
            cell->setTitleColor(plat::Color::lightGrayColor(), plat::ControlStateNormal);
        // The cell is stored before the marking loop below, so cellWithTag can find today's own
        // cell. Earlier days are already stored because their tags are lower.
        cells_.push_back(cell);

        if (showingToday && inMonth && dayList_[i].toInt() == now.day()) {
            // Marked days up to today; numbers outside the month mark nothing.
            bool todayMarked = false;
            // For example, with firstTag_ 202, today the 15th and ay [3, 15, 20, 0]: 3 marks tag
            // 204, 15 marks tag 216 (today itself) and sets todayMarked, while 20 (after today)
            // and 0 are skipped. A duplicate entry only sets the same looks again.
            for (const QVariant &entry : ay_) {
                const int d = entry.toInt();
                if (d < 1 || d > length || d > now.day())
                    continue;
                todayMarked = todayMarked || d == now.day();
                if (auto marked = cellWithTag(firstTag_ + d - 1)) {
                    marked->setBackgroundImage(plat::Image::named("sign_mark"), plat::ControlStateNormal);
                    marked->setBackgroundImage(plat::Image::named("sign_mark"), plat::ControlStateHighlighted);
                    marked->setBackgroundImage(plat::Image::named("sign_mark"), plat::ControlStateSelected);
                    marked->setBackgroundColor(plat::Color::clearColor());
                    marked->setTitleColor(QColor(0, 0, 255), plat::ControlStateNormal);
                }
            }
            // Today, when not marked, has a look of its own; marked or not, its number is blue.
            if (!todayMarked) {
                const auto todayImage = plat::Image::named("content_image_bg_today.png");
                cell->setBackgroundImage(todayImage, plat::ControlStateNormal);
                cell->setBackgroundImage(todayImage, plat::ControlStateHighlighted);
                cell->setBackgroundImage(todayImage, plat::ControlStateSelected);
            }
            cell->setTitleColor(QColor(0, 0, 255), plat::ControlStateNormal);
        }
        // Captures the controller weakly. The cast drops any sender that is not a JButton.
        cell->addTarget(
            [weak](plat::Control &sender) {
                auto self = weak.lock();
                auto button = dynamic_cast<JButton *>(&sender);
                if (self && button)
                    self->pressButton(*button);
            },
            plat::ControlEventTouchUpInside);
        mainBgView_->addSubview(cell);
    }
}

void JLeadPlanViewController::removeCells()
{
    // cells_ is cleared as well as the views removed; otherwise cellWithTag, which returns the
    // first match, would keep finding the old cells with the same tags.
    for (auto &cell : cells_)
        cell->removeFromSuperview();
    cells_.clear();
}

void JLeadPlanViewController::updateTitles()
{
    previousButton_->setTitle(monthTitle(previousMonthOf(month_)), plat::ControlStateNormal);
    nextButton_->setTitle(monthTitle(nextMonthOf(month_)), plat::ControlStateNormal);
    yearLabel_->setText(QString::asprintf("%d年", year_));
    monthLabel_->setText(QString::asprintf("%d月", month_));
}

void JLeadPlanViewController::pressCheckMonth(plat::View &sender)
{
    // For example, going back from month 1 of 2024 gives month 12 of 2023. An unknown tag returns
    // before anything is redrawn.
    switch (sender.tag()) {
    case kPreviousMonthTag:
        if (--month_ < 1) {
            month_ = 12;
            --year_;
        }
        break;
    case kNextMonthTag:
        if (++month_ > 12) {
            month_ = 1;
            ++year_;
        }
        break;
    case kTodayMonthTag: {
        const QDate now = today();
        year_ = now.year();
        month_ = now.month();
        break;
    }
    default:
        return;
    }
    // Before the view loads only the state moves; viewDidLoad later builds the cells from year_
    // and month_.
    if (!isViewLoaded())
        return;
    updateTitles();
    computeDays();
    // The old cells come off before the new ones go on, so none stay under the rebuilt grid.
    removeCells();
    buildCells();
}

void JLeadPlanViewController::pressButton(JButton &cell)
{
    const int index = cell.tag() - kFirstCellTag;
    // Guards against tags that do not map to an entry of the day list.
    if (index < 0 || index >= dayList_.size())
        return;
    // A grey day belongs to a neighbouring month: no date of the shown month to report.
    if (cell.tag() < firstTag_ || cell.tag() > lastTag_)
        return;
    // For example, year 2024, month 3 and day 7 give "20240307". Without a delegate nothing is
    // sent.
    const int day = dayList_[index].toInt();
    if (auto delegate = delegate_.lock())
        delegate->theSelectDate(QString::asprintf("%d%02d%02d", year_, month_, day));
}
