/*
 * Shows the SMS reset instructions in a label sized to its text and puts a button titled with the
 * service number just below it. Tapping the button pushes the phone-number step through a weak
 * reference to this screen.
 */
#include "account/LookPassWordFirstViewController.h"

#include "account/AccountFormParts.h"
#include "account/LookPassWordSecondViewController.h"
#include "platform/view/Application.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "ui/HUDHelpers.h"
#include "ui/UILabelHUIAddtion.h"

QString LookPassWordFirstViewController::serviceNumber() { return QStringLiteral("1069 0571 0086"); }

void LookPassWordFirstViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("找回密码"));
    const double w = plat::Application::mainScreenBounds().width();
    const QString text = QStringLiteral("请用绑定的手机号编辑新密码(6-14位,字母区分大小写,不可为9位以下纯数字)发送短信至:");
    // Measured at 18 points within the screen width less 10 on each side and at most 300 high, so
    // the label takes the text's own wrapped height.
    const QSizeF size = textBoundingSizeWithFontSize(text, 18, QSizeF(w - 20, 300));
    auto label = UILabelHUIAddtion::labelWithFrame(QRectF(QPointF(10, 84), size), plat::Color::clearColor(), 0);
    label->setFont(plat::Font::systemFontOfSize(18));
    label->setLineBreakMode(plat::LineBreakMode::WordWrap);
    label->setNumberOfLines(4);
    label->setText(text);
    view()->addSubview(label);

    // Placed 10 below the label's bottom, so it follows however many lines the text took.
    auto button = account_form::themeButton(plat::ButtonType::RoundedRect,
                                            QRectF(10, label->frame().bottom() + 10, w - 20, 45), serviceNumber());
    button->titleLabel()->setFont(plat::Font::systemFontOfSize(18));
    auto weak = weakSelf(this);
    button->addTarget([weak](plat::Control &) {
        if (auto s = weak.lock())
            s->jumpToSecondVC();
    }, plat::ControlEventTouchUpInside);
    view()->addSubview(button);
}

void LookPassWordFirstViewController::jumpToSecondVC()
{
    // Each tap pushes a new phone-number step; without a navigation controller nothing happens.
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<LookPassWordSecondViewController>(), true);
}
