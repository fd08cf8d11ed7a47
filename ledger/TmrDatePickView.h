#pragma once

#include "platform/view/View.h"

#include <QString>

#include <memory>

namespace plat {
class DatePicker;
}

// Hears the date chosen in a TmrDatePickView. A delegate that does not answer confirmTheTime
// (respondsToConfirmTheTime false) leaves the panel up on "确定".
class TmrDatePickViewDelegate {
public:
    virtual ~TmrDatePickViewDelegate() = default;
    virtual bool respondsToConfirmTheTime() const { return true; }
    virtual void confirmTheTime(const QString &time) { (void)time; }
    // Never sent.
    virtual void theMonth(const QString &month) { (void)month; }
};

// The date panel at the bottom of the ledger screens: a green bar with "取消" and "确定" over a
// date wheel set to today. "确定" removes the panel and hands the delegate "yyyy-MM" in month
// mode (type "HutuZhang") or "yyyy-MM-dd" otherwise; "取消" removes it and reports nothing. The
// panel blocks nothing beneath it; each opening adds a further panel.
class TmrDatePickView : public plat::View {
public:
    explicit TmrDatePickView(const QRectF &frame);
    static std::shared_ptr<TmrDatePickView> initWithFrame(const QRectF &frame);

    std::shared_ptr<TmrDatePickViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TmrDatePickViewDelegate> delegate) { delegate_ = std::move(delegate); }
    QString type() const { return type_; }
    void setType(const QString &type) { type_ = type; }
    std::shared_ptr<plat::DatePicker> datePicker() const { return datePicker_; }

    // "确定" and "取消".
    void selectTheDate();
    void cancle();
    // The picker's date as the delegate gets it.
    QString chosenDate() const;
    // Nothing: the panel shows when added and goes when it removes itself.
    void show() {}
    void hide() {}

private:
    void build();

    std::weak_ptr<TmrDatePickViewDelegate> delegate_;
    std::shared_ptr<plat::DatePicker> datePicker_;
    QString type_;
};
