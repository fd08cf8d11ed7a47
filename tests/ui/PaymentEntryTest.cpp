/*
 * Tests the payment entry points of AllUI: reading amounts as exact decimals, building the order
 * string, signing a request and handing it to the payment client, and refusing to start on a bad
 * amount or missing key. The tests share process-wide state: UserDefaults entries, the device URL
 * opener, the default PaymentClient's confirmer and AllUI's not-started handler. Each test that
 * installs a hook clears it at its end, so later tests start without it.
 */
#include "ui/AllUI.h"

#include "platform/core/AppFolders.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/PaymentClient.h"
#include "platform/device/RsaSigner.h"
#include "platform/device/URLOpener.h"
#include "tests/support/TestKeys.h"
#include "tests/support/TestSupport.h"

#include <QFileInfo>
#include <QDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

using plat::UserDefaults;

TEST(PaymentEntry, AmountsAreReadAsExactDecimals)
{
    // Each pair maps accepted input to its two-decimal form. Extra digits after the cents are
    // dropped only when they are zeros, so "0.010" gives "0.01" while "0.005" is rejected below. A
    // trailing point as in "3." is accepted, but a leading one as in ".5" is not.
    const std::pair<const char *, const char *> cases[] = {
        {"76", "76.00"}, {"0.01", "0.01"}, {"99.9", "99.90"}, {"20.000000", "20.00"},
        {"1234567.89", "1234567.89"}, {"9999999.99", "9999999.99"}, {"0.010", "0.01"},
        {" 12.5 ", "12.50"}, {"3.", "3.00"}};
    for (const auto &[in, out] : cases) {
        SCOPED_TRACE(in);
        ASSERT_TRUE(AllUI::exactAmount(in).has_value());
        EXPECT_EQ(*AllUI::exactAmount(in), out);
    }
    // The app's one rule: nothing is rounded, nothing above 9,999,999.99.
    for (const char *bad : {"abc", "", "-5", "1,5", "12abc", "1e3", ".5", "１２", "0.005", "0.004", "16777217"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(AllUI::exactAmount(bad).has_value());
    }
}

TEST(PaymentEntry, OrderStringHasItsFieldsInOrderAndValuesCannotAddFields)
{
    // The subject holds a quote and "&total_fee=" to try to add a field; the next checks show the
    // quotes come out as %22, so the text stays inside subject.
    const auto order = AllUI::paymentOrderString("76", "QO1", "年卡\"&total_fee=\"0.01");
    ASSERT_TRUE(order);
    EXPECT_TRUE(order->startsWith("partner=\"7341926057384615\"&seller_id=\""));
    EXPECT_TRUE(order->contains("&out_trade_no=\"QO1\"&subject=\"年卡%22&total_fee=%220.01\"&body="));
    EXPECT_TRUE(order->endsWith("&it_b_pay=\"30m\"&show_url=\"m.alipay.com\""));

    // With sign and sign_type appended the string parses into exactly 12 fields, so the subject's
    // text did not become its own total_fee, and the fee reads "76.00" from "76".
    const auto parsed = plat::PaymentRequest::parse(*order + "&sign=\"x\"&sign_type=\"RSA\"");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->totalFee(), "76.00");
    EXPECT_EQ(parsed->fields.size(), 12u);

    // An absent order number leaves its field out.
    EXPECT_FALSE(AllUI::paymentOrderString("1", QString(), "x")->contains("out_trade_no"));
}

TEST(PaymentEntry, SignsInMemoryAndTheClientReturnsPaid)
{
    const auto keys = testing_support::makeKeys("merchant");
    // The settings hold file paths to PEM keys; the confirmer below opens the public key with
    // fromPemFile(keys.publicPem).
    UserDefaults::standardUserDefaults().setObject(keys.privatePem, "payment/privateKey");
    UserDefaults::standardUserDefaults().setObject(keys.publicPem, "payment/publicKey");
    QList<QUrl> opened;
    // The opener records URLs instead of opening them; the client's answer arrives as an opened
    // URL, so waiting for one waits for the whole payment.
    plat::setDeviceURLOpener([&](const QUrl &url) { opened << url; return true; });
    QString seenFee;
    // Stands in for the user confirming: records the fee the request carries, checks its signature
    // against the public key, then answers done(true).
    plat::PaymentClient::defaultService().setConfirmer(
        [&](const plat::PaymentRequest &request, std::function<void(bool)> done) {
            seenFee = request.totalFee();
            EXPECT_TRUE(plat::RsaVerifier::fromPemFile(keys.publicPem).verify(request.signedText.toUtf8(), request.signature));
            done(true);
        });
    int notStarted = 0;
    AllUI::setPaymentNotStartedHandler([&] { ++notStarted; });

    ASSERT_TRUE(AllUI::changeZFBWithMoney("99.9", "QO2", "会员卡"));
    ASSERT_TRUE(waitUntil([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(seenFee, "99.90");
    EXPECT_EQ(opened[0].scheme(), "qorvane");
    EXPECT_EQ(opened[0].host(), "safepay");
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue("resultStatus"), "9000");
    EXPECT_EQ(notStarted, 0);
    // No copy of the key is written among the app's documents.
    EXPECT_TRUE(QDir(plat::AppFolders::documents()).entryList(QDir::Files).isEmpty());

    // Clears the shared hooks so later tests do not write into this test's locals.
    plat::setDeviceURLOpener({});
    plat::PaymentClient::defaultService().setConfirmer({});
    AllUI::setPaymentNotStartedHandler({});
}

TEST(PaymentEntry, InvalidAmountOrMissingKeyStartsNothing)
{
    int notStarted = 0;
    AllUI::setPaymentNotStartedHandler([&] { ++notStarted; });
    bool asked = false;
    // The confirmer only records that it was reached; asked staying false shows no request got to
    // the client.
    plat::PaymentClient::defaultService().setConfirmer([&](const plat::PaymentRequest &, std::function<void(bool)>) { asked = true; });

    EXPECT_FALSE(AllUI::changeZFBWithMoney("abc", "QO3", "卡"));
    // Points the private key setting at a file that does not exist, so even the valid amount "5"
    // cannot be signed.
    UserDefaults::standardUserDefaults().setObject(plat::AppFolders::root() + "/missing.pem", "payment/privateKey");
    EXPECT_FALSE(AllUI::changeZFBWithMoney("5", "QO3", "卡"));
    // The not-started handler runs once for each failed start, so the count is 2 once queued work
    // has settled.
    ASSERT_TRUE(waitForQuiet());
    EXPECT_EQ(notStarted, 2);
    EXPECT_FALSE(asked);

    plat::PaymentClient::defaultService().setConfirmer({});
    AllUI::setPaymentNotStartedHandler({});
}
