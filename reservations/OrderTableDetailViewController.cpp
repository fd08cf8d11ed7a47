/*
 * Builds the table-booking form in a scroll view and turns it into a booking order. viewDidLoad
 * first wires order_ to its create and confirm requests, then lays out fixed-offset rows. Their
 * labels, fields, ticks, switch and picker panel report back through weak handlers or the
 * controller's delegate methods. Picker rows, the time chooser and the ticks write into the two
 * labels and the two sex codes. submite checks the login, lets theContent validate and encode the
 * form into orderContent_, and hands each tap to order_.
 */
#include "reservations/OrderTableDetailViewController.h"

#include "account/QORLoginViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "platform/view/Switch.h"
#include "reservations/ReservationPickerPanel.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/UIAlertViewHUIAddtion.h"

namespace {
// The separators of the booking content may not appear inside a name.
bool tableNameUsable(const QString &name)
{
    // For example "Wang" passes, while "" or "Li,Ming" is rejected.
    return !name.isEmpty() && !name.contains(QLatin1Char(',')) && !name.contains(QLatin1Char('@'));
}

// Codes come from tick tags, 0 or 1; any text other than "0", even empty, reads as 男.
QString tableSexText(const QString &code) { return code == QLatin1String("0") ? QStringLiteral("女") : QStringLiteral("男"); }

void tableAlert(const QString &message)
{
    UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("提示"), message, QStringLiteral("确定"));
}
} // namespace

OrderTableDetailViewController::OrderTableDetailViewController() = default;
OrderTableDetailViewController::~OrderTableDetailViewController() = default;

void OrderTableDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("在线订座"));
    // The handlers below capture only weak, so a tap after the controller is gone does nothing.
    auto self = sharedSelf(this);
    std::weak_ptr<OrderTableDetailViewController> weak = self;
    sellTheBooking();
    // Both codes start at "0" to match theSelctImg, which draws the first choice (女士) ticked. The
    // lists are emptied so each holds only the two pairs appended below.
    upSelSex_ = downSelSex_ = QStringLiteral("0");
    upSelctSexArray_.clear();
    downSelctSexArray_.clear();

    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width();
    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, W, screen.height()));
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    mainScrollView_->setBackgroundColor(plat::Color::rgb(250, 250, 250));
    // 510 leaves room below the submit button, which ends at 449 + 46 = 495.
    mainScrollView_->setContentSize(QSizeF(W, 510));
    view()->addSubview(mainScrollView_);

    const QColor white = plat::Color::whiteColor(), clear = plat::Color::clearColor();
    auto label = [this](const QRectF &frame, const QString &text, double size, const QColor &background,
                        plat::TextAlignment alignment) {
        auto l = std::make_shared<plat::Label>(frame);
        l->setFont(plat::Font::systemFontOfSize(size));
        l->setTextColor(plat::Color::blackColor());
        l->setBackgroundColor(background);
        l->setTextAlignment(alignment);
        l->setText(text);
        mainScrollView_->addSubview(l);
        return l;
    };
    auto line = [this, W](double y, bool inset) {
        mainScrollView_->addSubview(AllUI::theLineView(inset ? QRectF(15, y, W - 15, 1) : QRectF(0, y, W, 1)));
    };
    auto arrow = [this, W](double y) {
        auto a = std::make_shared<plat::ImageView>(QRectF(W - 17, y, 17, 17));
        a->setImage(plat::Image::named(QStringLiteral("arrow_right")));
        mainScrollView_->addSubview(a);
    };
    // Wraps a member function in a tap recognizer that calls it on the controller only while it is
    // still alive.
    auto onTap = [weak](void (OrderTableDetailViewController::*action)()) {
        return std::make_shared<plat::TapGestureRecognizer>([weak, action](plat::GestureRecognizer &) {
            if (auto s = weak.lock())
                ((*s).*action)();
        });
    };

    label(QRectF(22, 20, W - 44, 20), tableTitle_, 15, clear, plat::TextAlignment::Left);
    line(50, false);
    label(QRectF(15, 51, W - 30, 44), QStringLiteral("人数"), 17, white, plat::TextAlignment::Left);
    // Lies over the "人数" caption in the same frame, right-aligned. Its "0" fails the diners check
    // until a picker row above 0 is chosen.
    numberRightLabel_ = label(QRectF(15, 51, W - 30, 44), QStringLiteral("0"), 17, clear, plat::TextAlignment::Right);
    numberRightLabel_->setUserInteractionEnabled(true);
    numberRightLabel_->addGestureRecognizer(onTap(&OrderTableDetailViewController::selectTheNumber));
    arrow(64.5);
    line(95, true);
    label(QRectF(15, 96, W - 30, 44), QStringLiteral("时间"), 17, white, plat::TextAlignment::Left);
    // A single space marks "no time chosen": theContent compares against exactly " ", so this text
    // and that check must change together.
    timeRightLabel_ = label(QRectF(15, 96, W - 30, 44), QStringLiteral(" "), 17, clear, plat::TextAlignment::Right);
    timeRightLabel_->setUserInteractionEnabled(true);
    timeRightLabel_->addGestureRecognizer(onTap(&OrderTableDetailViewController::selectTheTime));
    arrow(109.5);
    line(140, false);
    line(166, false);

    selfXTextField_ = addField(QRectF(15, 168, 150, 44), QStringLiteral("您贵姓"), false);
    // Only frame.y() is used; the selector places itself at x = W − 135. Tag 0 marks the booker's
    // selector and tag 1 (below) the other person's, which is how refreshTheSelect picks the list.
    mainScrollView_->addSubview(theSelctImg(QRectF(0, 168, 0, 0), 0, upSelctSexArray_));
    line(213, true);
    selfPhoneField_ = addField(QRectF(15, 215, W - 15, 44), QStringLiteral("请输入手机号"), true);
    line(259, false);
    line(285, false);
    label(QRectF(15, 286, W - 30, 44), QStringLiteral("帮他人订"), 17, white, plat::TextAlignment::Left);
    switchVC_ = std::make_shared<plat::Switch>(QRectF(W - 90, 291, 75, 40));
    switchVC_->addTarget(
        [weak](plat::Control &) {
            if (auto s = weak.lock())
                s->theSwitchChange();
        },
        plat::ControlEventValueChanged);
    mainScrollView_->addSubview(switchVC_);
    line(330, true);
    otherXTextField_ = addField(QRectF(15, 332, 150, 44), QStringLiteral("用餐人姓名"), false);
    // Both "other" fields stay disabled until the switch turns on; theSwitchChange flips them
    // together.
    otherXTextField_->setEnabled(false);
    mainScrollView_->addSubview(theSelctImg(QRectF(0, 332, 0, 0), 1, downSelctSexArray_));
    line(377, true);
    otherPhoneField_ = addField(QRectF(15, 379, W - 15, 44), QStringLiteral("请输入手机号"), true);
    otherPhoneField_->setEnabled(false);
    line(423, false);

    submitButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    submitButton_->setFrame(QRectF(22.5, 449, W - 45, 46));
    submitButton_->setBackgroundColor(plat::Color::rgb(52, 173, 142));
    submitButton_->layer().setCornerRadius(5);
    submitButton_->setTitle(QStringLiteral("提交"));
    submitButton_->setTitleColor(white);
    submitButton_->addTarget(
        [weak](plat::Control &) {
            if (auto s = weak.lock())
                s->submite();
        },
        plat::ControlEventTouchUpInside);
    mainScrollView_->addSubview(submitButton_);

    // The panel's cancel action hides it again; selectTheNumber shows it.
    pickerPanel_ = ReservationPickerPanel::addTo(view(), self, self, [weak] {
        if (auto s = weak.lock())
            s->cancleThePickerView();
    });
}

std::shared_ptr<plat::TextField> OrderTableDetailViewController::addField(const QRectF &frame, const QString &placeholder,
                                                                          bool phone)
{
    auto field = std::make_shared<plat::TextField>(frame);
    field->setPlaceholder(placeholder);
    field->setBackgroundColor(plat::Color::whiteColor());
    field->setFont(plat::Font::systemFontOfSize(17));
    if (phone)
        field->setKeyboardType(plat::KeyboardType::PhonePad);
    // Every field's delegate is the controller, so the return key just drops the keyboard through
    // textFieldShouldReturn.
    field->setDelegate(sharedSelf(this));
    mainScrollView_->addSubview(field);
    return field;
}

// Lays out 女士 at x 0 and 男士 at x 60 inside a 120-point box. Each tick's tag is its index, which
// doubles as the sex code. Pairs are appended to imgArray in that order.
std::shared_ptr<plat::View> OrderTableDetailViewController::theSelctImg(const QRectF &frame, int tag,
                                                                        QList<SexChoice> &imgArray)
{
    const double W = plat::Application::mainScreenBounds().width();
    auto box = std::make_shared<plat::View>(QRectF(W - 135, frame.y(), 120, 44));
    box->setBackgroundColor(plat::Color::whiteColor());
    box->setTag(tag);
    auto weak = weakSelf(this);
    const QString captions[] = {QStringLiteral("女士"), QStringLiteral("男士")};
    for (int i = 0; i < 2; ++i) {
        const double x = i * 60;
        auto tick = std::make_shared<plat::ImageView>(QRectF(x, 10, 24, 24));
        tick->setImage(plat::Image::named(i == 0 ? QStringLiteral("ic_submit") : QStringLiteral("ic_kong")));
        tick->setUserInteractionEnabled(true);
        tick->setTag(i);
        std::weak_ptr<plat::ImageView> weakTick = tick;
        tick->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, weakTick](plat::GestureRecognizer &) {
            auto s = weak.lock();
            auto t = weakTick.lock();
            if (s && t)
                s->refreshTheSelect(*t);
        }));
        box->addSubview(tick);
        auto caption = std::make_shared<plat::Label>(QRectF(x + 24, 0, 36, 44));
        caption->setFont(plat::Font::systemFontOfSize(15));
        caption->setBackgroundColor(plat::Color::clearColor());
        caption->setText(captions[i]);
        caption->setTextColor(i == 0 ? plat::Color::rgb(250, 101, 103) : plat::Color::blackColor());
        box->addSubview(caption);
        imgArray.append({tick, caption});
    }
    return box;
}

// Radio behaviour: the tick whose tag matches the tapped one turns on, every other turns off, and
// its tag becomes the code. For example, tapping 男士 in the box tagged 1 sets downSelSex_ to "1",
// which theContent writes as 男. A tick with no superview changes nothing.
void OrderTableDetailViewController::refreshTheSelect(plat::ImageView &image)
{
    auto box = image.superview();
    if (!box)
        return;
    // Any box tag other than 0 counts as the other person's selector.
    const bool booker = box->tag() == 0;
    const QList<SexChoice> &choices = booker ? upSelctSexArray_ : downSelctSexArray_;
    for (const auto &[tick, caption] : choices) {
        const bool chosen = tick->tag() == image.tag();
        tick->setImage(plat::Image::named(chosen ? QStringLiteral("ic_submit") : QStringLiteral("ic_kong")));
        caption->setTextColor(chosen ? plat::Color::rgb(250, 101, 103) : plat::Color::blackColor());
    }
    (booker ? upSelSex_ : downSelSex_) = QString::number(image.tag());
}

void OrderTableDetailViewController::theSwitchChange()
{
    // Text already typed stays when the switch goes off. It is simply not read, since submite
    // passes isOn() to theContent.
    const bool on = switchVC_->isOn();
    otherXTextField_->setEnabled(on);
    otherPhoneField_->setEnabled(on);
}

void OrderTableDetailViewController::selectTheNumber() { pickerPanel_.show(); }

void OrderTableDetailViewController::cancleThePickerView()
{
    pickerPanel_.hide();
}

void OrderTableDetailViewController::selectTheTime()
{
    // Both delegate callbacks below write the chosen text into the time label. Without a
    // navigation controller the tap does nothing.
    auto chooser = std::make_shared<TimeViewController>();
    chooser->setDelegate(sharedSelf(this));
    if (auto nav = navigationController())
        nav->pushViewController(chooser, true);
}

void OrderTableDetailViewController::theOrderTabelTimeToHouse(const QString &time) { timeRightLabel_->setText(time); }

void OrderTableDetailViewController::selectTime(const QString &time) { timeRightLabel_->setText(time); }

bool OrderTableDetailViewController::textFieldShouldReturn(plat::TextField &textField)
{
    textField.resignFirstResponder();
    return true;
}

int OrderTableDetailViewController::numberOfComponentsInPickerView(plat::PickerView &) { return 1; }

// Rows 0–99, each titled with its own number. didSelectRow copies that number into the diners
// label.
int OrderTableDetailViewController::numberOfRowsInComponent(plat::PickerView &, int) { return 100; }

QString OrderTableDetailViewController::titleForRow(plat::PickerView &, int row, int) { return QString::number(row); }

void OrderTableDetailViewController::didSelectRow(plat::PickerView &, int row, int)
{
    numberRightLabel_->setText(QString::number(row));
}

// Checks run in this order and stop at the first failing one: diners, time, booker name, booker
// phone, then the other person's pair. For diners "4", time "18:00", "Wang" with code "0" and
// phone 13800000000, the booker part is "4,18:00,Wang@女@13800000000". Without forOther the result
// is "0," plus that part. With "Li", code "1" and phone P it becomes
// "1,4,18:00,Wang@女@13800000000,Li@男@P".
QString OrderTableDetailViewController::theContent(bool forOther)
{
    const QString diners = numberRightLabel_->text();
    const QString time = timeRightLabel_->text();
    const QString name = selfXTextField_->text();
    const QString phone = selfPhoneField_->text();
    // toInt() also yields 0 for text that is not a number, so that is rejected too.
    if (diners.toInt() == 0) {
        tableAlert(QStringLiteral("请选择订座人数"));
        return {};
    }
    if (time == QLatin1String(" ")) {
        tableAlert(QStringLiteral("请选择订座时间"));
        return {};
    }
    if (!tableNameUsable(name)) {
        tableAlert(QStringLiteral("请填写您的姓和手机号"));
        return {};
    }
    if (!checkMobileNumber(phone, true)) {
        tableAlert(QStringLiteral("请填写正确的手机号"));
        return {};
    }
    const QString booker = QStringLiteral("%1,%2,%3@%4@%5").arg(diners, time, name, tableSexText(upSelSex_), phone);
    if (!forOther)
        return QStringLiteral("0,") + booker;
    const QString otherName = otherXTextField_->text();
    const QString otherPhone = otherPhoneField_->text();
    // A single alert covers both the name and the phone of the other person.
    if (!tableNameUsable(otherName) || !checkMobileNumber(otherPhone, true)) {
        tableAlert(QStringLiteral("请填写必要的姓和手机号"));
        return {};
    }
    return QStringLiteral("1,%1,%2@%3@%4").arg(booker, otherName, tableSexText(downSelSex_), otherPhone);
}

void OrderTableDetailViewController::submite()
{
    UserInfo &user = UserInfo::SharedUserfo();
    // hasLogin is compared as text. A logged-out tap opens the login gate before any validation or
    // request.
    if (user.hasLogin() == QLatin1String("0")) {
        presentLoginGate(navigationController());
        return;
    }
    // One booking at a time: nothing while a step is on its way or its payment is awaited; an
    // order whose payment could not start is handed over again. A new order takes the form as
    // it stands.
    if (order_.step() == PaidOrder::Step::None) {
        const QString content = theContent(switchVC_->isOn());
        if (content.isEmpty())
            return;
        // Stored so that create and confirm send this content rather than the live form.
        orderContent_ = content;
    }
    // Called in every step; only in None is the form validated and stored first.
    order_.tapped();
}

void OrderTableDetailViewController::sellTheBooking()
{
    PaidOrder::Sale sale;
    // Create sends state "0" with an empty order number, since none exists yet. Confirm (below)
    // sends state "1" with order_'s number. Both use the same client, user, stored content and
    // money_, and each keeps its request in requestOperation_.
    sale.create = [this](PayingCompletion done) {
        return requestOperation_ = LQHttpClient::ShareLQHttpClient().orderDannerWithState(
                   QStringLiteral("0"), QStringLiteral("1"), clientId_, UserInfo::SharedUserfo().userId(),
                   orderContent_, money_, QStringLiteral(""), std::move(done));
    };
    // Nothing to pay: confirmed at once, without the hub.
    sale.confirm = [this](PayingCompletion done) {
        return requestOperation_ = LQHttpClient::ShareLQHttpClient().orderDannerWithState(
                   QStringLiteral("1"), QStringLiteral("1"), clientId_, UserInfo::SharedUserfo().userId(),
                   orderContent_, money_, order_.orderNumber(), std::move(done));
    };
    // Only a status of exactly "200" counts as booked; any other value, including a missing one,
    // shows failure.
    sale.confirmed = [this](const plat::JsonValue &reply) {
        showToast(view(), reply["status"].string() == QLatin1String("200") ? QStringLiteral("订座成功")
                                                                          : QStringLiteral("订座失败"));
    };
    sale.productName = [this] { return tableTitle_; };
    sale.creatingText = QStringLiteral("正在生成订座订单号");
    sale.confirmingText = QStringLiteral("正在订座");
    // Without an order number or a readable amount there is no order to pay or confirm.
    sale.failedText = QStringLiteral("订座订单号生成失败");
    sale.payFailedText = QStringLiteral("无法发起支付");
    // Hands the sale to order_ together with a shared reference to the controller. viewDidLoad
    // calls this before building any view.
    order_.sell(shared_from_this(), std::move(sale));
}
