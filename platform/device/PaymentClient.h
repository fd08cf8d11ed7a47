#pragma once

#include "platform/core/StringConstant.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace plat {

// Result codes of a payment ("resultStatus").
inline constexpr plat::StringConstant kPaymentResultPaid = u"9000";
inline constexpr plat::StringConstant kPaymentResultCancelled = u"6001";
inline constexpr plat::StringConstant kPaymentResultFailed = u"4000";

// A signed order string, taken apart.
//
// Form: key="value" pairs joined by "&" (a value may also stand without quotes; a quoted value
// runs to the next double quote, so it may hold "&" and "=" but no double quote), ending with
// sign="<signature>" and sign_type="RSA". The signature is the base64 RSA signature (SHA-1,
// PKCS #1 v1.5), optionally percent-escaped, of the signed text: every pair except sign and
// sign_type, exactly as written (quotes included), joined by "&" in their order. For a string
// built as <order>&sign="..."&sign_type="RSA" that is <order>, everything before "&sign=".
struct PaymentRequest {
    QString orderString;                            // as handed to payOrder
    QString signedText;                             // what the signature covers
    QByteArray signature;                           // base64, unescaped
    QString signType;                               // "RSA"
    std::vector<std::pair<QString, QString>> fields; // every pair but sign and sign_type, unquoted
    QString scheme;                                 // the app's URL scheme to return to

    QString value(const QString &key) const; // empty when absent
    QString subject() const { return value(QStringLiteral("subject")); }
    QString totalFee() const { return value(QStringLiteral("total_fee")); }
    QString outTradeNo() const { return value(QStringLiteral("out_trade_no")); }

    // Nothing when the string is not of the form above or the sign type is not RSA.
    static std::optional<PaymentRequest> parse(const QString &orderString);
};

// The payment client. payOrder checks the order's signature with the merchant's public key,
// asks the confirmer (the payment sheet) whether the person pays, and returns by opening
// "<scheme>://safepay?resultStatus=...&memo=...&result=..." through the device URL opener (the
// application routes its own scheme to processOrderWithPaymentResult). When nobody takes that
// address, the payOrder callback gets the result instead. Main thread only; the outcome comes
// on a later turn of the main loop.
//
// The public key: a PEM file named by the user defaults key "payment/publicKey" or else the
// environment variable QORVANE_PAYMENT_PUBLIC_KEY.
class PaymentClient {
public:
    using CompletionBlock = std::function<void(const QVariantMap &resultDic)>;
    using Confirmer = std::function<void(const PaymentRequest &request, std::function<void(bool confirmed)> done)>;

    static PaymentClient &defaultService();

    void payOrder(const QString &orderString, const QString &scheme, CompletionBlock callback);
    // For a returned "safepay" address: calls back at once with "resultStatus", "memo" and
    // "result" (each empty when absent) and returns true; false for any other address.
    bool processOrderWithPaymentResult(const QUrl &resultURL, CompletionBlock callback);

    // The sheet that asks the person. There is none until the view layer installs one; until
    // then a verified order waits (a warning is logged) and nothing returns.
    void setConfirmer(Confirmer confirmer) { confirmer_ = std::move(confirmer); }

    static QString publicKeyPath();
    static QUrl resultURL(const QString &scheme, const QString &resultStatus, const QString &memo,
                          const QString &result);

private:
    static void finish(const QString &scheme, const QString &status, const QString &result, const CompletionBlock &callback);
    Confirmer confirmer_;
};

} // namespace plat
