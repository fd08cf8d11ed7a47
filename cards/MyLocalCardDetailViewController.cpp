/*
 * Shows one local card that is read from the server by cardId_. viewDidLoad lays out three
 * disabled text fields, two tappable photo slots and the recommend button, then calls requestData
 * to fill them. submite hands BindViewController the card's server id, kept in strId_, and the
 * number from the second field. Recommending therefore depends on the read having succeeded.
 */
#include "cards/MyLocalCardDetailViewController.h"

#include "cards/BindViewController.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/NavigationController.h"
#include "platform/view/ScrollView.h"
#include "platform/view/TextField.h"
#include "platform/widgets/ImageViewer.h"
#include "platform/widgets/WebImage.h"
#include "ui/AllUI.h"
#include "ui/HUDHelpers.h"
#include "ui/OverlayRequest.h"

#include <algorithm>
#include <cmath>

namespace {
} // namespace

MyLocalCardDetailViewController::MyLocalCardDetailViewController() = default;
MyLocalCardDetailViewController::~MyLocalCardDetailViewController() = default;

void MyLocalCardDetailViewController::viewDidLoad()
{
    FuUIViewViewController::viewDidLoad();
    setTitle(QStringLiteral("卡详情"));
    const QRectF screen = plat::Application::mainScreenBounds();
    const double w = screen.width();
    // The scroll view covers the whole screen, but its content is only 271 points high: the button
    // ends at 235 + 26 = 261, leaving 10 points below.
    scrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, w, screen.height()));
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setContentSize(QSizeF(w, 271));
    view()->addSubview(scrollView_);

    scrollView_->addSubview(AllUI::theLineView(QRectF(0, 10, w, 1)));
    textField1_ = std::make_shared<plat::TextField>(QRectF(10, 11, w - 20, 44));
    scrollView_->addSubview(textField1_);
    scrollView_->addSubview(AllUI::theLineView(QRectF(10, 55, w - 20, 1)));
    textField2_ = std::make_shared<plat::TextField>(QRectF(10, 56, w - 115, 44));
    scrollView_->addSubview(textField2_);
    scrollView_->addSubview(AllUI::theLineView(QRectF(10, 100, w - 20, 1)));
    // The third field starts at 100, on the divider that closes the second field, and is as narrow
    // as the second, w - 115.
    textField3_ = std::make_shared<plat::TextField>(QRectF(10, 100, w - 115, 44));
    scrollView_->addSubview(textField3_);
    scrollView_->addSubview(AllUI::theLineView(QRectF(0, 145, w, 1)));
    // The card is shown, not edited.
    for (const auto &field : {textField1_, textField2_, textField3_})
        field->setEnabled(false);
    textField1_->setUserInteractionEnabled(false);
    textField2_->setUserInteractionEnabled(false);

    // Two 122-point photos share the width with three equal gaps. Example on a 320-point screen: g
    // = (320 - 244) / 3 ≈ 25.3, so the photos start at 25.3 and 172.7, and the right one ends at
    // 294.7, leaving a last gap of 25.3.
    const double g = (w - 244) / 3;
    auto weak = weakSelf(this);
    leftBtn_ = std::make_shared<plat::ImageView>(QRectF(g, 160, 122, 65));
    rightBtn_ = std::make_shared<plat::ImageView>(QRectF(2 * g + 122, 160, 122, 65));
    int index = 0;
    for (const auto &photo : {leftBtn_, rightBtn_}) {
        photo->setUserInteractionEnabled(true);
        // index is captured by value, so a tap on the left slot always passes 0 and a tap on the
        // right slot passes 1.
        photo->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, index](plat::GestureRecognizer &) {
            if (auto self = weak.lock())
                self->ZoomIngThePicture(index);
        }));
        scrollView_->addSubview(photo);
        ++index;
    }

    recommendButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    // At least 100 wide, and wide enough for its title.
    const QString recommendTitle = QStringLiteral("推荐给Qorvane");
    // textSizeWithFontSize measures the title at 15 points; rounding up and adding 4 points gives
    // the width the title needs.
    const double titleWidth = std::ceil(textSizeWithFontSize(recommendTitle, 15).width()) + 4;
    recommendButton_->setFrame(QRectF(g, 235, std::max(100.0, titleWidth), 26));
    recommendButton_->setTitle(recommendTitle);
    recommendButton_->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
    recommendButton_->setTitleColor(plat::Color::rgb(52, 173, 142));
    recommendButton_->setBackgroundColor(plat::Color::clearColor());
    // The target holds the controller weakly, so the button does not keep it alive.
    recommendButton_->addTarget([weak](plat::Control &) {
        if (auto self = weak.lock())
            self->submite();
    }, plat::ControlEventTouchUpInside);
    scrollView_->addSubview(recommendButton_);

    requestData();
}

void MyLocalCardDetailViewController::requestData()
{
    auto self = sharedSelf(this);
    LQHttpClient::ShareLQHttpClient().myCardDetailWithCardId(
        cardId_, readBehindOverlay(requests_, self, [](MyLocalCardDetailViewController &s, const plat::JsonValue &reply) {
            // Any status other than "200" leaves the fields empty and strId_ unchanged.
            if (reply["status"].string() != QLatin1String("200"))
                return;
            const plat::JsonValue card = reply["card"];
            s.strId_ = card["id"].text();
            s.textField1_->setText(card["title"].text());
            s.textField2_->setText(card["code"].text());
            s.textField3_->setText(card["remark"].text());
            LQHttpClient &client = LQHttpClient::ShareLQHttpClient();
            const auto placeholder = plat::Image::named(QStringLiteral("moren"));
            // Both photos show "moren" until their image loads, the same image ZoomIngThePicture
            // falls back to.
            plat::setImageWithURL(*s.leftBtn_, client.pictureURL(card["front"].text()), placeholder);
            plat::setImageWithURL(*s.rightBtn_, client.pictureURL(card["side"].text()), placeholder);
        }));
}

void MyLocalCardDetailViewController::ZoomIngThePicture(int index)
{
    // Any index other than 0 shows the right photo.
    const auto photo = index == 0 ? leftBtn_ : rightBtn_;
    plat::ImagePtr image = photo ? photo->image() : nullptr;
    // Before its photo has come a slot shows the placeholder, never an empty viewer.
    if (!image)
        image = plat::Image::named(QStringLiteral("moren"));
    plat::ImageViewer::showImage(image, view()->window());
}

void MyLocalCardDetailViewController::submite()
{
    auto nav = navigationController();
    // Without a navigation controller nothing is opened.
    if (!nav)
        return;
    auto bind = std::make_shared<BindViewController>();
    bind->setType(QStringLiteral("1"));
    // The card number from the second field is sent as the card id, and the server id read by
    // requestData as cId; before that read finishes, strId_ is empty.
    bind->setCardId(textField2_->text());
    bind->setCId(strId_);
    bind->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(bind, true);
}
