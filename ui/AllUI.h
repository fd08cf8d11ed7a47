#pragma once

#include "net/Intents.h"
#include "platform/view/Control.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QJsonArray>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace plat {
class BarButtonItem;
class ImageView;
class Label;
class ScrollView;
class View;
enum class ShareResponseState;
struct DeviceError;
} // namespace plat

// The toolkit's class methods; never instantiated.
class AllUI {
public:
    // Toolkit factories and computations.

    // A bar item whose custom view is a custom button of `size` (30 x 22 unless given) with the
    // named image as its background; `action` runs on touch-up-inside.
    static std::shared_ptr<plat::BarButtonItem> getTheBarButtonItemImg(const QString &imageName,
                                                                      plat::Control::Action action,
                                                                      const QSizeF &size = QSizeF(30, 22));
    // A bar item whose custom view is a 50 x 25 custom button titled `title` in the theme green;
    // `action` runs on touch-up-inside.
    static std::shared_ptr<plat::BarButtonItem> getTheBarButtonItemTitle(const QString &title,
                                                                        plat::Control::Action action);
    // The common screen background: the image "bg" in that frame, flexible width and bottom margin.
    static std::shared_ptr<plat::ImageView> getTheBackGroundImg(const QRectF &frame);
    // The hub pages' content area, added to `view`: the common background from y 150 (306 high)
    // and over it a clear scroll view from y 150, `height` high and the screen's width, without
    // indicators, flexible in width and height. The caller gives its content size.
    static std::shared_ptr<plat::ScrollView> addHubScrollView(plat::View &view, double height);
    // The three texts joined, each in its own colour (every other attribute stays the label's).
    static void showTheMoreColorWithFstr(const QString &fstr, const QColor &fColor, const QString &mstr,
                                         const QColor &mColor, const QString &lstr, const QColor &lColor,
                                         plat::Label &label);
    // A one-colour separator view: RGB 235,235,235 or the colour given.
    static std::shared_ptr<plat::View> theLineView(const QRectF &frame);
    static std::shared_ptr<plat::View> theLineView(const QRectF &frame, const QColor &color);
    static QColor separatorColor();
    // The date `furture` days after the given one as "year-month-day", numbers not zero-filled.
    static QString theNextDaywithToday(int day, int currentMonth, int currentYear, int furture);
    // A copy of the records sorted by their "range" (read as a number, absent = 0), largest
    // first; equal distances keep their order.
    static QJsonArray fromSmallToBig(const QJsonArray &records);

    // Payment entry.

    // Builds the payment order for an amount (yuan as decimal text), the server's order number and
    // the product's title, signs it with the merchant's key and hands it to the payment client,
    // which returns through "qorvane://safepay". Returns false, starting nothing, when the amount
    // is not a valid amount above zero, the order number is empty or the order cannot be signed;
    // the hook below is then told.
    // `confirm` is the order's confirm as it will be sent (LQHttpClient::intentOf): the hub keeps
    // it on disk the moment the order is paid.
    static bool changeZFBWithMoney(const QString &money, const QString &orderId, const QString &productName,
                                   const std::optional<PendingIntent> &confirm = std::nullopt);

    // Called when a payment could not be started (so that pending order flags can be dropped).
    static void setPaymentNotStartedHandler(std::function<void()> handler);
    // Called with the order number and its confirm once an order has been handed to the payment
    // client.
    using PaymentStarted = std::function<void(const QString &orderId, const std::optional<PendingIntent> &confirm)>;
    static void setPaymentStartedHandler(PaymentStarted handler);
    // Whether the payment hub still awaits the payment of that order (handed over, or paid and
    // its success not yet reported); false without a hub.
    static bool isPaymentAwaited(const QString &orderId);
    static void setPaymentAwaitedQuery(std::function<bool(const QString &orderId)> query);

    // The order string as signed: fields name="value" joined by "&", fields without a value left
    // out. A double quote or a percent sign inside a value is percent-encoded, so no value can
    // end its field early and add or change another one. Nothing for an invalid amount.
    static std::optional<QString> paymentOrderString(const QString &money, const QString &orderId,
                                                     const QString &productName);
    // "76" -> "76.00", "99.9" -> "99.90", "20.000000" -> "20.00"; nothing for what is not an
    // amount by the app's one rule (ui/Money.h: "0.005" is none, nothing is rounded).
    static std::optional<QString> exactAmount(const QString &money);
    // The merchant's private key: a PEM file named by the setting "payment/privateKey" or the
    // environment variable QORVANE_PAYMENT_PRIVATE_KEY.
    static QString privateKeyPath();

    // The payment client's own callback: only logs the result's status.
    static void logPayOrderCallback(const QVariantMap &resultDic);

    // Share sheet (AllUIShare.cpp).
    // Raises the sharing kit's sheet over the message and the download address, offering Sina
    // Weibo, SMS, QQ, WeChat moments and WeChat conversation; the result shows an alert.
    static void ShareWithTheContent(const QString &content, const QString &downUrl);
    // The text shared: "message#address#", or the message alone while no address is known.
    static QString shareText(const QString &content, const QString &downUrl);
    // The sheet's result: an alert for success and for failure, nothing for other states.
    static void showShareResultAlert(plat::ShareResponseState state, const plat::DeviceError &error);
};
