/*
 * Home tab root screen. Each appearance asks the server for the chosen city's page. The first
 * usable reply after load or after a city change builds one scroll view: a banner, category tiles
 * ending in "更多", a hidden merchant strip and the "猜你喜欢" list. A generation number, raised on each
 * city change, lets indexReplied drop replies sent for the previous city. isFirst_ limits later
 * replies to refreshing the unread count and the stored download address. Taps on rows, tiles,
 * merchants and the bar's buttons all open screens through push, which hides the bottom bar.
 */
#include "home/QORFirstViewController.h"

#include "account/QORLoginViewController.h"
#include "cards/ActDetailViewController.h"
#include "cards/ConfirmCardViewController.h"
#include "cards/MemberCardDetailViewController.h"
#include "cards/UpMyCardViewController.h"
#include "home/ASRDialogViewController.h"
#include "home/FirstListViewController.h"
#include "home/MoreViewController.h"
#include "home/SearchViewController.h"
#include "location/CityListViewController.h"
#include "merchants/QORClientDetailViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "platform/widgets/BadgeView.h"
#include "store/StoredValue.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/RecordBounds.h"
#include "ui/MemCarCell.h"
#include "platform/core/StringConstant.h"

namespace {
// Reuse identifier for the list's MemCarCell rows; cellForRowAtIndexPath both dequeues and creates
// cells with it.
constexpr plat::StringConstant kHomeRowCell = u"youLikeCell";

// A "猜你喜欢" row as the list keeps it: its title bounded as a name (StoredValue), so that a row
// that opens its card hands on no more of a title than the card keeps. A row within the bound is
// kept as it came; one over it is made anew, without the long title's characters.
plat::JsonValue keptLikeRow(const plat::JsonValue &row)
{
    const QString title = row["title"].string();
    // Only an object whose title is over the bound is rebuilt. A title that fits, or a row that is
    // not an object, goes back unchanged.
    if (title.size() <= StoredValue::kMaxNameLength || !row.isObject())
        return row;
    const QString key = QStringLiteral("title");
    QJsonObject kept;
    const QJsonObject whole = row.object();
    // Every key but the title is copied as it stands, so the rebuilt row differs from the reply's
    // row only in its title.
    for (auto it = whole.begin(); it != whole.end(); ++it)
        if (it.key() != key)
            kept.insert(it.key(), it.value());
    kept.insert(key, StoredValue::bounded(title, StoredValue::Kind::Name, "home list", "title"));
    return plat::JsonValue(kept);
}
} // namespace

QORFirstViewController::QORFirstViewController() = default;
QORFirstViewController::~QORFirstViewController() = default;

void QORFirstViewController::viewDidLoad()
{
    // The base class runs first, so view() exists before subviews are added to it.
    plat::ViewController::viewDidLoad();
    auto self = sharedSelf(this);
    const QRectF screen = plat::Application::mainScreenBounds();
    setTitle(QStringLiteral("首页"));

    // The bar is as wide as the screen and 44 high, and it replaces the navigation title; this
    // controller receives its clicks through navbarClick.
    navBarView_ = NavbarView::initWithFrame(QRectF(0, 0, screen.width(), 44));
    navBarView_->setBackgroundColor(plat::Color::clearColor());
    navBarView_->setDelegate(self);
    navBarView_->refreshTheUI(infoNumber_);
    navigationItem().setTitleView(navBarView_);

    infoNumber_ = 0;
    isFirst_ = true;
    auto &center = plat::NotificationCenter::defaultCenter();
    // Both observers need self as a shared pointer. City changes arrive at changTheCityNow, and
    // unread counts at refreshTheCount.
    center.addObserver(self, QStringLiteral("ChangeCityNow"), &QORFirstViewController::changTheCityNow);
    center.addObserver(self, QStringLiteral("TheCount"), &QORFirstViewController::refreshTheCount);
    dataArray_.clear();

    // The page's parts go into this view later, in loadTheMainScrollView; here it is only sized to
    // the screen less the 44-point bar.
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, screen.width(), screen.height() - 44));
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    mainScrollView_->setBackgroundColor(plat::Color::rgb(250, 250, 250));
    view()->addSubview(mainScrollView_);
}

void QORFirstViewController::viewWillAppear(bool animated)
{
    plat::ViewController::viewWillAppear(animated);
    // A request goes out on every appearance; whether the reply rebuilds the page is decided in
    // indexReplied.
    reuqestData();
}

void QORFirstViewController::reuqestData()
{
    const UserInfo &user = UserInfo::SharedUserfo();
    auto weak = weakSelf(this);
    // The generation at send time travels with the request. Example: a request sent at 0, then a
    // city change raises generation_ to 1; the reply carries 0 and is dropped.
    const int generation = generation_;
    // The pair goes out exchanged: the record keeps the latitude in mapx.
    requestOperation_ = LQHttpClient::ShareLQHttpClient().getTheFirstPageContentWithCityId(
        user.selectCity(), user.mapy(), user.mapx(),
        RequestCompletionBlock::reading(requests_,
                                        replyAfterOverlay(weak, [generation](QORFirstViewController &s, const plat::JsonValue &reply) {
                                            s.indexReplied(reply, generation);
                                        })));
}

void QORFirstViewController::indexReplied(const plat::JsonValue &reply, int generation)
{
    // A reply to a request sent before the last city change belongs to the old city.
    if (generation != generation_)
        return;
    // The last accepted reply is kept whole in dic_, whether or not it builds anything.
    dic_ = reply;
    // The unread count is refreshed from "info" on every accepted reply, including ones that do
    // not build the page.
    infoNumber_ = reply["info"].intValue();
    navBarView_->refreshTheUI(infoNumber_);
    // The download address is saved persistently only when the reply carries one; the "+" menu's
    // share button reads it back.
    if (reply.contains(QStringLiteral("iOSUrl"))) {
        UserInfo::SharedUserfo().setIOSDownUrl(reply["iOSUrl"].string());
        UserInfo::SharedUserfo().save();
    }
    // A reply with none of the page's parts (an error, an empty body) builds nothing.
    const bool hasPage = reply.contains(QStringLiteral("carousel")) || reply.contains(QStringLiteral("types"))
                         || reply.contains(QStringLiteral("like"));
    if (!isFirst_ || !hasPage)
        return;
    // Cleared before building, so replies to later appearances only refresh the count and address
    // until the next city change.
    isFirst_ = false;
    const plat::JsonValue like = reply["like"];
    // Rows are appended, which relies on dataArray_ having been emptied in viewDidLoad or
    // changTheCityNow. A non-array "like" adds none, and each row passes through keptLikeRow.
    for (qsizetype i = 0; like.isArray() && i < like.count(); ++i)
        dataArray_.append(keptLikeRow(like[i]));
    loadTheMainScrollView(reply);
}

void QORFirstViewController::loadTheMainScrollView(const plat::JsonValue &reply)
{
    auto self = sharedSelf(this);
    const double w = plat::Application::mainScreenBounds().width();
    const int n = int(dataArray_.size());
    // The parts of any earlier build are taken out first so a rebuild does not stack on the old
    // one. The tile and merchant strips leave with secondBgView_, which holds them.
    for (const auto &old : std::initializer_list<std::shared_ptr<plat::View>>{headImageView_, secondBgView_, youLikeTableView_})
        if (old)
            old->removeFromSuperview();

    const plat::JsonValue carousel = reply["carousel"];
    // The banner is 106 high. A missing or non-array "carousel" is replaced by an empty array.
    headImageView_ = HeadScrollView::initWithFrame(QRectF(0, 0, w, 106), carousel.isArray() ? carousel : plat::JsonValue(QJsonArray()));
    headImageView_->setAutoresizingMask(plat::FlexibleBottomMargin);
    headImageView_->setHdelegate(self);
    mainScrollView_->addSubview(headImageView_);

    // This band starts under the banner and holds the 156-high tiles above the 105-high merchant
    // strip.
    secondBgView_ = std::make_shared<plat::View>(QRectF(0, 106, w, 261));
    secondBgView_->setBackgroundColor(plat::Color::clearColor());
    mainScrollView_->addSubview(secondBgView_);

    // The strips are built whole: they take a bounded number of records.
    const plat::JsonValue someTypes = firstRecords(reply["types"], kMostStripRecords);
    QJsonArray types = someTypes.isArray() ? someTypes.raw().toArray() : QJsonArray();
    // "更多" is added after the capped records, so it is always the last tile. Example: 7 records
    // give 8 tiles, and tile 7 opens MoreViewController.
    types.append(QJsonObject{{"name", QStringLiteral("更多")}, {"image", QStringLiteral("home_more")}});
    // Kept exactly as drawn so goToTheClassController can turn a tile index back into its record.
    shownTypes_ = plat::JsonValue(types);
    classScrollView_ = ClassScrollView::initWithFrame(QRectF(0, 0, w, 156));
    classScrollView_->addTheSubView(shownTypes_);
    classScrollView_->setDelegate(self);
    secondBgView_->addSubview(classScrollView_);

    // A missing or non-array "ps" gives an empty strip; otherwise it is capped like the tiles.
    shownClients_ = reply["ps"].isArray() ? firstRecords(reply["ps"], kMostStripRecords) : plat::JsonValue(QJsonArray());
    hotClientView_ = HotClientView::initWithFrame(QRectF(0, 156, w, 105));
    hotClientView_->addTheClients(shownClients_);
    hotClientView_->setDelegate(self);
    // The merchant strip is built and filled but stays hidden.
    hotClientView_->setHidden(true);
    secondBgView_->addSubview(hotClientView_);

    // One 100-point row per record plus the 30-point header. Example: 5 rows give 530.
    const float listHeight = float(n) * 100.0f + 30.0f;
    youLikeTableView_ = std::make_shared<plat::TableView>(QRectF(0, 287, w, listHeight), plat::TableViewStyle::Plain);
    youLikeTableView_->setDataSource(self);
    youLikeTableView_->setDelegate(self);
    // The list does not scroll itself; it is sized to all its rows so the outer scroll view moves
    // the whole page.
    youLikeTableView_->setScrollEnabled(false);
    youLikeTableView_->setSeparatorInset(plat::EdgeInsets{0, 0, 0, 0});
    youLikeTableView_->setBackgroundColor(plat::Color::clearColor());
    mainScrollView_->addSubview(youLikeTableView_);
    // Content height is 100 per row plus 287. Example: 5 rows give 787.
    mainScrollView_->setContentSize(QSizeF(w, double(float(n) * 100.0f + 287.0f)));
    // Counts completed builds, for the buildCount accessor.
    ++buildCount_;
}

int QORFirstViewController::numberOfRowsInSection(plat::TableView &, int) { return int(dataArray_.size()); }

std::optional<double> QORFirstViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    // Fixed, and it must match the 100 per row used for the list's frame and the content size in
    // loadTheMainScrollView.
    return 100.0;
}

// Must match the 30 added to the list height in loadTheMainScrollView.
std::optional<double> QORFirstViewController::heightForHeaderInSection(plat::TableView &, int) { return 30.0; }

std::shared_ptr<plat::View> QORFirstViewController::viewForHeaderInSection(plat::TableView &, int)
{
    const double w = plat::Application::mainScreenBounds().width();
    auto header = std::make_shared<plat::View>(QRectF(0, 0, w, 30));
    header->setBackgroundColor(plat::Color::clearColor());
    // An 8-by-20 green bar at the left edge, with the section title just to its right.
    auto bar = std::make_shared<plat::View>(QRectF(0, 0, 8, 20));
    bar->setBackgroundColor(plat::Color::rgb(52, 173, 142));
    header->addSubview(bar);
    auto left = std::make_shared<plat::Label>(QRectF(12, 0, 100, 20));
    left->setTextAlignment(plat::TextAlignment::Left);
    left->setFont(plat::Font::systemFontOfSize(15));
    left->setTextColor(plat::Color::blackColor());
    left->setText(QStringLiteral("猜你喜欢"));
    header->addSubview(left);
    auto right = std::make_shared<plat::Label>(QRectF(w - 110, 0, 100, 20));
    right->setTextAlignment(plat::TextAlignment::Right);
    right->setFont(plat::Font::systemFontOfSize(15));
    right->setTextColor(plat::Color::rgb(196, 196, 196));
    right->setText(QStringLiteral("更多"));
    // Labels take no touches until this is set, so without it the tap recognizer below would never
    // fire.
    right->setUserInteractionEnabled(true);
    auto weak = weakSelf(this);
    // The recognizer holds only a weak reference, so the header does not keep the controller
    // alive.
    right->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->jumpToTheMoreList();
    }));
    header->addSubview(right);
    // A 1-point divider along the header's bottom edge.
    header->addSubview(AllUI::theLineView(QRectF(0, 29, w, 1)));
    return header;
}

std::shared_ptr<plat::TableViewCell> QORFirstViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                   const plat::IndexPath &indexPath)
{
    // A dequeued cell of another type casts to null, and a fresh MemCarCell is made under the same
    // identifier.
    auto cell = std::dynamic_pointer_cast<MemCarCell>(tableView.dequeueReusableCellWithIdentifier(kHomeRowCell));
    if (!cell)
        cell = MemCarCell::initWithStyle(plat::TableViewCellStyle::Default, kHomeRowCell);
    // A row outside dataArray_ is returned without being filled, so a reused cell keeps whatever
    // it showed before.
    if (indexPath.row >= 0 && indexPath.row < dataArray_.size())
        writeCardRow(*cell, dataArray_[indexPath.row]);
    return cell;
}

void QORFirstViewController::push(const plat::ViewControllerPtr &screen)
{
    // Without a navigation controller, or with a null screen, nothing is pushed.
    auto nav = navigationController();
    if (!nav || !screen)
        return;
    screen->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(screen, true);
}

// The row of a card list opens its activity ("4") or its card with the kind as `type`.
static plat::ViewControllerPtr homeDetailForRow(const plat::JsonValue &row)
{
    // Only a state of exactly "4" opens an activity. Any other value, empty included, opens the
    // card screen with that state passed as its type.
    if (row["state"].string() == QLatin1String("4")) {
        auto act = std::make_shared<ActDetailViewController>();
        act->setActId(row["id"].string());
        act->setActTitle(row["title"].string());
        act->setImgUrl(row["image"].string());
        return act;
    }
    auto card = std::make_shared<MemberCardDetailViewController>();
    card->setClientId(row["id"].string());
    card->setClientTitle(row["title"].string());
    card->setImgUrl(row["image"].string());
    card->setType(row["state"].string());
    return card;
}

void QORFirstViewController::didSelectRowAtIndexPath(plat::TableView &tableView, const plat::IndexPath &indexPath)
{
    tableView.deselectRowAtIndexPath(indexPath, true);
    // A stale index, for example one tapped after a city change emptied the list, is ignored.
    if (indexPath.row < 0 || indexPath.row >= dataArray_.size())
        return;
    push(homeDetailForRow(dataArray_[indexPath.row]));
}

void QORFirstViewController::jumpToTheActivityDetailFromFirstPage(const plat::JsonValue &record)
{
    auto act = std::make_shared<ActDetailViewController>();
    act->setActId(record["id"].string());
    act->setActTitle(record["title"].string());
    act->setImgUrl(record["image"].string());
    push(act);
}

void QORFirstViewController::goToTheClassController(int index)
{
    // The last tile is always "更多"; every other opens the category it shows.
    const int count = int(shownTypes_.count());
    // Before the first build shownTypes_ is empty, so every index is rejected.
    if (index < 0 || index >= count)
        return;
    if (index == count - 1) {
        push(std::make_shared<MoreViewController>());
        return;
    }
    const plat::JsonValue record = shownTypes_[index];
    auto list = std::make_shared<FirstListViewController>();
    list->setSTitle(record["name"].string());
    list->setClassId(record["id"].string());
    // The category list is opened with an empty search text.
    list->setSearchStr(QString(QLatin1String("")));
    push(list);
}

void QORFirstViewController::goToTheClientDetail(int index)
{
    // Same bounds check against the merchants as drawn; an index past them opens nothing.
    if (index < 0 || index >= shownClients_.count())
        return;
    auto merchant = std::make_shared<QORClientDetailViewController>();
    merchant->setClientId(shownClients_[index]["id"].string());
    push(merchant);
}

void QORFirstViewController::jumpToTheMoreList()
{
    // Nothing here switches tabs; it only posts ChangeToTheSecondModel for whichever observer
    // handles it.
    plat::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("ChangeToTheSecondModel"));
}

void QORFirstViewController::changTheCityNow(const plat::Notification &notification)
{
    // The bar's city label takes the notification object's string.
    if (navBarView_)
        navBarView_->refreshTheLabel(notification.object.toString());
    // Emptying the rows and setting isFirst_ lets the next reply build the page. Raising
    // generation_ makes replies still in flight for the old city be dropped.
    dataArray_.clear();
    isFirst_ = true;
    ++generation_;
    // Off screen (under the city list, behind another tab) the next appearance asks.
    if (isVisible())
        reuqestData();
}

void QORFirstViewController::refreshTheCount(const plat::Notification &notification)
{
    // The notification object goes through QJsonValue::fromVariant, and its integer value becomes
    // the count.
    readTheMessage(plat::JsonValue(QJsonValue::fromVariant(notification.object)).intValue());
}

void QORFirstViewController::readTheMessage(int count)
{
    infoNumber_ = count;
    if (navBarView_)
        navBarView_->refreshTheUI(count);
}

std::shared_ptr<plat::Button> QORFirstViewController::messageButton() const
{
    return navBarView_ ? navBarView_->messageBtn() : nullptr;
}

std::shared_ptr<plat::BadgeView> QORFirstViewController::messageBadge() const
{
    return navBarView_ ? navBarView_->badgeView() : nullptr;
}

void QORFirstViewController::navbarClick(int code)
{
    // Bar codes: 1 the region list for the selected city, 2 search, 3 messages, 4 the "+" menu, 5
    // voice input. Any other code is ignored.
    switch (code) {
    case 1:
        requestTheRegionWithCity(UserInfo::SharedUserfo().selectCity());
        break;
    case 2:
        jumpToSearch();
        break;
    case 3:
        message();
        break;
    case 4:
        scanTheCode();
        break;
    case 5:
        jumpToYUYin();
        break;
    default:
        break;
    }
}

void QORFirstViewController::requestTheRegionWithCity(const QString &city)
{
    auto self = sharedSelf(this);
    LQHttpClient::ShareLQHttpClient().theRegionWithCity(
        city, readBehindOverlay(requests_, self, [](QORFirstViewController &s, const plat::JsonValue &reply) {
            QJsonArray list;
            if (reply["status"].string() == QLatin1String("200")) {
                // On success the list starts with "全城" carrying an empty id, followed by each
                // entry of "dataList" as it came.
                list.append(QJsonObject{{"name", QStringLiteral("全城")}, {"id", QString(QLatin1String(""))}});
                const plat::JsonValue regions = reply["dataList"];
                for (qsizetype i = 0; regions.isArray() && i < regions.count(); ++i)
                    list.append(regions[i].raw());
            }
            s.pushTheRegionView(plat::JsonValue(list));
        }));
}

void QORFirstViewController::pushTheRegionView(const plat::JsonValue &list)
{
    const QRectF screen = plat::Application::mainScreenBounds();
    // The region view is laid over this screen from y 64 rather than pushed; its choice comes back
    // through addTheRegionName.
    auto region = RegionView::initWithFrame(QRectF(0, 64, screen.width(), screen.height()));
    region->setDelegate(sharedSelf(this));
    region->addTheSubViews(list);
    view()->addSubview(region);
}

void QORFirstViewController::addTheRegionName(const QString &name, const QString &)
{
    // Only the name is used; the region id is ignored.
    navBarView_->refreshTheLabel(name);
}

void QORFirstViewController::changeCurrentCity() { jumpToCity(); }

void QORFirstViewController::jumpToCity() { push(std::make_shared<CityListViewController>()); }
void QORFirstViewController::jumpToSearch() { push(std::make_shared<SearchViewController>()); }
void QORFirstViewController::jumpToYUYin() { push(std::make_shared<ASRDialogViewController>()); }

void QORFirstViewController::presentDismissOnlyLogin()
{
    auto nav = navigationController();
    // Without a navigation controller no login screen is shown.
    if (!nav)
        return;
    presentLoginGate(nav);
}

void QORFirstViewController::message()
{
    // Messages open only when hasLogin is exactly "1"; any other value goes to login.
    if (UserInfo::SharedUserfo().hasLogin() == QLatin1String("1")) {
        auto list = std::make_shared<FirstMessageViewController>();
        list->setDelegate(sharedSelf(this));
        push(list);
        return;
    }
    presentDismissOnlyLogin();
}

void QORFirstViewController::scanTheCode()
{
    // This test is the reverse of message(): only exactly "0" goes to login, so any other value
    // opens the menu.
    if (UserInfo::SharedUserfo().hasLogin() == QLatin1String("0"))
        presentDismissOnlyLogin();
    else
        showTheView();
}

void QORFirstViewController::showTheView()
{
    const double w = plat::Application::mainScreenBounds().width();
    // The scan button is disabled while the menu is open so a second tap cannot stack another
    // menu; hiddenTheView enables it again.
    navBarView_->scanBtn()->setUserInteractionEnabled(false);
    auto weak = weakSelf(this);

    // A 40%-opaque black backdrop over the whole view; tapping it closes the menu.
    bgView_ = std::make_shared<plat::View>(view()->frame());
    bgView_->setBackgroundColor(plat::Color::blackColor());
    bgView_->setAlpha(0.4);
    bgView_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->hiddenTheView();
    }));
    view()->addSubview(bgView_);

    // The panel sits 100 points in from the right edge, under the bar, and is 160 high: four
    // 40-point buttons.
    ClassView_ = std::make_shared<plat::View>(QRectF(w - 100, 64, w, 160));
    ClassView_->setBackgroundColor(plat::Color::rgb(52, 173, 142));
    const QString titles[] = {QStringLiteral("拍照存卡"), QStringLiteral("扫一扫"), QStringLiteral("分享"),
                              QStringLiteral("取消")};
    for (int i = 0; i < 4; ++i) {
        auto button = plat::Button::buttonWithType(plat::ButtonType::System);
        button->setFrame(QRectF(0, 40 * i, 100, 40));
        button->setTitle(titles[i]);
        button->setTitleColor(plat::Color::whiteColor());
        // Each button's tag, its title index and its buttonClick case are the same number i.
        button->setTag(i);
        button->addTarget(
            [weak, i](plat::Control &) {
                if (auto self = weak.lock())
                    self->buttonClick(i);
            },
            plat::ControlEventTouchUpInside);
        ClassView_->addSubview(button);
    }
    view()->addSubview(ClassView_);
}

void QORFirstViewController::hiddenTheView()
{
    // The pointers are reset as well as removed, so the next showTheView builds a fresh panel and
    // backdrop.
    navBarView_->scanBtn()->setUserInteractionEnabled(true);
    if (bgView_)
        bgView_->removeFromSuperview();
    if (ClassView_)
        ClassView_->removeFromSuperview();
    bgView_.reset();
    ClassView_.reset();
}

void QORFirstViewController::buttonClick(int tag)
{
    // Only tag 3 closes the menu. Tags 0 to 2 act while it stays open.
    switch (tag) {
    case 0:
        push(std::make_shared<UpMyCardViewController>());
        break;
    case 1:
        push(std::make_shared<ConfirmCardViewController>());
        break;
    case 2:
        // The link is the stored download address; it is empty until some reply has carried
        // "iOSUrl".
        AllUI::ShareWithTheContent(QStringLiteral("Qorvane：优惠打折，服务不打折。"), UserInfo::SharedUserfo().iOSDownUrl());
        break;
    case 3:
        hiddenTheView();
        break;
    default:
        break;
    }
}
