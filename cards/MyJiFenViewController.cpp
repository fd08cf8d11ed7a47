/*
 * Lists the signed-in user's points entries in a plain table of MyJIFenCell rows, fetched page by
 * page. viewDidLoad hands requestData and pageReplied to a ListPager attached to the table. Each
 * page the pager accepts lands in dataArray_, which the data-source methods read. The single
 * section header is rebuilt on every request; it shows the balance from the user record and opens
 * the points shop when tapped.
 */
#include "cards/MyJiFenViewController.h"

#include "cards/JIfenShopViewController.h"
#include "platform/core/Format.h"
#include "platform/view/Application.h"
#include "platform/view/AttributedString.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "store/UserInfo.h"
#include "ui/HUDHelpers.h"

MyJIFenCell::MyJIFenCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

// The labels are built right after construction, so every cell made here has its three labels in
// place before showEntry is called.
std::shared_ptr<MyJIFenCell> MyJIFenCell::initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier)
{
    auto cell = std::make_shared<MyJIFenCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

// The frames that the cell's constraints give on the phone: both upper labels half of the
// width inside 20-point margins, the time under the title.
void MyJIFenCell::build()
{
    const double screen = plat::Application::mainScreenBounds().width();
    // Example on a 375-point screen: (375 - 40) / 2 = 167.5, so the title spans 20 to 187.5 and
    // the amount spans 187.5 to 355.
    const double width = (screen - 40) * 0.5;
    const auto make = [this](const QRectF &frame, double size, plat::TextAlignment alignment) {
        auto label = std::make_shared<plat::Label>(frame);
        label->setBackgroundColor(plat::Color::clearColor());
        label->setFont(plat::Font::systemFontOfSize(size));
        label->setTextColor(plat::Color::blackColor());
        label->setTextAlignment(alignment);
        contentView()->addSubview(label);
        return label;
    };
    leftUpLabel_ = make(QRectF(20, 15, width, 20), 15, plat::TextAlignment::Left);
    // The time sits 8 points below the 20-point title: y = 15 + 20 + 8 = 43, and it ends at 60.
    leftDownLabel_ = make(QRectF(20, 15 + 20 + 8, 210, 17), 15, plat::TextAlignment::Left);
    rightUpLabel_ = make(QRectF(screen - 20 - width, 15, width, 30), 17, plat::TextAlignment::Right);
}

void MyJIFenCell::showEntry(const plat::JsonValue &entry)
{
    leftUpLabel_->setText(entry["title"].string());
    leftDownLabel_->setText(entry["createtime"].string());
    // Only "1" and "0" give an amount; any other state, including an empty one, blanks the right
    // label.
    const QString state = entry["state"].string();
    if (state == QLatin1String("1")) {
        rightUpLabel_->setTextColor(plat::Color::rgb(54, 171, 142));
        rightUpLabel_->setText(plat::format(QStringLiteral("+%@"), {entry["credit"].string()}));
    } else if (state == QLatin1String("0")) {
        rightUpLabel_->setTextColor(plat::Color::rgb(254, 101, 104));
        rightUpLabel_->setText(plat::format(QStringLiteral("-%@"), {entry["credit"].string()}));
    } else {
        rightUpLabel_->setText(QString());
    }
}

MyJiFenViewController::MyJiFenViewController() = default;
MyJiFenViewController::~MyJiFenViewController() = default;

void MyJiFenViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("我的积分"));
    tableView_ = std::make_shared<plat::TableView>(view()->frame(), plat::TableViewStyle::Plain);
    auto self = sharedSelf(this);
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    tableView_->setSeparatorInset(plat::EdgeInsets{0, 0, 0, 0});
    view()->addSubview(tableView_);
    // The pager calls requestData with a page number and passes each reply to pageReplied; both
    // run on this controller.
    pager_ = ListPager::attachedTo(tableView_, self, &MyJiFenViewController::requestData,
                                   &MyJiFenViewController::pageReplied);
}

RequestOperation MyJiFenViewController::requestData(int page, ReadingCompletion completion)
{
    // The request sends state "1", the user id and the page as a decimal string (page 2 sends
    // "2"); behindOverlay wraps the completion together with this view.
    return LQHttpClient::ShareLQHttpClient().theIntegralLsitWithState(
        QStringLiteral("1"), UserInfo::SharedUserfo().userId(), plat::format(QStringLiteral("%d"), {page}),
        behindOverlay(view(), std::move(completion)));
}

void MyJiFenViewController::pageReplied(const plat::JsonValue &reply)
{
    // The table reloads when the pager takes the reply into dataArray_. When it does not, or no
    // pager is attached, the toast "暂无兑换记录" shows and the table is not reloaded.
    if (pager_ && pager_->takePage(reply, dataArray_))
        tableView_->reloadData();
    else
        showToast(view(), QStringLiteral("暂无兑换记录"));
}

void MyJiFenViewController::jumptoJifenShop()
{
    // Without a navigation controller the tap does nothing.
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<JIfenShopViewController>(), true);
}

void MyJiFenViewController::showColorLabelWithNum(const QString &num, plat::Label &label, const QColor &color)
{
    label.setTextColor(color);
    const QString text = plat::format(QStringLiteral("当前积分:%@分"), {num});
    plat::AttributedString attributed(text);
    // The whole text first gets the label's font and the given colour, then the five-character
    // prefix "当前积分:" and the final "分" are turned grey. Example: num "120" gives "当前积分:120分", nine
    // characters; indexes 0–4 and 8 are grey, 5–7 are in colour.
    attributed.setFont(label.font(), 0, int(text.size()));
    attributed.setColor(color, 0, int(text.size()));
    const QColor grey = plat::Color::rgb(164, 164, 164);
    attributed.setColor(grey, 0, 5);
    attributed.setColor(grey, int(text.size()) - 1, 1);
    label.setAttributedText(attributed);
}

// There is one row for each entry kept so far.
int MyJiFenViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::shared_ptr<plat::TableViewCell> MyJiFenViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                  const plat::IndexPath &indexPath)
{
    // A dequeued cell that is not a MyJIFenCell casts to null and is replaced by a new one, just
    // as when the queue is empty.
    auto cell = std::dynamic_pointer_cast<MyJIFenCell>(tableView.dequeueReusableCellWithIdentifier(kReuseIdentifier));
    if (!cell)
        cell = MyJIFenCell::initWithStyle(plat::TableViewCellStyle::Default, kReuseIdentifier);
    // A row outside dataArray_ keeps whatever the reused cell showed before.
    if (indexPath.row >= 0 && indexPath.row < dataArray_.size())
        cell->showEntry(dataArray_[indexPath.row]);
    return cell;
}

std::optional<double> MyJiFenViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    // Every row is 67 points high, and the lower label ends at 60.
    return 67.0;
}

std::optional<double> MyJiFenViewController::heightForHeaderInSection(plat::TableView &, int) { return 140.0; }

std::shared_ptr<plat::View> MyJiFenViewController::viewForHeaderInSection(plat::TableView &, int)
{
    const double w = plat::Application::mainScreenBounds().width();
    // A new header is built on every call and kept in headerView_, so headerView() returns the
    // last one built.
    headerView_ = std::make_shared<plat::View>(QRectF(0, 0, w, 140));
    headerView_->setBackgroundColor(plat::Color::whiteColor());
    auto weak = weakSelf(this);
    // The gesture holds the controller weakly, so the header does not keep it alive; once the
    // controller is gone, a tap does nothing.
    headerView_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->jumptoJifenShop();
    }));

    balanceLabel_ = std::make_shared<plat::Label>(QRectF(0, 0, w, 50));
    balanceLabel_->setTextAlignment(plat::TextAlignment::Center);
    balanceLabel_->setFont(plat::Font::systemFontOfSize(15));
    balanceLabel_->setBackgroundColor(plat::Color::clearColor());
    // The balance is read from the user record each time the header is built, not from the page
    // replies.
    showColorLabelWithNum(UserInfo::SharedUserfo().myselfScore(), *balanceLabel_, plat::Color::rgb(254, 101, 104));
    headerView_->addSubview(balanceLabel_);

    // A grey 65-point band under the 50-point balance row holds the two invitation lines; together
    // they fill 115 of the 140-point header, leaving 25 points of white below.
    auto band = std::make_shared<plat::View>(QRectF(0, 50, w, 65));
    band->setBackgroundColor(plat::Color::rgb(229, 229, 229));
    headerView_->addSubview(band);
    const auto line = [&](const QRectF &frame, double size, const QString &text) {
        auto label = std::make_shared<plat::Label>(frame);
        label->setTextAlignment(plat::TextAlignment::Center);
        label->setFont(plat::Font::systemFontOfSize(size));
        label->setTextColor(plat::Color::rgb(101, 101, 101));
        label->setBackgroundColor(plat::Color::clearColor());
        label->setText(text);
        band->addSubview(label);
    };
    line(QRectF(0, 5, w, 25), 15, QStringLiteral("更多商品等你来哦，兑换根本停不下来!"));
    line(QRectF(0, 30, w, 30), 17, QStringLiteral("去积分商城看看>"));
    return headerView_;
}
