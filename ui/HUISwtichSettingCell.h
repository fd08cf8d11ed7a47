#pragma once

#include "platform/view/Switch.h"
#include "platform/view/TableViewCell.h"

#include <functional>
#include <memory>

// A settings row with an on/off switch 5 points from its right edge, vertically centred; each
// change by the user is reported through settingDidSwitched. Make it with
// initWithReuseIdentifier (the switch is added once the cell exists).
class HUISwtichSettingCell : public plat::TableViewCell {
public:
    explicit HUISwtichSettingCell(const QString &reuseIdentifier);
    static std::shared_ptr<HUISwtichSettingCell> initWithReuseIdentifier(const QString &reuseIdentifier, bool settigValue);

    const std::function<void(bool)> &settingDidSwitched() const { return settingDidSwitched_; }
    void setSettingDidSwitched(std::function<void(bool)> callback) { settingDidSwitched_ = std::move(callback); }
    std::shared_ptr<plat::Switch> switcher() const { return switcher_.lock(); }
    void setSwitcher(const std::shared_ptr<plat::Switch> &switcher) { switcher_ = switcher; }

    void layoutSubviews() override;
    void _switched(plat::Switch &sender);

private:
    std::function<void(bool)> settingDidSwitched_;
    std::weak_ptr<plat::Switch> switcher_;
};
