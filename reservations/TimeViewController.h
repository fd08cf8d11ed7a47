#pragma once

#include "ui/FuUIViewViewController.h"

#include <QDate>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace plat {
class Button;
class DatePicker;
class Label;
class ScrollView;
class View;
} // namespace plat

class SelectDayViewDelegate {
public:
    virtual ~SelectDayViewDelegate() = default;
    virtual void selectTheFutureTime() {}
};

// The day strip: three days ("8-5": the year left off) with the chosen one underlined, and
// "更多". Day strings are "year-month-day" without leading zeros.
class SelectDayView : public plat::View {
public:
    explicit SelectDayView(const QRectF &frame);
    static std::shared_ptr<SelectDayView> initWithFrame(const QRectF &frame, const QStringList &days);

    int index() const { return index_; }
    const QStringList &timeArray() const { return timeArray_; }
    const std::vector<std::shared_ptr<plat::Label>> &labelArray() const { return labelArray_; }
    std::shared_ptr<plat::View> lineView() const { return lineView_; }
    std::shared_ptr<plat::Button> moreButton() const { return moreButton_; }
    void setDelegate(std::weak_ptr<SelectDayViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void refreshTheLable(const QStringList &days);
    void selectTheDay(int tag);
    // The chosen day string.
    QString theOrderTabelTime() const;
    void selectTheMoreDate();

private:
    void loadTheDateOnLabel();
    double columnWidth() const;

    std::vector<std::shared_ptr<plat::Label>> labelArray_;
    std::shared_ptr<plat::View> lineView_;
    std::shared_ptr<plat::Button> moreButton_;
    QStringList timeArray_;
    int index_ = 0;
    std::weak_ptr<SelectDayViewDelegate> delegate_;
};

class SelectHourViewDelegate {
public:
    virtual ~SelectHourViewDelegate() = default;
    // 1 the morning range, 2 the afternoon range.
    virtual void selcetTheTimeDuam(int duam) { (void)duam; }
};

// The range strip: "08:00-15:30" and "16:00-23:30", the chosen one underlined.
class SelectHourView : public plat::View {
public:
    explicit SelectHourView(const QRectF &frame);
    static std::shared_ptr<SelectHourView> initWithFrame(const QRectF &frame);

    std::shared_ptr<plat::Label> leftLabel() const { return leftLabel_; }
    std::shared_ptr<plat::Label> rightLabel() const { return rightLabel_; }
    std::shared_ptr<plat::View> lineView() const { return lineView_; }
    void setDelegate(std::weak_ptr<SelectHourViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void selectTheTimeLeft();
    void selectTheTimeRight();

private:
    void build();
    void choose(bool left);

    std::shared_ptr<plat::Label> leftLabel_, rightLabel_;
    std::shared_ptr<plat::View> lineView_;
    std::weak_ptr<SelectHourViewDelegate> delegate_;
};

class TimeViewControllerDelegate {
public:
    virtual ~TimeViewControllerDelegate() = default;
    virtual void theOrderTabelTimeToHouse(const QString &time) { (void)time; }
};

// "选择时间": the day of a table booking (today and the next two days, or a day picked with
// "更多" and the two after it; the days roll over month and year ends and leap days) and its
// half-hour time (a grid of the chosen range). "提交" hands "<day> <time>" to the delegate and
// returns. Dates are not limited: a past day is accepted.
class TimeViewController : public FuUIViewViewController,
                           public SelectDayViewDelegate,
                           public SelectHourViewDelegate {
public:
    TimeViewController();
    ~TimeViewController() override;

    std::weak_ptr<TimeViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<TimeViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;

    // Stores today's date and returns it as "year-month-day".
    QString getTheCurrentDay();
    void selectTheFutureTime() override;
    void showTheDatePicker();
    void selectTheDate();
    void selcetTheTimeDuam(int duam) override;
    void loadTheHourScrollView(const QStringList &times);
    void selcetTheHouse(int tag);
    void submite();

    // The three day strings from a day on.
    static QStringList threeDaysFrom(int year, int month, int day);
    // Today for every chooser (tests); nothing restores the clock.
    static void setTodayForTesting(std::optional<QDate> today);
    static QDate today();

    std::shared_ptr<SelectDayView> selctDayView() const { return selctDayView_; }
    std::shared_ptr<SelectHourView> selctHourView() const { return selctHourView_; }
    std::shared_ptr<plat::ScrollView> hourScrollView() const { return hourScrollView_; }
    const std::vector<std::shared_ptr<plat::Label>> &labelArray() const { return labelArray_; }
    QString hourString() const { return hourString_; }
    std::shared_ptr<plat::DatePicker> datePicker() const { return datePicker_; }
    std::shared_ptr<plat::View> dateView() const { return dateView_; }
    const QStringList &amArray() const { return amArray_; }
    const QStringList &pmArray() const { return pmArray_; }

private:
    std::shared_ptr<SelectDayView> selctDayView_;
    std::shared_ptr<SelectHourView> selctHourView_;
    std::shared_ptr<plat::View> dateView_;
    qint64 year_ = 0, month_ = 0, day_ = 0;
    std::shared_ptr<plat::ScrollView> hourScrollView_;
    QStringList amArray_, pmArray_;
    std::vector<std::shared_ptr<plat::Label>> labelArray_;
    QString hourString_;
    std::weak_ptr<TimeViewControllerDelegate> delegate_;
    std::shared_ptr<plat::DatePicker> datePicker_;
};
