/*
 * Builds the slide-up picker panel of the reservation forms and their submit bar button. addTo
 * creates the dimming view with zero height and places the bar and the picker just below the
 * screen's bottom edge, so the panel starts off screen. show animates these views up, and hide
 * animates them back down. isShown compares the picker's current y with the screen height. Both
 * bar buttons call the same close callback.
 */
#include "reservations/ReservationPickerPanel.h"

#include "platform/view/Application.h"
#include "platform/view/BarButtonItem.h"
#include "platform/view/Button.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"
#include "platform/view/Color.h"

ReservationPickerPanel ReservationPickerPanel::addTo(const std::shared_ptr<plat::View> &view,
                                                     std::weak_ptr<plat::PickerViewDataSource> dataSource,
                                                     std::weak_ptr<plat::PickerViewDelegate> delegate,
                                                     std::function<void()> close)
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width(), H = screen.height();
    ReservationPickerPanel panel;
    // A height of 0 keeps the dimming layer invisible until show stretches it to the full screen.
    panel.bgView = std::make_shared<plat::View>(QRectF(0, 0, W, 0));
    panel.bgView->setBackgroundColor(plat::Color::blackColor());
    panel.bgView->setAlpha(0.4);
    view->addSubview(panel.bgView);
    // y = H places the picker just below the visible screen.
    panel.picker = std::make_shared<plat::PickerView>(QRectF(0, H, W, 300));
    panel.picker->setBackgroundColor(plat::Color::whiteColor());
    panel.picker->setDataSource(std::move(dataSource));
    panel.picker->setDelegate(std::move(delegate));
    view->addSubview(panel.picker);
    panel.headView = std::make_shared<plat::View>(QRectF(0, H, W, 44));
    panel.headView->setBackgroundColor(plat::Color::systemTint());
    view->addSubview(panel.headView);
    // The builder captures panel and close by reference and only runs inside addTo; each button's
    // handler keeps its own copy of close.
    auto button = [&](const QRectF &frame, const QString &title) {
        auto b = plat::Button::buttonWithType(plat::ButtonType::System);
        b->setFrame(frame);
        b->setTitle(title);
        b->setTitleColor(plat::Color::whiteColor());
        b->addTarget([close](plat::Control &) { if (close) close(); }, plat::ControlEventTouchUpInside);
        panel.headView->addSubview(b);
        return b;
    };
    panel.cancelButton = button(QRectF(10, 2, 70, 40), QStringLiteral("取消"));
    panel.confirmButton = button(QRectF(W - 80, 2, 70, 40), QStringLiteral("确定"));
    return panel;
}

void ReservationPickerPanel::show()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width(), H = screen.height();
    // The animation block captures copies of the shared pointers instead of this, because the
    // panel is a value that can be copied or moved.
    auto bg = bgView, head = headView;
    auto wheel = picker;
    plat::View::animate(0.35, [bg, head, wheel, W, H] {
        bg->setFrame(QRectF(0, 0, W, H));
        // The bar sits directly on top of the picker. On a 568-point screen the picker starts at
        // 368 and the bar at 324, so 100 points of the 300-point picker run past the bottom.
        head->setFrame(QRectF(0, H - 244, W, 44));
        wheel->setFrame(QRectF(0, H - 200, W, 300));
    });
}

void ReservationPickerPanel::hide()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    const double W = screen.width(), H = screen.height();
    auto bg = bgView, head = headView;
    auto wheel = picker;
    plat::View::animate(0.35, [bg, head, wheel, W, H] {
        bg->setFrame(QRectF(0, 0, W, 0));
        head->setFrame(QRectF(0, H, W, 44));
        wheel->setFrame(QRectF(0, H, W, 300));
    });
}

// After show the picker's y is H - 200, which is below H; after hide it is H again. The result is
// false when no picker was created.
bool ReservationPickerPanel::isShown() const { return picker && picker->frame().y() < plat::Application::mainScreenBounds().height(); }

std::shared_ptr<plat::BarButtonItem> reservationSubmitItem(std::function<void()> action)
{
    auto button = plat::Button::buttonWithType(plat::ButtonType::System);
    button->setFrame(QRectF(0, 0, 50, 26));
    button->setTitle(QStringLiteral("提交"));
    button->titleLabel()->setFont(plat::Font::systemFontOfSize(15));
    button->setBackgroundColor(plat::Color::clearColor());
    button->setTitleColor(plat::Color::rgb(52, 173, 142));
    // The action runs only if one was given.
    button->addTarget([action](plat::Control &) { if (action) action(); }, plat::ControlEventTouchUpInside);
    return plat::BarButtonItem::withCustomView(button);
}
