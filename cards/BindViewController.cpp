/*
 * Shows one three-field form whose title, locked field and placeholders depend on type_, and sends
 * it from the navigation bar's "提交" button. viewDidLoad lays out the fields and calls
 * loadNavButton; the button reaches submite through a weak reference. submite checks the fields,
 * sends them with theRecommendCardWithState, and leaves the screen after a success toast;
 * submitting_ is what stops a second send.
 */
#include "cards/BindViewController.h"

#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/NavigationController.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/FieldBounds.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/UIAlertViewHUIAddtion.h"

namespace {
} // namespace

BindViewController::BindViewController() = default;
BindViewController::~BindViewController() = default;

void BindViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // A type other than "0" or "1" gets no title, no preset text and no placeholders.
    if (type_ == QLatin1String("0"))
        setTitle(QStringLiteral("绑定实体卡"));
    else if (type_ == QLatin1String("1"))
        setTitle(QStringLiteral("推荐卡"));
    const double w = plat::Application::mainScreenBounds().width();

    view()->addSubview(AllUI::theLineView(QRectF(0, 74, w, 1)));
    // Rows 44 high at y 75, 120 and 164 with 1-point lines between; the last two fields are 95
    // narrower than the first.
    textField1_ = std::make_shared<plat::TextField>(QRectF(10, 75, w - 20, 44));
    view()->addSubview(textField1_);
    view()->addSubview(AllUI::theLineView(QRectF(10, 119, w - 20, 1)));
    textField2_ = std::make_shared<plat::TextField>(QRectF(10, 120, w - 115, 44));
    view()->addSubview(textField2_);
    view()->addSubview(AllUI::theLineView(QRectF(10, 164, w - 20, 1)));
    textField3_ = std::make_shared<plat::TextField>(QRectF(10, 164, w - 115, 44));
    view()->addSubview(textField3_);
    view()->addSubview(AllUI::theLineView(QRectF(0, 209, w, 1)));

    if (type_ == QLatin1String("0")) {
        textField1_->setText(UserInfo::SharedUserfo().nowPhone());
        textField1_->setEnabled(false);
        textField2_->setPlaceholder(QStringLiteral("请输入卡号"));
        textField2_->setMaxLength(kMaxCodeFieldLength);
        textField3_->setPlaceholder(QStringLiteral("请输入备注"));
    } else if (type_ == QLatin1String("1")) {
        textField1_->setPlaceholder(QStringLiteral("请输入商家名"));
        // Sent as the phone number of the form.
        textField1_->setMaxLength(kMaxPhoneFieldLength);
        textField2_->setText(cardId_);
        textField2_->setEnabled(false);
        textField3_->setPlaceholder(QStringLiteral("请输入备注"));
    }
    auto self = sharedSelf(this);
    // The controller is delegate of all three fields, so Return dismisses the keyboard from any of
    // them.
    for (const auto &field : {textField1_, textField2_, textField3_})
        field->setDelegate(self);
    loadNavButton();
}

void BindViewController::loadNavButton()
{
    auto weak = weakSelf(this);
    navigationItem().setRightBarButtonItem(
        AllUI::getTheBarButtonItemTitle(QStringLiteral("提交"), [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->submite();
        }));
}

void BindViewController::submite()
{
    // The bar button stays reachable under the overlay: one request at a time, none after a success.
    if (submitting_)
        return;
    // The locked field counts too: an empty preset phone number or card id blocks every
    // submission.
    if (textField1_->text().isEmpty() || textField2_->text().isEmpty() || textField3_->text().isEmpty()) {
        UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("请填写必要的信息"),
                                                  QStringLiteral("确定"));
        return;
    }
    submitting_ = true;
    // The state sent is the inverse of the type: type "0" sends "1", any other type sends "0".
    const QString state = type_ == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    LQHttpClient::ShareLQHttpClient().theRecommendCardWithState(
        state, cId_, UserInfo::SharedUserfo().userId(), textField1_->text(), textField2_->text(), textField3_->text(),
        actBehindOverlay<BindViewController>(
            requests_, sharedSelf(this), QString(),
            [](BindViewController &s, const plat::JsonValue &reply) {
                // Only a "200" status is success; any other reply clears submitting_ so the form
                // can be sent again.
                if (reply["status"].string() != QLatin1String("200")) {
                    s.submitting_ = false;
                    showToast(s.view(), QStringLiteral("操作失败"));
                    return;
                }
                // submitting_ stays set, so the button does nothing more while the toast shows;
                // the weak reference lets the toast's completion skip going back once the screen
                // is gone.
                auto weak = weakSelf(&s);
                showToast(s.view(), s.type_ == QLatin1String("0") ? QStringLiteral("绑定成功") : QStringLiteral("推荐成功"),
                          [weak] {
                              if (auto screen = weak.lock())
                                  screen->goBackWhenOnTop();
                          });
            },
            [](BindViewController &s) { s.submitting_ = false; })
            .onDoneLater([weak = weakSelf(this)] {
                if (auto self = weak.lock())
                    self->goBackWhenOnTop();
            }));
}

bool BindViewController::textFieldShouldReturn(plat::TextField &field)
{
    field.resignFirstResponder();
    return true;
}
