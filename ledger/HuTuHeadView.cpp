/*
 * Lays out the ledger header as three equal columns across the screen width, with a white divider
 * after the first column only. Each column has a small caption row on top and a larger value row
 * below. initWithFrame must be used so that build() runs and the label fields are set; the
 * controller later writes the year, month and totals into those labels. Only the month label takes
 * taps, which go through a weak reference to changeTheMonth and on to the delegate.
 */
#include "ledger/HuTuHeadView.h"

#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Label.h"
#include "ui/AllUI.h"
#include "ui/UILabelHUIAddtion.h"

HuTuHeadView::HuTuHeadView(const QRectF &frame) : plat::View(frame) {}

std::shared_ptr<HuTuHeadView> HuTuHeadView::initWithFrame(const QRectF &frame)
{
    auto view = std::make_shared<HuTuHeadView>(frame);
    view->build();
    return view;
}

void HuTuHeadView::build()
{
    setBackgroundColor(plat::Color::rgb(52, 173, 142));
    const double w = plat::Application::mainScreenBounds().width();
    const double h = frame().height();
    // Columns use the main screen's width, not this view's frame. On a 375-point screen each
    // column is 125 points wide.
    const double column = w / 3;
    addSubview(AllUI::theLineView(QRectF(column - 1, 5, 1, h - 10), plat::Color::whiteColor()));

    const auto add = [&](std::shared_ptr<plat::Label> &field, const QString &text, const QFont &font, int col, bool top,
                         bool canC) {
        // Top labels sit at y 5 with height 24 and bottom ones at y 29 with height 30, so the two
        // rows meet without overlapping.
        field = addTheLabelWithLabelText(text, font, QRectF(column * col, top ? 5 : 29, column, top ? 24 : 30), canC);
        addSubview(field);
    };
    add(yearLabel_, QStringLiteral("年"), plat::Font::systemFontOfSize(12), 0, true, false);
    add(upMLabel_, QStringLiteral("支出(元)"), plat::Font::systemFontOfSize(12), 1, true, false);
    add(upLLabel_, QStringLiteral("收入(元)"), plat::Font::systemFontOfSize(12), 2, true, false);
    add(monthLael_, QStringLiteral("月"), plat::Font::boldSystemFontOfSize(17), 0, false, true);
    add(downMLabel_, QStringLiteral("0"), plat::Font::systemFontOfSize(17), 1, false, false);
    add(downLLabel_, QStringLiteral("0"), plat::Font::systemFontOfSize(17), 2, false, false);
}

std::shared_ptr<plat::Label> HuTuHeadView::addTheLabelWithLabelText(const QString &text, const QFont &font,
                                                                   const QRectF &frame, bool canC)
{
    auto label = UILabelHUIAddtion::labelWithFrame(frame, plat::Color::clearColor(), 1);
    label->setTextColor(plat::Color::whiteColor());
    label->setText(text);
    label->setFont(font);
    if (canC) {
        label->setUserInteractionEnabled(true);
        auto weak = weakSelf(this);
        label->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
            if (auto self = weak.lock())
                self->changeTheMonth();
        }));
    }
    return label;
}

void HuTuHeadView::changeTheMonth()
{
    if (auto delegate = delegate_.lock())
        delegate->selcetTheMoth();
}
