/*
 * Keeps the chosen date in date_ and mirrors it onto a PickerView through the nested Wheels
 * object, which serves as the picker's data source and delegate by reading the owner's parts_.
 * rebuild() picks the wheels for the mode and locale, attaches Wheels and selects the date;
 * showDate() turns date_ into rows; wheelTurned() reads all rows back into a date, clamps it and
 * reselects. Each setter that can move date_ passes it through clamped().
 */
#include "platform/view/DatePicker.h"

#include "platform/core/Locale.h"
#include "platform/view/Font.h"

#include <algorithm>

namespace plat {

namespace {
// Used only when no bound is set, and widened to take in the current date, so a date in 1850 makes
// 1850 the first year row.
constexpr int kDefaultFirstYear = 1900;
constexpr int kDefaultLastYear = 2100;

bool isChinese(const QLocale &locale) { return locale.language() == QLocale::Chinese; }
} // namespace

// The date picker's data source and delegate for its wheels.
class DatePicker::Wheels : public PickerViewDataSource, public PickerViewDelegate {
public:
    explicit Wheels(DatePicker *owner) : owner_(owner) {}
    DatePicker *owner_; // the date picker owns this object

    int numberOfComponentsInPickerView(PickerView &) override { return int(owner_->parts_.size()); }
    int numberOfRowsInComponent(PickerView &, int component) override
    {
        return owner_->rowsFor(owner_->parts_[size_t(component)]);
    }
    QString titleForRow(PickerView &, int row, int component) override
    {
        return owner_->title(owner_->parts_[size_t(component)], row);
    }
    double widthForComponent(PickerView &picker, int component) override
    {
        const Part part = owner_->parts_[size_t(component)];
        // Sizes are given only with three or more wheels: in date mode the year, and outside
        // Chinese the month, each get 36 % of the width less 16 points (109.44 for 320); with five
        // wheels the year gets 80; every other case returns 0.
        const double w = picker.bounds().width() - 16;
        if (owner_->parts_.size() == 2)
            return 0;
        if (part == Part::Year)
            return owner_->parts_.size() > 3 ? 80 : w * 0.36;
        if (part == Part::Month && !isChinese(owner_->locale_) && owner_->parts_.size() == 3)
            return w * 0.36;
        return 0;
    }
    void didSelectRow(PickerView &, int, int component) override { owner_->wheelTurned(component); }
};

DatePicker::DatePicker() : DatePicker(QRectF(0, 0, 320, 216)) {}

DatePicker::DatePicker(const QRectF &frame) : Control(frame), locale_(appLocale())
{
    date_ = QDateTime::currentDateTime();
    // Seconds and milliseconds are dropped because no wheel shows them; wheelTurned compares with
    // a date built from hours and minutes only.
    date_.setTime(QTime(date_.time().hour(), date_.time().minute()));
    wheels_ = std::make_shared<Wheels>(this);
    picker_ = std::make_shared<PickerView>(QRectF(QPointF(0, 0), frame.size()));
    picker_->setFont(Font::systemFontOfSize(20));
    rebuild();
}

DatePicker::~DatePicker()
{
    // Detaches Wheels, whose owner_ points back here, because pickerView() can keep the picker
    // alive after this object is destroyed.
    picker_->setDataSource({});
    picker_->setDelegate({});
}

void DatePicker::setDatePickerMode(DatePickerMode mode)
{
    mode_ = mode;
    rebuild();
}

void DatePicker::setLocale(const QLocale &locale)
{
    locale_ = locale;
    rebuild();
}

void DatePicker::setDate(const QDateTime &date, bool animated)
{
    if (!date.isValid())
        return;
    date_ = clamped(date.toLocalTime());
    showDate(animated);
}

void DatePicker::setMinimumDate(const std::optional<QDateTime> &date)
{
    // An empty or invalid bound clears it; the date is clamped to the new bound and the wheels
    // rebuilt, since the year rows depend on the bounds.
    minimum_ = date && date->isValid() ? std::optional<QDateTime>(date->toLocalTime()) : std::nullopt;
    date_ = clamped(date_);
    rebuild();
}

void DatePicker::setMaximumDate(const std::optional<QDateTime> &date)
{
    maximum_ = date && date->isValid() ? std::optional<QDateTime>(date->toLocalTime()) : std::nullopt;
    date_ = clamped(date_);
    rebuild();
}

QDateTime DatePicker::clamped(const QDateTime &date) const
{
    QDateTime d = date;
    if (minimum_ && d < *minimum_)
        d = *minimum_;
    if (maximum_ && d > *maximum_)
        d = *maximum_;
    return d;
}

int DatePicker::firstYear() const
{
    return minimum_ ? minimum_->date().year() : std::min(kDefaultFirstYear, date_.date().year());
}

int DatePicker::lastYear() const
{
    return maximum_ ? maximum_->date().year() : std::max(kDefaultLastYear, date_.date().year());
}

int DatePicker::rowsFor(Part part) const
{
    switch (part) {
    // Bounds in 2000 and 2010 give 11 rows; a maximum year before the minimum gives 0 rather than
    // a negative count.
    case Part::Year: return std::max(0, lastYear() - firstYear() + 1);
    case Part::Month: return 12;
    case Part::Day: return date_.date().daysInMonth();
    case Part::Hour: return 24;
    case Part::Minute: return 60;
    }
    return 0;
}

QString DatePicker::title(Part part, int row) const
{
    const bool zh = isChinese(locale_);
    switch (part) {
    case Part::Year: return zh ? QStringLiteral("%1年").arg(firstYear() + row) : QString::number(firstYear() + row);
    case Part::Month: return zh ? QStringLiteral("%1月").arg(row + 1) : locale_.monthName(row + 1, QLocale::LongFormat);
    case Part::Day: return zh ? QStringLiteral("%1日").arg(row + 1) : QString::number(row + 1);
    case Part::Hour: return QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
    case Part::Minute: return QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
    }
    return QString();
}

void DatePicker::rebuild()
{
    parts_.clear();
    const bool zh = isChinese(locale_);
    const std::vector<Part> dateParts = zh ? std::vector<Part>{Part::Year, Part::Month, Part::Day}
                                           : std::vector<Part>{Part::Month, Part::Day, Part::Year};
    if (mode_ == DatePickerMode::Date || mode_ == DatePickerMode::DateAndTime)
        parts_ = dateParts;
    // Time and CountDownTimer get only hour and minute wheels; DateAndTime appends them after the
    // date wheels.
    if (mode_ != DatePickerMode::Date) {
        parts_.push_back(Part::Hour);
        parts_.push_back(Part::Minute);
    }
    picker_->setDataSource(wheels_);
    picker_->setDelegate(wheels_);
    showDate(false);
}

void DatePicker::showDate(bool animated)
{
    for (size_t c = 0; c < parts_.size(); ++c) {
        // Day rows follow date_'s month, so a leftover 31-row wheel is reloaded before selecting
        // rows once date_ moves into a 29-day February.
        if (parts_[c] == Part::Day && picker_->numberOfRowsInComponent(int(c)) != rowsFor(Part::Day))
            picker_->reloadComponent(int(c));
    }
    const QDate d = date_.date();
    const QTime t = date_.time();
    for (size_t c = 0; c < parts_.size(); ++c) {
        int row = 0;
        switch (parts_[c]) {
        case Part::Year: row = d.year() - firstYear(); break;
        case Part::Month: row = d.month() - 1; break;
        case Part::Day: row = d.day() - 1; break;
        case Part::Hour: row = t.hour(); break;
        case Part::Minute: row = t.minute(); break;
        }
        picker_->selectRow(row, int(c), animated);
    }
}

void DatePicker::wheelTurned(int)
{
    auto self = weak_from_this().lock();
    int year = date_.date().year(), month = date_.date().month(), day = date_.date().day();
    int hour = date_.time().hour(), minute = date_.time().minute();
    for (size_t c = 0; c < parts_.size(); ++c) {
        const int row = std::max(0, picker_->selectedRowInComponent(int(c)));
        switch (parts_[c]) {
        case Part::Year: year = firstYear() + row; break;
        case Part::Month: month = row + 1; break;
        case Part::Day: day = row + 1; break;
        case Part::Hour: hour = row; break;
        case Part::Minute: minute = row; break;
        }
    }
    // Clamps the day to the new month: turning the month from 31 January gives 28 or 29 February
    // instead of an invalid date.
    day = std::min(day, QDate(year, month, 1).daysInMonth());
    QDateTime next(QDate(year, month, day), QTime(hour, minute), date_.timeZone());
    if (!next.isValid())
        return;
    next = clamped(next);
    const bool changed = next != date_;
    date_ = next;
    // Reselects even with no change, so a wheel turned past a bound or to a day the month lacks
    // goes back to date_.
    showDate(true);
    if (changed)
        sendActionsForControlEvents(ControlEventValueChanged);
}

QSizeF DatePicker::sizeThatFits(const QSizeF &size) const
{
    return QSizeF(size.width() > 0 ? size.width() : bounds().width(), 216);
}

void DatePicker::didMoveToSuperview()
{
    if (picker_->superview().get() != this) // not possible in the constructor
        addSubview(picker_);
}

void DatePicker::layoutSubviews()
{
    // Ensures the picker is a subview even if the date picker was never moved, then makes it fill
    // the bounds.
    didMoveToSuperview();
    picker_->setFrame(bounds());
}

} // namespace plat
