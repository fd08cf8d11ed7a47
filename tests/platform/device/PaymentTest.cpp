#include "platform/core/UserDefaults.h"
#include "platform/device/PaymentClient.h"
#include "platform/device/RsaSigner.h"
#include "platform/device/URLOpener.h"
#include "tests/support/TestKeys.h"
#include "tests/support/TestSupport.h"

#include <QFile>


#include <gtest/gtest.h>

using namespace plat;

namespace {

using testing_support::KeyFiles;
using testing_support::makeKeys;

const QString kOrder = QStringLiteral(
    "partner=\"7341926057384615\"&seller_id=\"pay@qorvane.example\"&out_trade_no=\"QO20240501\""
    "&subject=\"会员卡 & 礼包\"&body=\"会员卡 & 礼包\"&total_fee=\"76.00\""
    "&notify_url=\"http%3A%2F%2Fpay.qorvane.example/notify\"&service=\"mobile.securitypay.pay\""
    "&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.pay.example\"");

QString signedOrder(const QString &order, const QString &privatePem)
{
    const QByteArray signature = RsaSigner::fromPemFile(privatePem).sign(order.toUtf8());
    const QString escaped = QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(signature)));
    return order + "&sign=\"" + escaped + "\"&sign_type=\"RSA\"";
}

class PaymentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        keys = makeKeys("merchant");
        UserDefaults::standardUserDefaults().setObject(keys.publicPem, "payment/publicKey");
        setDeviceURLOpener([this](const QUrl &url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        setDeviceURLOpener(nullptr);
        PaymentClient::defaultService().setConfirmer(nullptr);
    }

    // Pays and returns the result that came back through the returned address.
    QVariantMap pay(const QString &orderString)
    {
        opened.clear();
        PaymentClient::defaultService().payOrder(orderString, "qorvane", [](const QVariantMap &) {
            ADD_FAILURE() << "the result goes through the URL while someone takes it";
        });
        if (!waitUntil([&] { return !opened.empty(); }))
            return {};
        QVariantMap result;
        EXPECT_TRUE(PaymentClient::defaultService().processOrderWithPaymentResult(
            opened[0], [&](const QVariantMap &dic) { result = dic; }));
        return result;
    }

    KeyFiles keys;
    std::vector<QUrl> opened;
};

} // namespace

TEST_F(PaymentTest, ConfirmedPaysAndCancelledDoesNot)
{
    std::vector<PaymentRequest> asked;
    for (const bool confirm : {true, false}) {
        PaymentClient::defaultService().setConfirmer(
            [&, confirm](const PaymentRequest &request, std::function<void(bool)> done) {
                asked.push_back(request);
                done(confirm);
                done(!confirm); // a second answer is ignored
            });
        const QVariantMap result = pay(signedOrder(kOrder, keys.privatePem));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].scheme(), "qorvane");
        EXPECT_EQ(opened[0].host(), "safepay");
        EXPECT_EQ(result.value("resultStatus").toString(), confirm ? "9000" : "6001");
        EXPECT_FALSE(result.value("memo").toString().isEmpty());
        if (confirm) {
            EXPECT_TRUE(result.value("result").toString().startsWith(kOrder)) << "the paid order comes back whole";
        }
        ASSERT_TRUE(waitForQuiet());
        EXPECT_EQ(opened.size(), 1u);
    }
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].subject(), "会员卡 & 礼包");
    EXPECT_EQ(asked[0].totalFee(), "76.00");
    EXPECT_EQ(asked[0].outTradeNo(), "QO20240501");
    EXPECT_EQ(asked[0].signedText, kOrder);
    EXPECT_EQ(asked[0].scheme, "qorvane");
}

TEST_F(PaymentTest, TamperedMalformedOrUnverifiableOrdersFailWithoutAsking)
{
    int asked = 0;
    PaymentClient::defaultService().setConfirmer([&](const PaymentRequest &, std::function<void(bool)> done) {
        ++asked;
        done(true);
    });
    const QString good = signedOrder(kOrder, keys.privatePem);
    const KeyFiles stranger = makeKeys("stranger");
    QString tampered = good;
    tampered.replace("total_fee=\"76.00\"", "total_fee=\"0.01\"");
    const QString cases[] = {
        tampered,
        signedOrder(kOrder, stranger.privatePem), // signed by another key
        QString(good).replace("sign_type=\"RSA\"", "sign_type=\"DSA\""),
        kOrder,                                   // no signature
        kOrder + "&sign=\"!!!not base64!!!\"&sign_type=\"RSA\"",
        "",
        "partner",
        "partner=\"7341926057384615",
        good + "&",
        "=\"x\"&sign=\"YQ==\"&sign_type=\"RSA\"",
        "a=\"1\"junk&sign=\"YQ==\"&sign_type=\"RSA\"",
    };
    for (const QString &order : cases) {
        const QVariantMap result = pay(order);
        EXPECT_EQ(result.value("resultStatus").toString(), "4000") << order.toStdString();
    }
    EXPECT_EQ(asked, 0);

    // Without the merchant's key nothing verifies.
    UserDefaults::standardUserDefaults().setObject(testing_support::appRoot() + "/none.pem", "payment/publicKey");
    EXPECT_EQ(pay(good).value("resultStatus").toString(), "4000");
    EXPECT_EQ(asked, 0);
}

TEST_F(PaymentTest, ResultComesToTheCallbackWhenNobodyTakesTheAddress)
{
    setDeviceURLOpener([](const QUrl &) { return false; });
    PaymentClient::defaultService().setConfirmer([](const PaymentRequest &, std::function<void(bool)> done) {
        done(false);
    });
    QVariantMap result;
    PaymentClient::defaultService().payOrder(signedOrder(kOrder, keys.privatePem), "qorvane",
                                             [&](const QVariantMap &dic) { result = dic; });
    ASSERT_TRUE(waitUntil([&] { return !result.isEmpty(); }));
    EXPECT_EQ(result.value("resultStatus").toString(), "6001");

    // Without a confirmer a verified order waits.
    PaymentClient::defaultService().setConfirmer(nullptr);
    result.clear();
    PaymentClient::defaultService().payOrder(signedOrder(kOrder, keys.privatePem), "qorvane",
                                             [&](const QVariantMap &dic) { result = dic; });
    ASSERT_TRUE(waitForQuiet());
    EXPECT_TRUE(result.isEmpty());
}

TEST(PaymentResult, ReturnedAddressParsesIntoTheResultDictionary)
{
    const QString orderResult = "partner=\"1\"&subject=\"a&b=c d\"&success=\"true\"";
    const QUrl url = PaymentClient::resultURL("qorvane", "9000", "支付成功", orderResult);
    EXPECT_FALSE(url.toString(QUrl::FullyEncoded).contains('"'));
    QVariantMap result;
    ASSERT_TRUE(PaymentClient::defaultService().processOrderWithPaymentResult(
        QUrl(url.toString(QUrl::FullyEncoded)), [&](const QVariantMap &dic) { result = dic; }));
    EXPECT_EQ(result.value("resultStatus").toString(), "9000");
    EXPECT_EQ(result.value("memo").toString(), "支付成功");
    EXPECT_EQ(result.value("result").toString(), orderResult);

    EXPECT_TRUE(PaymentClient::defaultService().processOrderWithPaymentResult(
        QUrl("qorvane://safepay"), [&](const QVariantMap &dic) { result = dic; }));
    EXPECT_EQ(result.value("resultStatus").toString(), "");
    bool called = false;
    EXPECT_FALSE(PaymentClient::defaultService().processOrderWithPaymentResult(
        QUrl("qorvane://share?resultStatus=9000"), [&](const QVariantMap &) { called = true; }));
    EXPECT_FALSE(called);
}

TEST(RsaSigner, SignsWithThePrivateKeyAndVerifiesWithThePublicOne)
{
    const KeyFiles mine = makeKeys("mine"), other = makeKeys("other");
    const RsaSigner signer = RsaSigner::fromPemFile(mine.privatePem);
    ASSERT_TRUE(signer.isValid()) << signer.errorString().toStdString();
    const QByteArray data = kOrder.toUtf8();
    const QByteArray signature = signer.sign(data);
    EXPECT_EQ(signature.size(), 172); // 128 bytes in base64
    EXPECT_TRUE(RsaVerifier::fromPemFile(mine.publicPem).verify(data, signature));
    EXPECT_FALSE(RsaVerifier::fromPemFile(other.publicPem).verify(data, signature));
    EXPECT_FALSE(RsaVerifier::fromPemFile(mine.publicPem).verify(data + " ", signature));
    EXPECT_FALSE(RsaVerifier::fromPemFile(mine.publicPem).verify(data, QByteArray()));

    const RsaSigner missing = RsaSigner::fromPemFile(testing_support::appRoot() + "/missing.pem");
    EXPECT_FALSE(missing.isValid());
    EXPECT_FALSE(missing.errorString().isEmpty());
    EXPECT_TRUE(missing.sign(data).isEmpty());
    EXPECT_FALSE(RsaSigner::fromPem("-----BEGIN PRIVATE KEY-----\nnonsense\n-----END PRIVATE KEY-----\n").isValid());
    EXPECT_FALSE(RsaSigner::fromPemFile(mine.publicPem).isValid()) << "a public key cannot sign";
    EXPECT_FALSE(RsaVerifier::fromPemFile(mine.privatePem).isValid());
}
