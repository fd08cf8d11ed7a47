/*
 * Builds the region-choice overlay and turns taps into delegate calls. initWithFrame constructs
 * the view and has build lay out a white panel, holding the scroll view for region buttons and the
 * current-city line, above a dimmed 200-point band. The caller then passes the region array to
 * addTheSubViews. Each button's tag is its index in dataArray_, and selectTheRegion uses that
 * index to read the record's name and id for the delegate. Every closure captures a weak pointer,
 * so gestures and buttons never keep the overlay alive.
 */
#include "home/RegionView.h"

#include "platform/view/Application.h"
#include "platform/view/Button.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/GestureRecognizer.h"
#include "platform/view/Label.h"
#include "platform/view/ScrollView.h"
#include "store/UserInfo.h"
#include "ui/AllUI.h"

std::shared_ptr<RegionView> RegionView::initWithFrame(const QRectF &frame)
{
    // Layout runs only after construction, once the view is owned by the shared_ptr that the weak
    // references captured in build point at.
    auto view = std::make_shared<RegionView>(frame);
    view->build();
    return view;
}

void RegionView::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    const double f = frame().height();
    auto weak = weakSelf(this);

    auto panel = std::make_shared<plat::View>(QRectF(0, 0, w, f - 200));
    panel->setBackgroundColor(plat::Color::whiteColor());
    addSubview(panel);

    mainScrollView_ = std::make_shared<plat::ScrollView>(QRectF(0, 0, w, f - 250));
    mainScrollView_->setBackgroundColor(plat::Color::rgb(240, 239, 237));
    mainScrollView_->setShowsHorizontalScrollIndicator(false);
    mainScrollView_->setShowsVerticalScrollIndicator(false);
    panel->addSubview(mainScrollView_);

    backdrop_ = std::make_shared<plat::View>(QRectF(0, f - 200, w, 200));
    backdrop_->setBackgroundColor(plat::Color::blackColor());
    backdrop_->setAlpha(0.4);
    backdrop_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->removeself();
    }));
    addSubview(backdrop_);

    currentLabel_ = std::make_shared<plat::Label>(QRectF(15, f - 240, w - 30, 30));
    currentLabel_->setBackgroundColor(plat::Color::clearColor());
    currentLabel_->setTextAlignment(plat::TextAlignment::Left);
    currentLabel_->setFont(plat::Font::systemFontOfSize(15));
    // The city text is grey and "更换" is green. The run of spaces pushes "更换" toward the right
    // edge, and the third text part is left empty.
    AllUI::showTheMoreColorWithFstr(QStringLiteral("当前城市:%1").arg(UserInfo::SharedUserfo().selectCity()),
                                    plat::Color::rgb(145, 146, 148),
                                    QStringLiteral("                           更换"), plat::Color::rgb(52, 173, 142),
                                    QString(), plat::Color::clearColor(), *currentLabel_);
    currentLabel_->setUserInteractionEnabled(true);
    // A tap anywhere on the line, not only on "更换", leads to the city change.
    currentLabel_->addGestureRecognizer(std::make_shared<plat::TapGestureRecognizer>([weak](plat::GestureRecognizer &) {
        if (auto self = weak.lock())
            self->selectTheCityAgain();
    }));
    panel->addSubview(currentLabel_);
}

void RegionView::addTheSubViews(const plat::JsonValue &list)
{
    const double w = plat::Application::mainScreenBounds().width();
    // A non-array list counts as zero regions. Nothing is appended, but the content size is still
    // set, to a height of 50.
    const int n = list.isArray() ? int(list.count()) : 0;
    for (int i = 0; i < n; ++i)
        dataArray_.append(list[i]);
    // Rows round up: 7 regions need 3 rows, giving a content height of 3 × 45 + 50 = 185.
    const int rows = (n + 2) / 3;
    mainScrollView_->setContentSize(QSizeF(w, double(float(rows) * 45.0f + 50.0f)));
    // Four 15-point gaps share the width with three buttons. With w = 375, each button is 105
    // wide, and the columns start at x = 15, 135 and 255.
    const float a = float(w - 60) / 3.0f;
    auto weak = weakSelf(this);
    for (int i = 0; i < n; ++i) {
        auto button = plat::Button::buttonWithType(plat::ButtonType::System);
        button->setFrame(QRectF(15 + (a + 15) * float(i % 3), 20 + 50 * (i / 3), a, 35));
        button->setBackgroundColor(plat::Color::whiteColor());
        button->setTitle(list[i]["name"].string());
        button->setTitleColor(plat::Color::rgb(145, 146, 148));
        // The tag is the region's index, which selectTheRegion looks up in dataArray_.
        button->setTag(i);
        button->addTarget(
            [weak](plat::Control &control) {
                if (auto self = weak.lock())
                    self->selectTheRegion(static_cast<plat::Button &>(control));
            },
            plat::ControlEventTouchUpInside);
        mainScrollView_->addSubview(button);
    }
}

void RegionView::selectTheRegion(const plat::Button &button)
{
    // The strong reference keeps the view alive until the method returns, even if removal from the
    // superview drops its other owner.
    auto keep = shared_from_this();
    const int tag = button.tag();
    // An out-of-range tag or an absent delegate reports nothing, but the overlay is still removed.
    if (tag >= 0 && tag < dataArray_.size())
        if (auto d = delegate())
            d->addTheRegionName(dataArray_[tag]["name"].string(), dataArray_[tag]["id"].string());
    removeFromSuperview();
}

void RegionView::selectTheCityAgain()
{
    auto keep = shared_from_this();
    // The overlay is gone before changeCurrentCity runs.
    removeFromSuperview();
    if (auto d = delegate())
        d->changeCurrentCity();
}

void RegionView::removeself() { removeFromSuperview(); }
