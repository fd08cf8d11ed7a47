#pragma once

#include "platform/view/ImageView.h"
#include "platform/view/TableViewCell.h"
#include "platform/view/TextField.h"

#include <functional>
#include <memory>

// A report row: a text field (a reason, or the other reason typed) and a tick on the right. The
// return key ends editing. Make it with initWithStyle.
class JuBaoCell : public plat::TableViewCell, public plat::TextFieldDelegate {
public:
    JuBaoCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<JuBaoCell> initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    std::shared_ptr<plat::TextField> inputTextField() const { return inputTextField_; }
    std::shared_ptr<plat::ImageView> selcetImg() const { return selcetImg_; }

    bool textFieldShouldReturn(plat::TextField &textField) override;
    // Told of every typed change of the field's text (none: nobody is told).
    void setTextChanged(std::function<void(const QString &)> changed) { textChanged_ = std::move(changed); }

private:
    void build();

    std::shared_ptr<plat::TextField> inputTextField_;
    std::shared_ptr<plat::ImageView> selcetImg_;
    std::function<void(const QString &)> textChanged_;
};
