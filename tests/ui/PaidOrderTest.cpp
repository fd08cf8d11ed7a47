// The paid order's steps and amounts, without a payment hub.
#include "ui/PaidOrder.h"

#include <gtest/gtest.h>

namespace {

TEST(PaidOrderAmounts, ExactCentsOrNothing)
{
    struct Case {
        const char *text;
        qint64 cents; // -1: not an amount
    };
    const Case cases[] = {
        {"12.35", 1235}, {"30", 3000}, {" 9.9 ", 990}, {"0", 0}, {"0.00", 0}, {"25.000000", 2500},
        {"150000.01", 15000001}, {"1234567.89", 123456789}, {"9999999.99", 999999999},
        {"10000000", -1}, {"0.005", -1}, {"12.345", -1}, {"-1", -1}, {"¥199", -1}, {"1,000", -1},
        {"", -1}, {"abc", -1}, {"1e3", -1}, {".5", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto cents = Money::cents(QString::fromUtf8(c.text));
        if (c.cents < 0)
            EXPECT_FALSE(cents.has_value());
        else
            EXPECT_EQ(cents.value_or(-1), c.cents);
    }
    EXPECT_EQ(Money::text(123456789), "1234567.89");
    EXPECT_EQ(Money::text(5), "0.05");
}

// One create at a time; a created order is zero (free), paid, or refused before any payment.
TEST(PaidOrderSteps, OneCreateAtATimeAndTheOrdersAmountDecides)
{
    PaidOrder order("PendingOfTest", "SuccessOfTest");
    EXPECT_EQ(order.tap(), PaidOrder::Tap::Create);
    EXPECT_EQ(order.tap(), PaidOrder::Tap::Busy); // the create is on its way
    order.createFailed();
    EXPECT_EQ(order.tap(), PaidOrder::Tap::Create);
    EXPECT_EQ(order.created("N1", "0.00"), PaidOrder::Outcome::Free);
    EXPECT_EQ(order.step(), PaidOrder::Step::Confirming);
    EXPECT_EQ(order.tap(), PaidOrder::Tap::Busy); // the confirm is on its way
    order.confirmed();

    EXPECT_EQ(order.tap(), PaidOrder::Tap::Create);
    EXPECT_EQ(order.created("N2", "0", false), PaidOrder::Outcome::Refused); // no free order of this kind
    EXPECT_EQ(order.tap(), PaidOrder::Tap::Create);
    EXPECT_EQ(order.created("", "20"), PaidOrder::Outcome::Refused);
    EXPECT_EQ(order.tap(), PaidOrder::Tap::Create);
    EXPECT_EQ(order.created("N3", "20"), PaidOrder::Outcome::Pay);
    EXPECT_EQ(order.amount(), "20.00");
    // Without a merchant key the payment cannot start: the order stays for the next tap.
    EXPECT_FALSE(order.pay("卡"));
    EXPECT_EQ(order.tap(), PaidOrder::Tap::PayAgain);
    EXPECT_EQ(order.orderNumber(), "N3");
    order.drop();
    EXPECT_EQ(order.tap(), PaidOrder::Tap::Create);

    // A paid (here free) order whose confirm failed on its way is confirmed again, never made anew.
    EXPECT_EQ(order.created("N4", "0"), PaidOrder::Outcome::Free);
    order.confirmFailed();
    EXPECT_EQ(order.step(), PaidOrder::Step::Unconfirmed);
    EXPECT_EQ(order.tap(), PaidOrder::Tap::ConfirmAgain);
    EXPECT_EQ(order.orderNumber(), "N4");
}

} // namespace
