/*
 * Runs the sign-in screen: a scroll view with a header showing the avatar, the stored points and a
 * sign button, a month calendar rebuilt from each record reply, and a stamp that grows and then
 * disappears. The record is read on load and on every later appearance unless a read is still
 * running. Each read takes a serial, and a reply older than the one shown is dropped. A sign tap
 * posts to the server: success updates the points and shows the stamp, a repeat shows a toast, and
 * both then read the record again. The second handler passed with the tap rereads the record with
 * stamping turned on. Points are saved to the stored user info.
 */
#include "cards/TodaySignViewController.h"

#include "cards/JIfenShopViewController.h"
#include "platform/core/Json.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/net/HttpOperation.h"
#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "platform/widgets/WebImage.h"
#include "store/UserInfo.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"
#include "ui/UILabelHUIAddtion.h"

#include <QDate>

#include <cmath>
#include <limits>

TodaySignViewController::TodaySignViewController() = default;
TodaySignViewController::~TodaySignViewController() = default;

void TodaySignViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("签到"));
    const QRectF screen = plat::Application::mainScreenBounds();
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, screen.width(), screen.height()));
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    view()->addSubview(mainScrollView_);
    loadTheUI();

    // The stamp grows from nothing about the screen's centre.
    img_ = std::make_shared<plat::ImageView>(QRectF(0, 0, 0, 0));
    img_->setImage(plat::Image::named(QStringLiteral("sign")));
    img_->setCenter(view()->bounds().center());
    view()->addSubview(img_);

    // The first viewWillAppear sees this read still running and sends no second one.
    requestTheSignUpRecord();
    loadNavButton();
}

void TodaySignViewController::viewWillAppear(bool animated)
{
    FuUIViewViewController::viewWillAppear(animated);
    // On the first show the read viewDidLoad sent is on its way.
    if (!lastRecordRead_ || !lastRecordRead_->isExecuting())
        requestTheSignUpRecord();
}

void TodaySignViewController::loadNavButton()
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
    button->setFrame(QRectF(0, 0, 80, 25));
    button->setTitle(QStringLiteral("积分商城"));
    button->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
    button->setTitleColor(plat::Color::rgb(52, 173, 142));
    auto weak = weakSelf(this);
    button->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->myjifen();
    }, plat::ControlEventTouchUpInside);
    navigationItem().setRightBarButtonItem(plat::BarButtonItem::withCustomView(button));
}

void TodaySignViewController::loadTheUI()
{
    const double w = plat::Application::mainScreenBounds().width();
    UserInfo &user = UserInfo::SharedUserfo();

    auto background = std::make_shared<plat::ImageView>(QRectF(0, 0, w, 241));
    background->setImage(plat::Image::named(QStringLiteral("checkin_bg")));
    background->setBackgroundColor(plat::Color::clearColor());
    background->setUserInteractionEnabled(true);
    mainScrollView_->addSubview(background);

    headImg_ = std::make_shared<plat::ImageView>(QRectF(w / 2 - 25, 17, 50, 50));
    headImg_->setBackgroundColor(plat::Color::greenColor());
    headImg_->layer().setCornerRadius(25);
    headImg_->setClipsToBounds(true);
    plat::setImageWithURL(*headImg_, LQHttpClient::ShareLQHttpClient().pictureURL(user.userheadIcon()),
                          plat::Image::named(QStringLiteral("moren")));
    background->addSubview(headImg_);

    QString score = user.myselfScore();
    // When no points are stored, the label shows 0.
    if (score.isEmpty())
        score = QStringLiteral("0");
    scoreLabel_ = UILabelHUIAddtion::labelWithFrame(QRectF(w / 2 - 100, 77, 200, 20), plat::Color::clearColor(), 1);
    scoreLabel_->setText(plat::format("积分:%@", {score}));
    scoreLabel_->setTextColor(plat::Color::whiteColor());
    scoreLabel_->setFont(plat::Font::systemFontOfSize(15));
    background->addSubview(scoreLabel_);

    auto signButton = plat::Button::buttonWithType(plat::ButtonType::Custom);
    signButton->setFrame(QRectF(w / 2 - 46.5, 107, 93, 44));
    signButton->setBackgroundImage(plat::Image::named(QStringLiteral("sign_si")));
    auto weak = weakSelf(this);
    signButton->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->signUpToday();
    }, plat::ControlEventTouchUpInside);
    background->addSubview(signButton);
}

void TodaySignViewController::requestTheSignUpRecord() { readTheRecord(false); }

void TodaySignViewController::recheckTheSignUp() { readTheRecord(true); }

void TodaySignViewController::readTheRecord(bool stampWhenSignedToday)
{
    // Serials only grow, and shownRecord_ holds the serial of the reply on screen.
    const int serial = ++recordReads_;
    lastRecordRead_ = LQHttpClient::ShareLQHttpClient().theSignUpRecordWithUserId(
        UserInfo::SharedUserfo().userId(),
        RequestCompletionBlock::reading(
            requests_, onScreen(weakSelf(this), [serial, stampWhenSignedToday](TodaySignViewController &s,
                                                                               const plat::JsonValue &reply) {
                // A read sent earlier than the one shown knows less.
                if (serial < s.shownRecord_)
                    return;
                s.shownRecord_ = serial;
                s.showTheSignUpRecord(reply);
                if (!stampWhenSignedToday)
                    return;
                // Entries are compared as day-of-month numbers with today's date. Any match shows
                // the stamp once, and a reply whose list is not an array shows no stamp.
                const plat::JsonValue list = reply["dataList"];
                for (qsizetype i = 0; list.isArray() && i < list.count(); ++i)
                    if (list[i].intValue() == QDate::currentDate().day()) {
                        s.loadTheSuccessImg();
                        return;
                    }
            })));
}

void TodaySignViewController::showTheSignUpRecord(const plat::JsonValue &reply)
{
    showThePoints(reply["score"]);
    // The previous calendar is removed first, so repeated reads replace it instead of piling up.
    if (jLeadPlanView_) {
        jLeadPlanView_->view()->removeFromSuperview();
        jLeadPlanView_.reset();
    }
    const double w = plat::Application::mainScreenBounds().width();
    auto calendar = std::make_shared<JLeadPlanViewController>();
    QVariantList days;
    const plat::JsonValue list = reply["dataList"];
    for (qsizetype i = 0; list.isArray() && i < list.count(); ++i)
        days.append(list[i].intValue());
    calendar->setAy(days);
    auto calendarView = calendar->view();
    // The calendar starts at y 176, so it overlaps the lower part of the 241-point header. Its
    // 392-point height ends at 568, the content height set below.
    calendarView->setFrame(QRectF(0, 176, w, 392));
    // Touches do not reach the calendar, so it only displays days.
    calendarView->setUserInteractionEnabled(false);
    calendar->setType(QStringLiteral("0"));
    // Under the stamp, which is a subview of the screen's view.
    mainScrollView_->addSubview(calendarView);
    calendar->setDelegate(std::static_pointer_cast<JLeadPlanViewControllerDelegate>(sharedSelf(this)));
    mainScrollView_->setContentSize(QSizeF(w, 568));
    jLeadPlanView_ = calendar;
}

void TodaySignViewController::showThePoints(const plat::JsonValue &score)
{
    // A whole number, as a number or a text; anything else leaves the figure shown.
    bool whole = false;
    qlonglong points = 0;
    if (score.isNumber()) {
        const double d = score.doubleValue();
        // For example, 12.0 is accepted as 12. 12.5, NaN and 3e9 are rejected, and the points
        // already shown stay.
        whole = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) <= double(std::numeric_limits<int>::max());
        points = qlonglong(d);
    } else if (score.isString()) {
        // Surrounding spaces are trimmed, so " 15 " gives 15. "15.0" fails toInt and leaves the
        // points as they are.
        points = score.string().trimmed().toInt(&whole);
    }
    if (!whole)
        return;
    const QString text = QString::number(points);
    scoreLabel_->setText(plat::format("积分:%@", {text}));
    UserInfo &user = UserInfo::SharedUserfo();
    // The points are saved so that the header shows them the next time it is built.
    user.setMyselfScore(text);
    user.save();
}

void TodaySignViewController::signUpToday()
{
    // Nothing is held busy by the tap: a failure only says so.
    auto self = sharedSelf(this);
    LQHttpClient::ShareLQHttpClient().signupTodayWithUserId(
        UserInfo::SharedUserfo().userId(),
        RequestCompletionBlock::paying(
            actBehindOverlay<TodaySignViewController>(
                requests_, self, QString(),
                [](TodaySignViewController &s, const plat::JsonValue &reply) {
                    const QString status = reply["status"].string();
                    if (status == QLatin1String("200")) {
                        s.showThePoints(reply["score"]);
                        s.loadTheSuccessImg();
                    } else if (status == QLatin1String("504")) {
                        showToast(s.view(), QStringLiteral("不可重复签到"));
                    }
                    // The month and the points as the server now holds them.
                    if (status == QLatin1String("200") || status == QLatin1String("504"))
                        s.requestTheSignUpRecord();
                },
                {}),
            recheckOnScreen<TodaySignViewController>(self, [](TodaySignViewController &s) { s.recheckTheSignUp(); })));
}

void TodaySignViewController::loadTheSuccessImg()
{
    auto stamp = img_;
    // The stamp removes itself after its first animation. Later successes find it has no superview
    // and do nothing, so it shows at most once per screen.
    if (!stamp || !stamp->superview())
        return;
    // The size changes around the fixed centre: 257 by 188, then 237 by 168, then 247 by 178, 0.35
    // s each, and then the stamp is removed.
    const QPointF centre = stamp->center();
    const auto sized = [stamp, centre](double w, double h) {
        stamp->setFrame(QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h));
    };
    plat::View::animate(0.35, [sized] { sized(257, 188); }, [stamp, sized](bool) {
        plat::View::animate(0.35, [sized] { sized(237, 168); }, [stamp, sized](bool) {
            plat::View::animate(0.35, [sized] { sized(247, 178); },
                                [stamp](bool) { stamp->removeFromSuperview(); });
        });
    });
}

void TodaySignViewController::myjifen()
{
    // Without a navigation controller, the tap does nothing.
    if (auto nav = navigationController())
        nav->pushViewController(std::make_shared<JIfenShopViewController>(), true);
}

// Calendar delegate callbacks have empty bodies: a selected number or date has no effect.
void TodaySignViewController::theSelectNumber(const QString &) {}
void TodaySignViewController::theSelectDate(const QString &) {}
