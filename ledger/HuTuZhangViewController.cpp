/*
 * Drives the monthly ledger screen. viewDidLoad builds the header, the segments, the table and the
 * bottom "记一笔" bar, shows today's year and month, and asks for the flow list. Each request takes a
 * fresh serial for its kind, and replied drops any reply whose serial is no longer the latest.
 * confirmTheTime bumps the other kind's serial so that its pending replies are also dropped. The
 * current-page fields act as flags: 1 means the list must be asked for when its segment is shown,
 * and 2 means it has been asked for. type_ picks the list that every table callback reads.
 */
#include "ledger/HuTuZhangViewController.h"

#include "ledger/JiZhangViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/SegmentedControl.h"
#include "platform/view/TableViewCell.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"

#include <QDateTime>

HuTuZhangViewController::HuTuZhangViewController() = default;
HuTuZhangViewController::~HuTuZhangViewController() = default;

void HuTuZhangViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("糊涂账"));
    leftCurrentPage_ = rightCurrentPage_ = 1;
    leftTotalPage_ = rightTotalPage_ = 0;
    type_ = QStringLiteral("0");
    auto self = sharedSelf(this);
    // JiZhangViewController posts this name after a stored entry, with the entry's state as the
    // object.
    plat::NotificationCenter::defaultCenter().addObserver(self, QStringLiteral("refreshTheData"),
                                                          &HuTuZhangViewController::refreshTheData);
    headDic_ = plat::JsonValue(QJsonObject());
    time_.clear();
    leftDataArray_.clear();
    rightDataArray_.clear();

    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width(), h = screen.height();
    // The header sits under the 64-point top bar and is 64 high. The segments start at 133 and the
    // table at 170, and the table's height of h - 230 makes it end where the bottom bar begins.
    hutuView_ = HuTuHeadView::initWithFrame(QRectF(0, 64, w, 64));
    hutuView_->setDelegate(self);
    view()->addSubview(hutuView_);

    seg_ = std::make_shared<plat::SegmentedControl>(QStringList{QStringLiteral("本月流水"), QStringLiteral("欠款备忘")});
    seg_->setFrame(QRectF(10, 133, w - 20, 32));
    seg_->setTintColor(plat::Color::rgb(52, 173, 142));
    seg_->setSelectedSegmentIndex(0);
    // Controls capture only a weak reference, so they never keep the controller alive, and a tap
    // after it is gone does nothing.
    std::weak_ptr<HuTuZhangViewController> weak = self;
    seg_->addTarget(
        [weak](plat::Control &control) {
            if (auto s = weak.lock())
                s->segClick(static_cast<plat::SegmentedControl &>(control).selectedSegmentIndex());
        },
        plat::ControlEventValueChanged);
    view()->addSubview(seg_);

    auto bottom = std::make_shared<plat::View>(QRectF(0, h - 60, w, 60));
    bottom->setBackgroundColor(plat::Color::whiteColor());
    bottom->addSubview(AllUI::theLineView(QRectF(0, 0, w, 1)));
    button_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button_->setFrame(QRectF((w - 270) / 2, 15, 270, 30));
    button_->setBackgroundColor(plat::Color::rgb(250, 101, 103));
    button_->layer().setCornerRadius(5);
    button_->setTitle(QStringLiteral("记一笔"));
    button_->addTarget(
        [weak](plat::Control &) {
            if (auto s = weak.lock())
                s->jizhang();
        },
        plat::ControlEventTouchUpInside);
    bottom->addSubview(button_);
    view()->addSubview(bottom);

    listView_ = std::make_shared<plat::TableView>(QRectF(0, 170, w, h - 230), plat::TableViewStyle::Grouped);
    listView_->setTableHeaderView(std::make_shared<plat::View>(QRectF(0, 0, w, 1)));
    listView_->setDataSource(self);
    listView_->setDelegate(self);
    listView_->setSeparatorStyle(plat::TableViewCellSeparatorStyle::SingleLine);
    if (plat::Application::systemVersionNumber() >= 7.0)
        listView_->setSeparatorInset(plat::EdgeInsets{0, 0, 0, 0});
    view()->addSubview(listView_);

    // This must run first, because requestData sends the first seven characters of time_, its
    // "yyyy-MM" part.
    getTheCurrentTime();
    requestData(type_, leftCurrentPage_);
    // Marks the flow list as asked for, so choosing segment 0 again does not repeat the request.
    leftCurrentPage_ = 2;
}

void HuTuZhangViewController::getTheCurrentTime()
{
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    // Keeps only the "yyyy-MM-dd" part before the space. The labels read characters 0–3 for the
    // year and 5–6 for the month, so the month keeps its leading zero.
    time_ = now.section(QLatin1Char(' '), 0, 0);
    hutuView_->yearLabel()->setText(time_.left(4) + QStringLiteral("年"));
    hutuView_->monthLael()->setText(time_.mid(5, 2));
}

void HuTuZhangViewController::requestData(const QString &kind, int)
{
    const bool flow = kind == QLatin1String("0");
    // The pre-increment makes the first flow request serial 1, and each later request of the same
    // kind makes earlier replies stale.
    const int serial = flow ? ++leftSerial_ : ++rightSerial_;
    auto weak = weakSelf(this);
    auto done = RequestCompletionBlock::reading(
        requests_, replyAfterOverlay(weak, [kind, serial](HuTuZhangViewController &s, const plat::JsonValue &reply) {
            s.replied(kind, serial, reply);
        }));
    // A list whose request failed is asked again the next time its segment is chosen.
    done.alsoOnFailure([weak, flow, serial] {
        auto screen = weak.lock();
        // The flag is reset only if no newer request of that kind was made since; otherwise the
        // newer request decides.
        if (screen && serial == (flow ? screen->leftSerial_ : screen->rightSerial_))
            (flow ? screen->leftCurrentPage_ : screen->rightCurrentPage_) = 1;
    });
    requestOperation_ = LQHttpClient::ShareLQHttpClient().theHuTuZhangWithUserId(
        UserInfo::SharedUserfo().userId(), time_.left(7), kind, behindOverlay(view(), std::move(done), QString(), 1));
}

void HuTuZhangViewController::replied(const QString &kind, int serial, const plat::JsonValue &reply)
{
    const bool flow = kind == QLatin1String("0");
    // Example: asking for the flow twice gives serials 1 and then 2, and a late reply for serial 1
    // returns here without touching the list or the totals.
    if (serial != (flow ? leftSerial_ : rightSerial_))
        return;
    // Any status other than the text "200", including a missing one, keeps the old list and totals
    // and only shows the toast, whose callback reloads the table.
    if (reply["status"].string() != QLatin1String("200")) {
        auto weak = weakSelf(this);
        showToast(view(), QStringLiteral("暂无数据"), [weak] {
            if (auto self = weak.lock())
                self->listView_->reloadData();
        });
        return;
    }
    QList<plat::JsonValue> &list = flow ? leftDataArray_ : rightDataArray_;
    // The list is replaced, not appended to, and a dataList that is not an array leaves it empty.
    list.clear();
    const plat::JsonValue sections = reply["dataList"];
    for (qsizetype i = 0; sections.isArray() && i < sections.count(); ++i)
        list.append(sections[i]);
    listView_->reloadData();
    // The totals sit two levels deep: data.data.zc is the expense and data.data.sr the income.
    // They are written for either kind.
    headDic_ = reply["data"];
    const plat::JsonValue totals = headDic_["data"];
    hutuView_->downMLabel()->setText(totalText(totals["zc"]));
    hutuView_->downLLabel()->setText(totalText(totals["sr"]));
}

QString HuTuZhangViewController::totalText(const plat::JsonValue &value)
{
    const QString text = value.string();
    // A null text gives "0.00" without any parsing.
    if (text.isNull())
        return QStringLiteral("0.00");
    if (const auto exact = AllUI::exactAmount(text))
        return *exact;
    // Not a plain decimal (a sign, an exponent, words): its value as a number.
    return QString::asprintf("%.2f", value.doubleValue());
}

QString HuTuZhangViewController::amountText(const QString &sign, const plat::JsonValue &money)
{
    // With sign "+" and money 12.6, "%.f" prints no decimals and rounds to "13", giving "+13元".
    const float yuan = float(money.doubleValue());
    return sign + QString::asprintf("%.f", double(yuan)) + QStringLiteral("元");
}

void HuTuZhangViewController::resetTotals()
{
    hutuView_->downMLabel()->setText(QStringLiteral("0"));
    hutuView_->downLLabel()->setText(QStringLiteral("0"));
}

void HuTuZhangViewController::segClick(int index)
{
    if (index == 0) {
        type_ = QStringLiteral("0");
        // Page 1 means this list has not been asked for this month, or its last request failed.
        // Otherwise switching only shows the stored list again.
        if (leftCurrentPage_ == 1) {
            requestData(type_, leftCurrentPage_);
            leftCurrentPage_ = 2;
        }
    } else if (index == 1) {
        type_ = QStringLiteral("1");
        if (rightCurrentPage_ == 1) {
            requestData(type_, rightCurrentPage_);
            rightCurrentPage_ = 2;
        }
    }
    // The table follows the shown kind at once (empty until a first reply).
    listView_->reloadData();
}

void HuTuZhangViewController::selcetTheMoth() { showTheTimeSelect(); }

void HuTuZhangViewController::showTheTimeSelect()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    // A 244-point panel pinned to the bottom of the screen; each tap on the month creates and adds
    // a new one.
    tmrDatePickView_ = TmrDatePickView::initWithFrame(QRectF(0, screen.height() - 244, screen.width(), 244));
    tmrDatePickView_->setDelegate(sharedSelf(this));
    tmrDatePickView_->setType(QStringLiteral("HutuZhang"));
    view()->addSubview(tmrDatePickView_);
}

void HuTuZhangViewController::confirmTheTime(const QString &time)
{
    // time_ is read in the "yyyy-MM-dd" form: the labels take characters 0–3 and 5–6, and requests
    // send the first seven characters.
    time_ = time;
    hutuView_->yearLabel()->setText(time_.left(4) + QStringLiteral("年"));
    hutuView_->monthLael()->setText(time_.mid(5, 2));
    resetTotals();
    // The other list belongs to the previous month: emptied, and asked again when shown.
    const bool flow = type_ == QLatin1String("0");
    if (flow) {
        rightDataArray_.clear();
        rightCurrentPage_ = 1;
        ++rightSerial_;
        // The shown list is emptied too, so the table stays blank until the new month's reply
        // fills it.
        leftDataArray_.clear();
    } else {
        leftDataArray_.clear();
        leftCurrentPage_ = 1;
        ++leftSerial_;
        rightDataArray_.clear();
    }
    listView_->reloadData();
    // requestData bumps this kind's serial, so a reply for the previous month that is still
    // pending is dropped.
    requestData(type_, flow ? leftCurrentPage_ : rightCurrentPage_);
}

void HuTuZhangViewController::jizhang()
{
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<JiZhangViewController>(), true);
}

void HuTuZhangViewController::refreshTheData(const plat::Notification &notification)
{
    // States "0" and "1" (income, expense) belong to the flow list. Anything else, such as the
    // debt states "3" and "4", belongs to the debt list.
    const QString state = notification.object.toString();
    const bool flow = state == QLatin1String("0") || state == QLatin1String("1");
    type_ = flow ? QStringLiteral("0") : QStringLiteral("1");
    if (flow) {
        leftDataArray_.clear();
        // Page 2 keeps a later segment switch from asking again on top of this request.
        leftCurrentPage_ = 2;
    } else {
        rightDataArray_.clear();
        rightCurrentPage_ = 2;
    }
    // The segment moves to the entry's kind, matching type_, which the table follows.
    seg_->setSelectedSegmentIndex(flow ? 0 : 1);
    listView_->reloadData();
    requestData(type_, 2);
}

const QList<plat::JsonValue> *HuTuZhangViewController::shownList() const
{
    // Only "0" and "1" pick a list; any other type_ gives null, and the table then shows nothing.
    if (type_ == QLatin1String("0"))
        return &leftDataArray_;
    if (type_ == QLatin1String("1"))
        return &rightDataArray_;
    return nullptr;
}

int HuTuZhangViewController::numberOfSectionsInTableView(plat::TableView &)
{
    const auto *list = shownList();
    return list ? int(list->size()) : 0;
}

int HuTuZhangViewController::numberOfRowsInSection(plat::TableView &, int section)
{
    const auto *list = shownList();
    if (!list || section < 0 || section >= list->size())
        return 0;
    // A section's rows are its "secondList" entries, and a section index outside the list gives 0
    // rows.
    return int((*list)[section]["secondList"].count());
}

QString HuTuZhangViewController::titleForHeaderInSection(plat::TableView &, int section)
{
    const auto *list = shownList();
    if (!list || section < 0 || section >= list->size())
        return QStringLiteral("");
    return (*list)[section]["time"].text();
}

std::shared_ptr<plat::TableViewCell> HuTuZhangViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                    const plat::IndexPath &indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(QStringLiteral("cell"));
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Value1, QStringLiteral("cell"));
    // Reused cells are cleared first, so an out-of-range index path never shows a previous row's
    // image or text.
    cell->imageView()->setImage(nullptr);
    cell->textLabel()->setText(QString());
    cell->detailTextLabel()->setText(QString());
    const auto *list = shownList();
    if (!list || indexPath.section < 0 || indexPath.section >= list->size())
        return cell;
    const plat::JsonValue entry = (*list)[indexPath.section]["secondList"][indexPath.row];
    // Only a flow entry with state "0" counts as income. Every other entry shows "-", and debt
    // entries always use ic_debt.
    const bool income = type_ == QLatin1String("0") && entry["state"].string() == QLatin1String("0");
    const char *image = type_ == QLatin1String("1") ? "ic_debt" : income ? "ic_income" : "ic_pay";
    cell->imageView()->setImage(plat::Image::named(QString::fromLatin1(image)));
    cell->textLabel()->setText(entry["content"].string());
    cell->detailTextLabel()->setText(amountText(income ? QStringLiteral("+") : QStringLiteral("-"), entry["money"]));
    return cell;
}

std::optional<double> HuTuZhangViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 44.0;
}

void HuTuZhangViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
}
