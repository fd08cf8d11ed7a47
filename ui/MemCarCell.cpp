/*
 * Builds the card row's views once and fills them from a JSON row. Frames come from the screen
 * width w: the picture sits on the left, the text column starts at x 134, and the likes and
 * distance labels sit at w − 70. writeCardRow writes each row key into one view, using the shared
 * HTTP client for the picture URL and the helpers kindFlagImageName and distanceText.
 */
#include "ui/MemCarCell.h"

#include "net/LQHttpClient.h"
#include "platform/core/Format.h"
#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/widgets/WebImage.h"
#include "ui/UILabelHUIAddtion.h"

MemCarCell::MemCarCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<MemCarCell> MemCarCell::initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier)
{
    auto cell = std::make_shared<MemCarCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void MemCarCell::build()
{
    // On a 375-point screen the title spans 134 to 290, where the 15-point kind flag begins, and
    // the likes label runs from 305 to 355.
    const double w = plat::Application::mainScreenBounds().width();
    const QColor grey = plat::Color::rgb(196, 196, 196);
    auto content = contentView();
    content->setAutoresizingMask(plat::FlexibleLeftMargin | plat::FlexibleRightMargin | plat::FlexibleTopMargin
                                 | plat::FlexibleBottomMargin);

    cardImgView_ = std::make_shared<plat::ImageView>(QRectF(10, 10, 114, 80));
    cardImgView_->setBackgroundColor(plat::Color::yellowColor());
    cardImgView_->layer().setCornerRadius(5);
    cardImgView_->layer().setMasksToBounds(true);
    cardImgView_->setClipsToBounds(true);
    cardImgView_->setAutoresizingMask(plat::FlexibleRightMargin);
    content->addSubview(cardImgView_);

    // The hot flag is a subview of the picture, so it sits at the picture's top-left corner and is
    // clipped to its rounded bounds.
    hotFlagImgView_ = std::make_shared<plat::ImageView>(QRectF(0, 0, 33, 34));
    hotFlagImgView_->setImage(plat::Image::named(QStringLiteral("hot")));
    cardImgView_->addSubview(hotFlagImgView_);

    // Makes a transparent label with the given alignment code, font size and colour, pinned by its
    // right margin, and adds it to the content view.
    auto label = [&](const QRectF &frame, int alignment, double size, const QColor &color) {
        auto l = UILabelHUIAddtion::labelWithFrame(frame, plat::Color::clearColor(), alignment);
        l->setFont(plat::Font::systemFontOfSize(size));
        l->setTextColor(color);
        l->setAutoresizingMask(plat::FlexibleRightMargin);
        content->addSubview(l);
        return l;
    };
    commentPercentLabel_ = label(QRectF(w - 70, 12, 50, 15), 2, 11, grey);
    titleLabel_ = label(QRectF(134, 12, w - 219, 15), 0, 15, plat::Color::blackColor());

    actFlagImgView_ = std::make_shared<plat::ImageView>(QRectF(w - 85, 12, 15, 15));
    addSubview(actFlagImgView_); // on the cell, above the content view

    contentLabel_ = label(QRectF(134, 28, w - 154, 40), 0, 13, plat::Color::blackColor());
    contentLabel_->setNumberOfLines(2);
    contentLabel_->setLineBreakMode(plat::LineBreakMode::WordWrap);
    distanceLabel_ = label(QRectF(w - 70, 73, 50, 15), 2, 11, grey);
    numberLabel_ = label(QRectF(134, 73, w - 204, 15), 0, 11, grey);
}

bool kindFlagImageName(const QString &state, QString *imageName)
{
    // The state is compared with QString::number(k), so " 4" or "04" match nothing and leave the
    // flag unchanged.
    static const char *const names[] = {"ic_group", "ic_sale", "ic_time", "ic_gold", ""};
    for (int k = 0; k < 5; ++k) {
        if (state == QString::number(k)) {
            *imageName = QString::fromLatin1(names[k]);
            return true;
        }
    }
    return false;
}

QString distanceText(const plat::JsonValue &range)
{
    // Whitespace alone counts as unknown: " " gives an empty string, while "1.25" gives "1.25km".
    const QString text = range.string().trimmed();
    if (text.isEmpty())
        return QString();
    return plat::format(QStringLiteral("%@km"), {text});
}

void writeCardRow(MemCarCell &cell, const plat::JsonValue &row)
{
    // The picture URL is built by the shared client from the row's image value, and the
    // placeholder shows until the download replaces it.
    plat::setImageWithURL(*cell.cardImgView(), LQHttpClient::ShareLQHttpClient().pictureURL(row["image"].string()),
                          plat::Image::named(QStringLiteral("moren")));
    cell.commentPercentLabel()->setText(plat::format(QStringLiteral("%@人喜欢"), {row["positive"].string()}));
    cell.titleLabel()->setText(row["title"].string());
    cell.contentLabel()->setText(row["summary"].string());
    cell.numberLabel()->setText(plat::format(QStringLiteral("%@人已领取"), {row["receive"].string()}));
    cell.distanceLabel()->setText(distanceText(row["range"]));
    QString flag;
    // An unknown state leaves whatever flag a reused cell already shows, while state "4" clears
    // it.
    if (kindFlagImageName(row["state"].string(), &flag))
        cell.actFlagImgView()->setImage(flag.isEmpty() ? nullptr : plat::Image::named(flag));
}
