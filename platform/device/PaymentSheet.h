#pragma once

#include "platform/device/BottomSheet.h"
#include "platform/device/PaymentClient.h"

#include <functional>

namespace plat {

// The payment client's confirmation: a sheet over the key window with the product, the amount
// ("¥76.00"), "确认支付" and "取消". The answer goes to the client once; the sheet then slides
// away. Without a key window the payment is cancelled.
class PaymentSheet : public BottomSheet {
public:
    PaymentSheet(const PaymentRequest &request, std::function<void(bool confirmed)> done);

    // "¥" and the amount with two decimals (the text as it stands when it is not a number).
    static QString amountText(const QString &totalFee);
    // Shows a sheet for the request; the confirmer installPaymentSheet gives the client.
    static void confirm(const PaymentRequest &request, std::function<void(bool confirmed)> done);

private:
    void answer(bool confirmed);
    std::function<void(bool)> done_;
};

// Makes the payment sheet the default payment client's confirmer (called once at launch).
void installPaymentSheet();

} // namespace plat
