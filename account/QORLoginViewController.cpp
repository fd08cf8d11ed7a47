/*
 * Drives the login screen: the table data source builds two input rows and a cached header and
 * footer, whose controls call loginNow, rememberMe, fogetTheSecury and resigte. A tap on login
 * validates the fields and sends the request, and the reply goes to loginReplied, which fills and
 * saves the shared user record and hands control to the dismiss block. closed_ is the shared gate:
 * the back button's block and a successful login both set it, and later taps or replies that check
 * it do nothing. presentLoginScreen and presentLoginGate wrap the screen in a navigation
 * controller and present it.
 */
#include "account/QORLoginViewController.h"

#include "account/LookPassWordSecondViewController.h"
#include "account/ResigteFirstViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "store/UserInfo.h"
#include "ui/FieldBounds.h"
#include "ui/FuNavigationViewController.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/ScreenTable.h"
#include "ui/UIAlertViewHUIAddtion.h"
#include "ui/UILabelHUIAddtion.h"
#include "platform/core/StringConstant.h"

#include <cmath>
#include <limits>

namespace {
constexpr plat::StringConstant kLoginCell = u"loginCell";

double screenWidth() { return plat::Application::mainScreenBounds().width(); }
} // namespace

QORLoginViewController::QORLoginViewController() = default;
QORLoginViewController::~QORLoginViewController() = default;

void QORLoginViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("登录"));
    // The mark starts on the stored choice.
    rememberIS_ = UserInfo::SharedUserfo().autoLogin() != QLatin1String("0");

    auto weak = weakSelf(this);
    // The back button's block marks the screen closed before dismissing, so a login reply arriving
    // later is dropped and dismissBlock is not called.
    setNavcontrollerDimissBlock([weak] {
        if (auto self = weak.lock()) {
            self->closed_ = true;
            self->dismissViewControllerAnimated(true);
        }
    });

    auto self = sharedSelf(this);
    loginTable_ = addFormTable(self);
}

std::shared_ptr<plat::TextField> QORLoginViewController::fieldAtRow(int row) const
{
    // Null when the table is not built yet or gives back no LoginInputrCell for the row; loginNow
    // then reads the text as empty and shows the empty-field alert.
    if (!loginTable_)
        return nullptr;
    auto cell = std::dynamic_pointer_cast<LoginInputrCell>(
        loginTable_->cellForRowAtIndexPath(plat::IndexPath::indexPathForRow(row, 0)));
    return cell ? cell->inputTextField() : nullptr;
}

void QORLoginViewController::loginNow()
{
    if (closed_)
        return; // signed in or closed: the screen is on its way out
    auto nameField = fieldAtRow(0);
    auto passwordField = fieldAtRow(1);
    const QString userName = nameField ? nameField->text() : QString();
    const QString passWord = passwordField ? passwordField->text() : QString();
    // The name is checked before the password, so with both empty only the user-name alert shows.
    if (userName.isEmpty()) {
        UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("用户名不可为空"), QStringLiteral("确定"));
        return;
    }
    if (passWord.isEmpty()) {
        UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("密码不可为空"), QStringLiteral("确定"));
        return;
    }
    // A reply that comes after the screen was closed changes nothing.
    loginOperation_ = LQHttpClient::ShareLQHttpClient().loginWithUserName(
        userName, passWord,
        actBehindOverlay<QORLoginViewController>(requests_, sharedSelf(this), QString(),
                                                 [userName](QORLoginViewController &s, const plat::JsonValue &reply) {
                                                     // userName is captured at send time, so the phone
                                                     // saved is the one sent even if the field was edited
                                                     // while the request was pending.
                                                     if (!s.closed_)
                                                         s.loginReplied(userName, reply);
                                                 },
                                                 {}));
}

void QORLoginViewController::loginReplied(const QString &sentUserName, const plat::JsonValue &reply)
{
    if (closed_)
        return;
    // A "200" without a user id is no login: the record keeps what it holds.
    const QString userId = recordText(reply["id"]);
    // The status must read exactly "200", and an id made only of whitespace counts as missing.
    if (reply["status"].string() != QLatin1String("200") || userId.trimmed().isEmpty()) {
        showToast(view(), QStringLiteral("登录失败请重新登录"));
        return;
    }
    UserInfo &user = UserInfo::SharedUserfo();
    user.setIsShare(recordText(reply["share"]));
    user.setNikename(recordText(reply["realname"]));
    user.setUserheadIcon(recordText(reply["image"]));
    // The phone stored is the name typed at login, not a field of the reply.
    user.setNowPhone(sentUserName);
    user.setUserLevel(recordInteger(reply["growing"]));
    user.setSex(recordText(reply["sex"]));
    user.setMyselfScore(recordInteger(reply["score"]));
    user.setBirthday(recordText(reply["birth"]));
    user.setUserId(userId);
    user.setHasLogin(QStringLiteral("1"));
    // save runs before the dismiss block, so the caller finds the record already written.
    user.save();
    closed_ = true; // handed over: the caller dismisses, and a second reply does nothing
    // The block is copied first so it stays alive while running even if it replaces dismissBlock_
    // or releases this screen.
    if (auto block = dismissBlock_)
        block(true);
}

QString QORLoginViewController::recordText(const plat::JsonValue &value)
{
    if (value.isNumber()) {
        // Example: 42 gives "42" and 3.5 its own text, while 1e15 or more, NaN or infinity gives
        // the empty text.
        const double d = value.raw().toDouble();
        return std::isfinite(d) && std::fabs(d) < 1e15 ? value.text() : QString("");
    }
    return value.text();
}

QString QORLoginViewController::recordInteger(const plat::JsonValue &value)
{
    const double d = value.doubleValue();
    // Example: 1234.9 gives "1234", -3.7 gives "-3" because truncation goes toward zero, and 3e9
    // or -3e9 gives "0" because it passes int's maximum.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<int>::max()))
        return QStringLiteral("0");
    return QString::number(int(std::trunc(d)));
}

void QORLoginViewController::showRememberMark()
{
    // Does nothing before the footer has made the image view; the footer calls this once while
    // building, so the mark starts on the stored choice.
    if (rememberImg_)
        rememberImg_->setImage(plat::Image::named(rememberIS_ ? QStringLiteral("quan") : QStringLiteral("zfz_fxkw")));
}

void QORLoginViewController::rememberMe()
{
    UserInfo &user = UserInfo::SharedUserfo();
    // Stores the opposite of the current mark, then flips it: autoLogin ends as "0" exactly when
    // the mark is off, matching how viewDidLoad reads it back.
    user.setAutoLogin(rememberIS_ ? QStringLiteral("0") : QStringLiteral("1"));
    user.save();
    rememberIS_ = !rememberIS_;
    showRememberMark();
}

void QORLoginViewController::fogetTheSecury()
{
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<LookPassWordSecondViewController>(), true);
}

void QORLoginViewController::resigte()
{
    auto nav = navigationController();
    if (!nav)
        return;
    auto screen = std::make_shared<ResigteFirstViewController>();
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}

// Row 0 is the user name and row 1 the password; fieldAtRow relies on this order.
int QORLoginViewController::numberOfRowsInSection(plat::TableView &, int) { return 2; }

std::shared_ptr<plat::TableViewCell> QORLoginViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                   const plat::IndexPath &indexPath)
{
    // Both rows share one reuse identifier, so a dequeued cell may carry the other row's settings;
    // each branch resets the placeholder, secure entry and length bound.
    auto cell = std::dynamic_pointer_cast<LoginInputrCell>(tableView.dequeueReusableCellWithIdentifier(kLoginCell));
    if (!cell)
        cell = LoginInputrCell::initWithStyle(plat::TableViewCellStyle::Default, kLoginCell);
    auto field = cell->inputTextField();
    if (indexPath.row == 0) {
        field->setPlaceholder(QStringLiteral("用户名"));
        field->setSecureTextEntry(false);
        field->setMaxLength(kMaxPhoneFieldLength);
    } else {
        field->setPlaceholder(QStringLiteral("密码"));
        field->setSecureTextEntry(true);
        field->setMaxLength(0); // a reused cell drops the name's bound
    }
    return cell;
}

std::optional<double> QORLoginViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 44.0;
}

// The heights match the frames built below: 107 for the header and 200 for the footer.
std::optional<double> QORLoginViewController::heightForHeaderInSection(plat::TableView &, int) { return 107.0; }
std::optional<double> QORLoginViewController::heightForFooterInSection(plat::TableView &, int) { return 200.0; }

std::shared_ptr<plat::View> QORLoginViewController::viewForHeaderInSection(plat::TableView &, int)
{
    // Built once and returned on every later call, so the table never gets a second copy.
    if (header_)
        return header_;
    const double w = screenWidth();
    header_ = std::make_shared<plat::View>(QRectF(0, 0, w, 107));
    header_->setBackgroundColor(plat::Color::clearColor());
    // The 57-point icon is centred: on a 375-point screen it starts at x = (375 - 57) / 2 = 159.
    auto icon = std::make_shared<plat::ImageView>(QRectF((w - 57) / 2, 25, 57, 57));
    icon->setImage(plat::Image::named(QStringLiteral("icon@2x.png")));
    icon->setClipsToBounds(true);
    icon->layer().setCornerRadius(5);
    header_->addSubview(icon);
    return header_;
}

std::shared_ptr<plat::View> QORLoginViewController::viewForFooterInSection(plat::TableView &, int)
{
    // Cached like the header, which also keeps rememberImg_ pointing at the image view that is on
    // screen.
    if (footer_)
        return footer_;
    const double w = screenWidth();
    const QColor theme = plat::Color::rgb(52, 173, 142);
    auto weak = weakSelf(this);
    // Every control reaches the screen through this weak lock, so the footer's targets never keep
    // the controller alive, and a tap after it is gone does nothing.
    auto screen = [weak] { return weak.lock(); };

    footer_ = std::make_shared<plat::View>(QRectF(0, 0, w, 200));
    footer_->setBackgroundColor(plat::Color::clearColor());

    auto login = plat::Button::buttonWithType(plat::ButtonType::RoundedRect);
    // 22.5 points of margin on each side: on a 375-point screen the button is 330 wide.
    login->setFrame(QRectF(22.5, 12, w - 45, 46));
    login->setBackgroundColor(theme);
    login->setTitle(QStringLiteral("登录"));
    login->setTitleColor(plat::Color::whiteColor());
    login->layer().setCornerRadius(5);
    login->addTarget([screen](plat::Control &) { if (auto s = screen()) s->loginNow(); }, plat::ControlEventTouchUpInside);
    footer_->addSubview(login);

    auto forgot = UILabelHUIAddtion::labelWithFrame(QRectF(25, 70, w - 50, 30), plat::Color::clearColor(), 0);
    forgot->setText(QStringLiteral("忘记密码?"));
    forgot->setFont(plat::Font::systemFontOfSize(15));
    forgot->setTextColor(theme);
    forgot->setUserInteractionEnabled(true);
    forgot->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>(
        [screen](plat::GestureRecognizer &) { if (auto s = screen()) s->fogetTheSecury(); }));
    footer_->addSubview(forgot);

    rememberImg_ = std::make_shared<plat::ImageView>(QRectF(w - 47, 70, 22, 22));
    rememberImg_->setUserInteractionEnabled(true);
    rememberImg_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>(
        [screen](plat::GestureRecognizer &) { if (auto s = screen()) s->rememberMe(); }));
    showRememberMark();
    footer_->addSubview(rememberImg_);

    auto noAccount = UILabelHUIAddtion::labelWithFrame(QRectF(25, 100, 180, 30), plat::Color::clearColor(), 0);
    noAccount->setText(QStringLiteral("还没有账号？马上注册"));
    noAccount->setFont(plat::Font::systemFontOfSize(15));
    noAccount->setTextColor(plat::Color::rgb(145, 146, 148));
    noAccount->setUserInteractionEnabled(true);
    footer_->addSubview(noAccount);

    auto registerButton = plat::Button::buttonWithType(plat::ButtonType::Custom);
    registerButton->setFrame(QRectF(w - 135, 103, 85, 22.5));
    registerButton->layer().setBorderWidth(1);
    registerButton->layer().setBorderColor(plat::Color::rgb(202, 202, 202));
    registerButton->setTitle(QStringLiteral("注册"));
    registerButton->setTitleColor(theme);
    registerButton->addTarget([screen](plat::Control &) { if (auto s = screen()) s->resigte(); },
                              plat::ControlEventTouchUpInside);
    footer_->addSubview(registerButton);
    return footer_;
}

void presentLoginScreen(const plat::ViewControllerPtr &presenter, std::function<void(bool)> callback)
{
    // Without a presenter nothing is made or presented, and the callback is dropped.
    if (!presenter)
        return;
    auto login = std::make_shared<QORLoginViewController>();
    // The callback becomes the dismiss block, so it runs only from loginReplied after a saved
    // login.
    login->setDismissBlock(std::move(callback));
    auto nav = FuNavigationViewController::initWithRootViewController(login);
    presenter->presentViewController(nav, true);
}

void presentLoginGate(const plat::ViewControllerPtr &presenter)
{
    std::weak_ptr<plat::ViewController> weak = presenter;
    // The presenter is held weakly so the pending login screen does not keep it alive; on success
    // the presenter is asked to dismiss what it presented.
    presentLoginScreen(presenter, [weak](bool) {
        if (auto p = weak.lock())
            p->dismissViewControllerAnimated(true);
    });
}
