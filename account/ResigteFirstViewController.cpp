/*
 * Runs the first registration step. viewDidLoad lays out the phone field, the code field with its
 * code button, the submit button and the terms line, and wires each tap through a weak reference
 * so the widgets never keep the screen alive. Tapping the code button starts a one-second
 * repeating timer, whose startCount ticks rewrite the button title, and sends the code request. A
 * "200" reply stores the code together with the number it went to. submite compares the typed code
 * and number with that stored pair and only then pushes the password step with the stored number.
 */
#include "account/ResigteFirstViewController.h"

#include "account/AccountFormParts.h"
#include "account/ResigteSecondViewController.h"
#include "platform/core/Format.h"
#include "platform/core/Timer.h"
#include "platform/view/Application.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/TheWebViewController.h"
#include "ui/UILabelHUIAddtion.h"
#include "platform/core/StringConstant.h"

namespace {
// The code button's resting title, put back by resetCount after each count-down or failed request.
constexpr plat::StringConstant kCodeTitle = u"获取验证码";
}

ResigteFirstViewController::ResigteFirstViewController() = default;

ResigteFirstViewController::~ResigteFirstViewController()
{
    // The count-down ends with the screen.
    if (timer_)
        timer_->invalidate();
}

void ResigteFirstViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("注册"));
    // Each fresh view starts with a full count-down and no code, so submite refuses until a reply
    // has arrived.
    count_ = 59;
    theRightCode_ = QString(QLatin1String(""));

    const double w = plat::Application::mainScreenBounds().width();
    auto self = sharedSelf(this);
    std::weak_ptr<ResigteFirstViewController> weak = self;

    view()->addSubview(AllUI::theLineView(QRectF(0, 74, w, 1)));
    textField1_ = std::make_shared<plat::TextField>(QRectF(10, 75, w - 20, 44));
    textField1_->setDelegate(self);
    textField1_->setPlaceholder(QStringLiteral("请输填写大陆手机号"));
    view()->addSubview(textField1_);
    view()->addSubview(AllUI::theLineView(QRectF(10, 119, w - 20, 1)));
    // The code field is narrower to leave room for the button: on a 375-point screen the field
    // spans 10 to 270 and the button 270 to 360.
    textField2_ = std::make_shared<plat::TextField>(QRectF(10, 120, w - 115, 44));
    textField2_->setDelegate(self);
    textField2_->setPlaceholder(QStringLiteral("验证码"));
    view()->addSubview(textField2_);
    view()->addSubview(AllUI::theLineView(QRectF(0, 164, w, 1)));

    getTheCodeBtn_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    getTheCodeBtn_->setFrame(QRectF(w - 105, 130, 90, 24));
    getTheCodeBtn_->setBackgroundColor(account_form::themeColor());
    getTheCodeBtn_->titleLabel()->setFont(plat::Font::systemFontOfSize(13));
    getTheCodeBtn_->setTitle(kCodeTitle);
    getTheCodeBtn_->setTitleColor(plat::Color::whiteColor());
    getTheCodeBtn_->addTarget([weak](plat::Control &) { if (auto s = weak.lock()) s->gethTheMobileCode(); },
                              plat::ControlEventTouchUpInside);
    view()->addSubview(getTheCodeBtn_);

    auto submit = account_form::themeButton(plat::ButtonType::Custom, QRectF(10, 174, w - 20, 40), QStringLiteral("提交"));
    submit->addTarget([weak](plat::Control &) { if (auto s = weak.lock()) s->submite(); }, plat::ControlEventTouchUpInside);
    view()->addSubview(submit);

    auto terms = UILabelHUIAddtion::labelWithFrame(QRectF(10, 224, w - 20, 30), plat::Color::clearColor(), 1);
    terms->setFont(plat::Font::systemFontOfSize(15));
    terms->setText(QStringLiteral("我已阅读并同意  使用条款和隐私政策"));
    terms->setTextColor(account_form::themeColor());
    terms->setUserInteractionEnabled(true);
    terms->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>(
        [weak](plat::GestureRecognizer &) { if (auto s = weak.lock()) s->JumpToPrivateVC(); }));
    view()->addSubview(terms);
}

void ResigteFirstViewController::gethTheMobileCode()
{
    // One count-down at a time: a tap before the first tick asks for nothing more.
    if (timer_ && timer_->isValid())
        return;
    const QString phone = textField1_->text();
    if (!checkMobileNumber(phone, true))
        return;
    auto self = sharedSelf(this);
    // The timer is scheduled before the request so the count-down starts at once; the guard above
    // relies on it staying valid until resetCount clears it.
    timer_ = plat::Timer::scheduledTimer(1.0, self, &ResigteFirstViewController::startCount, true);

    requestOperation_ = LQHttpClient::ShareLQHttpClient().getThePhoneCodeWithPhoneNumber(
        phone, actOnScreen<ResigteFirstViewController>(
                   requests_, self,
                   [phone](ResigteFirstViewController &s, const plat::JsonValue &reply) {
                       // The status is compared as text, so only the string "200" counts as a code
                       // sent.
                       if (reply["status"].string() == QLatin1String("200")) {
                           // The code belongs to the number it was sent to.
                           s.theRightCode_ = reply["randomCode"].text();
                           // The phone is captured when the button is tapped, so a number edited
                           // afterwards makes submite refuse this code.
                           s.codePhone_ = phone;
                       } else {
                           showToast(s.view(), QStringLiteral("请重新获取验证码"));
                       }
                   },
                   // No code went out: the button is given back at once.
                   [](ResigteFirstViewController &s) { s.resetCount(); }));
}

void ResigteFirstViewController::resetCount()
{
    // Stopping the timer first keeps a late tick from overwriting the title restored below.
    stopCount();
    count_ = 59;
    getTheCodeBtn_->setTitle(kCodeTitle);
    getTheCodeBtn_->setUserInteractionEnabled(true);
}

void ResigteFirstViewController::stopCount()
{
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

void ResigteFirstViewController::startCount()
{
    // Each tick shows the current count and then lowers it. The first tick shows "59s后重新获取" and
    // disables the button. The fifty-ninth tick shows "1s" and brings count_ to 0, which hands the
    // button back.
    getTheCodeBtn_->setTitle(plat::format(QStringLiteral("%ds后重新获取"), {count_}));
    --count_;
    if (count_ == 0) {
        resetCount();
    } else {
        getTheCodeBtn_->setUserInteractionEnabled(false);
    }
}

void ResigteFirstViewController::submite()
{
    const QString phone = textField1_->text();
    const QString code = textField2_->text();
    // No code received yet passes nothing, and a code only holds for the number it was sent to.
    const bool valid = !theRightCode_.isEmpty() && theRightCode_ == code && phone == codePhone_;
    if (!valid) {
        showToast(view(), QStringLiteral("请填写正确的验证码"));
        return;
    }
    // The password step gets codePhone_, which the check above has matched against the field.
    auto next = std::make_shared<ResigteSecondViewController>();
    next->setPhoneNumber(codePhone_);
    if (auto nav = navigationController())
        nav->pushViewController(next, true);
}

void ResigteFirstViewController::JumpToPrivateVC()
{
    auto page = std::make_shared<TheWebViewController>();
    // Pushes the web page screen with type "5"; that screen chooses its content from the type.
    page->setType(QStringLiteral("5"));
    if (auto nav = navigationController())
        nav->pushViewController(page, true);
}

bool ResigteFirstViewController::textFieldShouldReturn(plat::TextField &textField)
{
    // Return closes the keyboard for either field; nothing is submitted from the keyboard.
    textField.resignFirstResponder();
    return true;
}
