/*
 * Runs the local card box screen: a keyword bar with a card box beneath it, filled from the server
 * when the screen loads and after each search. As the box's delegate, the controller receives the
 * open, pin and delete actions. Pin and delete send a request whose acceptance callback keeps the
 * box's change and shows a toast; a pin then also reloads the list. AddCardCell is a table cell
 * whose card face slides sideways in three animated stages on a left or right swipe.
 */
#include "cards/MyCardBoxViewController.h"

#include "cards/CardView.h"
#include "cards/MyLocalCardDetailViewController.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/NavigationController.h"
#include "store/UserInfo.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"

#include <QJsonArray>

namespace {
const QColor kCardBoxTheme = QColor(52, 173, 142);
}

MyCardBoxViewController::MyCardBoxViewController() = default;
MyCardBoxViewController::~MyCardBoxViewController() = default;

void MyCardBoxViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("本地卡包"));
    loadTheHeadView();
    const QRectF screen = plat::Application::mainScreenBounds();
    // The bar spans y 64 to 119, so the box starts right below it and runs to the screen bottom.
    // It starts empty until requestData's reply reloads it.
    cardBoxView_ = CardBoxView::initWithFrame(QRectF(0, 119, screen.width(), screen.height() - 119), QJsonArray());
    cardBoxView_->setDelegate(sharedSelf(this));
    view()->addSubview(cardBoxView_);
    // The first load sends an empty title through the same call a search uses with the typed text.
    requestData(QString(""));
}

void MyCardBoxViewController::loadTheHeadView()
{
    const double w = plat::Application::mainScreenBounds().width();
    auto bar = std::make_shared<plat::View>(QRectF(0, 64, w, 55));
    bar->setBackgroundColor(kCardBoxTheme);
    view()->addSubview(bar);
    seachText_ = std::make_shared<plat::TextField>(QRectF(15, 10, w - 30, 35));
    seachText_->setFont(plat::Font::systemFontOfSize(15));
    seachText_->setPlaceholder(QStringLiteral("请输入关键字"));
    seachText_->setReturnKeyType(plat::ReturnKeyType::Search);
    seachText_->setBackgroundColor(plat::Color::whiteColor());
    seachText_->layer().setCornerRadius(17);
    auto self = sharedSelf(this);
    seachText_->setDelegate(self);
    // The cancel button is the field's right view and stays grey and untouchable until editing
    // begins.
    cancleButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    cancleButton_->setFrame(QRectF(0, 0, 50, 35));
    cancleButton_->setTitle(QStringLiteral("取消"));
    cancleButton_->setTitleColor(plat::Color::grayColor());
    cancleButton_->setUserInteractionEnabled(false);
    std::weak_ptr<MyCardBoxViewController> weak = self;
    cancleButton_->addTarget([weak](plat::Control &) {
        if (auto s = weak.lock())
            s->cancleTheSearch();
    }, plat::ControlEventTouchUpInside);
    seachText_->setRightView(cancleButton_);
    seachText_->setRightViewMode(plat::TextFieldViewMode::Always);
    bar->addSubview(seachText_);
}

void MyCardBoxViewController::textFieldDidBeginEditing(plat::TextField &)
{
    cancleButton_->setUserInteractionEnabled(true);
    cancleButton_->setTitleColor(kCardBoxTheme);
}

// Only dismisses the keyboard: the list keeps what the last search loaded, and the text stays.
void MyCardBoxViewController::cancleTheSearch()
{
    cancleButton_->setUserInteractionEnabled(false);
    seachText_->resignFirstResponder();
    cancleButton_->setTitleColor(plat::Color::grayColor());
}

bool MyCardBoxViewController::textFieldShouldReturn(plat::TextField &textField)
{
    textField.resignFirstResponder();
    requestData(textField.text());
    return true;
}

void MyCardBoxViewController::requestData(const QString &title)
{
    auto self = sharedSelf(this);
    // requestOperation_ holds only the latest request; each call replaces it.
    requestOperation_ = LQHttpClient::ShareLQHttpClient().myCardBox(
        UserInfo::SharedUserfo().userId(), title,
        readBehindOverlay(requests_, self, [](MyCardBoxViewController &s, const plat::JsonValue &reply) {
            const QString status = reply["status"].string();
            const plat::JsonValue list = reply["dataList"];
            // A "200" reply with an array dataList replaces the box's contents. A "501" only shows
            // the "暂无卡片" toast. Any other reply leaves the box unchanged.
            if (status == QLatin1String("200") && list.isArray()) {
                s.cardBoxView_->reload(list.raw().toArray());
            } else if (status == QLatin1String("501")) {
                showToast(s.view(), QStringLiteral("暂无卡片"));
            }
        }));
}

void MyCardBoxViewController::jumpToTheMemberCardDetailView(const plat::JsonValue &record)
{
    auto detail = std::make_shared<MyLocalCardDetailViewController>();
    detail->setCardId(record["id"].string());
    // Without a navigation controller the detail screen is dropped unshown.
    if (auto nav = navigationController())
        nav->pushViewController(detail, true);
}

void MyCardBoxViewController::upTheCard(const plat::JsonValue &record, const std::shared_ptr<MemberCardView> &)
{
    const QString top = record["top"].string();
    const QString id = record["id"].string();
    LQHttpClient &client = LQHttpClient::ShareLQHttpClient();
    // It is called within this method, so capturing by reference is enough. message is copied into
    // the inner callback, which outlives the call.
    const auto pinned = [&](const QString &message) {
        return cardBoxView_->putBackUnlessAccepted<MyCardBoxViewController>(
            requests_, sharedSelf(this),
            [message](MyCardBoxViewController &s, const CardBoxChange &change) {
                s.cardBoxView_->keepAccepted(change);
                s.pinAccepted(message);
            })
            .about(record["title"].text());
    };
    // The record's top value picks the request: "0" pins, "1" unpins, and any other value sends
    // nothing.
    if (top == QLatin1String("0"))
        upOrDeleteOperation_ = client.upOrDeleteTheCardWithCardId(id, QStringLiteral("0"), QStringLiteral("0"),
                                                                  pinned(QStringLiteral("置顶成功")));
    else if (top == QLatin1String("1"))
        upOrDeleteOperation_ = client.cancleTheUpCardWithCardId(id, QStringLiteral("0"), QStringLiteral("0"),
                                                                pinned(QStringLiteral("取消置顶成功")));
}

void MyCardBoxViewController::pinAccepted(const QString &message)
{
    auto weak = weakSelf(this);
    // The reload runs from the toast's completion callback and holds the controller weakly, so a
    // closed screen skips it.
    showToast(view(), message, [weak] {
        if (auto s = weak.lock())
            s->requestData(QString(""));
    });
}

void MyCardBoxViewController::deleteTheCard(const plat::JsonValue &record)
{
    // This is the same request as a pin, but with "1" as its second argument. A delete shows its
    // toast without reloading the list.
    upOrDeleteOperation_ = LQHttpClient::ShareLQHttpClient().upOrDeleteTheCardWithCardId(
        record["id"].string(), QStringLiteral("1"), QStringLiteral("0"),
        cardBoxView_->putBackUnlessAccepted<MyCardBoxViewController>(
            requests_, sharedSelf(this),
            [](MyCardBoxViewController &s, const CardBoxChange &change) {
                s.cardBoxView_->keepAccepted(change);
                showToast(s.view(), QStringLiteral("删除成功"));
            })
            .about(record["title"].text()));
}

AddCardCell::AddCardCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<AddCardCell> AddCardCell::initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier)
{
    auto cell = std::make_shared<AddCardCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void AddCardCell::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    cardView_ = CardView::initWithFrame(QRectF(30, 5, w - 60, 100));
    cardView_->setUserInteractionEnabled(true);
    auto weak = weakSelf(this);
    // Each recogniser is set to a single direction, so the cell gets one per direction, and both
    // call swipeTheCar.
    for (unsigned direction : {plat::SwipeGestureRecognizer::Left, plat::SwipeGestureRecognizer::Right}) {
        auto swipe = std::make_shared<plat::SwipeGestureRecognizer>([weak](plat::GestureRecognizer &recognizer) {
            if (auto cell = weak.lock())
                cell->swipeTheCar(recognizer);
        });
        swipe->setDirection(direction);
        cardView_->addGestureRecognizer(swipe);
    }
    contentView()->addSubview(cardView_);
}

void AddCardCell::swipeTheCar(plat::GestureRecognizer &recognizer)
{
    // Only a swipe recogniser has a direction; any other kind is ignored.
    auto *swipe = dynamic_cast<plat::SwipeGestureRecognizer *>(&recognizer);
    if (!swipe)
        return;
    slide(swipe->direction() == plat::SwipeGestureRecognizer::Left);
}

void AddCardCell::slide(bool left)
{
    // The face overshoots and settles: a left swipe moves it to x -35, then -25, and it rests at
    // -30. A right swipe mirrors this.
    stage(left ? std::vector<double>{-35, -25, -30} : std::vector<double>{35, 25, 30}, 0);
}

void AddCardCell::stage(const std::vector<double> &xs, std::size_t index)
{
    // Ends the chain after the last stop; with three stops, index 3 returns.
    if (index >= xs.size())
        return;
    const double w = plat::Application::mainScreenBounds().width();
    auto weak = weakSelf(this);
    auto card = cardView_;
    const double x = xs[index];
    // Each stage lasts 0.2 seconds and starts the next from its completion, so a full slide takes
    // 0.6 seconds. xs is copied into the callback and the cell is held weakly, so a freed cell
    // stops the chain.
    plat::View::animate(0.2, [card, x, w] { card->setFrame(QRectF(x, 5, w - 60, 146)); },
                        [weak, xs, index](bool) {
                            if (auto cell = weak.lock())
                                cell->stage(xs, index + 1);
                        });
}
