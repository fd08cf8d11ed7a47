#pragma once

#include "platform/view/PickerView.h"
#include "reservations/ReservationPickerPanel.h"
#include "ui/FuUIViewViewController.h"
#include "ui/JLeadPlanViewController.h"

#include <QStringList>

#include <memory>

namespace plat {
class Label;
class ScrollView;
class View;
} // namespace plat

class SelectTimeViewControllerDelegate {
public:
    virtual ~SelectTimeViewControllerDelegate() = default;
    virtual void selectTime(const QString &time) { (void)time; }
};

// "选择时间" on a month calendar: a day tapped on the calendar ("yyyyMMdd") and a half-hour from
// a wheel ("8:30" to "23:30", then "0:00"). "提交" with both hands "<yyyyMMdd> <time>" to the
// delegate and returns, the day and the time as picked ("0:00" is the start of the chosen day).
class SelectTimeViewController : public FuUIViewViewController,
                                 public JLeadPlanViewControllerDelegate,
                                 public plat::PickerViewDataSource,
                                 public plat::PickerViewDelegate {
public:
    SelectTimeViewController();
    ~SelectTimeViewController() override;

    std::weak_ptr<SelectTimeViewControllerDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<SelectTimeViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    void viewDidLoad() override;

    void theSelectDate(const QString &date) override;
    void selectTheNumber();
    void cancleThePickerView();
    void submite();
    // The result for a day ("yyyyMMdd") and a time of the wheel; empty when either is missing.
    static QString resultFor(const QString &day, const QString &clock);

    int numberOfComponentsInPickerView(plat::PickerView &pickerView) override;
    int numberOfRowsInComponent(plat::PickerView &pickerView, int component) override;
    QString titleForRow(plat::PickerView &pickerView, int row, int component) override;
    void didSelectRow(plat::PickerView &pickerView, int row, int component) override;

    std::shared_ptr<JLeadPlanViewController> jLeadPlanView() const { return jLeadPlanView_; }
    std::shared_ptr<plat::ScrollView> mainScrollView() const { return mainScrollView_; }
    std::shared_ptr<plat::Label> dateLabel() const { return dateLabel_; }
    std::shared_ptr<plat::Label> clockLabel() const { return clockLabel_; }
    std::shared_ptr<plat::PickerView> picker() const { return pickerPanel_.picker; }
    std::shared_ptr<plat::View> pickerBgView() const { return pickerPanel_.bgView; }
    std::shared_ptr<plat::View> headPickerView() const { return pickerPanel_.headView; }
    const QStringList &dateArray() const { return dateArray_; }
    QString dateStr() const { return dateStr_; }
    QString clockStr() const { return clockStr_; }

private:
    std::shared_ptr<JLeadPlanViewController> jLeadPlanView_;
    std::shared_ptr<plat::ScrollView> mainScrollView_;
    std::shared_ptr<plat::Label> dateLabel_, clockLabel_;
    ReservationPickerPanel pickerPanel_;
    QStringList dateArray_;
    QString dateStr_, clockStr_;
    std::weak_ptr<SelectTimeViewControllerDelegate> delegate_;
};
