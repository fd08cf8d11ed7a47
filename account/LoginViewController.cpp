/*
 * Drives a two-row login form: the table asks this controller for its rows and footers. The
 * section-0 footer, built once, holds the remember-password check mark, the forgot-password label
 * and the login button, and their taps reach back through a weak reference. viewDidLoad sets the
 * check flag, makes the table and adds the register bar button; check then toggles the flag on
 * each tap of the mark. Register is the only action that opens another screen.
 */
#include "account/LoginViewController.h"

#include "account/OlderFormParts.h"
#include "account/RegisteViewController.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "ui/UILabelHUIAddtion.h"

LoginViewController::LoginViewController() = default;
LoginViewController::~LoginViewController() = default;

// Both arguments are ignored; the screen is only titled.
std::shared_ptr<LoginViewController> LoginViewController::initWithNibName(const QString &, const QString &)
{
    auto screen = std::make_shared<LoginViewController>();
    screen->setTitle(QStringLiteral("登录"));
    return screen;
}

void LoginViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // The flag starts true while the mark first shows "zfz_fxk"; check reads the flag before
    // flipping it.
    isCheck_ = true;
    listView_ = older_form::addFormTable(sharedSelf(this));
    addTheRightBtn();
}

void LoginViewController::addTheRightBtn()
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::RoundedRect);
    button->setFrame(QRectF(0, 0, 50, 23));
    button->setTitle(QStringLiteral("注册"));
    // The button holds this controller only weakly, so the bar item never keeps a popped screen
    // alive; a tap after it is gone does nothing.
    auto weak = weakSelf(this);
    button->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->registeTheOwner();
    }, plat::ControlEventTouchUpInside);
    navigationItem().setRightBarButtonItem(plat::BarButtonItem::withCustomView(button));
}

void LoginViewController::check()
{
    // The image is chosen from the flag before it flips. From viewDidLoad's true, the first tap
    // shows "zfz_fxkw" and leaves the flag false, and the second shows "zfz_fxk" and sets it true
    // again. Before the footer exists, checkBox_ is null and only the flag changes.
    if (checkBox_)
        checkBox_->setImage(plat::Image::named(isCheck_ ? QStringLiteral("zfz_fxkw") : QStringLiteral("zfz_fxk")));
    isCheck_ = !isCheck_;
}

void LoginViewController::registeTheOwner()
{
    // Without a navigation controller the tap does nothing.
    if (auto nav = navigationController())
        nav->pushViewController(RegisteViewController::initWithNibName(), true);
}

void LoginViewController::click() {}
void LoginViewController::forgetClick() {}
void LoginViewController::getTheHouseOwner(int) {}

int LoginViewController::numberOfRowsInSection(plat::TableView &, int) { return 2; }

std::shared_ptr<plat::TableViewCell> LoginViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                const plat::IndexPath &indexPath)
{
    // Secure entry is set on every call, false for row 0, so a field never keeps hidden entry from
    // an earlier setting.
    auto cell = older_form::formCell(tableView, sharedSelf(this));
    // The password is typed hidden.
    cell->rightTextField()->setSecureTextEntry(indexPath.row == 1);
    // Any row other than 0 is treated as the password row.
    if (indexPath.row == 0) {
        cell->leftLabel()->setText(QStringLiteral("账户名"));
        cell->rightTextField()->setPlaceholder(QStringLiteral("请输入账户名"));
    } else {
        cell->leftLabel()->setText(QStringLiteral("密码"));
        cell->rightTextField()->setPlaceholder(QStringLiteral("请输入密码"));
    }
    return cell;
}

std::optional<double> LoginViewController::heightForFooterInSection(plat::TableView &, int section)
{
    // Section 0's footer is 58 high; other sections get 5, matching the spacer views below.
    return section == 0 ? 58.0 : 5.0;
}

std::shared_ptr<plat::View> LoginViewController::viewForFooterInSection(plat::TableView &tableView, int section)
{
    // Other sections get a fresh blank 5-high view on each call.
    if (section != 0)
        return std::make_shared<plat::View>(QRectF(0, 0, tableView.bounds().width(), 5));
    // The first footer is kept and returned on later calls, so checkBox_ and the footer's taps are
    // set up only once.
    if (footer_)
        return footer_;
    const double w = tableView.bounds().width();
    auto weak = weakSelf(this);
    // All three footer actions call through this weak lookup and do nothing once the controller is
    // gone.
    auto screen = [weak] { return weak.lock(); };

    // 90 high in a 58-high footer: the login button reaches below the footer.
    footer_ = std::make_shared<plat::View>(QRectF(0, 0, w, 90));
    footer_->setBackgroundColor(plat::Color::clearColor());

    checkBox_ = std::make_shared<plat::ImageView>(QRectF(0, 8, 25, 25));
    checkBox_->setImage(plat::Image::named(QStringLiteral("zfz_fxk")));
    checkBox_->setUserInteractionEnabled(true);
    checkBox_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>(
        [screen](plat::GestureRecognizer &) { if (auto s = screen()) s->check(); }));
    footer_->addSubview(checkBox_);

    auto remember = UILabelHUIAddtion::labelWithFrame(QRectF(27, 8, 100, 25), plat::Color::clearColor(), 0);
    remember->setText(QStringLiteral("记住密码"));
    remember->setFont(plat::Font::systemFontOfSize(15));
    footer_->addSubview(remember);

    auto forget = UILabelHUIAddtion::labelWithFrame(QRectF(w - 100, 8, 100, 25), plat::Color::clearColor(), 2);
    forget->setText(QStringLiteral("忘记密码？"));
    forget->setTextColor(plat::Color::rgb(42, 142, 228));
    forget->setFont(plat::Font::systemFontOfSize(15));
    forget->setUserInteractionEnabled(true);
    forget->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>(
        [screen](plat::GestureRecognizer &) { if (auto s = screen()) s->forgetClick(); }));
    footer_->addSubview(forget);

    // At y 50 and 38.5 high, the button ends at 88.5, inside the 90-high view.
    auto login = older_form::submitButton(QRectF(0, 50, w, 38.5), QStringLiteral("登录"));
    login->addTarget([screen](plat::Control &) { if (auto s = screen()) s->click(); }, plat::ControlEventTouchUpInside);
    footer_->addSubview(login);
    return footer_;
}

void LoginViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // Deselected at once without animation, so a tapped row is never left highlighted.
    tableView.deselectRowAtIndexPath(indexPath, false);
}
