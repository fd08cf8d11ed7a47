#pragma once

#include "platform/view/ViewController.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class JButton;
namespace plat {
class Label;
class View;
}

// Receives the calendar's date choices. Operations are optional (no-ops by default).
class JLeadPlanViewControllerDelegate {
public:
    virtual ~JLeadPlanViewControllerDelegate() = default;
    // The chosen date as "yyyyMMdd".
    virtual void theSelectDate(const QString &date) { (void)date; }
    // Declared for the embedding screens; the calendar never sends it.
    virtual void theSelectNumber(const QString &number) { (void)number; }
};

// A month calendar whose view an embedding screen adds to its own views: a title bar with the
// neighbouring months, a week header from Monday, and six weeks of day cells (tags 200 to 241)
// in which today and the marked days (`ay`, days of today's month up to today; a marked today
// shows the mark, an unmarked one a look of its own) stand out. A
// tap on a day of the shown month reports "yyyyMMdd"; days of a neighbouring month (grey) report
// nothing. Set `ay` before asking for the view; a later change shows at the next month change.
class JLeadPlanViewController : public plat::ViewController {
public:
    static constexpr int kFirstCellTag = 200;
    static constexpr int kCellCount = 42;
    static constexpr int kPreviousMonthTag = 1000;
    static constexpr int kNextMonthTag = 1001;
    static constexpr int kTodayMonthTag = 1002;
    static constexpr int kYearLabelTag = 1005;
    static constexpr int kMonthLabelTag = 1009;

    JLeadPlanViewController();
    ~JLeadPlanViewController() override;

    QVariantList &ay() { return ay_; }
    void setAy(const QVariantList &ay) { ay_ = ay; }
    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }
    std::weak_ptr<JLeadPlanViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<JLeadPlanViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    int currentYear() const { return year_; }
    int currentMonth() const { return month_; }
    QStringList dayList() const { return dayList_; }
    int firstTag() const { return firstTag_; }
    int lastTag() const { return lastTag_; }
    double iosChangeFloat() const { return iosChangeFloat_; }
    std::shared_ptr<plat::View> mainBgView() const { return mainBgView_; }
    // The day cell with the tag, or null.
    std::shared_ptr<JButton> cellWithTag(int tag) const;

    // Control actions: a day cell, a title-bar button (tags 1000, 1001, 1002).
    void pressButton(JButton &cell);
    void pressCheckMonth(plat::View &sender);

    // Today's date for every calendar (tests); nullopt restores the clock.
    static void setTodayForTesting(std::optional<QDate> today);
    static QDate today();

protected:
    void viewDidLoad() override;

private:
    void computeDays();
    void buildCells();
    void removeCells();
    void updateTitles();

    int year_ = 0;
    int month_ = 0;
    QStringList dayList_;
    int firstTag_ = 0;
    int lastTag_ = 0;
    std::shared_ptr<plat::View> mainBgView_;
    double iosChangeFloat_ = 0;
    QVariantList ay_;
    QString type_;
    std::weak_ptr<JLeadPlanViewControllerDelegate> delegate_;
    std::vector<std::shared_ptr<JButton>> cells_;
    std::shared_ptr<JButton> previousButton_, nextButton_;
    std::shared_ptr<plat::Label> yearLabel_, monthLabel_;
};
