/*
 * Builds the card bag's head bar: three icon buttons with captions on a theme-coloured strip, and
 * a keyword panel that stays hidden over them. Every button tap goes to the delegate, and button 1
 * first opens the panel and focuses its field. When editing starts, the field narrows to make room
 * for a cancel button. Return and cancel both restore the full width, and only return passes the
 * text on. The bar follows "HasChangePersonInfo" from initWithFrame until its destructor drops the
 * registration.
 */
#include "cards/MemberCenterHeadView.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/widgets/WebImage.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/UILabelHUIAddtion.h"

MemberCenterHeadView::MemberCenterHeadView(const QRectF &frame) : plat::View(frame) {}

MemberCenterHeadView::~MemberCenterHeadView()
{
    plat::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<MemberCenterHeadView> MemberCenterHeadView::initWithFrame(const QRectF &frame)
{
    auto view = std::make_shared<MemberCenterHeadView>(frame);
    view->build();
    // This is registered here rather than in the constructor because the weak reference the
    // handler keeps needs the view to be owned by a shared pointer first. A notification that
    // arrives after the view is gone finds the pointer expired and does nothing.
    plat::NotificationCenter::defaultCenter().addObserver(
        view, QStringLiteral("HasChangePersonInfo"),
        [weak = std::weak_ptr<MemberCenterHeadView>(view)](const plat::Notification &) {
            if (auto self = weak.lock())
                self->refreshTheInfo();
        });
    return view;
}

std::shared_ptr<plat::Button> MemberCenterHeadView::button(int tag) const
{
    // Only tags 0 to 2 name a button; any other tag gives null instead of reading outside
    // buttons_.
    return tag >= 0 && tag < 3 ? buttons_[tag] : nullptr;
}

void MemberCenterHeadView::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    const QColor theme = plat::Color::rgb(52, 173, 142);
    auto weak = weakSelf(this);

    bar_ = std::make_shared<plat::View>(QRectF(0, 0, w, 55));
    bar_->setBackgroundColor(theme);
    addSubview(bar_);

    // The bar is split into three equal columns with two 1-point separators. For w 375, h is
    // 124.33, the lines sit at x 124.33 and 249.67, and the button centres (h/2 + h*i) fall at
    // 62.17, 186.5 and 310.83. Each 26-point button is centred at y 19.5, and its caption, one
    // column wide, spans y 35 to 50.
    const double h = double(float(w - 2) / 3);
    bar_->addSubview(AllUI::theLineView(QRectF(h, 6, 1, 43), plat::Color::whiteColor()));
    bar_->addSubview(AllUI::theLineView(QRectF(2 * h + 1, 6, 1, 43), plat::Color::whiteColor()));
    const char *images[] = {"xx_fenlei", "xx_search", "xx_fujin"};
    const char *captions[] = {"分类", "搜索", "附近"};
    for (int i = 0; i < 3; ++i) {
        const double cx = h / 2 + h * i;
        auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
        button->setFrame(QRectF(cx - 13, 19.5 - 13, 26, 26));
        button->setTag(i);
        button->setBackgroundColor(plat::Color::clearColor());
        button->setBackgroundImage(plat::Image::named(QString::fromLatin1(images[i])));
        button->addTarget(
            [weak, i](plat::Control &) {
                if (auto self = weak.lock())
                    self->jumToTheClasses(i);
            },
            plat::ControlEventTouchUpInside);
        bar_->addSubview(button);
        buttons_[i] = button;

        auto caption = UILabelHUIAddtion::labelWithFrame(QRectF(cx - h / 2, 42.5 - 7.5, h, 15), plat::Color::clearColor(), 1);
        caption->setFont(plat::Font::systemFontOfSize(14));
        caption->setTextColor(plat::Color::whiteColor());
        caption->setText(QString::fromUtf8(captions[i]));
        bar_->addSubview(caption);
    }

    sechBgView_ = std::make_shared<plat::View>(QRectF(0, 0, w, 55));
    sechBgView_->setBackgroundColor(theme);
    sechBgView_->setHidden(true);
    // It is added to the bar last, so once shown it covers the buttons and captions.
    bar_->addSubview(sechBgView_);

    seachText_ = std::make_shared<plat::TextField>(QRectF(15, 10, w - 30, 35));
    seachText_->setFont(plat::Font::systemFontOfSize(15));
    seachText_->setPlaceholder(QStringLiteral("请输入关键字"));
    seachText_->setReturnKeyType(plat::ReturnKeyType::Search);
    seachText_->setBackgroundColor(plat::Color::whiteColor());
    seachText_->layer().setCornerRadius(20);
    // An empty 15-point left view indents the typed text from the rounded edge.
    auto padding = std::make_shared<plat::View>(QRectF(0, 0, 15, 55));
    padding->setBackgroundColor(plat::Color::clearColor());
    seachText_->setLeftView(padding);
    seachText_->setLeftViewMode(plat::TextFieldViewMode::Always);
    seachText_->setDelegate(weak);
    sechBgView_->addSubview(seachText_);

    cancleButton_ = plat::Button::buttonWithType(plat::ButtonType::Custom);
    cancleButton_->setFrame(QRectF(w - 65, 10, 50, 35));
    cancleButton_->setTitle(QStringLiteral("取消"));
    cancleButton_->setTitleColor(plat::Color::whiteColor());
    cancleButton_->setBackgroundColor(plat::Color::clearColor());
    cancleButton_->setHidden(true);
    cancleButton_->addTarget(
        [weak](plat::Control &) {
            if (auto self = weak.lock())
                self->cancleTheSearch();
        },
        plat::ControlEventTouchUpInside);
    sechBgView_->addSubview(cancleButton_);

    // Kept for refreshTheInfo; not part of the bar.
    headIconImg_ = std::make_shared<plat::ImageView>(QRectF(15, 7.5, 40, 40));
    nameLabel_ = std::make_shared<plat::Label>(QRectF(65, 17.5, w - 80, 20));
}

void MemberCenterHeadView::refreshTheInfo()
{
    // The values are read from the shared user record on every call, so each notification shows
    // the current ones.
    UserInfo &user = UserInfo::SharedUserfo();
    if (headIconImg_) // no avatar stored: the placeholder, without asking the server root for a picture
        plat::setImageWithURL(*headIconImg_, LQHttpClient::ShareLQHttpClient().pictureURL(user.userheadIcon()),
                              plat::Image::named(QStringLiteral("moren")));
    if (nameLabel_)
        nameLabel_->setText(user.nikename());
}

void MemberCenterHeadView::jumToTheClasses(int tag)
{
    // Only the search button opens the panel, but the delegate is told of every tag, tag 1
    // included.
    if (tag == 1) {
        sechBgView_->setHidden(false);
        seachText_->becomeFirstResponder();
    }
    if (auto d = delegate())
        d->goToTheThressClasses(tag);
}

void MemberCenterHeadView::jumpToPersonInformation()
{
    if (auto d = delegate())
        d->goToThePersonInformation();
}

void MemberCenterHeadView::textFieldDidBeginEditing(plat::TextField &)
{
    const double w = plat::Application::mainScreenBounds().width();
    cancleButton_->setHidden(false);
    // The field now ends at w - 70, leaving 5 points before the cancel button at w - 65. For w 375
    // the field spans 15 to 305 and the button 310 to 360.
    seachText_->setFrame(QRectF(15, 10, w - 85, 35));
}

bool MemberCenterHeadView::textFieldShouldReturn(plat::TextField &field)
{
    const double w = plat::Application::mainScreenBounds().width();
    field.resignFirstResponder();
    cancleButton_->setHidden(true);
    // The panel and field return to full width but the panel stays shown. The text reaches the
    // delegate after the keyboard is dismissed.
    sechBgView_->setFrame(QRectF(0, 0, w, 55));
    seachText_->setFrame(QRectF(15, 10, w - 30, 35));
    if (auto d = delegate())
        d->searchTheText(field.text());
    return true;
}

void MemberCenterHeadView::cancleTheSearch()
{
    const double w = plat::Application::mainScreenBounds().width();
    seachText_->resignFirstResponder();
    sechBgView_->setHidden(true);
    cancleButton_->setHidden(true);
    seachText_->setFrame(QRectF(15, 10, w - 30, 35));
}
