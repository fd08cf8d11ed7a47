/*
 * Builds the bottom sheet that shows an order's subject and amount with confirm and cancel
 * buttons, and installs it as the default payment client's confirmer. confirm creates and presents
 * a sheet. A button press climbs the view hierarchy to the sheet and calls answer, which gives the
 * client's done callback at most one answer and dismisses the sheet. When presenting fails, done
 * gets false at once.
 */
#include "platform/device/PaymentSheet.h"

#include "platform/view/Button.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"

#include <QDebug>

namespace plat {

namespace {
constexpr double kPaymentSheetHeight = 250;

// Centred labels that stretch with the panel's width; used for the title, the subject and the
// amount rows.
std::shared_ptr<Label> makeLabel(const QRectF &frame, const QString &text, const QFont &font, const QColor &color)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(TextAlignment::Center);
    label->setAutoresizingMask(FlexibleWidth);
    return label;
}
template <class T>
std::shared_ptr<T> sheetOf(const View &view)
{
    for (auto v = view.superview(); v; v = v->superview())
        if (auto sheet = std::dynamic_pointer_cast<T>(v))
            return sheet;
    return nullptr;
}
} // namespace

PaymentSheet::PaymentSheet(const PaymentRequest &request, std::function<void(bool)> done)
    : BottomSheet(kPaymentSheetHeight), done_(std::move(done))
{
    auto p = panel();
    // Rows are laid out for a fixed width of 320; the FlexibleWidth mask on each child stretches
    // them when the panel is resized.
    const double w = 320;
    p->setFrame(QRectF(0, 0, w, kPaymentSheetHeight));
    p->addSubview(makeLabel(QRectF(0, 0, w, 44), QStringLiteral("确认付款"), Font::boldSystemFontOfSize(17),
                            QColor(30, 30, 30)));
    auto line = View::make(QRectF(0, 44, w, 0.5));
    line->setBackgroundColor(QColor(210, 210, 210));
    line->setAutoresizingMask(FlexibleWidth);
    p->addSubview(line);
    auto product = makeLabel(QRectF(15, 56, w - 30, 22), request.subject(), Font::systemFontOfSize(15),
                             QColor(90, 90, 90));
    p->addSubview(product);
    p->addSubview(makeLabel(QRectF(15, 82, w - 30, 44), amountText(request.totalFee()), Font::boldSystemFontOfSize(32),
                            QColor(20, 20, 20)));

    auto confirmButton = Button::buttonWithType(ButtonType::Custom);
    confirmButton->setFrame(QRectF(15, 142, w - 30, 44));
    confirmButton->setTitle(QStringLiteral("确认支付"));
    confirmButton->setTitleColor(Qt::white);
    confirmButton->setBackgroundColor(QColor(0, 164, 230));
    confirmButton->layer().setCornerRadius(5);
    confirmButton->titleLabel()->setFont(Font::systemFontOfSize(17));
    confirmButton->setAutoresizingMask(FlexibleWidth);
    p->addSubview(confirmButton);

    auto cancelButton = Button::buttonWithType(ButtonType::Custom);
    cancelButton->setFrame(QRectF(15, 194, w - 30, 44));
    cancelButton->setTitle(QStringLiteral("取消"));
    cancelButton->setTitleColor(QColor(80, 80, 80));
    cancelButton->setBackgroundColor(Qt::white);
    cancelButton->layer().setCornerRadius(5);
    cancelButton->layer().setBorderWidth(0.5);
    cancelButton->layer().setBorderColor(QColor(200, 200, 200));
    cancelButton->titleLabel()->setFont(Font::systemFontOfSize(17));
    cancelButton->setAutoresizingMask(FlexibleWidth);
    p->addSubview(cancelButton);

    // The sheet keeps its buttons; a button finds its sheet through its superviews.
    for (auto &[button, confirmed] : {std::pair{confirmButton, true}, std::pair{cancelButton, false}})
        button->addTarget([confirmed](Control &c) {
            // The sheet is looked up at tap time, so a button that is no longer inside a sheet
            // does nothing.
            if (auto sheet = sheetOf<PaymentSheet>(c))
                sheet->answer(confirmed);
        }, ControlEventTouchUpInside);
}

QString PaymentSheet::amountText(const QString &totalFee)
{
    bool ok = false;
    // Whitespace is trimmed before the conversion, so " 76 " shows as "¥76.00". Text that is not a
    // number is shown after "¥" as given, untrimmed.
    const double value = totalFee.trimmed().toDouble(&ok);
    return QStringLiteral("¥") + (ok ? QString::number(value, 'f', 2) : totalFee);
}

void PaymentSheet::answer(bool confirmed)
{
    // Once dismissal has begun, further taps are ignored.
    if (isDismissing())
        return;
    // done_ is moved out and cleared before dismiss and before the call, so no later answer can
    // reach the callback again.
    auto done = std::move(done_);
    done_ = nullptr;
    dismiss();
    if (done)
        done(confirmed);
}

void PaymentSheet::confirm(const PaymentRequest &request, std::function<void(bool)> done)
{
    // The sheet gets a copy of done, so done can still be called below when presenting fails.
    auto sheet = std::make_shared<PaymentSheet>(request, done);
    // When present fails the sheet never shows, and the payment ends as cancelled immediately.
    if (!sheet->present()) {
        qWarning() << "payment: no window to show the payment sheet on; cancelled";
        if (done)
            done(false);
    }
}

// Replaces any confirmer that was installed before.
void installPaymentSheet() { PaymentClient::defaultService().setConfirmer(&PaymentSheet::confirm); }

} // namespace plat
