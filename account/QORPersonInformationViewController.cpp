/*
 * Runs the personal centre: viewDidLoad places the level header under the 64-point top bar and a
 * grouped table below it. Both table callbacks look rows up in one static menu table, so titles,
 * icons and targets stay in step, and selecting a row pushes a freshly made controller from that
 * table. The header's link arrives through jumpToTheHowUpSelfLevel, and logout goes from logOut
 * through a confirm alert to clickedButtonAtIndex, which ends the session and posts
 * "changRootView".
 */
#include "account/QORPersonInformationViewController.h"

#include "account/ChangeInfoViewController.h"
#include "account/MyAccountListViewController.h"
#include "account/MyCommentListViewController.h"
#include "account/MyFavListViewController.h"
#include "account/TheSetViewController.h"
#include "ui/UserCenterCell.h"
#include "merchants/SpecialProductViewController.h"
#include "platform/core/Image.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/NavigationItem.h"
#include "platform/view/Switch.h"
#include "store/AccountSession.h"
#include "store/UserInfo.h"
#include "ui/ScreenTable.h"
#include "ui/TheWebViewController.h"
#include "ui/UIAlertViewHUIAddtion.h"
#include "platform/core/StringConstant.h"

#include <functional>

namespace {
constexpr plat::StringConstant kCentreCell = u"UserCenterCell";

// One menu entry: an image name, the shown title, and a factory that makes a new screen each time
// it is called.
struct MenuRow {
    const char *icon;
    QString title;
    std::function<plat::ViewControllerPtr()> open;
};

const std::vector<MenuRow> &menuSection(int section)
{
    // Built once on first use; each group holds four rows to match numberOfRowsInSection.
    static const std::vector<MenuRow> rows[2] = {
        {
            {"person_per", QStringLiteral("个人信息"), [] { return std::make_shared<ChangeInfoViewController>(); }},
            {"person_fav", QStringLiteral("我的收藏"), [] { return std::make_shared<MyFavListViewController>(); }},
            {"person_foot", QStringLiteral("历史足迹"),
             [] {
                 auto list = std::make_shared<SpecialProductViewController>();
                 // The footprint row opens the product list with type "3".
                 list->setType(QStringLiteral("3"));
                 return list;
             }},
            {"person_discuss", QStringLiteral("我的评价"), [] { return std::make_shared<MyCommentListViewController>(); }},
        },
        {
            {"person_var", QStringLiteral("各种订单"),
             [] {
                 auto list = std::make_shared<MyAccountListViewController>();
                 // The three order rows open the same list screen and differ only in the state
                 // "0", "1" or "2".
                 list->setState(QStringLiteral("0"));
                 return list;
             }},
            {"person_record", QStringLiteral("消费记录"),
             [] {
                 auto list = std::make_shared<MyAccountListViewController>();
                 list->setState(QStringLiteral("1"));
                 return list;
             }},
            {"person_refund", QStringLiteral("退款流水"),
             [] {
                 auto list = std::make_shared<MyAccountListViewController>();
                 list->setState(QStringLiteral("2"));
                 return list;
             }},
            {"person_set", QStringLiteral("设置"), [] { return std::make_shared<TheSetViewController>(); }},
        },
    };
    // Section 0 maps to the first group and any other section, a negative one included, to the
    // second.
    return rows[section == 0 ? 0 : 1];
}
} // namespace

QORPersonInformationViewController::QORPersonInformationViewController() = default;
QORPersonInformationViewController::~QORPersonInformationViewController() = default;

void QORPersonInformationViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("个人信息"));
    const QRectF screen = plat::Application::mainScreenBounds();
    auto self = sharedSelf(this);

    // The header's delegate is this screen, held weakly by the header, so the "如何升级?" link lands
    // in jumpToTheHowUpSelfLevel.
    head_ = PersonInfoHeadView::initWithFrame(QRectF(0, 64, screen.width(), 109));
    head_->setDelegate(self);
    view()->addSubview(head_);

    // The table starts 10 points under the header, at 64 + 109 + 10 = 183, and takes the rest of
    // the screen, e.g. 667 - 183 = 484 points.
    const double top = head_->frame().bottom() + 10;
    tableView_ = addScreenTable(self, QRectF(0, top, screen.width(), screen.height() - 64 - 10 - 109), plat::TableViewStyle::Grouped);
    tableView_->setBackgroundColor(plat::Color::whiteColor());
}

int QORPersonInformationViewController::numberOfSectionsInTableView(plat::TableView &) { return 2; }
// Every section reports four rows, the size of both menu groups.
int QORPersonInformationViewController::numberOfRowsInSection(plat::TableView &, int) { return 4; }

std::optional<double> QORPersonInformationViewController::heightForRowAtIndexPath(plat::TableView &,
                                                                                  const plat::IndexPath &)
{
    return 44.0;
}

std::shared_ptr<plat::TableViewCell> QORPersonInformationViewController::cellForRowAtIndexPath(
    plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    auto cell = std::dynamic_pointer_cast<UserCenterCell>(tableView.dequeueReusableCellWithIdentifier(kCentreCell));
    if (!cell)
        cell = UserCenterCell::initWithStyle(plat::TableViewCellStyle::Default, kCentreCell);
    const auto &rows = menuSection(indexPath.section);
    // An index outside the group returns the cell unconfigured instead of reading past the table.
    if (indexPath.row < 0 || indexPath.row >= int(rows.size()))
        return cell;
    const MenuRow &row = rows[std::size_t(indexPath.row)];
    cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
    cell->iconImg()->setImage(plat::Image::named(QString::fromLatin1(row.icon)));
    cell->leftLabel()->setText(row.title);
    // Menu rows hide the cell's right label and switch, reused cells included.
    cell->rightLabel()->setHidden(true);
    cell->switchButton()->setHidden(true);
    return cell;
}

void QORPersonInformationViewController::didSelectRowAtIndexPath(plat::TableView &tableView,
                                                                 const plat::IndexPath &indexPath)
{
    // Deselecting first clears the highlight even when the index is out of range or there is no
    // navigation controller.
    tableView.deselectRowAtIndexPath(indexPath, true);
    const auto &rows = menuSection(indexPath.section);
    if (indexPath.row < 0 || indexPath.row >= int(rows.size()))
        return;
    // open() runs only when a navigation controller exists, so otherwise no screen is made.
    if (auto nav = navigationController())
        nav->pushViewController(rows[std::size_t(indexPath.row)].open(), true);
}

void QORPersonInformationViewController::jumpToTheHowUpSelfLevel()
{
    auto page = std::make_shared<TheWebViewController>();
    page->setType(QStringLiteral("4"));
    if (auto nav = navigationController())
        nav->pushViewController(page, true);
}

void QORPersonInformationViewController::addTheRightBtn()
{
    navgitionItemButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    navgitionItemButton_->setFrame(QRectF(0, 0, 50, 25));
    // The title reflects the stored login flag when the button is made; only "1" counts as logged
    // in.
    navgitionItemButton_->setTitle(UserInfo::SharedUserfo().hasLogin() == QLatin1String("1") ? QStringLiteral("退出")
                                                                                             : QStringLiteral("登录"));
    navgitionItemButton_->setTitleColor(plat::Color::rgb(52, 173, 142));
    auto weak = weakSelf(this);
    navgitionItemButton_->addTarget(
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->logOut();
        },
        plat::ControlEventTouchUpInside);
    navigationItem().setRightBarButtonItem(plat::BarButtonItem::withCustomView(navgitionItemButton_));
}

void QORPersonInformationViewController::logOut()
{
    // Only a stored flag of exactly "1" opens the confirm alert; otherwise the tap does nothing.
    if (UserInfo::SharedUserfo().hasLogin() != QLatin1String("1"))
        return;
    auto self = sharedSelf(this);
    // The alert's delegate is this screen, so the answer comes back in clickedButtonAtIndex; "取消"
    // is passed as the first button.
    UIAlertViewHUIAddtion::showAlertWithTag(200000, QStringLiteral("提示"), QStringLiteral("您确定要退出吗？"), self,
                                            QStringLiteral("取消"), QStringLiteral("确定"));
}

void QORPersonInformationViewController::clickedButtonAtIndex(plat::AlertView &, int buttonIndex)
{
    // Index 0 is the cancel button, which leaves the session untouched.
    if (buttonIndex == 0)
        return;
    if (navgitionItemButton_)
        navgitionItemButton_->setTitle(QStringLiteral("登录"));
    auto self = sharedSelf(this);
    // The button title is reset first, and the session ends before "changRootView" is posted, so
    // listeners run after it has ended.
    AccountSession::end();
    plat::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("changRootView"));
}

void HowUpLevelViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    // Only sets the title; the screen has no other content.
    setTitle(QStringLiteral("如何升级"));
}
