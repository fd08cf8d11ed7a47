/*
 * Builds a card face: a rounded, clipped picture view with six white labels added inside it, so
 * the rounded clipping cuts the labels too. The slots are left empty for the screens that use the
 * face.
 */
#include "cards/CardView.h"

#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "ui/UILabelHUIAddtion.h"

CardView::CardView(const QRectF &frame) : plat::View(frame) {}
CardView::~CardView() = default;

std::shared_ptr<CardView> CardView::initWithFrame(const QRectF &frame)
{
    auto view = std::make_shared<CardView>(frame);
    view->build();
    return view;
}

void CardView::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    // The picture takes the screen width less 60, not the frame's width; this matches the w - 60
    // frame that addCardFace gives the face.
    backgroundCard_ = std::make_shared<plat::ImageView>(QRectF(0, 0, w - 60, 146));
    backgroundCard_->layer().setCornerRadius(5);
    backgroundCard_->setClipsToBounds(true);
    addSubview(backgroundCard_);

    auto label = [this](const QRectF &frame, int alignment, double fontSize) {
        auto l = UILabelHUIAddtion::labelWithFrame(frame, plat::Color::clearColor(), alignment);
        l->setFont(plat::Font::systemFontOfSize(fontSize));
        l->setTextColor(plat::Color::whiteColor());
        backgroundCard_->addSubview(l);
        return l;
    };
    upLeftLabel_ = label(QRectF(20, 15, (w - 100) / 2, 30), 0, 18);
    // The label's right edge is at w - 90: for w = 320 it spans 110 to 230 inside a 260-wide face.
    upRightLabel_ = label(QRectF(w - 90 - (w - 80) / 2, 15, (w - 80) / 2, 30), 2, 10);
    downLeftLabel1_ = label(QRectF(20, 86, 200, 15), 0, 10);
    downLeftLabel2_ = label(QRectF(20, 101, 100, 15), 0, 10);
    downLeftLabel3_ = label(QRectF(20, 116, 100, 15), 0, 10);
    // Right-aligned, with its right edge also at w - 90 (for w = 320 it spans -30 to 230), so its
    // text ends under upRightLabel's.
    downRightLabel_ = label(QRectF(-30, 101, w - 60, 30), 2, 10);
}
