#pragma once

#include "platform/view/TableViewCell.h"
#include "platform/view/TextField.h"

#include <memory>

class LoginInputrCellDelegate {
public:
    virtual ~LoginInputrCellDelegate() = default;
    // The field's text after the return key (never empty).
    virtual void getTheTextfieldString(const QString &text) { (void)text; }
    // Whether getTheTextfieldString is answered (the cell checks before it calls).
    virtual bool respondsToGetTheTextfieldString() const { return false; }
};

// A one-field input row (login, password recovery, nickname). On the return key it hands the
// text to its delegate, or alerts "此处不可为空" when the text is empty and a delegate answers.
class LoginInputrCell : public plat::TableViewCell, public plat::TextFieldDelegate {
public:
    // Made and built at once (the field is in the cell).
    static std::shared_ptr<LoginInputrCell> initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    LoginInputrCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    std::shared_ptr<plat::TextField> inputTextField() const { return inputTextField_; }
    std::shared_ptr<LoginInputrCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<LoginInputrCellDelegate> delegate) { delegate_ = std::move(delegate); }

    bool textFieldShouldReturn(plat::TextField &textField) override;

private:
    void build();
    std::shared_ptr<plat::TextField> inputTextField_;
    std::weak_ptr<LoginInputrCellDelegate> delegate_;
};
