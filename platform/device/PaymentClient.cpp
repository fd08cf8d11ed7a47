/*
 * Parses a signed order string, checks its RSA signature against the merchant key, asks the
 * installed confirmer, and reports the outcome. PaymentRequest::parse splits the string into pairs
 * and rebuilds the exact text the signature covers. payOrder verifies that text with RsaVerifier
 * and then hands a verified copy to the confirmer on the main loop. Every outcome goes through
 * finish, which first tries to open a safepay address on the caller's scheme and falls back to the
 * callback only when that address is not opened. processOrderWithPaymentResult is the receiving
 * end and turns such an address back into the same three-key map.
 */
#include "platform/device/PaymentClient.h"

#include "platform/core/Dispatch.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/RsaSigner.h"
#include "platform/device/URLOpener.h"

#include <QDebug>
#include <QRegularExpression>
#include <QUrlQuery>

namespace plat {

namespace {
// Any status other than paid or cancelled, including failed and unknown codes, gets the failure
// memo.
QString memoFor(const QString &status)
{
    if (status == kPaymentResultPaid)
        return QStringLiteral("支付成功");
    if (status == kPaymentResultCancelled)
        return QStringLiteral("用户中途取消");
    return QStringLiteral("订单支付失败");
}

// A scheme must start with a letter, followed only by letters, digits, "+", "." or "-". An empty
// string fails, so finish never builds an address without a scheme.
bool isScheme(const QString &scheme)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    return pattern.match(scheme).hasMatch();
}
} // namespace

// Scans the pairs in parse order, so with a repeated key the first pair wins. A missing key and a
// present empty value both give an empty string.
QString PaymentRequest::value(const QString &key) const
{
    for (const auto &[k, v] : fields)
        if (k == key)
            return v;
    return {};
}

std::optional<PaymentRequest> PaymentRequest::parse(const QString &orderString)
{
    PaymentRequest request;
    request.orderString = orderString;
    QStringList signedPairs;
    bool hasSign = false, hasSignType = false;
    const qsizetype n = orderString.size();
    qsizetype i = 0;
    // An empty string is rejected here; every string that reaches the loop yields at least one
    // pair or fails.
    if (n == 0)
        return std::nullopt;
    while (i < n) {
        const qsizetype start = i;
        const qsizetype eq = orderString.indexOf(QLatin1Char('='), i);
        if (eq <= i)
            return std::nullopt; // no "=" or an empty key
        const QString key = orderString.mid(i, eq - i);
        // The key runs to the first "=", so "a&b=c" is rejected rather than read as two pairs.
        if (key.contains(QLatin1Char('&')) || key.contains(QLatin1Char('"')))
            return std::nullopt;
        QString value;
        i = eq + 1;
        // A quoted value runs to the next double quote, which must be followed by "&" or the end
        // of the string, so k="v"x is rejected.
        if (i < n && orderString[i] == QLatin1Char('"')) {
            const qsizetype close = orderString.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                return std::nullopt;
            value = orderString.mid(i + 1, close - i - 1);
            i = close + 1;
            if (i < n && orderString[i] != QLatin1Char('&'))
                return std::nullopt;
        } else {
            // An unquoted value runs to the next "&" or the end of the string and may not contain
            // a double quote.
            qsizetype amp = orderString.indexOf(QLatin1Char('&'), i);
            if (amp < 0)
                amp = n;
            value = orderString.mid(i, amp - i);
            if (value.contains(QLatin1Char('"')))
                return std::nullopt;
            i = amp;
        }
        // The pair is kept as written, quotes included, because the signature covers the raw text.
        // Example: for a="1"&b=2&sign="S"&sign_type="RSA" the signed text becomes a="1"&b=2.
        const QString pairText = orderString.mid(start, i - start);
        if (i < n) {
            ++i; // the "&"
            if (i == n)
                return std::nullopt; // a trailing "&"
        }
        // sign and sign_type may each appear once, in any position, and are left out of both
        // fields and the signed text. A second copy of either rejects the whole string.
        if (key == QLatin1String("sign")) {
            if (hasSign)
                return std::nullopt;
            hasSign = true;
            // Only percent-escapes are undone; the signature stays base64 for the verifier.
            request.signature = QByteArray::fromPercentEncoding(value.toLatin1());
        } else if (key == QLatin1String("sign_type")) {
            if (hasSignType)
                return std::nullopt;
            hasSignType = true;
            request.signType = value;
        } else {
            request.fields.emplace_back(key, value);
            signedPairs << pairText;
        }
    }
    // The string must carry both special keys, the type RSA, a non-empty signature and at least
    // one signed pair.
    if (!hasSign || !hasSignType || request.signType != QLatin1String("RSA") || request.signature.isEmpty() ||
        signedPairs.isEmpty())
        return std::nullopt;
    request.signedText = signedPairs.join(QLatin1Char('&'));
    return request;
}

PaymentClient &PaymentClient::defaultService()
{
    // The function-local static is initialised once, on first use, and the object is never
    // deleted, so the reference stays valid through static teardown.
    static PaymentClient *client = new PaymentClient; // lives for the run
    return *client;
}

QString PaymentClient::publicKeyPath()
{
    // The stored setting wins; the environment variable is read only when that setting is empty or
    // absent.
    const QString stored = UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("payment/publicKey"));
    return stored.isEmpty() ? qEnvironmentVariable("QORVANE_PAYMENT_PUBLIC_KEY") : stored;
}

QUrl PaymentClient::resultURL(const QString &scheme, const QString &resultStatus, const QString &memo,
                              const QString &result)
{
    // Values are percent-encoded before they enter the query, so the "&" and "=" inside a paid
    // result's order string stay within the result item.
    auto encoded = [](const QString &v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("resultStatus"), encoded(resultStatus));
    query.addQueryItem(QStringLiteral("memo"), encoded(memo));
    query.addQueryItem(QStringLiteral("result"), encoded(result));
    QUrl url;
    url.setScheme(scheme);
    // processOrderWithPaymentResult accepts only this host.
    url.setHost(QStringLiteral("safepay"));
    url.setQuery(query);
    return url;
}

void PaymentClient::payOrder(const QString &orderString, const QString &scheme, CompletionBlock callback)
{
    // A malformed order and a bad scheme both end as failed with an empty result, reported through
    // finish like every other outcome.
    auto request = PaymentRequest::parse(orderString);
    if (!request || !isScheme(scheme)) {
        finish(scheme, kPaymentResultFailed, QString(), callback);
        return;
    }
    request->scheme = scheme;
    // The key path is looked up and the key loaded on every payment, so a changed setting takes
    // effect with the next order.
    const RsaVerifier verifier = RsaVerifier::fromPemFile(publicKeyPath());
    if (!verifier.isValid()) {
        qWarning().noquote() << "payment: no merchant public key:" << verifier.errorString();
        finish(scheme, kPaymentResultFailed, QString(), callback);
        return;
    }
    // The UTF-8 bytes of the rebuilt signed text are checked. A bad signature is reported in the
    // same way as a malformed order.
    if (!verifier.verify(request->signedText.toUtf8(), request->signature)) {
        finish(scheme, kPaymentResultFailed, QString(), callback);
        return;
    }
    if (!confirmer_) {
        qWarning() << "payment: no confirmer installed; the order waits";
        return;
    }
    // The closure captures copies, so the confirmation uses this confirmer and this request even
    // if setConfirmer is called again before the next main-loop turn.
    const Confirmer confirmer = confirmer_;
    const PaymentRequest verified = *request;
    dispatchMain([confirmer, verified, callback] {
        // The flag is shared by all copies of the done function, so a confirmer that calls done
        // twice has only its first answer acted on.
        auto answered = std::make_shared<bool>(false);
        confirmer(verified, [verified, callback, answered](bool confirmed) {
            if (*answered)
                return; // one answer per order
            *answered = true;
            // On confirmation the result is the original order string followed by &success="true";
            // on cancellation the result is empty.
            if (confirmed)
                finish(verified.scheme, kPaymentResultPaid,
                       verified.orderString + QStringLiteral("&success=\"true\""), callback);
            else
                finish(verified.scheme, kPaymentResultCancelled, QString(), callback);
        });
    });
}

void PaymentClient::finish(const QString &scheme, const QString &status, const QString &result,
                           const CompletionBlock &callback)
{
    // Every outcome is delivered on a later main-loop turn, even an immediate parse failure, so
    // payOrder never calls back before it returns.
    dispatchMain([scheme, status, result, callback] {
        const QString memo = memoFor(status);
        // When the result address is opened, the callback is skipped and the result arrives
        // through processOrderWithPaymentResult instead. The callback gets the map only when the
        // scheme is unusable or the opener declines.
        if (isScheme(scheme) && openDeviceURL(resultURL(scheme, status, memo, result)))
            return;
        if (callback)
            callback({{QStringLiteral("resultStatus"), status},
                      {QStringLiteral("memo"), memo},
                      {QStringLiteral("result"), result}});
    });
}

bool PaymentClient::processOrderWithPaymentResult(const QUrl &resultURL, CompletionBlock callback)
{
    // Only the host is checked; the scheme is not.
    if (resultURL.host() != QLatin1String("safepay"))
        return false;
    const QUrlQuery query(resultURL);
    auto item = [&query](const char *key) {
        // FullyDecoded undoes the encoding that resultURL applied. An item that is missing reads
        // as an empty string.
        return query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded);
    };
    const QVariantMap result{{QStringLiteral("resultStatus"), item("resultStatus")},
                             {QStringLiteral("memo"), item("memo")},
                             {QStringLiteral("result"), item("result")}};
    // Unlike payOrder, this calls back synchronously, before it returns.
    if (callback)
        callback(result);
    return true;
}

} // namespace plat
