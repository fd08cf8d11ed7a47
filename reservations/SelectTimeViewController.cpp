/*
 * Runs the time-picking screen. A JLeadPlanViewController calendar supplies the day through
 * theSelectDate, and a one-column wheel in a ReservationPickerPanel supplies the half-hour through
 * didSelectRow. Tapping the time label shows the panel, and either panel button hides it. The
 * submit bar button joins day and time with resultFor and alerts when either is missing; otherwise
 * it hands the result to the delegate and pops the screen. Every callback holds the screen weakly.
 */
#include "reservations/SelectTimeViewController.h"

#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "reservations/ReservationPickerPanel.h"
#include "ui/UIAlertViewHUIAddtion.h"


SelectTimeViewController::SelectTimeViewController() = default;
SelectTimeViewController::~SelectTimeViewController() = default;

void SelectTimeViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    dateStr_.clear();
    clockStr_.clear();
    setTitle(QStringLiteral("选择时间"));
    dateArray_.clear();
    // half counts half-hours from midnight, so 17 is 8:30, 18 is 9:00 and 47 is 23:30. The loop
    // gives 31 entries, and "0:00" is appended as the 32nd.
    for (int half = 17; half < 48; ++half)
        dateArray_ << QStringLiteral("%1:%2").arg(half / 2).arg(half % 2 ? "30" : "00");
    dateArray_ << QStringLiteral("0:00");

    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width();
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, W, screen.height()));
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    // The content height is fixed at 568 points, whatever the screen height.
    mainScrollView_->setContentSize(QSizeF(W, 568));
    view()->addSubview(mainScrollView_);
    auto label = [this](const QRectF &frame, const QString &text) {
        auto l = std::make_shared<plat::Label>(frame);
        l->setTextAlignment(plat::TextAlignment::Center);
        l->setFont(plat::Font::systemFontOfSize(17));
        l->setTextColor(plat::Color::blackColor());
        l->setBackgroundColor(plat::Color::clearColor());
        l->layer().setBorderWidth(1);
        l->layer().setBorderColor(plat::Color::rgb(52, 173, 142));
        l->setText(text);
        mainScrollView_->addSubview(l);
        return l;
    };
    dateLabel_ = label(QRectF(20, 20, W - 40, 30), QStringLiteral("请选择就餐日期"));
    clockLabel_ = label(QRectF(20, 60, W - 40, 30), QStringLiteral("请选择就餐的时间点"));
    auto self = sharedSelf(this);
    std::weak_ptr<SelectTimeViewController> weak = self;
    // Enabling interaction lets the tap recognizer receive touches on the label.
    clockLabel_->setUserInteractionEnabled(true);
    clockLabel_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto s = weak.lock())
            s->selectTheNumber();
    }));

    jLeadPlanView_ = std::make_shared<JLeadPlanViewController>();
    auto calendar = jLeadPlanView_->view();
    calendar->setBackgroundColor(plat::Color::clearColor());
    calendar->setUserInteractionEnabled(true);
    // The calendar starts 15 points below the time label, at y 105 given that label's frame (60 +
    // 30).
    calendar->setFrame(QRectF(0, clockLabel_->frame().bottom() + 15, W, 392));
    mainScrollView_->addSubview(calendar);
    jLeadPlanView_->setType(QStringLiteral("1"));
    jLeadPlanView_->setDelegate(self);

    // The screen is both the wheel's data source and its delegate. The panel stays off screen
    // until selectTheNumber shows it.
    pickerPanel_ = ReservationPickerPanel::addTo(view(), self, self, [weak] {
        if (auto s = weak.lock())
            s->cancleThePickerView();
    });
    navigationItem().setRightBarButtonItem(reservationSubmitItem([weak] {
        if (auto s = weak.lock())
            s->submite();
    }));
}

void SelectTimeViewController::theSelectDate(const QString &date)
{
    dateLabel_->setText(date);
    dateStr_ = date;
}

void SelectTimeViewController::selectTheNumber()
{
    pickerPanel_.show();
}

void SelectTimeViewController::cancleThePickerView()
{
    pickerPanel_.hide();
}

int SelectTimeViewController::numberOfComponentsInPickerView(plat::PickerView &) { return 1; }

int SelectTimeViewController::numberOfRowsInComponent(plat::PickerView &, int) { return int(dateArray_.size()); }

// QStringList::value gives an empty title for a row out of range.
QString SelectTimeViewController::titleForRow(plat::PickerView &, int row, int) { return dateArray_.value(row); }

// Rows outside dateArray_ are ignored and keep the previous time. The time is only set here, so
// closing the panel without moving the wheel leaves it unset.
void SelectTimeViewController::didSelectRow(plat::PickerView &, int row, int)
{
    if (row < 0 || row >= dateArray_.size())
        return;
    clockStr_ = dateArray_[row];
    clockLabel_->setText(clockStr_);
}

QString SelectTimeViewController::resultFor(const QString &day, const QString &clock)
{
    // Otherwise a single space joins day and time, so "yyyyMMdd" and "9:00" give "yyyyMMdd 9:00".
    if (day.isEmpty() || clock.isEmpty())
        return {};
    return day + QStringLiteral(" ") + clock;
}

void SelectTimeViewController::submite()
{
    const QString result = resultFor(dateStr_, clockStr_);
    if (result.isEmpty()) {
        UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("两个时间必选"),
                                                  QStringLiteral("确定"));
        return;
    }
    // The delegate is held weakly; if it is gone, the screen still pops.
    if (auto d = delegate_.lock())
        d->selectTime(result);
    if (auto nav = navigationController())
        nav->popViewControllerAnimated(true);
}
