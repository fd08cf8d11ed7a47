/*
 * Builds the older personal tab. The constructor sets the title and layout edges. viewDidLoad puts
 * a background image under a clear grouped table and installs theHeadView as the table's header.
 * The table methods draw seven rows from rowTitles. Selecting a row either raises the exchange
 * alert, whose answer arrives in clickedButtonAtIndex, or pushes one of five screens with the
 * bottom bar hidden.
 */
#include "account/ThirdViewController.h"

#include "account/MyCommityViewController.h"
#include "account/MyFavViewController.h"
#include "account/MyInformationViewController.h"
#include "account/MyPositionViewController.h"
#include "account/MyPublishViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "ui/HUDHelpers.h"
#include "ui/UILabelHUIAddtion.h"
#include "platform/core/StringConstant.h"

#include <QtGlobal>

namespace {
constexpr plat::StringConstant kCell = u"cell";
// One static list gives both the row count and the row texts, so the two cannot differ.
const QStringList &rowTitles()
{
    static const QStringList titles{QStringLiteral("我的团购"), QStringLiteral("我的收藏"), QStringLiteral("简历中心"),
                                    QStringLiteral("我的发布"), QStringLiteral("我的社区"), QStringLiteral("个人信息"),
                                    QStringLiteral("系统设置")};
    return titles;
}
// The name drawn in the header badge and measured to size it.
constexpr plat::StringConstant kSampleUserName = u"泉城小鹿";
} // namespace

ThirdViewController::ThirdViewController()
{
    setTitle(QStringLiteral("我的Dorvik"));
    // The header is laid out from the bottom of the navigation bar.
    setEdgesForExtendedLayout(plat::RectEdgeNone);
}

void ThirdViewController::viewDidLoad()
{
    // Calls the platform base directly, since this class derives from plat::ViewController rather
    // than FuUIViewViewController.
    plat::ViewController::viewDidLoad();
    auto v = view();
    v->setBackgroundColor(plat::Color::whiteColor());
    // The image fills the view's frame as it is at load time, and the table drawn on top has a
    // clear background so the image shows through.
    auto background = std::make_shared<plat::ImageView>(v->frame());
    background->setImage(plat::Image::named(QStringLiteral("beijing.jpg")));
    v->addSubview(background);

    const double W = plat::Application::mainScreenBounds().width();
    listView_ = std::make_shared<plat::TableView>(QRectF(0, 0, W, v->frame().height()), plat::TableViewStyle::Grouped);
    listView_->setBackgroundColor(plat::Color::clearColor());
    // Removing the background view keeps the clear table from covering the image.
    listView_->setBackgroundView(nullptr);
    v->setBackgroundColor(plat::Color::rgb(225, 230, 233));
    // Separator insets are zeroed only on system version 7 and later.
    if (plat::Application::systemVersionNumber() >= 7.0)
        listView_->setSeparatorInset(plat::EdgeInsets());
    auto self = sharedSelf(this);
    listView_->setDataSource(self);
    listView_->setDelegate(self);
    v->addSubview(listView_);
    // The header is set after the table has its source and delegate.
    listView_->setTableHeaderView(theHeadView());
}

std::shared_ptr<plat::View> ThirdViewController::theHeadView()
{
    const double W = plat::Application::mainScreenBounds().width();
    auto head = std::make_shared<plat::View>(QRectF(0, 0, W, 80));
    head->setBackgroundColor(plat::Color::clearColor());

    // A 50-point square avatar, clipped with a corner radius of 23, just short of a full circle.
    auto avatar = std::make_shared<plat::ImageView>(QRectF(20, 15, 50, 50));
    avatar->setImage(plat::Image::named(QStringLiteral("yy.jpg")));
    avatar->layer().setCornerRadius(23);
    avatar->setClipsToBounds(true);
    head->addSubview(avatar);

    const QSizeF nameSize = textSizeWithFontSize(kSampleUserName, 15);
    // The badge is padded around the measured name: 10 points wider and 8 points taller.
    auto badge = UILabelHUIAddtion::labelWithFrame(QRectF(90, 15, nameSize.width() + 10, nameSize.height() + 8),
                                                   plat::Color::blackColor(), 1);
    badge->setTextColor(plat::Color::whiteColor());
    badge->setFont(plat::Font::systemFontOfSize(15));
    badge->setText(kSampleUserName);
    badge->layer().setCornerRadius(8);
    badge->setClipsToBounds(true);
    badge->setAlpha(0.35);
    head->addSubview(badge);

    // "您有20条消息，快去看看吧～" in three labels, the count in red.
    const double y = badge->frame().y() + badge->frame().height() + 5;
    const std::pair<QString, QColor> parts[] = {
        {QStringLiteral("您有"), plat::Color::rgb(145, 146, 148)},
        {QStringLiteral("20"), plat::Color::redColor()},
        {QStringLiteral("条消息，快去看看吧～"), plat::Color::rgb(145, 146, 148)},
    };
    // Labels run left to right from x 90, each as wide as its text: if "您有" measured 22 points,
    // "20" would start at 112.
    double x = 90;
    for (const auto &[text, color] : parts) {
        const QSizeF size = textSizeWithFontSize(text, 11);
        auto label = UILabelHUIAddtion::labelWithFrame(QRectF(x, y, size.width(), size.height()),
                                                       plat::Color::clearColor(), 0);
        label->setFont(plat::Font::systemFontOfSize(11));
        label->setTextColor(color);
        label->setText(text);
        head->addSubview(label);
        x += size.width();
    }
    return head;
}

// Every section has the same seven rows.
int ThirdViewController::numberOfRowsInSection(plat::TableView &, int) { return int(rowTitles().size()); }

std::shared_ptr<plat::TableViewCell> ThirdViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                const plat::IndexPath &indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCell);
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, kCell);
    cell->textLabel()->setFont(plat::Font::systemFontOfSize(15));
    cell->setAccessoryType(plat::TableViewCellAccessoryType::DisclosureIndicator);
    // value() gives an empty title for any row outside the list instead of failing.
    cell->textLabel()->setText(rowTitles().value(indexPath.row));
    return cell;
}

void ThirdViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, false);
    std::shared_ptr<plat::ViewController> next;
    switch (indexPath.row) {
    // Row 0 pushes nothing: it shows the confirmation with this controller as delegate and returns
    // before the push below.
    case 0: {
        auto alert = LCAlertView::initWithTitle(QString(), QStringLiteral("确认兑换?"),
                                                sharedSelf(this),
                                                QStringLiteral("取消"), {QStringLiteral("确定")});
        alert->setAlertAnimationStyle(2);
        alert->show();
        return;
    }
    case 1: next = std::make_shared<MyFavViewController>(); break;
    case 2: next = std::make_shared<MyPositionViewController>(); break;
    case 3: next = std::make_shared<MyPublishViewController>(); break;
    case 4: next = std::make_shared<MyCommityViewController>(); break;
    case 5: next = std::make_shared<MyInformationViewController>(); break;
    // Row 6, "系统设置", and any other index leave without pushing.
    default: return;
    }
    // Each pushed screen hides the tab bar while it is shown.
    next->setHidesBottomBarWhenPushed(true);
    if (auto nav = navigationController())
        nav->pushViewController(next, true);
}

void ThirdViewController::clickedButtonAtIndex(LCAlertView &, int64_t buttonIndex)
{
    qInfo("alert:%i", int(buttonIndex));
}
