/*
 * Runs the password step. viewDidLoad lays out two secure fields and the submit button. submite
 * checks that both entries match, then sends the password with the number received from the first
 * step. registered turns the reply into a toast, whose completion pops the navigation stack back
 * to its root.
 */
#include "account/ResigteSecondViewController.h"

#include "account/AccountFormParts.h"
#include "platform/view/Application.h"
#include "platform/view/NavigationController.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"

ResigteSecondViewController::ResigteSecondViewController() = default;
ResigteSecondViewController::~ResigteSecondViewController() = default;

void ResigteSecondViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("注册"));

    const double w = plat::Application::mainScreenBounds().width();
    auto self = sharedSelf(this);
    std::weak_ptr<ResigteSecondViewController> weak = self;

    view()->addSubview(AllUI::theLineView(QRectF(0, 74, w, 1)));
    textField1_ = std::make_shared<plat::TextField>(QRectF(10, 75, w - 20, 44));
    textField1_->setDelegate(self);
    textField1_->setSecureTextEntry(true);
    textField1_->setPlaceholder(QStringLiteral("请输入密码"));
    view()->addSubview(textField1_);
    view()->addSubview(AllUI::theLineView(QRectF(10, 119, w - 20, 1)));
    textField2_ = std::make_shared<plat::TextField>(QRectF(10, 120, w - 20, 44));
    textField2_->setDelegate(self);
    textField2_->setPlaceholder(QStringLiteral("请再次输入密码"));
    textField2_->setSecureTextEntry(true);
    view()->addSubview(textField2_);
    view()->addSubview(AllUI::theLineView(QRectF(0, 164, w, 1)));

    auto submit = account_form::themeButton(plat::ButtonType::Custom, QRectF(10, 174, w - 20, 40), QStringLiteral("提交"));
    submit->addTarget([weak](plat::Control &) { if (auto s = weak.lock()) s->submite(); }, plat::ControlEventTouchUpInside);
    view()->addSubview(submit);
}

void ResigteSecondViewController::submite()
{
    const QString password = textField1_->text();
    const QString again = textField2_->text();
    // Empty entries are refused as well as unequal ones: "abc" against "abd" gets the same toast
    // as two blank fields.
    if (password.isEmpty() || again.isEmpty() || password != again) {
        showToast(view(), QStringLiteral("两次密码要一致！"));
        return;
    }
    auto self = sharedSelf(this);
    // Only the first entry is sent; the second one serves just for the comparison above.
    registeOperation_ = LQHttpClient::ShareLQHttpClient().resigteTheAccountWithPhoneNumber(
        phoneNumber_, password,
        actBehindOverlay<ResigteSecondViewController>(requests_, self, QString(), &ResigteSecondViewController::registered,
                                                      {}));
}

void ResigteSecondViewController::registered(const plat::JsonValue &reply)
{
    // Status "200" means success and "504" an existing account; any other status gets the failure
    // text.
    const QString status = reply["status"].string();
    QString text = QStringLiteral("注册失败,请重新注册");
    if (status == QLatin1String("200"))
        text = QStringLiteral("注册成功");
    else if (status == QLatin1String("504"))
        text = QStringLiteral("已经注册,请直接登录");
    auto weak = weakSelf(this);
    // The pop waits for the toast to finish, and the weak reference makes it do nothing if the
    // screen is already gone.
    showToast(view(), text, [weak] {
        if (auto s = weak.lock())
            if (auto nav = s->navigationController())
                nav->popToRootViewControllerAnimated(true);
    });
}

bool ResigteSecondViewController::textFieldShouldReturn(plat::TextField &textField)
{
    textField.resignFirstResponder();
    return true;
}
