#pragma once

#include "platform/view/Control.h"
#include "platform/view/PickerView.h"

#include <QDateTime>
#include <QLocale>

#include <memory>
#include <optional>
#include <vector>

namespace plat {

enum class DatePickerMode { Time, Date, DateAndTime, CountDownTimer };

// Picks a date on wheels (a PickerView inside): year, month and day in date mode (in the
// locale's order and words: "2014年", "1月", "2日" for Chinese; the app's locale unless one is
// set), hours and minutes in time mode,
// both in date-and-time mode. The date is in the device's time zone. A date outside the minimum
// and maximum is moved to the nearer bound (the wheels turn back to it). Turning a wheel to a
// new date sends ValueChanged; setDate does not. The count-down mode shows hours and minutes.
class DatePicker : public Control {
public:
    DatePicker();
    explicit DatePicker(const QRectF &frame);
    ~DatePicker() override;

    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode);
    QDateTime date() const { return date_; }
    void setDate(const QDateTime &date, bool animated = false);
    std::optional<QDateTime> minimumDate() const { return minimum_; }
    void setMinimumDate(const std::optional<QDateTime> &date);
    std::optional<QDateTime> maximumDate() const { return maximum_; }
    void setMaximumDate(const std::optional<QDateTime> &date);
    QLocale locale() const { return locale_; }
    void setLocale(const QLocale &locale);

    std::shared_ptr<PickerView> pickerView() const { return picker_; }

    QSizeF sizeThatFits(const QSizeF &size) const override;
    void layoutSubviews() override;
    void didMoveToSuperview() override;

private:
    class Wheels;
    friend class Wheels;
    enum class Part { Year, Month, Day, Hour, Minute };
    void rebuild();
    void showDate(bool animated);
    void wheelTurned(int component);
    QDateTime clamped(const QDateTime &date) const;
    int firstYear() const;
    int lastYear() const;
    QString title(Part part, int row) const;
    int rowsFor(Part part) const;

    std::shared_ptr<PickerView> picker_;
    std::shared_ptr<Wheels> wheels_;
    std::vector<Part> parts_;
    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    QDateTime date_;
    std::optional<QDateTime> minimum_, maximum_;
    QLocale locale_;
};

} // namespace plat
