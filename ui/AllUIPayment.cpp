/*
 * Turns an amount, an order number and a title into a signed payment order and hands it to the
 * payment client. The callers' hooks live in function-local statics: one for a start that failed,
 * one for a start that succeeded, and one for the "still awaited" query. Each stays empty until
 * its setter is called, and every call afterwards shares it. changeZFBWithMoney does the steps in
 * order: it validates the amount, builds the order string, signs it with the merchant key, hands
 * it over, and only then reports the start. Each failing step calls the not-started hook and
 * returns false.
 */
#include "ui/AllUI.h"

#include "platform/core/UserDefaults.h"
#include "ui/Money.h"
#include "platform/device/PaymentClient.h"
#include "platform/device/RsaSigner.h"

#include <QUrl>

namespace {
// An empty function here means no hook is installed; notStarted checks for that before it calls.
std::function<void()> &notStartedHandler()
{
    static std::function<void()> handler;
    return handler;
}

AllUI::PaymentStarted &startedHandler()
{
    static AllUI::PaymentStarted handler;
    return handler;
}

std::function<bool(const QString &)> &awaitedQuery()
{
    static std::function<bool(const QString &)> query;
    return query;
}

// A setting that is stored but empty counts as unset, so the built-in default is used.
QString setting(const char *key, const QString &fallback)
{
    const QString v = plat::UserDefaults::standardUserDefaults().stringForKey(QString::fromLatin1(key));
    return v.isEmpty() ? fallback : v;
}

// The percent sign is encoded first so that the "%22" made for quotes is not encoded again: a"b%
// becomes a"b%25 and then a%22b%25.
QString fieldValue(const QString &value)
{
    QString v = value;
    v.replace('%', "%25");
    v.replace('"', "%22");
    return v;
}

void notStarted(const char *why)
{
    qWarning("payment not started: %s", why);
    if (notStartedHandler())
        notStartedHandler()();
}
} // namespace

void AllUI::setPaymentNotStartedHandler(std::function<void()> handler) { notStartedHandler() = std::move(handler); }
void AllUI::setPaymentStartedHandler(PaymentStarted handler)
{
    startedHandler() = std::move(handler);
}

void AllUI::setPaymentAwaitedQuery(std::function<bool(const QString &)> query) { awaitedQuery() = std::move(query); }
bool AllUI::isPaymentAwaited(const QString &orderId)
{
    // With no query installed, or with an empty order number, the answer is false and the query is
    // not asked.
    return awaitedQuery() && !orderId.isEmpty() && awaitedQuery()(orderId);
}

std::optional<QString> AllUI::exactAmount(const QString &money)
{
    const auto cents = Money::cents(money);
    return cents ? std::optional<QString>(Money::text(*cents)) : std::nullopt;
}

std::optional<QString> AllUI::paymentOrderString(const QString &money, const QString &orderId,
                                                 const QString &productName)
{
    const auto fee = exactAmount(money);
    if (!fee)
        return std::nullopt;
    // The array fixes the field order of the signed string; an empty value, such as an empty
    // product name, drops both subject and body.
    const std::pair<const char *, QString> fields[] = {
        {"partner", setting("payment/partner", QStringLiteral("7341926057384615"))},
        {"seller_id", setting("payment/sellerId", QStringLiteral("pay@qorvane.example"))},
        {"out_trade_no", orderId},
        {"subject", productName},
        {"body", productName},
        {"total_fee", *fee},
        {"notify_url", setting("payment/notifyUrl", QStringLiteral("http%3A%2F%2F127.0.0.1:8080/notify"))},
        {"service", QStringLiteral("mobile.securitypay.pay")},
        {"payment_type", QStringLiteral("1")},
        {"_input_charset", QStringLiteral("utf-8")},
        {"it_b_pay", QStringLiteral("30m")},
        {"show_url", setting("payment/showUrl", QStringLiteral("m.alipay.com"))},
    };
    QStringList parts;
    for (const auto &[name, value] : fields)
        if (!value.isEmpty())
            parts << QStringLiteral("%1=\"%2\"").arg(QLatin1String(name), fieldValue(value));
    return parts.join('&');
}

QString AllUI::privateKeyPath()
{
    const QString fromSettings = plat::UserDefaults::standardUserDefaults().stringForKey("payment/privateKey");
    // The settings entry wins over the environment variable; when neither is set, the path is
    // empty.
    return !fromSettings.isEmpty() ? fromSettings : qEnvironmentVariable("QORVANE_PAYMENT_PRIVATE_KEY");
}

bool AllUI::changeZFBWithMoney(const QString &money, const QString &orderId, const QString &productName,
                               const std::optional<PendingIntent> &confirm)
{
    const auto order = paymentOrderString(money, orderId, productName);
    if (!order) {
        notStarted("the amount is not a valid amount");
        return false;
    }
    // Nothing to pay, or no order that a success could confirm.
    if (*exactAmount(money) == QLatin1String("0.00") || orderId.trimmed().isEmpty()) {
        notStarted("no amount or no order number");
        return false;
    }
    // Signed in memory; the key never leaves the file it is configured in.
    const plat::RsaSigner signer = plat::RsaSigner::fromPemFile(privateKeyPath());
    const QByteArray signature = signer.sign(order->toUtf8());
    // An empty signature is treated as a missing or unusable key, so nothing is handed to the
    // client.
    if (signature.isEmpty()) {
        notStarted("no usable merchant key");
        return false;
    }
    // The signature is percent-encoded so that it can sit inside the quoted sign field of the
    // order string.
    const QString escaped = QString::fromLatin1(QUrl::toPercentEncoding(QString::fromLatin1(signature)));
    const QString orderString = *order + "&sign=\"" + escaped + "\"&sign_type=\"RSA\"";
    plat::PaymentClient::defaultService().payOrder(orderString, QStringLiteral("qorvane"), &AllUI::logPayOrderCallback);
    // The started hook runs only after payOrder has been called, so the awaited order is recorded
    // only for orders that were actually handed over.
    if (startedHandler())
        startedHandler()(orderId, confirm);
    return true;
}

void AllUI::logPayOrderCallback(const QVariantMap &resultDic)
{
    // Only the status: the result holds the whole order.
    qInfo("payment result: status %s", qUtf8Printable(resultDic.value(QStringLiteral("resultStatus")).toString().left(8)));
}
