/*
 * Builds a review row's view tree once, at fixed offsets from the main screen width, and gives
 * static measures so the list can size rows without building a cell. initWithStyle constructs the
 * cell and then calls build(), so the getters stay null on a cell made through the constructor
 * alone. The text label and the picture wall start with empty frames and show nothing until they
 * are given a size.
 */
#include "ui/MyCommentCell.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "ui/HUDHelpers.h"
#include "ui/ImgWall.h"
#include "ui/RatingView.h"
#include "ui/UILabelHUIAddtion.h"

namespace {
// Every label in the row comes from here, with a clear background and the system font at the given
// size.
std::shared_ptr<plat::Label> label(const QRectF &frame, int alignment, double fontSize, const QColor &color)
{
    auto l = UILabelHUIAddtion::labelWithFrame(frame, plat::Color::clearColor(), alignment);
    l->setFont(plat::Font::systemFontOfSize(fontSize));
    l->setTextColor(color);
    return l;
}
} // namespace

MyCommentCell::MyCommentCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<MyCommentCell> MyCommentCell::initWithStyle(plat::TableViewCellStyle style,
                                                            const QString &reuseIdentifier)
{
    auto cell = std::make_shared<MyCommentCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

QSizeF MyCommentCell::contentSize(const QString &content)
{
    const double w = plat::Application::mainScreenBounds().width();
    // The width less 20 leaves the 10-point margins the text label keeps on each side from its x
    // of 10.
    return textBoundingSizeWithFontSize(content, 13, QSizeF(w - 20, 200));
}

double MyCommentCell::rowHeight(const QString &content, int pictureCount)
{
    return contentSize(content).height() + 105 + ImgWall::wallHeight(pictureCount);
}

void MyCommentCell::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    auto content = contentView();

    auto topBar = std::make_shared<plat::View>(QRectF(0, 0, w, 34));
    topBar->setBackgroundColor(plat::Color::rgb(226, 226, 226));
    content->addSubview(topBar);
    titleLabel_ = label(QRectF(10, 0, w - 20, 34), 0, 15, plat::Color::blackColor());
    topBar->addSubview(titleLabel_);

    // The name label takes two thirds of the screen width, starting 15 below the 34-high top bar.
    nameLabel_ = label(QRectF(10, 49, w * 2 / 3, 15), 0, 15, plat::Color::blackColor());
    content->addSubview(nameLabel_);

    rating_ = RatingView::initWithFrame(QRectF(10, 74, 130, 21));
    rating_->setBackgroundColor(plat::Color::clearColor());
    rating_->setImagesDeselected(QStringLiteral("star.png"), QString(), QStringLiteral("star_light.png"), {});
    rating_->setUserInteractionEnabled(false);
    addSubview(rating_);

    // Right-aligned at w - 20; room to its left, beside the stars, for a time with its hour.
    timeLable_ = label(QRectF(w - 170, 74, 150, 15), 2, 13, plat::Color::grayColor());
    content->addSubview(timeLable_);

    // The zero size means the label shows nothing until its frame is set, for example from
    // contentSize.
    contentLabel_ = label(QRectF(10, 94, 0, 0), 0, 13, plat::Color::blackColor());
    contentLabel_->setLineBreakMode(plat::LineBreakMode::WordWrap);
    contentLabel_->setNumberOfLines(10);
    content->addSubview(contentLabel_);

    imgWall_ = ImgWall::initWithFrame(QRectF());
    content->addSubview(imgWall_);

    // The pointer's y of 28 and height of 6 put its bottom at 34, the top bar's bottom edge. It is
    // added last, so it draws above the views added before it.
    auto pointer = std::make_shared<plat::ImageView>(QRectF(30, 28, 13, 6));
    pointer->setImage(plat::Image::named(QStringLiteral("sanjiao")));
    content->addSubview(pointer);
}
