#pragma once

#include "platform/view/PickerView.h"
#include "platform/view/View.h"

#include <functional>
#include <memory>

namespace plat {
class Button;
}

// The picker panel of the reservation forms, on a screen's view above its content: a black
// dimming layer (alpha 0.4), a white picker 300 points high and a 44-point bar in the
// platform's blue with "取消" and "确定", both of which only close the panel. It slides in from
// the bottom over 0.35 s and out the same way.
struct ReservationPickerPanel {
    std::shared_ptr<plat::View> bgView;
    std::shared_ptr<plat::PickerView> picker;
    std::shared_ptr<plat::View> headView;
    std::shared_ptr<plat::Button> cancelButton, confirmButton;

    // Adds the hidden panel to `view`; `close` runs on either button.
    static ReservationPickerPanel addTo(const std::shared_ptr<plat::View> &view,
                                        std::weak_ptr<plat::PickerViewDataSource> dataSource,
                                        std::weak_ptr<plat::PickerViewDelegate> delegate, std::function<void()> close);
    void show();
    void hide();
    bool isShown() const;
};

namespace plat {
class BarButtonItem;
}

// The time screens' right bar button: a system button "提交" (0, 0, 50, 26), 15-point, in the
// theme colour.
std::shared_ptr<plat::BarButtonItem> reservationSubmitItem(std::function<void()> action);
