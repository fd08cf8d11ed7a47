/*
 * Two category screens fed by the shared HTTP client. MoreViewController requests grouped
 * categories on load, keeps the whole reply in dic_, and stacks one MoreSelectView per group in a
 * vertical scroller. Each panel reports a tapped button back together with itself, and the
 * controller uses the panel's tag and the button index to look the entry up in dic_ and open a
 * list. FirstMoreViewController shows a flat table from its own request and opens a screen chosen
 * by each row's state.
 */
#include "home/MoreViewController.h"

#include "home/FirstListViewController.h"
#include "merchants/SpecialProductViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "platform/widgets/WebImage.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/ScreenTable.h"
#include "ui/UserCenterCell.h"
#include "platform/core/StringConstant.h"

namespace {
constexpr plat::StringConstant kMoreClassCell = u"UserCell";

// Does nothing without a navigation controller; otherwise the pushed screen hides the tab bar.
void pushHidingTabBar(plat::ViewController &from, const plat::ViewControllerPtr &screen)
{
    auto nav = from.navigationController();
    if (!nav)
        return;
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}
} // namespace

std::shared_ptr<MoreSelectView> MoreSelectView::initWithFrame(const QRectF &frame)
{
    return std::make_shared<MoreSelectView>(frame);
}

// 65 points for the header plus 50 per row of three buttons, rounded up: 4 sub-categories make 2
// rows and 165 points, and none make 65.
double MoreSelectView::heightFor(qsizetype count) { return 65 + 50 * double((count + 2) / 3); }

void MoreSelectView::addTheSubView(const plat::JsonValue &group)
{
    const double w = plat::Application::mainScreenBounds().width();
    setBackgroundColor(plat::Color::clearColor());
    auto icon = std::make_shared<plat::ImageView>(QRectF(15, 15, 16, 16));
    plat::setImageWithURL(*icon, LQHttpClient::ShareLQHttpClient().pictureURL(group["img"].string()),
                          plat::Image::named(QStringLiteral("moren")));
    addSubview(icon);
    auto name = std::make_shared<plat::Label>(QRectF(36, 13, w - 36, 20));
    name->setTextAlignment(plat::TextAlignment::Left);
    name->setFont(plat::Font::systemFontOfSize(15));
    name->setTextColor(plat::Color::rgb(145, 146, 148));
    name->setText(group["name"].string());
    addSubview(name);

    // A missing or non-array "secondList" adds no buttons.
    const plat::JsonValue subs = group["secondList"];
    // Three buttons of width m share the width with 15-point margins, and button j sits at column
    // j % 3, row j / 3. On a 320-wide screen m is about 86.7, so button 4 is at x about 116.7, y
    // 96.
    const double m = (w - 60) / 3;
    auto weak = weakSelf(this);
    for (int j = 0; subs.isArray() && j < int(subs.count()); ++j) {
        auto button = plat::Button::buttonWithType(plat::ButtonType::System);
        button->setFrame(QRectF(15 + (m + 15) * (j % 3), 46 + 50 * (j / 3), m, 35));
        button->setTitle(subs[j]["name"].string());
        button->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
        button->setTitleColor(plat::Color::rgb(145, 146, 148));
        button->setBackgroundColor(plat::Color::whiteColor());
        button->setTag(j);
        // The button index is captured by value and the panel weakly, so a button's closure does
        // not keep its panel alive.
        button->addTarget(
            [weak, j](plat::Control &) {
                if (auto self = weak.lock())
                    self->clickTheClass(j);
            },
            plat::ControlEventTouchUpInside);
        addSubview(button);
    }
}

void MoreSelectView::clickTheClass(int tag)
{
    // Keeps the panel alive through the delegate call, which receives the panel so it can read its
    // tag.
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->jumpToTheList(*this, tag);
}

void MoreViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("更多分类"));
    view()->setBackgroundColor(plat::Color::rgb(240, 239, 237));
    const QRectF screen = plat::Application::mainScreenBounds();
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, screen.width(), screen.height()));
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(mainScrollView_);
    requestData();
}

void MoreViewController::requestData()
{
    requestOperation_ = LQHttpClient::ShareLQHttpClient().theFirstPageTheMoreClassCompletion(readBehindOverlay(
        requests_, sharedSelf(this), &MoreViewController::takeReply));
}

void MoreViewController::takeReply(const plat::JsonValue &reply)
{
    // The status is compared as a string. Any value but "200" only shows the toast and leaves dic_
    // and the panels as they were.
    if (reply["status"].string() != QLatin1String("200")) {
        showToast(view(), QStringLiteral("暂无更多分类"));
        return;
    }
    // The whole reply is kept so jumpToTheList can later find a tapped sub-category by group and
    // button index.
    dic_ = reply;
    loadTheView(reply["dataList"]);
}

void MoreViewController::loadTheView(const plat::JsonValue &groups)
{
    const double w = plat::Application::mainScreenBounds().width();
    auto self = sharedSelf(this);
    // Panels stack from y 0 with no gap, each as tall as heightFor gives for its group. Groups of
    // 4 and 2 sub-categories yield 165 and 115, so the content is 15 + 280 = 295 tall.
    double y = 0;
    for (int i = 0; groups.isArray() && i < int(groups.count()); ++i) {
        const double h = MoreSelectView::heightFor(groups[i]["secondList"].count());
        auto panel = MoreSelectView::initWithFrame(QRectF(0, y, w, h));
        // The delegate and the group-index tag are both set while the panels are built, and
        // jumpToTheList reads that tag.
        panel->setDelegate(self);
        panel->addTheSubView(groups[i]);
        panel->setTag(i);
        mainScrollView_->addSubview(panel);
        y += h;
    }
    mainScrollView_->setContentSize(QSizeF(w, 15 + y));
}

void MoreViewController::jumpToTheList(MoreSelectView &panel, int tag)
{
    // Indexes dic_ by the panel's tag (the group) and by the button index; if that path yields no
    // object, the tap does nothing.
    const plat::JsonValue sub = dic_["dataList"][panel.tag()]["secondList"][tag];
    if (!sub.isObject())
        return;
    auto list = std::make_shared<FirstListViewController>();
    list->setSTitle(sub["name"].string());
    list->setClassId(sub["id"].string());
    // The list gets the sub-category's name, its id and an empty search string, and it opens with
    // the tab bar hidden.
    list->setSearchStr(QString(QLatin1String("")));
    pushHidingTabBar(*this, list);
}

void FirstMoreViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("更多分类"));
    // Cleared here because takeReply appends rows rather than replacing them.
    dataArray_.clear();
    const QRectF screen = plat::Application::mainScreenBounds();
    tableView_ = addScreenTable(sharedSelf(this),
                                QRectF(0, 0, screen.width(), screen.height()));
    requestData();
}

void FirstMoreViewController::requestData()
{
    LQHttpClient::ShareLQHttpClient().theMoreClassWithAct(readBehindOverlay(
        requests_, sharedSelf(this), &FirstMoreViewController::takeReply));
}

void FirstMoreViewController::takeReply(const plat::JsonValue &reply)
{
    const QString status = reply["status"].string();
    if (status == QLatin1String("200")) {
        const plat::JsonValue rows = reply["dataList"];
        for (qsizetype i = 0; rows.isArray() && i < rows.count(); ++i)
            dataArray_.append(rows[i]);
        tableView_->reloadData();
    } else if (status == QLatin1String("202")) {
        showToast(view(), QStringLiteral("暂无数据"));
    }
}

int FirstMoreViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::optional<double> FirstMoreViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 44.0;
}

std::shared_ptr<plat::TableViewCell> FirstMoreViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                    const plat::IndexPath &indexPath)
{
    // A queued cell is reused only if it is a UserCenterCell; otherwise a new one is made.
    auto cell = std::dynamic_pointer_cast<UserCenterCell>(tableView.dequeueReusableCellWithIdentifier(kMoreClassCell));
    if (!cell)
        cell = UserCenterCell::initWithStyle(plat::TableViewCellStyle::Default, kMoreClassCell);
    // A row outside dataArray_ gets the cell unfilled.
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return cell;
    const plat::JsonValue &row = dataArray_[indexPath.row];
    plat::setImageWithURL(*cell->iconImg(), LQHttpClient::ShareLQHttpClient().pictureURL(row["image"].string()),
                          plat::Image::named(QStringLiteral("moren")));
    cell->leftLabel()->setText(row["title"].string());
    return cell;
}

void FirstMoreViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    // Deselects first, so the highlight clears even when the tap then does nothing.
    tableView.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return;
    const plat::JsonValue &row = dataArray_[indexPath.row];
    const QString state = row["state"].string();
    // State "10" does nothing, "1" opens the special products with type "1", and any other state
    // opens the list for the row's title and id.
    if (state == QLatin1String("10"))
        return;
    if (state == QLatin1String("1")) {
        auto activities = std::make_shared<SpecialProductViewController>();
        activities->setType(QStringLiteral("1"));
        pushHidingTabBar(*this, activities);
        return;
    }
    auto list = std::make_shared<FirstListViewController>();
    list->setSTitle(row["title"].string());
    list->setClassId(row["id"].string());
    // The older list leaves the tab bar shown.
    if (auto nav = navigationController())
        nav->pushViewController(list, true);
}
