/*
 * Takes one phone number, checks it with checkMobileNumber and asks the server for an SMS code;
 * the reply decides whether the code step opens. On success the next screen gets the number and
 * the returned "randomCode", so it can compare the typed code without asking again.
 */
#include "account/LookPassWordSecondViewController.h"

#include "account/LookPassWordThirdViewController.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/UILabelHUIAddtion.h"

void LookPassWordSecondViewController::configureField(plat::TextField &field, int)
{
    field.setPlaceholder(QStringLiteral("请输入您的手机号"));
    field.setSecureTextEntry(false);
}

void LookPassWordSecondViewController::buildFooter(plat::View &footer)
{
    const double w = plat::Application::mainScreenBounds().width();
    auto label = UILabelHUIAddtion::labelWithFrame(QRectF(0, 12, w, 30), plat::Color::clearColor(), 1);
    label->setFont(plat::Font::systemFontOfSize(13));
    label->setText(QStringLiteral("该手机号仅用于确认您的身份，以确保账号安全"));
    // The note takes no touches, so taps pass to the footer rather than stopping at the label.
    label->setUserInteractionEnabled(false);
    footer.addSubview(label);
    footer.addSubview(actionButton(QRectF(22.5, 54, w - 45, 46), QStringLiteral("获取短信验证码"), &LookPassWordForm::loginNow));
}

void LookPassWordSecondViewController::loginNow()
{
    auto field = fieldAtRow(0);
    // An off-screen row reads as empty and fails the check.
    const QString phone = field ? field->text() : QString();
    if (!checkMobileNumber(phone, true)) {
        showToast(view(), QStringLiteral("请输入合法的手机号"));
        return;
    }
    // The code screen opens only once a code has gone out.
    requestOperation_ = LQHttpClient::ShareLQHttpClient().getThePhoneCodeWithPhoneNumber(
        phone, actBehindOverlay<LookPassWordSecondViewController>(
                   requests_, sharedSelf(this), QString(),
                   [phone](LookPassWordSecondViewController &s, const plat::JsonValue &reply) {
                       // Any status other than "200" leaves the user here with a toast, so another
                       // tap sends another request.
                       if (reply["status"].string() != QLatin1String("200")) {
                           showToast(s.view(), QStringLiteral("请重新获取验证码"));
                           return;
                       }
                       // The phone captured when the request went out is passed on, so later edits
                       // to the field do not change it.
                       auto next = std::make_shared<LookPassWordThirdViewController>();
                       next->setPhone(phone);
                       // Handing over this code makes the next screen skip its request on its
                       // first showing.
                       next->setTheRightCode(reply["randomCode"].text());
                       if (auto nav = s.navigationController())
                           nav->pushViewController(next, true);
                   },
                   {}));
}
