#include "account/LookPassWordSecondViewController.h"

#include "account/LookPassWordThirdViewController.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "ui/HUDHelpers.h"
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
    label->setUserInteractionEnabled(false);
    footer.addSubview(label);
    footer.addSubview(actionButton(QRectF(22.5, 54, w - 45, 46), QStringLiteral("获取短信验证码"), &LookPassWordForm::loginNow));
}

void LookPassWordSecondViewController::loginNow()
{
    auto field = fieldAtRow(0);
    const QString phone = field ? field->text() : QString();
    if (!checkMobileNumber(phone, true)) {
        showToast(view(), QStringLiteral("请输入合法的手机号"));
        return;
    }
    auto next = std::make_shared<LookPassWordThirdViewController>();
    next->setPhone(phone);
    if (auto nav = navigationController())
        nav->pushViewController(next, true);
}
