/*
 * Checks a typed SMS code against the last one received for the phone, asking for a new code
 * through sendAgain when needed. On a match it pushes the new-password step with the same phone.
 * viewWillAppear decides when to ask: not on a first showing that came with a code, but on a first
 * showing without one and on every later showing. Each successful reply replaces the stored code,
 * so only the latest code passes.
 */
#include "account/LookPassWordThirdViewController.h"

#include "account/LookPassWordFourViewController.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/UILabelHUIAddtion.h"

void LookPassWordThirdViewController::viewDidLoad()
{
    // No code is taken before one has come (the phone screen may have handed one over).
    LookPassWordForm::viewDidLoad();
}

void LookPassWordThirdViewController::configureField(plat::TextField &field, int)
{
    field.setPlaceholder(QStringLiteral("请输入您的收到的手机验证码"));
    field.setSecureTextEntry(false);
}

void LookPassWordThirdViewController::buildFooter(plat::View &footer)
{
    const double w = plat::Application::mainScreenBounds().width();
    // At 150 wide from x 22.5, the hint ends at 172.5, where the "重新发送" label starts, so the two
    // read as one line.
    auto hint = UILabelHUIAddtion::labelWithFrame(QRectF(22.5, 12, 150, 30), plat::Color::clearColor(), 1);
    hint->setFont(plat::Font::systemFontOfSize(13));
    hint->setText(QStringLiteral("若5分钟还没收到,请尝试"));
    hint->setUserInteractionEnabled(false);
    footer.addSubview(hint);

    auto again = UILabelHUIAddtion::labelWithFrame(QRectF(172.5, 12, 80, 30), plat::Color::clearColor(), 0);
    again->setFont(plat::Font::systemFontOfSize(13));
    again->setText(QStringLiteral("重新发送"));
    again->setTextColor(plat::Color::blueColor());
    again->setUserInteractionEnabled(true);
    auto weak = weakSelf(this);
    again->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto s = weak.lock())
            s->sendAgain();
    }));
    footer.addSubview(again);
    footer.addSubview(actionButton(QRectF(22.5, 54, w - 45, 46), QStringLiteral("提交"), &LookPassWordForm::loginNow));
}

void LookPassWordThirdViewController::viewWillAppear(bool animated)
{
    LookPassWordForm::viewWillAppear(animated);
    // For example, opened with a code, shown_ is false and the code is set, so no request goes
    // out. Coming back from the new-password step, shown_ is true and a fresh code is requested.
    if (shown_ || theRightCode_.isEmpty())
        sendAgain();
    shown_ = true;
}

void LookPassWordThirdViewController::sendAgain()
{
    auto weak = weakSelf(this);
    requestOperation_ = LQHttpClient::ShareLQHttpClient().getThePhoneCodeWithPhoneNumber(
        phone_, RequestCompletionBlock::acting(
                    requests_, onScreen(weak, [](LookPassWordThirdViewController &s, const plat::JsonValue &reply) {
                        // On failure the previous code stays in place and still passes.
                        if (reply["status"].string() == QLatin1String("200"))
                            s.theRightCode_ = reply["randomCode"].text();
                        else
                            showToast(s.view(), QStringLiteral("请重新获取验证码"));
                    }),
                    tapFailed<LookPassWordThirdViewController>(weak, {})));
}

void LookPassWordThirdViewController::loginNow()
{
    auto field = fieldAtRow(0);
    const QString code = field ? field->text() : QString();
    // Nothing passes before a code has been received.
    if (theRightCode_.isEmpty() || theRightCode_ != code) {
        showToast(view(), QStringLiteral("验证码错误"));
        return;
    }
    // The next step gets the phone number, not the code.
    auto next = std::make_shared<LookPassWordFourViewController>();
    next->setPhone(phone_);
    if (auto nav = navigationController())
        nav->pushViewController(next, true);
}
