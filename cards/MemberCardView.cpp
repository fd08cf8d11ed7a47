/*
 * Builds one card tile: a server picture carrying a title, a kind badge and a hidden pin mark,
 * laid over a pin label and a delete label at the tile's right end. A tap on either label goes
 * through changeToFirst or deleteTheCard to the delegate, which receives the tile itself.
 * setPinned keeps the mark and the pin label's text in step. Tiles come from initWithFrame, which
 * runs build once the tile is already held by a shared pointer.
 */
#include "cards/MemberCardView.h"

#include "net/LQHttpClient.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/widgets/WebImage.h"
#include "ui/UILabelHUIAddtion.h"

MemberCardView::MemberCardView(const QRectF &frame) : plat::View(frame) {}
MemberCardView::~MemberCardView() = default;

// The image and colour arguments are dropped; only imgStr reaches build.
std::shared_ptr<MemberCardView> MemberCardView::initWithFrame(const QRectF &frame, const std::shared_ptr<plat::Image> &,
                                                              const QColor &, const QString &imgStr)
{
    auto view = std::make_shared<MemberCardView>(frame);
    // build runs after make_shared, so the tile is already shared when the tap handlers take their
    // weak reference to it.
    view->build(imgStr);
    return view;
}

QString MemberCardView::kindIconName(const QString &state)
{
    if (state == QLatin1String("0"))
        return QStringLiteral("ic_group");
    if (state == QLatin1String("1"))
        return QStringLiteral("ic_sale");
    if (state == QLatin1String("2"))
        return QStringLiteral("ic_time");
    if (state == QLatin1String("3"))
        return QStringLiteral("ic_gold");
    // Any other state, an empty one included, gives a null QString.
    return {};
}

void MemberCardView::build(const QString &imgStr)
{
    const double screenW = plat::Application::mainScreenBounds().width();
    const double w = frame().width();
    auto weak = weakSelf(this);

    // Positions follow the tile's own width. On a 375-wide tile the pin label spans x 275 to 330
    // and the delete label spans 335 to 365, both at y 43.
    upLable_ = UILabelHUIAddtion::labelWithFrame(QRectF(w - 100, 43, 55, 20), plat::Color::clearColor(), 0);
    upLable_->setText(QStringLiteral("置顶"));
    upLable_->setFont(plat::Font::systemFontOfSize(13));
    upLable_->setTextColor(plat::Color::rgb(52, 173, 142));
    upLable_->setUserInteractionEnabled(true);
    // The handler holds the tile weakly, so the recogniser does not keep the tile alive. A tap
    // that arrives after the tile is gone does nothing.
    upLable_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->changeToFirst();
    }));
    addSubview(upLable_);

    deleteLable_ = UILabelHUIAddtion::labelWithFrame(QRectF(w - 40, 43, 30, 20), plat::Color::clearColor(), 1);
    deleteLable_->setText(QStringLiteral("删除"));
    deleteLable_->setFont(plat::Font::systemFontOfSize(13));
    deleteLable_->setTextColor(plat::Color::rgb(226, 80, 81));
    deleteLable_->setUserInteractionEnabled(true);
    deleteLable_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->deleteTheCard();
    }));
    addSubview(deleteLable_);

    // Its width follows the screen, not the tile's frame. It is added after both labels, so the
    // picture sits above them.
    cardBgImgView_ = std::make_shared<plat::ImageView>(QRectF(0, 0, screenW - 25, 106));
    plat::setImageWithURL(*cardBgImgView_, LQHttpClient::ShareLQHttpClient().pictureURL(imgStr),
                          plat::Image::named(QStringLiteral("moren")));
    addSubview(cardBgImgView_);

    // Ends where the kind badge (x 150) begins, so a long title is cut short of it.
    titleLable_ = UILabelHUIAddtion::labelWithFrame(QRectF(10, 10, 140, 15), plat::Color::clearColor(), 0);
    titleLable_->setFont(plat::Font::systemFontOfSize(15));
    titleLable_->setTextColor(plat::Color::whiteColor());
    cardBgImgView_->addSubview(titleLable_);

    flagImg_ = std::make_shared<plat::ImageView>(QRectF(150, 10, 15, 15));
    cardBgImgView_->addSubview(flagImg_);

    upImg_ = std::make_shared<plat::ImageView>(QRectF(screenW - 59, 10, 39, 21));
    upImg_->setImage(plat::Image::named(QStringLiteral("Stick")));
    // Stays hidden until setPinned(true).
    upImg_->setHidden(true);
    cardBgImgView_->addSubview(upImg_);
}

void MemberCardView::setPinned(bool pinned)
{
    upImg_->setHidden(!pinned);
    upLable_->setText(pinned ? QStringLiteral("取消置顶") : QStringLiteral("置顶"));
}

void MemberCardView::changeToFirst()
{
    // With no delegate, or one already freed, the tap does nothing.
    if (auto d = delegate())
        d->becomeToTheFirst(sharedSelf(this));
}

void MemberCardView::deleteTheCard()
{
    if (auto d = delegate())
        d->deleteSelfFromTheBox(sharedSelf(this));
}
