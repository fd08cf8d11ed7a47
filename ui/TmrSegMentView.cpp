/*
 * Builds the three-segment filter bar with its divider lines and handles segment taps. Each
 * label's tag equals its index. selectTheLabel uses that index to pick the delegate's list, and
 * refreshTheSelectLabelText uses the tag to find the label to retitle.
 */
#include "ui/TmrSegMentView.h"

#include "platform/core/Image.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"

namespace {
const QColor kSegTheme(52, 173, 142);

std::shared_ptr<plat::View> lineView(const QRectF &frame)
{
    auto line = std::make_shared<plat::View>(frame);
    line->setBackgroundColor(QColor(229, 229, 229));
    return line;
}
} // namespace

std::shared_ptr<TmrSegMentView> TmrSegMentView::initWithFrame(const QRectF &frame)
{
    auto bar = std::make_shared<TmrSegMentView>(frame);
    bar->build();
    return bar;
}

void TmrSegMentView::build()
{
    const double W = plat::Application::mainScreenBounds().width();
    // Two points of the screen width go to the two dividers, and the rest is split three ways.
    const float s = float((W - 2) / 3);
    const QStringList titles = {QStringLiteral("分类"), QStringLiteral("商区"), QStringLiteral("智能排序")};
    auto weakThis = weakSelf(this);
    for (int i = 0; i < 3; ++i) {
        // Segments start at (s+1)*i. With W = 320, s = 106, so they start at 0, 107 and 214,
        // leaving 1-point gaps at 106 and 213 for the dividers added below.
        auto label = std::make_shared<plat::Label>(QRectF((s + 1) * i, 0, s, 43));
        label->setBackgroundColor(plat::Color::whiteColor());
        label->setTextAlignment(plat::TextAlignment::Center);
        label->setText(titles[i]);
        label->setTextColor(plat::Color::grayColor());
        label->setFont(plat::Font::systemFontOfSize(15));
        label->setTag(i);
        label->setUserInteractionEnabled(true);
        label->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weakThis, i](plat::GestureRecognizer &) {
            if (auto self = weakThis.lock())
                self->selectTheLabel(i);
        }));
        // The corner image sits at the bottom-right of its segment, extending 2 points below the
        // 43-point label.
        auto corner = std::make_shared<plat::ImageView>(QRectF(s - 15, 31, 15, 15));
        corner->setImage(plat::Image::named("c@2x.png"));
        label->addSubview(corner);
        addSubview(label);
        array_.push_back(label);
    }
    addSubview(lineView(QRectF(s, 0, 1, 43)));
    addSubview(lineView(QRectF(2 * s + 1, 0, 1, 43)));
    // A full-width line at y 43 makes the bar 44 points high in total.
    addSubview(lineView(QRectF(0, 43, W, 1)));
}

void TmrSegMentView::selectTheLabel(int index)
{
    if (index < 0 || index >= int(array_.size()))
        return;
    // Holds the bar alive in case the delegate releases it while handling the tap.
    auto keep = shared_from_this();
    // The tapped segment is coloured before the delegate runs; the others are greyed only after it
    // returns.
    array_[size_t(index)]->setTextColor(kSegTheme);
    if (auto d = delegate())
        d->theSelectList(allDataArray_[index], index);
    for (int i = 0; i < int(array_.size()); ++i)
        if (i != index)
            array_[size_t(i)]->setTextColor(plat::Color::grayColor());
}

void TmrSegMentView::refreshTheSelectLabelText(const QString &text, int index)
{
    for (auto &label : array_)
        if (label->tag() == index)
            label->setText(text);
}
