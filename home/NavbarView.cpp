/*
 * Builds the home bar once in initWithFrame and afterwards only updates it. Every tap becomes a
 * fixed code that report passes to the weakly held delegate: the city label, the search field,
 * either button, or the microphone tap that the embedded HeadSearchView reports. refreshTheUI
 * swaps the envelope image and badge for an unread count. refreshTheLabel widens or narrows the
 * city label and shifts the search field to match.
 */
#include "home/NavbarView.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Label.h"
#include "platform/widgets/BadgeView.h"
#include "store/UserInfo.h"

std::shared_ptr<NavbarView> NavbarView::initWithFrame(const QRectF &frame)
{
    auto bar = std::make_shared<NavbarView>(frame);
    bar->build();
    return bar;
}

void NavbarView::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    // Both buttons are placed from the bar's own width b; the label and the field are placed from
    // the screen width w.
    const double b = frame().width();
    auto weak = weakSelf(this);
    // Builds a tap recognizer that calls the given member through a weak pointer, so recognizers
    // owned by subviews never keep the bar alive.
    const auto tapping = [weak](void (NavbarView::*handler)()) {
        return std::make_shared<plat::TapGestureRecognizer>([weak, handler](plat::GestureRecognizer &) {
            if (auto self = weak.lock())
                ((*self).*handler)();
        });
    };

    regionLabel_ = std::make_shared<plat::Label>(QRectF(0, 12, 40, 20));
    regionLabel_->setBackgroundColor(plat::Color::clearColor());
    regionLabel_->setTextAlignment(plat::TextAlignment::Left);
    regionLabel_->setFont(plat::Font::systemFontOfSize(13));
    regionLabel_->setTextColor(plat::Color::blackColor());
    regionLabel_->setText(UserInfo::SharedUserfo().selectCity());
    regionLabel_->setUserInteractionEnabled(true);
    regionLabel_->addGestureRecognizer(tapping(&NavbarView::changeCity));
    addSubview(regionLabel_);

    // The field runs from x 45 to w - 76; with a bar as wide as the screen, that leaves 4 points
    // before the message button at b - 72.
    headSearch_ = HeadSearchView::initWithFrame(QRectF(45, 7, w - 121, 30));
    // As the field's delegate, the bar receives the microphone tap through jumpToYUYin.
    headSearch_->setDelegate(sharedSelf(this));
    addSubview(headSearch_);
    // Everything of the field but its microphone opens the search screen.
    searchTapArea_ = std::make_shared<plat::View>(QRectF(0, 0, headSearch_->frame().width() - 30, 30));
    searchTapArea_->setBackgroundColor(plat::Color::clearColor());
    searchTapArea_->addGestureRecognizer(tapping(&NavbarView::jumpToSearch));
    headSearch_->addSubview(searchTapArea_);

    const QColor theme = plat::Color::rgb(52, 173, 142);
    // Captures theme, weak and this by reference, which holds only because it is called within
    // build.
    const auto barButton = [&](const QRectF &frame, const char *image, void (NavbarView::*handler)()) {
        auto button = plat::Button::buttonWithType(plat::ButtonType::System);
        button->setFrame(frame);
        button->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
        button->setBackgroundColor(plat::Color::clearColor());
        button->setBackgroundImage(plat::Image::named(QString::fromLatin1(image)), plat::ControlStateNormal);
        button->setTitleColor(theme);
        button->addTarget(
            [weak, handler](plat::Control &) {
                if (auto self = weak.lock())
                    ((*self).*handler)();
            },
            plat::ControlEventTouchUpInside);
        addSubview(button);
        return button;
    };
    scanBtn_ = barButton(QRectF(b - 41, 9, 26, 26), "plus", &NavbarView::scanTheCode);
    messageBtn_ = barButton(QRectF(b - 72, 11, 25, 25), "mail_close", &NavbarView::messageClick);

    // The badge sits 10 right of and 12 above the message button's centre and ignores touches, so
    // taps reach the button under it.
    badgeView_ = plat::BadgeView::attachedToView(messageBtn_, plat::BadgeView::Alignment::Center, QPointF(10, -12));
    badgeView_->setUserInteractionEnabled(false);
    badgeView_->setTag(100);
}

void NavbarView::report(int code)
{
    // Keeps the bar alive through the delegate call.
    auto keep = shared_from_this();
    if (auto d = delegate())
        d->navbarClick(code);
}

void NavbarView::changeCity() { report(1); }
void NavbarView::jumpToSearch() { report(2); }
void NavbarView::messageClick() { report(3); }
void NavbarView::scanTheCode() { report(4); }
void NavbarView::jumpToYUYin() { report(5); }

void NavbarView::refreshTheUI(int count)
{
    // Any non-zero count, negative included, opens the envelope and shows that number.
    if (count != 0) {
        messageBtn_->setBackgroundImage(plat::Image::named(QStringLiteral("mail_open")), plat::ControlStateNormal);
        setMessageTabBadgeText(QString::number(count));
    } else {
        // No unread message: the closed envelope, and no number left beside it.
        messageBtn_->setBackgroundImage(plat::Image::named(QStringLiteral("mail_close")), plat::ControlStateNormal);
        setMessageTabBadgeText(QString());
    }
}

void NavbarView::setMessageTabBadgeText(const QString &text)
{
    badgeView_->setBadgeValue(text);
}

void NavbarView::refreshTheLabel(const QString &name)
{
    const QString city = UserInfo::SharedUserfo().selectCity();
    const double w = plat::Application::mainScreenBounds().width();
    QRectF label = regionLabel_->frame();
    QRectF field = headSearch_->frame();
    // In both branches the field ends at w - 76: either 45 + (w - 121) or 85 + (w - 161).
    if (name == QStringLiteral("全城") || city.startsWith(name) || name.startsWith(city)) {
        regionLabel_->setText(city);
        label.setWidth(40);
        field.moveLeft(45);
        field.setWidth(w - 121);
    } else {
        regionLabel_->setText(city + name);
        label.setWidth(80);
        field.moveLeft(85);
        field.setWidth(w - 161);
    }
    regionLabel_->setFrame(label);
    headSearch_->setFrame(field);
    // The tap area follows the field's new width and height.
    searchTapArea_->setFrame(QRectF(0, 0, field.width() - 30, field.height()));
}
