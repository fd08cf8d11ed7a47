/*
 * Builds the two-button switch and moves its underline. initWithFrame stores the titles before
 * build runs. build lays out two half-width buttons split by a one-point grey rule, then a grey
 * bottom rule, then the orange underline under the first button. Each tap goes through btnClick,
 * which animates the underline to the tapped half and tells the delegate.
 */
#include "ui/CustomSegView.h"

#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"

std::shared_ptr<CustomSegView> CustomSegView::initWithFrame(const QRectF &frame, const QStringList &array)
{
    auto view = std::make_shared<CustomSegView>(frame);
    view->dataArray_ = array;
    view->build();
    return view;
}

std::shared_ptr<plat::View> CustomSegView::theLineView(const QRectF &frame, const QColor &color)
{
    auto line = std::make_shared<plat::View>(frame);
    line->setBackgroundColor(color);
    return line;
}

void CustomSegView::build()
{
    const double W = plat::Application::mainScreenBounds().width();
    // Each button's width is the screen width less two points, halved; for example, W = 320 gives
    // s = 159, with buttons at x 0 and 160.
    const float s = float((W - 2) / 2);
    setBackgroundColor(plat::Color::whiteColor());
    addSubview(theLineView(QRectF((W - 1) / 2, 0, 1, 44), QColor(213, 213, 213)));
    auto weakThis = weakSelf(this);
    for (int i = 0; i < 2; ++i) {
        auto button = plat::Button::buttonWithType(plat::ButtonType::Custom);
        button->setTag(i);
        // Fewer than two titles leave a button untitled rather than reading past the list.
        button->setTitle(i < dataArray_.size() ? dataArray_[i] : QString(), plat::ControlStateNormal);
        button->setTitleColor(plat::Color::blackColor(), plat::ControlStateNormal);
        button->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
        button->setFrame(QRectF((s + 1) * i, 0, s, 43));
        // The action holds the view only weakly, so a button the view owns does not own the view
        // back.
        button->addTarget([weakThis, i](plat::Control &) {
            if (auto self = weakThis.lock())
                self->btnClick(i);
        }, plat::ControlEventTouchUpInside);
        addSubview(button);
        buttons_.push_back(button);
    }
    addSubview(theLineView(QRectF(0, 43, W, 1), QColor(213, 213, 213)));
    // Added after the grey bottom rule, so it is drawn over that rule at the same y.
    lineview_ = theLineView(QRectF(0, 43, W / 2, 1), QColor(255, 90, 10));
    addSubview(lineview_);
}

void CustomSegView::btnClick(int tag)
{
    // shared_from_this needs the view to be held by a shared_ptr, as initWithFrame makes sure.
    auto keep = shared_from_this();
    const double W = plat::Application::mainScreenBounds().width();
    auto line = lineview_;
    std::weak_ptr<CustomSegViewDelegate> delegate = delegate_;
    plat::View::animate(0.35, [line, W, tag, delegate] {
        // Tag 0 puts the underline at x 0 and tag 1 at half the width; the delegate is told inside
        // the animation block, with the same tag.
        line->setFrame(QRectF(W / 2 * tag, 43, W / 2, 1));
        if (auto d = delegate.lock())
            d->refreshTheList(tag);
    });
}
