#include "cards/MemberCenterHeadView.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/widgets/WebImage.h"
#include "store/UserInfo.h"

MemberCenterHeadView::MemberCenterHeadView(const QRectF &frame) : plat::View(frame) {}

MemberCenterHeadView::~MemberCenterHeadView()
{
    plat::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<MemberCenterHeadView> MemberCenterHeadView::initWithFrame(const QRectF &frame)
{
    auto view = std::make_shared<MemberCenterHeadView>(frame);
    view->build();
    plat::NotificationCenter::defaultCenter().addObserver(
        view, QStringLiteral("HasChangePersonInfo"),
        [weak = std::weak_ptr<MemberCenterHeadView>(view)](const plat::Notification &) {
            if (auto self = weak.lock())
                self->refreshTheInfo();
        });
    return view;
}

void MemberCenterHeadView::build()
{
    const double w = frame().width();
    auto bar = std::make_shared<plat::View>(QRectF(0, 0, w, 55));
    bar->setBackgroundColor(plat::Color::rgb(52, 173, 142));
    addSubview(bar);

    headIconImg_ = std::make_shared<plat::ImageView>(QRectF(15, 7.5, 40, 40));
    headIconImg_->setClipsToBounds(true);
    headIconImg_->layer().setCornerRadius(20);
    bar->addSubview(headIconImg_);

    nameLabel_ = std::make_shared<plat::Label>(QRectF(65, 17.5, w - 80, 20));
    nameLabel_->setFont(plat::Font::systemFontOfSize(15));
    nameLabel_->setTextColor(plat::Color::whiteColor());
    bar->addSubview(nameLabel_);
}

void MemberCenterHeadView::refreshTheInfo()
{
    UserInfo &user = UserInfo::SharedUserfo();
    // No avatar stored: the placeholder, without asking the server root for a picture.
    const QString icon = user.userheadIcon();
    plat::setImageWithURL(*headIconImg_, LQHttpClient::ShareLQHttpClient().pictureURL(icon),
                          plat::Image::named(QStringLiteral("moren")));
    nameLabel_->setText(user.nikename());
}
