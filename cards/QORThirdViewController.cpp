/*
 * Runs the card bag tab. A segmented control switches between cloud cards, shown under a member
 * head bar, and local cards, shown under a search bar; one CardBoxView shows whichever list
 * arrived last. Every list request goes through sendList, where a serial drops all but the latest
 * reply. type_ is the selected segment, shownType_ is the kind the box holds, and listKeptTheCards
 * turns the segment back when a list fails. isSeach_ and isClass_ decide whether a cloud request
 * carries a keyword or a class number.
 */
#include "cards/QORThirdViewController.h"

#include "cards/MyCardDetailViewController.h"
#include "cards/MyLocalCardDetailViewController.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/SegmentedControl.h"
#include "platform/view/TableViewCell.h"
#include "platform/widgets/PopoverView.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"

namespace {
// A null text becomes an empty string.
QString cardBagText(const QString &text) { return text.isNull() ? QString("") : text; }

// The class number sent for each row of the category list.
const char *const kClassNumbers[] = {"0", "1", "4", "3"};
} // namespace

QORThirdViewController::QORThirdViewController() = default;
QORThirdViewController::~QORThirdViewController() = default;

void QORThirdViewController::viewDidLoad()
{
    plat::ViewController::viewDidLoad();
    const QRectF screen = plat::Application::mainScreenBounds();
    view()->setBackgroundColor(plat::Color::whiteColor());
    setTitle(QStringLiteral("卡包"));
    isSeach_ = isClass_ = false;
    type_ = 0;
    distanceArray_ = QJsonArray();
    // The segmented control goes into the navigation bar before the views below are built.
    loadTheSegMentView();
    classArray_ = {QStringLiteral("全部类型"), QStringLiteral("储值卡"), QStringLiteral("优惠券"), QStringLiteral("会员卡")};

    auto self = sharedSelf(this);
    // The box starts empty; the reload in viewWillAppear fills it.
    cardBoxView_ = CardBoxView::initWithFrame(QRectF(0, 129, screen.width(), screen.height() - 173), QJsonArray());
    cardBoxView_->setDelegate(self);
    view()->addSubview(cardBoxView_);
    // Because it is added after the box, the head bar lies above it, at y 64.
    loadTheHeadView();

    // The class table is not added to the view; goToTheThressClasses shows it inside a popover.
    classTableView_ = std::make_shared<plat::TableView>(QRectF(0, 0, 150, 160), plat::TableViewStyle::Plain);
    classTableView_->setBackgroundColor(plat::Color::clearColor());
    classTableView_->setBackgroundView(nullptr);
    classTableView_->setSeparatorInset(plat::EdgeInsets{});
    classTableView_->setDataSource(self);
    classTableView_->setDelegate(self);
}

void QORThirdViewController::viewWillAppear(bool animated)
{
    plat::ViewController::viewWillAppear(animated);
    // A login posts nothing, so the head bar takes the user record again here.
    if (memberCenterView_)
        memberCenterView_->refreshTheInfo();
    // Every appearance reloads the selected segment's list.
    reloadSegment();
}

void QORThirdViewController::reloadSegment()
{
    // Cloud cards are asked for with an empty text; local cards are asked for with an empty title.
    if (type_ == 0)
        reuqestTheMemberCenterCard(QString(""));
    else
        requestData(QString(""));
}

void QORThirdViewController::loadTheSegMentView()
{
    const double w = plat::Application::mainScreenBounds().width();
    segment_ = std::make_shared<plat::SegmentedControl>();
    segment_->setFrame(QRectF(10, 14, w - 20, 32));
    // The second frame is the one that stays: 200 points wide and centred, for example at x = 60
    // on a 320-point screen.
    segment_->setFrame(QRectF((w - 200) / 2, 15, 200, 30));
    segment_->insertSegment(QStringLiteral("云卡"), 0);
    segment_->insertSegment(QStringLiteral("本地卡"), 1);
    segment_->setTintColor(plat::Color::rgb(52, 173, 142));
    segment_->setSelectedSegmentIndex(0);
    auto weak = weakSelf(this);
    segment_->addTarget(
        [weak](plat::Control &control) {
            if (auto self = weak.lock())
                self->segClick(static_cast<plat::SegmentedControl &>(control).selectedSegmentIndex());
        },
        plat::ControlEventValueChanged);
    navigationItem().setTitleView(segment_);
}

void QORThirdViewController::loadTheHeadView()
{
    // A new head bar is made each time the cloud segment is shown; the refresh in viewWillAppear
    // acts on the latest one.
    memberCenterView_ = MemberCenterHeadView::initWithFrame(
        QRectF(0, 64, plat::Application::mainScreenBounds().width(), 55));
    memberCenterView_->setDelegate(sharedSelf(this));
    view()->addSubview(memberCenterView_);
}

void QORThirdViewController::loadTheCardSearchView()
{
    cardSearchView_ = CardSearchView::initWithFrame(QRectF(0, 64, plat::Application::mainScreenBounds().width(), 44));
    cardSearchView_->setDelegate(sharedSelf(this));
    view()->addSubview(cardSearchView_);
}

void QORThirdViewController::segClick(int index)
{
    if (index != 0 && index != 1)
        return;
    showSegment(index);
    reloadSegment();
}

void QORThirdViewController::showSegment(int kind)
{
    // The segment shows the new kind before its list arrives; if that list fails, listKeptTheCards
    // sets it back to shownType_.
    type_ = kind;
    segment_->setSelectedSegmentIndex(kind);
    if (kind == 0) {
        if (cardSearchView_)
            cardSearchView_->removeFromSuperview();
        // The head bar and the search bar both sit at y 64, so the other segment's bar is removed
        // first and only one stands there.
        loadTheHeadView();
    } else {
        if (memberCenterView_)
            memberCenterView_->removeFromSuperview();
        loadTheCardSearchView();
    }
}

void QORThirdViewController::listKeptTheCards()
{
    // A segment whose list did not come does not stay selected over the other one's cards.
    if (type_ != shownType_)
        showSegment(shownType_);
}

void QORThirdViewController::sendList(const std::function<RequestOperation(ReadingCompletion)> &send,
                                      void (QORThirdViewController::*handle)(const plat::JsonValue &))
{
    // Example: local cards are asked for with serial 5, then a search goes out with serial 6. When
    // the reply or failure for 5 arrives, listSerial_ is 6, so it is dropped.
    const int serial = ++listSerial_;
    auto self = sharedSelf(this);
    // A later list request (another segment, search or filter) replaces this one.
    send(readBehindOverlay(requests_, self,
                           [serial, handle](QORThirdViewController &s, const plat::JsonValue &reply) {
                               // Only the newest request's reply reaches its handler.
                               if (serial == s.listSerial_)
                                   (s.*handle)(reply);
                           })
             .alsoOnFailure([weak = weakSelf(this), serial] {
                 // A failure of the newest request keeps the shown cards and turns the segment
                 // back to them; an older request's failure changes nothing.
                 auto s = weak.lock();
                 if (s && serial == s->listSerial_)
                     s->listKeptTheCards();
             }));
}

void QORThirdViewController::reuqestTheMemberCenterCard(const QString &text)
{
    // The text is sent only while searching or filtering: as the keyword when isSeach_ is set, as
    // the class number when isClass_ is set; otherwise both are empty.
    const QString t = (isSeach_ || isClass_) ? cardBagText(text) : QString("");
    UserInfo &user = UserInfo::SharedUserfo();
    const QString title = isSeach_ ? t : QString(""), classId = isClass_ ? t : QString("");
    // The user id and the user's coordinates are read now, before the request is sent.
    const QString userId = user.userId(), mapx = user.mapx(), mapy = user.mapy();
    sendList(
        [=](ReadingCompletion done) {
            return LQHttpClient::ShareLQHttpClient().memberCenterCardBox(userId, title, classId, QString(""), mapx, mapy,
                                                                        std::move(done));
        },
        &QORThirdViewController::cloudReplied);
}

void QORThirdViewController::cloudReplied(const plat::JsonValue &reply)
{
    const QString status = reply["status"].string();
    if (status == QLatin1String("200") && reply["dataList"].isArray()) {
        // A list that arrives clears both flags, so the next reload asks for every cloud card
        // again.
        isSeach_ = isClass_ = false;
        const QJsonArray list = reply["dataList"].array();
        showCards(list, 0);
        distanceArray_ = QJsonArray();
        // distanceArray_ is rebuilt from fromSmallToBig's result, appended back to front: for [a,
        // b, c] it holds c, b, a.
        insertDataArrayUseArray(distanceArray_, AllUI::fromSmallToBig(list));
    } else if (status == QLatin1String("202")) {
        // No cloud cards: the box is emptied under the toast that says so.
        cardBoxView_->deleteTheAll();
        // The empty box counts as the cloud kind, so the cloud segment stays selected.
        shownType_ = 0;
        showToast(view(), QStringLiteral("暂无数据"));
    } else {
        listKeptTheCards(); // unreadable or refused: the cards shown stay
    }
}

void QORThirdViewController::requestData(const QString &title)
{
    const QString userId = UserInfo::SharedUserfo().userId(), t = cardBagText(title);
    sendList(
        [=](ReadingCompletion done) {
            return LQHttpClient::ShareLQHttpClient().myCardBox(userId, t, std::move(done));
        },
        &QORThirdViewController::localReplied);
}

void QORThirdViewController::localReplied(const plat::JsonValue &reply)
{
    const QString status = reply["status"].string();
    if (status == QLatin1String("200") && reply["dataList"].isArray()) {
        // A local list leaves distanceArray_ and both flags untouched.
        showCards(reply["dataList"].array(), 1);
        return;
    }
    // Status "501" shows the toast "暂无卡片" but, like any other status, keeps the shown cards.
    if (status == QLatin1String("501"))
        showToast(view(), QStringLiteral("暂无卡片"));
    listKeptTheCards(); // the cards shown stay
}

void QORThirdViewController::showCards(const QJsonArray &records, int kind)
{
    cardBoxView_->reload(records);
    // shownType_ tracks what the box holds, not the selected segment; details, pins and deletions
    // go by shownType_.
    shownType_ = kind;
}

void QORThirdViewController::insertDataArrayUseArray(QJsonArray &target, const QJsonArray &source)
{
    // Appends source in reverse order after whatever target already holds.
    for (qsizetype i = source.size() - 1; i >= 0; --i)
        target.append(source.at(i));
}

void QORThirdViewController::goToTheThressClasses(int tag)
{
    if (tag == 0) {
        // Tag 0 opens the class list at (45, 89); a choice of row comes to
        // didSelectRowAtIndexPath.
        popView_ = plat::PopoverView::showAtPoint(QPointF(45, 89), view(), classTableView_);
    } else if (tag == 2) {
        // Tag 2 shows the kept copy as cloud cards without sending a request; any other tag does
        // nothing.
        showCards(distanceArray_, 0);
    }
}

void QORThirdViewController::searchTheText(const QString &text)
{
    isSeach_ = true;
    isClass_ = false; // a keyword is never sent as a class number, nor a class number as a keyword
    reuqestTheMemberCenterCard(text);
}

// The search bar's text asks for local cards, using the keyword as the title.
void QORThirdViewController::searchTheCardWithString(const QString &text) { requestData(text); }

void QORThirdViewController::jumpToTheMemberCardDetailView(const plat::JsonValue &record)
{
    auto nav = navigationController();
    if (!nav)
        return;
    // A cloud card opens with its code as cId and its id as cardId; a local card needs only its
    // id.
    if (shownType_ == 0) {
        auto detail = std::make_shared<MyCardDetailViewController>();
        detail->setCId(record["code"].text());
        detail->setCardId(record["id"].text());
        detail->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(detail, true);
    } else {
        auto detail = std::make_shared<MyLocalCardDetailViewController>();
        detail->setCardId(record["id"].text());
        detail->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(detail, true);
    }
}

void QORThirdViewController::upTheCard(const plat::JsonValue &record, const std::shared_ptr<MemberCardView> &)
{
    const QString top = record["top"].string();
    const QString id = record["id"].text();
    // The kind sent is "1" for cloud cards and "0" for local ones.
    const QString kind = shownType_ == 0 ? QStringLiteral("1") : QStringLiteral("0");
    LQHttpClient &client = LQHttpClient::ShareLQHttpClient();
    const auto pinned = [&](const QString &message) {
        // The handler gets the controller and the change. kind is captured from shownType_ at
        // sending time, so a reply that arrives after a segment switch is applied by the kind it
        // was sent for.
        return cardBoxView_->putBackUnlessAccepted<QORThirdViewController>(
            requests_, sharedSelf(this),
            [message, kind = shownType_](QORThirdViewController &s, const CardBoxChange &change) {
                s.cardChanged(change, kind);
                s.pinAccepted(message);
            })
            .about(record["title"].text());
    };
    // Top "0" pins with operation "0" and top "1" unpins; any other value sends nothing.
    if (top == QLatin1String("0"))
        client.upOrDeleteTheCardWithCardId(id, QStringLiteral("0"), kind, pinned(QStringLiteral("置顶成功")));
    else if (top == QLatin1String("1"))
        client.cancleTheUpCardWithCardId(id, kind, QStringLiteral("0"), pinned(QStringLiteral("取消置顶成功")));
}

void QORThirdViewController::pinAccepted(const QString &message)
{
    auto weak = weakSelf(this);
    // The list is reloaded once the toast has finished, and only if the controller still exists.
    showToast(view(), message, [weak] {
        if (auto s = weak.lock())
            s->reloadSegment();
    });
}

void QORThirdViewController::deleteTheCard(const plat::JsonValue &record)
{
    const QString kind = shownType_ == 0 ? QStringLiteral("1") : QStringLiteral("0");
    // Operation "1" deletes, through the same call that pins with "0".
    LQHttpClient::ShareLQHttpClient().upOrDeleteTheCardWithCardId(
        record["id"].text(), QStringLiteral("1"), kind,
        cardBoxView_->putBackUnlessAccepted<QORThirdViewController>(
            requests_, sharedSelf(this),
            [kind = shownType_](QORThirdViewController &s, const CardBoxChange &change) {
                s.cardChanged(change, kind);
                showToast(s.view(), QStringLiteral("删除成功"));
            })
            .about(record["title"].text()));
}

void QORThirdViewController::cardChanged(const CardBoxChange &change, int kind)
{
    // The box takes the change only while it still shows that kind; a cloud change always updates
    // distanceArray_ too, so tag 2 reflects it.
    if (kind == shownType_)
        cardBoxView_->keepAccepted(change);
    if (kind == 0)
        change.applyTo(distanceArray_); // the nearest-first copy of the cloud cards
}

int QORThirdViewController::numberOfRowsInSection(plat::TableView &, int) { return int(classArray_.size()); }

std::optional<double> QORThirdViewController::heightForRowAtIndexPath(plat::TableView &, const plat::IndexPath &)
{
    return 40;
}

std::shared_ptr<plat::TableViewCell> QORThirdViewController::cellForRowAtIndexPath(plat::TableView &tableView,
                                                                                    const plat::IndexPath &indexPath)
{
    auto cell = tableView.dequeueReusableCellWithIdentifier(QStringLiteral("classCell"));
    if (!cell)
        cell = std::make_shared<plat::TableViewCell>(plat::TableViewCellStyle::Default, QStringLiteral("classCell"));
    cell->textLabel()->setFont(plat::Font::systemFontOfSize(15));
    // value() returns an empty string for a row out of range.
    cell->textLabel()->setText(classArray_.value(indexPath.row));
    return cell;
}

void QORThirdViewController::didSelectRowAtIndexPath(plat::TableView &, const plat::IndexPath &indexPath)
{
    const int row = indexPath.row;
    // Only the four rows of classArray_ map to class numbers.
    if (row < 0 || row >= 4)
        return;
    if (popView_)
        popView_->dismiss(true);
    // Filtering clears the search flag, so the row's class number is sent as the class id and not
    // as a keyword.
    isClass_ = true;
    isSeach_ = false;
    reuqestTheMemberCenterCard(QString::fromLatin1(kClassNumbers[row]));
}
