/*
 * Takes the new password twice, checks that both are filled in and equal, then sends the change
 * for the phone number handed over by the code step. The reply handler shows the result as a toast
 * and pops to the navigation root once the toast is done.
 */
#include "account/LookPassWordFourViewController.h"

#include "platform/view/Application.h"
#include "platform/view/NavigationController.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/UIAlertViewHUIAddtion.h"

void LookPassWordFourViewController::configureField(plat::TextField &field, int row)
{
    field.setPlaceholder(row == 0 ? QStringLiteral("请输入新密码") : QStringLiteral("请再次输入新密码"));
    field.setSecureTextEntry(true);
}

void LookPassWordFourViewController::buildFooter(plat::View &footer)
{
    const double w = plat::Application::mainScreenBounds().width();
    footer.addSubview(actionButton(QRectF(22.5, 12, w - 45, 46), QStringLiteral("提交"), &LookPassWordForm::loginNow));
}

void LookPassWordFourViewController::loginNow()
{
    auto first = fieldAtRow(0);
    auto second = fieldAtRow(1);
    // A row off screen reads as empty text and so fails the check below.
    const QString password = first ? first->text() : QString();
    const QString again = second ? second->text() : QString();
    // For example, "abc123" and "abc124" are both filled in but differ, so the alert shows and
    // nothing is sent.
    if (password.isEmpty() || again.isEmpty() || password != again) {
        UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("新密码不可为空且两次输入的要一致"),
                                                 QStringLiteral("确定"));
        return;
    }
    requestOperation_ = LQHttpClient::ShareLQHttpClient().changeThePassWordPhone(
        phone_, QStringLiteral("3"), password,
        actBehindOverlay<LookPassWordFourViewController>(requests_, sharedSelf(this), QString(),
                                                         &LookPassWordFourViewController::updated, {}, 1, 2));
}

void LookPassWordFourViewController::updated(const plat::JsonValue &reply)
{
    // Only a status of "200" counts as success; any other reply gets the failure text, and both
    // lead back to the root.
    const bool ok = reply["status"].string() == QLatin1String("200");
    auto weak = weakSelf(this);
    showToast(view(), ok ? QStringLiteral("找回成功，请重新登录") : QStringLiteral("没有此用户请先注册"), [weak] {
        if (auto s = weak.lock())
            if (auto nav = s->navigationController())
                nav->popToRootViewControllerAnimated(true);
    });
}
