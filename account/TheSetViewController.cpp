/*
 * Builds the settings screen. viewDidLoad makes the form table with this controller as its source
 * and delegate, then puts the sign-in/out button in the navigation bar. Section 0 holds the cache
 * row, then the share row (only while the stored share flag is "1"), then the push switch; section
 * 1 holds the four pages from kPages. The bar button either raises the logout confirmation, whose
 * answer comes back through clickedButtonAtIndex, or presents the login screen. Both paths keep
 * the button title in step with the sign-in state.
 */
#include "account/TheSetViewController.h"

#include "account/QORLoginViewController.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/ImageLoader.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/Switch.h"
#include "store/AccountSession.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/ScreenTable.h"
#include "ui/TheWebViewController.h"
#include "ui/UIAlertViewHUIAddtion.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kCellId = u"UserCenterCell";
constexpr int kLogoutAlertTag = 5;

// One row's image name and title, both UTF-8 literals that are converted when the cell is filled.
struct Row {
    const char *icon;
    const char *title;
};
constexpr Row kClearRow = {"tdelete", "清空缓存"};
constexpr Row kShareRow = {"tshare", "分享给好友"};
constexpr Row kPushRow = {"tmessage", "推送消息"};
// Ordered as section 1 shows them; the row index also becomes the page type sent to the web
// screen.
constexpr Row kPages[] = {{"tprofile", "关于Qorvane"}, {"tissue", "常见问题"}, {"tshishi", "用户协议"}, {"tservice", "售后服务"}};

// Sign-in is stored as text, so only the exact string "1" counts as signed in.
bool signedIn() { return UserInfo::SharedUserfo().hasLogin() == QLatin1String("1"); }
} // namespace

TheSetViewController::TheSetViewController() = default;
TheSetViewController::~TheSetViewController() = default;

QString TheSetViewController::shareMessage() { return QStringLiteral("Qorvane：优惠打折，服务不打折。"); }

void TheSetViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("设置"));
    auto self = sharedSelf(this);
    tableView_ = addFormTable(self);
    loadNavButton();
}

void TheSetViewController::loadNavButton()
{
    navgitionItemButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    navgitionItemButton_->setFrame(QRectF(0, 0, 80, 25));
    navgitionItemButton_->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
    navgitionItemButton_->setTitleColor(plat::Color::rgb(52, 173, 142));
    // The title reflects the sign-in state when the screen loads; confirmLogout and
    // clickedButtonAtIndex change it afterwards.
    navgitionItemButton_->setTitle(signedIn() ? QStringLiteral("退出") : QStringLiteral("登录"));
    auto weak = weakSelf(this);
    navgitionItemButton_->addTarget([weak](plat::Control &) {
        if (auto s = weak.lock())
            s->logOutNow();
    }, plat::ControlEventTouchUpInside);
    navigationItem().setRightBarButtonItem(plat::BarButtonItem::withCustomView(navgitionItemButton_));
}

void TheSetViewController::logOutNow() { confirmLogout(); }

void TheSetViewController::confirmLogout()
{
    if (signedIn()) {
        // The alert answers through clickedButtonAtIndex on this controller, where index 0 is
        // "取消".
        UIAlertViewHUIAddtion::showAlertWithTag(kLogoutAlertTag, QStringLiteral("提示"), QStringLiteral("确定要退出？"),
                                               sharedSelf(this),
                                               QStringLiteral("取消"), QStringLiteral("退出"));
        return;
    }
    auto nav = navigationController();
    std::weak_ptr<plat::ViewController> weakNav = nav;
    auto weak = weakSelf(this);
    // The presented login screen is dismissed whatever the outcome; only a successful login turns
    // the bar button into "退出".
    presentLoginScreen(nav, [weakNav, weak](bool ok) {
        if (auto n = weakNav.lock())
            n->dismissViewControllerAnimated(true);
        if (!ok)
            return;
        if (auto s = weak.lock())
            s->navgitionItemButton_->setTitle(QStringLiteral("退出"));
    });
}

void TheSetViewController::clickedButtonAtIndex(plat::AlertView &, int buttonIndex)
{
    // Index 0 is the cancel button, so the session stays.
    if (buttonIndex == 0)
        return;
    // Keeps this screen alive through the pop below.
    auto self = shared_from_this();
    AccountSession::end();
    navgitionItemButton_->setTitle(QStringLiteral("登录"));
    plat::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("ChangeTheSelectViewControllerIsFirst"));
    // The screens of the signed-in user above the tab's root go with the logout.
    if (auto nav = navigationController())
        nav->popToRootViewControllerAnimated(false);
}

bool TheSetViewController::sharingOn() const { return UserInfo::SharedUserfo().isShare() == QLatin1String("1"); }

int TheSetViewController::numberOfSectionsInTableView(plat::TableView &) { return 2; }

int TheSetViewController::numberOfRowsInSection(plat::TableView &, int section)
{
    if (section == 0)
        return sharingOn() ? 3 : 2;
    return 4;
}

std::optional<double> TheSetViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 44.0;
}

std::shared_ptr<plat::TableViewCell> TheSetViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                const plat::IndexPath &indexPath)
{
    auto cell = std::dynamic_pointer_cast<UserCenterCell>(tableView.dequeueReusableCellWithIdentifier(kCellId));
    if (!cell)
        cell = UserCenterCell::initWithStyle(plat::TableViewCellStyle::Default, kCellId);
    cell->setDelegate(sharedSelf(this));
    // A reused cell starts plain.
    cell->rightLabel()->setHidden(true);
    cell->switchButton()->setHidden(true);
    // The switch is shown as on each time a cell is filled; nothing here reads its state back.
    cell->switchButton()->setOn(true);
    cell->setAccessoryType(plat::TableViewCellAccessoryType::None);

    // Starts from a valid entry so that row always has an icon and a title before the branches
    // below.
    Row row = kPages[0];
    if (indexPath.section == 0) {
        const bool share = sharingOn();
        if (indexPath.row == 0) {
            row = kClearRow;
            cell->rightLabel()->setText(QString(QLatin1String("")));
            cell->rightLabel()->setHidden(false);
        } else if (share && indexPath.row == 1) {
            row = kShareRow;
            cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
        } else {
            row = kPushRow;
            cell->switchButton()->setHidden(false);
        }
    } else {
        // Rows outside 0 to 3 are clamped, so a row 5 would show the last page.
        row = kPages[qBound(0, indexPath.row, 3)];
        cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
    }
    cell->iconImg()->setImage(plat::Image::named(QString::fromUtf8(row.icon)));
    cell->leftLabel()->setText(QString::fromUtf8(row.title));
    return cell;
}

void TheSetViewController::clearCache()
{
    // The pictures loaded from the server, kept in memory.
    plat::ImageLoader::shared().clearMemory();
    // The overlay is raised here and hidden by the call below; the toast comes from the hide's
    // completion, so it appears after the overlay is gone.
    showProgressOverlay(view(), QString(), 2);
    auto weak = weakSelf(this);
    hideProgressOverlayOfView(view(), 1, [weak] {
        if (auto s = weak.lock())
            showToast(s->view(), QStringLiteral("清空成功"));
    });
}

void TheSetViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0) {
        // Tapping the push row does nothing here. With sharing off, row 1 is the push row, so only
        // the sharingOn check lets row 1 share.
        if (indexPath.row == 0)
            clearCache();
        else if (indexPath.row == 1 && sharingOn())
            AllUI::ShareWithTheContent(shareMessage(), UserInfo::SharedUserfo().iOSDownUrl());
        return;
    }
    auto page = std::make_shared<TheWebViewController>();
    // The section 1 row index becomes the type text: the second page, "常见问题", sends "1".
    page->setType(plat::format(QStringLiteral("%d"), {indexPath.row}));
    if (auto nav = navigationController())
        nav->pushViewController(page, true);
}
