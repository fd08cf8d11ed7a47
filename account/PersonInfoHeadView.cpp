/*
 * Builds the member-level header once, at creation: a vertically centred progress bar, a fixed
 * scale label under it, a level line and a tappable link above it, and a one-point line along the
 * bottom. The growth value is read from the shared user record only in build, so a later change to
 * the record shows only in a new header.
 */
#include "account/PersonInfoHeadView.h"

#include "platform/core/Json.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Label.h"
#include "platform/view/ProgressView.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"
#include "ui/UILabelHUIAddtion.h"

PersonInfoHeadView::PersonInfoHeadView(const QRectF &frame) : plat::View(frame) {}

std::shared_ptr<PersonInfoHeadView> PersonInfoHeadView::initWithFrame(const QRectF &frame)
{
    // Construction alone only sets the frame; the subviews exist only after build, so a header
    // made with the bare constructor has a null progressBar().
    auto view = std::make_shared<PersonInfoHeadView>(frame);
    view->build();
    return view;
}

void PersonInfoHeadView::build()
{
    const double h = frame().height();
    const double w = plat::Application::mainScreenBounds().width();
    const QColor grey = plat::Color::rgb(141, 137, 138);
    const QString growth = UserInfo::SharedUserfo().userLevel();

    // With the 109-point height the person centre uses, the bar's top is (109 - 5) / 2 = 52, the
    // level line and link sit at 22 and the scale at 67.
    const double barTop = (h - 5) / 2;
    // The bar leaves 45 points on each side; a growth of 650 gives progress 0.65.
    bar_ = std::make_shared<plat::ProgressView>(QRectF(45, barTop, w - 90, 5));
    // The growth value read as the phone reads a number in text: its leading number, else 0.
    bar_->setProgress(plat::JsonValue(QJsonValue(growth)).doubleValue() / 1000.0);
    addSubview(bar_);

    auto scale = UILabelHUIAddtion::labelWithFrame(QRectF(28, barTop + 15, w - 35, 15), plat::Color::clearColor(), 0);
    scale->setFont(plat::Font::systemFontOfSize(12));
    scale->setTextColor(grey);
    scale->setText(QStringLiteral("300           475           650           825           1000"));
    addSubview(scale);

    auto level = UILabelHUIAddtion::labelWithFrame(QRectF(28, barTop - 30, 160, 15), plat::Color::clearColor(), 0);
    level->setFont(plat::Font::systemFontOfSize(13));
    level->setTextColor(grey);
    level->setText(QStringLiteral("会员等级:V1   成长值:%1").arg(growth));
    addSubview(level);

    auto link = UILabelHUIAddtion::labelWithFrame(QRectF(w - 28 - 80, barTop - 30, 80, 15), plat::Color::clearColor(), 2);
    link->setFont(plat::Font::systemFontOfSize(14));
    link->setTextColor(plat::Color::rgb(52, 173, 142));
    link->setText(QStringLiteral("如何升级?"));
    link->setUserInteractionEnabled(true);
    auto weak = weakSelf(this);
    // The closure holds the header only weakly, so the label's recognizer does not keep its own
    // header alive.
    link->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->howUpYourLevel();
    }));
    addSubview(link);

    addSubview(AllUI::theLineView(QRectF(0, h - 1, w, 1)));
}

void PersonInfoHeadView::howUpYourLevel()
{
    if (auto delegate = delegate_.lock())
        delegate->jumpToTheHowUpSelfLevel();
}
