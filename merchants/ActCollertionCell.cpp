/*
 * Builds a table cell that shows two activity cards side by side, and reports taps on them.
 * initWithStyle creates the cell and then calls build. build works out the spacing and asks
 * makeSide for each card. makeSide sends both the card tap and the "参与" button to one closure that
 * holds the cell weakly. That closure calls the left or right handler, which forwards the cell to
 * the delegate if the delegate still exists.
 */
#include "merchants/ActCollertionCell.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "ui/UILabelHUIAddtion.h"

ActCollertionCell::ActCollertionCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<ActCollertionCell> ActCollertionCell::initWithStyle(plat::TableViewCellStyle style,
                                                                    const QString &reuseIdentifier)
{
    // build runs only after the cell has a shared owner, because makeSide takes weakSelf(this) for
    // its tap handlers.
    auto cell = std::make_shared<ActCollertionCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void ActCollertionCell::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    // The gap is split into three equal parts around two 146-wide cards (292 in all). For example,
    // on a 320-wide screen g = 28/3 ≈ 9.33, so the left card starts at ≈9.33 and the right card at
    // ≈164.67, leaving ≈9.33 on the right. The value is rounded through float.
    const double g = double(float((w - 292) / 3));
    l_ = makeSide(g, true);
    r_ = makeSide(2 * g + 146, false);
}

ActCollertionCell::Side ActCollertionCell::makeSide(double x, bool left)
{
    auto weak = weakSelf(this);
    // The closure ends up stored inside the cell's own subviews, so it captures the cell weakly to
    // avoid keeping it alive. A tap that arrives after the cell is gone does nothing.
    const auto click = [weak, left] {
        if (auto cell = weak.lock())
            left ? cell->lBigImageViewClick() : cell->rBigImageViewClick();
    };
    Side s;
    s.BigImageView = std::make_shared<plat::ImageView>(QRectF(x, 5, 146, 228));
    s.BigImageView->setImage(plat::Image::named(QStringLiteral("activitiy_bg")));
    s.BigImageView->setUserInteractionEnabled(true);
    s.BigImageView->addGestureRecognizer(
        std::make_shared<plat::TapGestureRecognizer>([click](plat::GestureRecognizer &) { click(); }));
    contentView()->addSubview(s.BigImageView);

    s.PictureImageView = std::make_shared<plat::ImageView>(QRectF(5, 5, 136, 136));
    s.BigImageView->addSubview(s.PictureImageView);

    s.ActNameLabel = UILabelHUIAddtion::labelWithFrame(QRectF(5, 147.5, 136, 15), plat::Color::clearColor(), 0);
    s.ActNameLabel->setFont(plat::Font::systemFontOfSize(15));
    s.ActNameLabel->setTextColor(plat::Color::blackColor());
    s.BigImageView->addSubview(s.ActNameLabel);

    s.TimeLabel = UILabelHUIAddtion::labelWithFrame(QRectF(5, 165, 136, 15), plat::Color::clearColor(), 0);
    s.TimeLabel->setFont(plat::Font::systemFontOfSize(13));
    s.TimeLabel->setTextColor(plat::Color::rgb(196, 196, 196));
    s.BigImageView->addSubview(s.TimeLabel);

    s.FavImageView = std::make_shared<plat::ImageView>(QRectF(5, 195, 14, 14));
    s.FavImageView->setImage(plat::Image::named(QStringLiteral("like")));
    s.BigImageView->addSubview(s.FavImageView);

    // The count label starts where the 14-wide like icon ends (5 + 14 = 19) on the left card, and
    // at 16 on the right card.
    s.FavNumberLabel = UILabelHUIAddtion::labelWithFrame(QRectF(left ? 19 : 16, 195, 60, 15),
                                                         plat::Color::clearColor(), 2);
    s.FavNumberLabel->setFont(plat::Font::systemFontOfSize(12));
    s.FavNumberLabel->setTextColor(plat::Color::rgb(250, 101, 103));
    s.BigImageView->addSubview(s.FavNumberLabel);

    s.JoinButton = plat::Button::buttonWithType(plat::ButtonType::Custom);
    s.JoinButton->setFrame(QRectF(91, 192.5, 50, 20));
    s.JoinButton->setTitle(QStringLiteral("参与"));
    s.JoinButton->setTitleColor(plat::Color::whiteColor());
    s.JoinButton->setBackgroundColor(plat::Color::rgb(250, 101, 103));
    // The button shares the card's click closure, so tapping either one reports the same side to
    // the delegate.
    s.JoinButton->addTarget([click](plat::Control &) { click(); }, plat::ControlEventTouchUpInside);
    s.BigImageView->addSubview(s.JoinButton);
    return s;
}

void ActCollertionCell::lBigImageViewClick()
{
    // The delegate is held weakly; with no delegate, or one already destroyed, the tap is dropped.
    if (auto d = delegate_.lock())
        d->clickTheLeftBigImg(*this);
}

void ActCollertionCell::rBigImageViewClick()
{
    if (auto d = delegate_.lock())
        d->clickTheRightBigImg(*this);
}
