/*
 * Builds the date panel and turns its two buttons into either a report to the delegate or a silent
 * removal. initWithFrame constructs the panel and then builds it, because the button handlers need
 * a weak reference to the panel. "确定" formats the picker's date according to type_ and removes the
 * panel before it tells the delegate.
 */
#include "ledger/TmrDatePickView.h"

#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/DatePicker.h"

TmrDatePickView::TmrDatePickView(const QRectF &frame) : plat::View(frame) {}

std::shared_ptr<TmrDatePickView> TmrDatePickView::initWithFrame(const QRectF &frame)
{
    auto view = std::make_shared<TmrDatePickView>(frame);
    view->build();
    return view;
}

void TmrDatePickView::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    auto bar = std::make_shared<plat::View>(QRectF(0, 0, w, 44));
    bar->setBackgroundColor(plat::Color::rgb(52, 173, 142));
    addSubview(bar);

    auto weak = weakSelf(this);
    // This helper is called only within build, so capturing the locals by reference is enough; the
    // handler it installs keeps just the weak panel and the member to call.
    const auto button = [&](const QString &title, double x, void (TmrDatePickView::*action)()) {
        auto b = plat::Button::buttonWithType(plat::ButtonType::Custom);
        b->setFrame(QRectF(x, 6, 80, 30));
        b->setTitle(title);
        b->setTitleColor(plat::Color::whiteColor());
        b->addTarget(
            [weak, action](plat::Control &) {
                if (auto self = weak.lock())
                    ((*self).*action)();
            },
            plat::ControlEventTouchUpInside);
        addSubview(b);
    };
    button(QStringLiteral("确定"), w - 80, &TmrDatePickView::selectTheDate);
    button(QStringLiteral("取消"), 0, &TmrDatePickView::cancle);

    // The wheel sits under the 44-point bar, so the panel needs 288 points of height to show it
    // whole.
    datePicker_ = std::make_shared<plat::DatePicker>(QRectF(0, 44, w, 244));
    datePicker_->setDatePickerMode(plat::DatePickerMode::Date);
    datePicker_->setBackgroundColor(plat::Color::grayColor());
    datePicker_->setDate(QDateTime::currentDateTime(), false);
    addSubview(datePicker_);
}

QString TmrDatePickView::chosenDate() const
{
    // Qt's format strings write Western digits whatever the locale.
    const QDateTime date = datePicker_ ? datePicker_->date() : QDateTime::currentDateTime();
    return date.toString(type_ == QLatin1String("HutuZhang") ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd"));
}

void TmrDatePickView::selectTheDate()
{
    auto delegate = delegate_.lock();
    // With no delegate, or with one that declines, "确定" does nothing and the panel stays up.
    if (!delegate || !delegate->respondsToConfirmTheTime())
        return;
    const QString time = chosenDate();
    // Keeps itself alive while it leaves its superview and reports.
    auto self = sharedSelf(this);
    removeFromSuperview();
    delegate->confirmTheTime(time);
}

void TmrDatePickView::cancle() { removeFromSuperview(); }
