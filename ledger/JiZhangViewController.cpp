/*
 * Runs the entry screen, where one income, expense or debt entry is typed and stored. viewDidLoad
 * puts the kind chooser in the navigation title and adds a date button, a hidden "我欠别人" switch and
 * the input area. Picking a kind from the dark overlay reloads the input area and shows the switch
 * only for debts. resposeTheUpLeftText checks the fields, maps the kind and the debt direction to
 * a state, and sends it with time_. On a "200" reply it posts "refreshTheData" with that state.
 * storing_ blocks a second store until the request ends.
 */
#include "ledger/JiZhangViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/Switch.h"
#include "store/UserInfo.h"
#include "ui/HUDHelpers.h"
#include "ui/Money.h"
#include "ui/OverlayRequest.h"
#include "ui/UILabelHUIAddtion.h"

#include <QDateTime>

JiZhangViewController::JiZhangViewController() = default;
JiZhangViewController::~JiZhangViewController() = default;

void JiZhangViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    addTheHeadView();
    type_ = QStringLiteral("0");
    isWoQian_ = true;
    const double w = plat::Application::mainScreenBounds().width();
    auto weak = weakSelf(this);

    timeBtn_ = plat::Button::buttonWithType(plat::ButtonType::System);
    timeBtn_->setFrame(QRectF(15, 79, 100, 30));
    timeBtn_->titleLabel()->setFont(plat::Font::systemFontOfSize(13));
    timeBtn_->layer().setBorderWidth(0.5);
    timeBtn_->layer().setBorderColor(plat::Color::rgb(52, 173, 142));
    timeBtn_->layer().setCornerRadius(5);
    timeBtn_->addTarget(
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->selectTheTime();
        },
        plat::ControlEventTouchUpInside);
    timeBtn_->setTitle(QStringLiteral("选择时间"));

    typeLabel_ = UILabelHUIAddtion::labelWithFrame(QRectF(w - 165, 79, 100, 30), plat::Color::clearColor(), 2);
    typeLabel_->setFont(plat::Font::systemFontOfSize(15));
    typeLabel_->setText(QStringLiteral("我欠别人"));
    typeLabel_->setHidden(true);
    view()->addSubview(typeLabel_);

    switch_ = std::make_shared<plat::Switch>(QRectF(w - 65, 79, 50, 30));
    switch_->setHidden(true);
    switch_->addTarget(
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->qianKuan();
        },
        plat::ControlEventValueChanged);
    view()->addSubview(switch_);
    view()->addSubview(timeBtn_);

    refreshTheView(type_);
    getTheCurrentTime();
}

void JiZhangViewController::addTheHeadView()
{
    hutuHeadView_ = HuTuAccountView::initWithFrame(QRectF(0, 0, 80, 30));
    hutuHeadView_->setDelegate(sharedSelf(this));
    navigationItem().setTitleView(hutuHeadView_);
}

void JiZhangViewController::refreshTheView(const QString &kind)
{
    const QRectF screen = plat::Application::mainScreenBounds();
    // Each call adds a new input area below the 124-point top region, and only the newest is kept.
    theHUTUView_ = TheHuTuMainView::initWithFrame(QRectF(0, 124, screen.width(), screen.height() - 124));
    theHUTUView_->setType(kind);
    theHUTUView_->setDelegate(sharedSelf(this));
    theHUTUView_->loadTheInputView(isWoQian_);
    view()->addSubview(theHUTUView_);
}

void JiZhangViewController::getTheCurrentTime()
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    time_ = now.section(QLatin1Char(' '), 0, 0);
    // The button shows "MM-dd", while time_ keeps the full "yyyy-MM-dd" for the request.
    timeBtn_->setTitle(time_.mid(5));
}

void JiZhangViewController::changeTheAction(bool rotation)
{
    // HuTuAccountView sends false on a tap that should open the overlay and true on the next tap,
    // which removes it.
    if (!rotation)
        showTheAction();
    else
        hiddenTheView();
}

void JiZhangViewController::showTheAction()
{
    const double w = plat::Application::mainScreenBounds().width();
    bgView_ = std::make_shared<plat::View>(QRectF(0, 64, w, 132));
    bgView_->setBackgroundColor(plat::Color::rgb(0, 0, 0, 0.8));
    view()->addSubview(bgView_);
    addTheButtonToBgView();
}

void JiZhangViewController::addTheButtonToBgView()
{
    const double w = plat::Application::mainScreenBounds().width();
    const QString titles[] = {QStringLiteral("收入"), QStringLiteral("支出"), QStringLiteral("欠款")};
    auto weak = weakSelf(this);
    for (int i = 0; i < 3; ++i) {
        auto button = plat::Button::buttonWithType(plat::ButtonType::System);
        button->setFrame(QRectF(0, i * 44, w, 44));
        button->setTitle(titles[i]);
        button->setTitleColor(plat::Color::whiteColor());
        button->titleLabel()->setFont(plat::Font::systemFontOfSize(20));
        // The tag mirrors i, which the lambda captures by value, so each button passes its own
        // kind 0–2 to click.
        button->setTag(i);
        button->addTarget(
            [weak, i](plat::Control &) {
                if (auto self = weak.lock())
                    self->click(i);
            },
            plat::ControlEventTouchUpInside);
        bgView_->addSubview(button);
    }
}

void JiZhangViewController::hiddenTheView()
{
    if (bgView_)
        bgView_->removeFromSuperview();
}

void JiZhangViewController::click(int tag)
{
    hiddenTheView();
    // A row choice closes the list without a tap on the title. Resetting the arrow and flipping
    // rotation back to true makes the next title tap open the list again.
    hutuHeadView_->arrowImg()->setTransform(QTransform());
    hutuHeadView_->setRotation(!hutuHeadView_->rotation());
    const QString titles[] = {QStringLiteral("收入"), QStringLiteral("支出"), QStringLiteral("欠款")};
    if (tag < 0 || tag > 2)
        return;
    hutuHeadView_->headBtn()->setTitle(titles[tag]);
    // The kind's number is also the state sent for income "0" and expense "1"; debt "2" becomes
    // "3" or "4" when the entry is stored.
    theHUTUView_->setType(QString::number(tag));
    if (tag == 2) {
        isWoQian_ = true;
        switch_->setOn(true);
    }
    theHUTUView_->loadTheInputView(isWoQian_);
    typeLabel_->setHidden(tag != 2);
    switch_->setHidden(tag != 2);
}

void JiZhangViewController::qianKuan()
{
    // Toggles on each switch change; click sets both this flag and the switch to on, so they start
    // in step.
    isWoQian_ = !isWoQian_;
    theHUTUView_->loadTheInputView(isWoQian_);
}

void JiZhangViewController::selectTheTime() { showTheTimeSelect(); }

void JiZhangViewController::showTheTimeSelect()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    tmrDatePickView_ = TmrDatePickView::initWithFrame(QRectF(0, screen.height() - 244, screen.width(), 244));
    tmrDatePickView_->setDelegate(sharedSelf(this));
    view()->addSubview(tmrDatePickView_);
}

void JiZhangViewController::confirmTheTime(const QString &time)
{
    time_ = time;
    timeBtn_->setTitle(time.mid(5));
}

bool JiZhangViewController::showTheupLeftText(const QString &upLeft, const QString &upRight, const QString &downLeft,
                                              const QString &downRight, const QString &type) const
{
    if (type == QLatin1String("0") || type == QLatin1String("1"))
        return !upLeft.isEmpty() && !upRight.isEmpty();
    if (type == QLatin1String("2"))
        return isWoQian_ ? !upLeft.isEmpty() && !upRight.isEmpty() : !downLeft.isEmpty() && !downRight.isEmpty();
    return true;
}

void JiZhangViewController::resposeTheUpLeftText(const QString &upLeft, const QString &upRight,
                                                 const QString &downLeft, const QString &downRight,
                                                 const QString &type)
{
    // A store on its way takes no second one.
    if (storing_)
        return;
    if (!showTheupLeftText(upLeft, upRight, downLeft, downRight, type)) {
        showToast(view(), QStringLiteral("请填写必要的信息"));
        return;
    }
    if (time_.isEmpty())
        return;
    QString state = type, content = upLeft, money = upRight;
    if (type == QLatin1String("2")) {
        state = isWoQian_ ? QStringLiteral("3") : QStringLiteral("4");
        if (!isWoQian_) {
            content = downLeft;
            money = downRight;
        }
    }
    // Sent as typed, or refused here: never an amount other than the one shown in the field.
    if (const auto cents = Money::cents(money); !cents || *cents == 0) {
        showToast(view(), QStringLiteral("请输入正确的金额"));
        return;
    }
    // Set only after every check passes, so a refused entry never blocks the next try.
    storing_ = true;
    auto stored = [state](JiZhangViewController &s, const plat::JsonValue &reply) {
        s.storing_ = false;
        if (reply["status"].string() != QLatin1String("200")) {
            showToast(s.view(), QStringLiteral("记录失败"));
            return;
        }
        showToast(s.view(), QStringLiteral("记录成功"), [state] {
            // The post waits for the toast's callback and carries the state, so the ledger can
            // pick the flow or debt list.
            plat::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("refreshTheData"),
                                                                          QVariant(state));
        });
    };
    // stored handles a reply, and the last lambda only clears storing_, with no message.
    requestOperation_ = LQHttpClient::ShareLQHttpClient().writeTheAccountWithUserId(
        UserInfo::SharedUserfo().userId(), state, content, money, time_,
        actBehindOverlay<JiZhangViewController>(requests_, sharedSelf(this), QString(), stored,
                                                [](JiZhangViewController &s) { s.storing_ = false; }, 1));
}
