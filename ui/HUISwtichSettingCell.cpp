/*
 * A settings row whose switch is created by initWithReuseIdentifier, placed by layoutSubviews and
 * wired so that each value change reaches settingDidSwitched_ through _switched.
 */
#include "ui/HUISwtichSettingCell.h"

HUISwtichSettingCell::HUISwtichSettingCell(const QString &reuseIdentifier)
    : plat::TableViewCell(plat::TableViewCellStyle::Default, reuseIdentifier)
{
}

std::shared_ptr<HUISwtichSettingCell> HUISwtichSettingCell::initWithReuseIdentifier(const QString &reuseIdentifier,
                                                                                     bool settigValue)
{
    auto cell = std::make_shared<HUISwtichSettingCell>(reuseIdentifier);
    auto switcher = std::make_shared<plat::Switch>(QRectF());
    switcher->setOn(settigValue, false);
    std::weak_ptr<HUISwtichSettingCell> weak = cell;
    // The action holds the cell weakly and does nothing once the cell is gone.
    switcher->addTarget([weak](plat::Control &sender) {
        if (auto c = weak.lock())
            c->_switched(static_cast<plat::Switch &>(sender));
    }, plat::ControlEventValueChanged);
    // On the cell itself, above the content view.
    cell->addSubview(switcher);
    cell->switcher_ = switcher;
    cell->setNeedsLayout();
    return cell;
}

void HUISwtichSettingCell::layoutSubviews()
{
    plat::TableViewCell::layoutSubviews();
    if (auto s = switcher()) {
        const QRectF b = bounds();
        // The place of a 95 x 28 switch; the switch keeps its own 51 x 31 size, as on the phone.
        s->setFrame(QRectF(QPointF(b.width() - 5 - 95, (b.height() - 28) / 2), s->sizeThatFits({})));
    }
}

void HUISwtichSettingCell::_switched(plat::Switch &sender)
{
    // With no callback set, the change is dropped.
    if (settingDidSwitched_)
        settingDidSwitched_(sender.isOn());
}
