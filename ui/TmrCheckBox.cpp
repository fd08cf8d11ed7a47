/*
 * Builds a row of tappable tick images with titles and keeps at most one of them chosen. build
 * lays out the items and applies the initial record through refreshTheCheckBox. Both that path and
 * a tap go through showChoice, which stores the index and repaints every tick. Only a tap tells
 * the delegate.
 */
#include "ui/TmrCheckBox.h"

#include "platform/core/Image.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"

TmrCheckBox::TmrCheckBox(const QRectF &frame) : plat::View(frame) {}

std::shared_ptr<TmrCheckBox> TmrCheckBox::initWithFrame(const QRectF &frame, const QStringList &tArray,
                                                        const QVariantMap &selectDic)
{
    auto box = std::make_shared<TmrCheckBox>(frame);
    box->build(tArray, selectDic);
    return box;
}

void TmrCheckBox::build(const QStringList &titles, const QVariantMap &record)
{
    // Centres the 25-point items vertically; a height of 45 gives y = 10.
    const double y = double(float(frame().height() - 25) / 2.0f);
    auto weak = weakSelf(this);
    for (int k = 0; k < titles.size(); ++k) {
        // Each choice occupies 80 points: the tick at 80k+5, then its 50-point title at 80k+30.
        auto item = std::make_shared<plat::ImageView>(QRectF(80 * k + 5, y, 25, 25));
        item->setTag(k);
        item->setUserInteractionEnabled(true);
        item->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak, k](plat::GestureRecognizer &) {
            if (auto self = weak.lock())
                self->tapItem(k);
        }));
        items_.push_back(item);
        addSubview(item);

        auto label = std::make_shared<plat::Label>(QRectF(80 * k + 30, y, 50, 25));
        label->setBackgroundColor(plat::Color::clearColor());
        label->setTextAlignment(plat::TextAlignment::Center);
        label->setFont(plat::Font::systemFontOfSize(13));
        label->setTextColor(plat::Color::rgb(145, 146, 148));
        label->setText(titles[k]);
        addSubview(label);
    }
    refreshTheCheckBox(record);
}

void TmrCheckBox::showChoice(int index)
{
    // Any index outside the items, including -1, leaves no item chosen and every tick shown off.
    selected_ = index >= 0 && index < int(items_.size()) ? index : -1;
    const auto on = plat::Image::named("zfz_fxk");
    const auto off = plat::Image::named("zfz_fxkw");
    for (int k = 0; k < int(items_.size()); ++k)
        items_[k]->setImage(k == selected_ ? on : off);
}

void TmrCheckBox::refreshTheCheckBox(const QVariantMap &record)
{
    // A missing or non-numeric "from" converts to 0, which chooses the first item.
    showChoice(record.value("from").toInt());
}

void TmrCheckBox::tapItem(int index)
{
    // Out-of-range taps are ignored entirely, so the delegate only ever receives valid indices.
    if (index < 0 || index >= int(items_.size()))
        return;
    showChoice(index);
    if (auto delegate = delegate_.lock())
        delegate->checkTheNumber(index);
}
