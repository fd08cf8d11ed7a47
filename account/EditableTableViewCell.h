#pragma once

#include "platform/view/Label.h"
#include "platform/view/TableViewCell.h"
#include "platform/view/TextField.h"

#include <memory>

// A row with a text field and a label laid at the same place, right of the first third.
class EditableTableViewCell : public plat::TableViewCell {
public:
    // The default style without a reuse identifier, then the frame.
    static std::shared_ptr<EditableTableViewCell> initWithFrame(const QRectF &frame);
    static std::shared_ptr<EditableTableViewCell> initWithStyle(plat::TableViewCellStyle style,
                                                                const QString &reuseIdentifier);
    EditableTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    std::shared_ptr<plat::TextField> textField() const { return textField_; }
    void setTextField(std::shared_ptr<plat::TextField> field) { textField_ = std::move(field); }
    std::shared_ptr<plat::Label> brithdayLabel() const { return brithdayLabel_; }
    void setBrithdayLabel(std::shared_ptr<plat::Label> label) { brithdayLabel_ = std::move(label); }

    void layoutSubviews() override;

private:
    void build();
    std::shared_ptr<plat::TextField> textField_;
    std::shared_ptr<plat::Label> brithdayLabel_;
};
