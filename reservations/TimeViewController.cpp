/*
 * Builds the table-booking time chooser from two strips and a grid. SelectDayView shows three day
 * labels with a sliding underline and forwards "更多" to its delegate. SelectHourView switches
 * between two ranges and reports 1 or 2 to its delegate. TimeViewController is the delegate of
 * both: it rebuilds the grid of half-hour slots on each range change and remembers the tapped slot
 * in hourString_. The date picker and its dimming overlay exist only from showTheDatePicker until
 * the overlay tap that calls selectTheDate. Every gesture and button closure captures a weak
 * pointer and does nothing once its owner is gone.
 */
#include "reservations/TimeViewController.h"

#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/DatePicker.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "reservations/ReservationPickerPanel.h"
#include "ui/AllUI.h"
#include "ui/UIAlertViewHUIAddtion.h"

namespace {
// A function-local static, so one override is shared by every controller and outlives them; an
// empty value means the system date is used.
std::optional<QDate> &timeChooserToday()
{
    static std::optional<QDate> today;
    return today;
}

QColor timeChooserGreen() { return plat::Color::rgb(55, 173, 147); }
QColor timeChooserBlue() { return plat::Color::rgb(91, 139, 177); }

// Shared label setup; interaction is switched on for the tap recognizers that callers attach.
std::shared_ptr<plat::Label> timeChooserLabel(const QRectF &frame, const QString &text)
{
    auto label = std::make_shared<plat::Label>(frame);
    label->setBackgroundColor(plat::Color::clearColor());
    label->setTextAlignment(plat::TextAlignment::Center);
    label->setFont(plat::Font::systemFontOfSize(15));
    label->setText(text);
    label->setUserInteractionEnabled(true);
    return label;
}
} // namespace

// --- SelectDayView ---------------------------------------------------------------------------

SelectDayView::SelectDayView(const QRectF &frame) : plat::View(frame) {}

// Stores the days before building, since loadTheDateOnLabel reads timeArray_ and index_ for the
// label texts and the underline.
std::shared_ptr<SelectDayView> SelectDayView::initWithFrame(const QRectF &frame, const QStringList &days)
{
    auto strip = std::make_shared<SelectDayView>(frame);
    strip->timeArray_ = days;
    strip->loadTheDateOnLabel();
    return strip;
}

// The strip width minus 61 points (the 60-point "更多" button and its 1-point divider), split in
// three and rounded through float; a width of 375 gives 314 / 3, about 104.67 per column.
double SelectDayView::columnWidth() const { return float((bounds().width() - 61) / 3); }

void SelectDayView::loadTheDateOnLabel()
{
    const double W = bounds().width(), h = bounds().height(), c = columnWidth();
    setBackgroundColor(plat::Color::whiteColor());
    addSubview(AllUI::theLineView(QRectF(0, h - 1, W, 1)));
    addSubview(AllUI::theLineView(QRectF(W - 61, 0, 1, h - 1)));
    auto weak = weakSelf(this);
    for (int i = 0; i < 3; ++i) {
        // mid(5) drops the four-digit year and its dash; with fewer than three strings, value()
        // returns an empty string and the label is blank.
        auto label = timeChooserLabel(QRectF(c * i, 0, c, h - 1), timeArray_.value(i).mid(5));
        // The tag equals the position, which selectTheDay matches against.
        label->setTag(i);
        label->setTextColor(i == index_ ? timeChooserGreen() : plat::Color::grayColor());
        // Captures the weak pointer so that the recognizer, reachable from the strip through its
        // subview, keeps no strong reference back to it.
        label->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, i](plat::GestureRecognizer &) {
            if (auto s = weak.lock())
                s->selectTheDay(i);
        }));
        addSubview(label);
        labelArray_.push_back(label);
    }
    // The underline starts under column index_, which is 0 at construction.
    lineView_ = std::make_shared<plat::View>(QRectF(c * index_, h - 1, c, 1));
    lineView_->setBackgroundColor(timeChooserGreen());
    addSubview(lineView_);
    moreButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    moreButton_->setFrame(QRectF(W - 60, 12.5, 60, 30));
    moreButton_->setTitle(QStringLiteral("更多"));
    moreButton_->setTitleColor(timeChooserGreen());
    moreButton_->addTarget(
        [weak](plat::Control &) {
            if (auto s = weak.lock())
                s->selectTheMoreDate();
        },
        plat::ControlEventTouchUpInside);
    addSubview(moreButton_);
}

void SelectDayView::selectTheDay(int tag)
{
    // A tag outside the labels is ignored and the selection stays as it was.
    if (tag < 0 || tag >= int(labelArray_.size()))
        return;
    index_ = tag;
    for (auto &label : labelArray_)
        label->setTextColor(label->tag() == tag ? timeChooserGreen() : plat::Color::grayColor());
    const double c = columnWidth();
    lineView_->setFrame(QRectF(c * index_, bounds().height() - 1, c, 1));
}

void SelectDayView::refreshTheLable(const QStringList &days)
{
    // The label count stays the same; only the texts change, and the selection resets to the first
    // new day.
    timeArray_ = days;
    for (std::size_t i = 0; i < labelArray_.size(); ++i)
        labelArray_[i]->setText(timeArray_.value(int(i)).mid(5));
    selectTheDay(0);
}

// Returns an empty string if the list has no entry at index_.
QString SelectDayView::theOrderTabelTime() const { return timeArray_.value(index_); }

void SelectDayView::selectTheMoreDate()
{
    if (auto d = delegate_.lock())
        d->selectTheFutureTime();
}

// --- SelectHourView --------------------------------------------------------------------------

SelectHourView::SelectHourView(const QRectF &frame) : plat::View(frame) {}

std::shared_ptr<SelectHourView> SelectHourView::initWithFrame(const QRectF &frame)
{
    auto strip = std::make_shared<SelectHourView>(frame);
    strip->build();
    return strip;
}

void SelectHourView::build()
{
    const double W = bounds().width(), h = bounds().height();
    // (W - 1) / 2 rounded through float gives two equal halves with a 1-point gap for the divider;
    // a width of 375 gives 187 each, and the right label starts at 188.
    const double half = float((W - 1) * 0.5);
    setBackgroundColor(plat::Color::whiteColor());
    auto weak = weakSelf(this);
    auto side = [&](const QRectF &frame, const QString &text, bool left) {
        auto label = timeChooserLabel(frame, text);
        // left is copied into the closure so each label knows its side.
        label->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, left](plat::GestureRecognizer &) {
            if (auto s = weak.lock())
                left ? s->selectTheTimeLeft() : s->selectTheTimeRight();
        }));
        addSubview(label);
        return label;
    };
    leftLabel_ = side(QRectF(0, 0, half, h - 1), QStringLiteral("08:00-15:30"), true);
    rightLabel_ = side(QRectF(half + 1, 0, half, h - 1), QStringLiteral("16:00-23:30"), false);
    addSubview(AllUI::theLineView(QRectF(half, 10, 1, h - 20), plat::Color::rgb(217, 211, 199)));
    lineView_ = std::make_shared<plat::View>(QRectF(0, h - 1, half, 1));
    lineView_->setBackgroundColor(timeChooserBlue());
    addSubview(lineView_);
    // The left range starts chosen without telling the delegate; the controller loads the morning
    // grid itself.
    leftLabel_->setTextColor(timeChooserBlue());
    rightLabel_->setTextColor(plat::Color::grayColor());
}

void SelectHourView::choose(bool left)
{
    const double h = bounds().height();
    const double half = float((bounds().width() - 1) * 0.5);
    lineView_->setFrame(QRectF(left ? 0 : half, h - 1, half, 1));
    leftLabel_->setTextColor(left ? timeChooserBlue() : plat::Color::grayColor());
    rightLabel_->setTextColor(left ? plat::Color::grayColor() : timeChooserBlue());
    // The delegate is told on every tap, even a repeat of the side already chosen.
    if (auto d = delegate_.lock())
        d->selcetTheTimeDuam(left ? 1 : 2);
}

void SelectHourView::selectTheTimeLeft() { choose(true); }

void SelectHourView::selectTheTimeRight() { choose(false); }

// --- TimeViewController ----------------------------------------------------------------------

TimeViewController::TimeViewController() = default;
TimeViewController::~TimeViewController() = default;

// Writes the shared static; std::nullopt returns to the system date.
void TimeViewController::setTodayForTesting(std::optional<QDate> today) { timeChooserToday() = today; }

QDate TimeViewController::today() { return timeChooserToday().value_or(QDate::currentDate()); }

QStringList TimeViewController::threeDaysFrom(int year, int month, int day)
{
    // The first string is built here without padding; the next two come from
    // AllUI::theNextDaywithToday with offsets 1 and 2, passed as day, month, year.
    return {QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(day), AllUI::theNextDaywithToday(day, month, year, 1),
            AllUI::theNextDaywithToday(day, month, year, 2)};
}

QString TimeViewController::getTheCurrentDay()
{
    const QDate now = today();
    // Kept in year_, month_ and day_ for the threeDaysFrom call in viewDidLoad.
    year_ = now.year();
    month_ = now.month();
    day_ = now.day();
    return QStringLiteral("%1-%2-%3").arg(year_).arg(month_).arg(day_);
}

void TimeViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    view()->setBackgroundColor(plat::Color::rgb(240, 240, 240));
    setTitle(QStringLiteral("选择时间"));
    // Clearing first makes a repeated load start with no chosen time and no slots, instead of
    // appending a second set.
    hourString_.clear();
    labelArray_.clear();
    amArray_.clear();
    pmArray_.clear();
    for (int i = 0; i < 16; ++i) {
        // Slot i is hour 8 + i/2 (16 + i/2 in the afternoon), padded to two digits, with :30 for
        // odd i; i = 5 gives 10:30 and 18:30, and i = 15 gives 15:30 and 23:30.
        amArray_ << QStringLiteral("%1:%2").arg(8 + i / 2, 2, 10, QLatin1Char('0')).arg(i % 2 ? "30" : "00");
        pmArray_ << QStringLiteral("%1:%2").arg(16 + i / 2, 2, 10, QLatin1Char('0')).arg(i % 2 ? "30" : "00");
    }
    getTheCurrentDay();
    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width(), H = screen.height();
    auto self = sharedSelf(this);
    // Stacked at fixed offsets: the day strip at 64 for 56 points, the hour strip right below at
    // 120, and the grid from 176 to the screen bottom.
    selctDayView_ = SelectDayView::initWithFrame(QRectF(0, 64, W, 56), threeDaysFrom(int(year_), int(month_), int(day_)));
    selctDayView_->setDelegate(self);
    view()->addSubview(selctDayView_);
    selctHourView_ = SelectHourView::initWithFrame(QRectF(0, 120, W, 56));
    selctHourView_->setDelegate(self);
    view()->addSubview(selctHourView_);
    hourScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 176, W, H - 176));
    hourScrollView_->setBackgroundColor(plat::Color::rgb(240, 240, 240));
    view()->addSubview(hourScrollView_);
    // The morning grid matches the hour strip's initial left choice.
    loadTheHourScrollView(amArray_);
    std::weak_ptr<TimeViewController> weak = self;
    navigationItem().setRightBarButtonItem(reservationSubmitItem([weak] {
        if (auto s = weak.lock())
            s->submite();
    }));
}

void TimeViewController::loadTheHourScrollView(const QStringList &times)
{
    // Earlier slots are removed first; hourString_ is kept, so a time chosen in the other range is
    // still the one submitted until another slot is tapped.
    for (auto &label : labelArray_)
        label->removeFromSuperview();
    labelArray_.clear();
    const double W = plat::Application::mainScreenBounds().width();
    // Four 70-point columns take 280 points and the rest is split into five equal gaps; a width of
    // 375 gives g = 19.
    const double g = float((W - 280) / 5);
    auto weak = weakSelf(this);
    for (int i = 0; i < times.size(); ++i) {
        // Slot i sits in column i % 4 and row i / 4; with g = 19, i = 5 lands at (108, 108).
        auto label = timeChooserLabel(QRectF(g + (g + 70) * (i % 4), g + (g + 70) * (i / 4), 70, 70), times[i]);
        label->setBackgroundColor(plat::Color::whiteColor());
        label->setTextColor(plat::Color::blackColor());
        label->setTag(i);
        label->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, i](plat::GestureRecognizer &) {
            if (auto s = weak.lock())
                s->selcetTheHouse(i);
        }));
        hourScrollView_->addSubview(label);
        labelArray_.push_back(label);
    }
    // Rows are rounded up: 16 slots make 4 rows, and with g = 19 the content height is 19 + 89 × 4
    // = 375.
    const int rows = int((times.size() + 3) / 4);
    hourScrollView_->setContentSize(QSizeF(W, g + (g + 70) * rows));
}

void TimeViewController::selcetTheHouse(int tag)
{
    // Each tap recolours every slot; a tag that matches none clears all highlights but leaves
    // hourString_ unchanged.
    for (auto &label : labelArray_) {
        const bool chosen = label->tag() == tag;
        label->setBackgroundColor(chosen ? plat::Color::rgb(250, 101, 103) : plat::Color::whiteColor());
        label->setTextColor(chosen ? plat::Color::whiteColor() : plat::Color::blackColor());
        if (chosen)
            hourString_ = label->text();
    }
}

void TimeViewController::selcetTheTimeDuam(int duam)
{
    // Any value other than 1 or 2 is ignored.
    if (duam == 1)
        loadTheHourScrollView(amArray_);
    else if (duam == 2)
        loadTheHourScrollView(pmArray_);
}

void TimeViewController::selectTheFutureTime() { showTheDatePicker(); }

void TimeViewController::showTheDatePicker()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    // A dimming overlay over the whole view; tapping it commits the picked date rather than
    // cancelling.
    dateView_ = std::make_shared<plat::View>(view()->frame());
    dateView_->setBackgroundColor(plat::Color::blackColor());
    dateView_->setAlpha(0.3);
    auto weak = weakSelf(this);
    dateView_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto s = weak.lock())
            s->selectTheDate();
    }));
    view()->addSubview(dateView_);
    datePicker_ = std::make_shared<plat::DatePicker>(QRectF(0, screen.height() - 200, screen.width(), 200));
    datePicker_->setDatePickerMode(plat::DatePickerMode::Date);
    datePicker_->setBackgroundColor(plat::Color::lightGrayColor());
    datePicker_->setDate(QDateTime(today(), QTime::currentTime()), false);
    view()->addSubview(datePicker_);
}

void TimeViewController::selectTheDate()
{
    // Without a picker, for example on a second overlay tap, nothing happens.
    if (!datePicker_)
        return;
    const QString picked = datePicker_->date().toString(QStringLiteral("yyyy-MM-dd"));
    // Reads fixed positions of the yyyy-MM-dd text; toInt drops leading zeros, so 08 becomes 8,
    // which matches the unpadded day strings.
    const int year = picked.mid(0, 4).toInt(), month = picked.mid(5, 2).toInt(), day = picked.mid(8, 2).toInt();
    // The picked day becomes the first of the three, and refreshTheLable selects it.
    selctDayView_->refreshTheLable(threeDaysFrom(year, month, day));
    if (dateView_)
        dateView_->removeFromSuperview();
    datePicker_->removeFromSuperview();
    // After both resets, datePicker_ is set only while the picker is showing.
    dateView_.reset();
    datePicker_.reset();
}

void TimeViewController::submite()
{
    // If no slot has been tapped yet, only an alert appears and the screen stays.
    if (hourString_.isEmpty()) {
        UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("请选择订桌时间"),
                                                  QStringLiteral("确定"));
        return;
    }
    auto delegate = delegate_.lock();
    // Without a delegate, nothing is sent and the screen stays open.
    if (!delegate)
        return;
    delegate->theOrderTabelTimeToHouse(selctDayView_->theOrderTabelTime() + QLatin1Char(' ') + hourString_);
    // Pops only after the time has been handed over.
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}
