#pragma once

#include "ui/TmrCheckBox.h"

#include "platform/view/TableViewCell.h"
#include "platform/view/TextField.h"

#include <QVariantMap>

namespace plat {
class ImageView;
class Label;
}

// Receives what a form row reports. Operations are optional (no-ops by default).
class EditeTableViewCellDelegate {
public:
    virtual ~EditeTableViewCellDelegate() = default;
    // The field's text when editing ends (an empty text too), with the row's key.
    virtual void theCellTexFieldText(const QString &text, const QString &key) { (void)text; (void)key; }
    // The index of the tapped choice of the row's check box.
    virtual void getTheHouseOwner(int index) { (void)index; }
};

// A form row: caption, thin rule, one-line text field, and for choice rows a check box laid over
// the field (hidden until the form shows it). Types "1" ("个人", "经济"), "2" ("男", "女"),
// "3" ("个人", "商家") give the choices; any other type an empty check box.
class EditeTableViewCell : public plat::TableViewCell,
                           public plat::TextFieldDelegate,
                           public TmrCheckBoxDelegate {
public:
    EditeTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);

    // `dic` is the selection record handed to the check box (forms pass {"from": "0"}).
    static std::shared_ptr<EditeTableViewCell> initWithStyle(plat::TableViewCellStyle style,
                                                             const QString &reuseIdentifier, const QString &type,
                                                             const QVariantMap &dic);
    static QStringList choicesForType(const QString &type);

    std::shared_ptr<plat::Label> leftLabel() const { return leftLabel_; }
    std::shared_ptr<plat::ImageView> lingImg() const { return lingImg_; }
    std::shared_ptr<plat::TextField> rightTextField() const { return rightTextField_; }
    std::shared_ptr<TmrCheckBox> tmrCheckBox() const { return tmrCheckBox_; }
    QString key() const { return key_; }
    void setKey(const QString &key) { key_ = key; }
    std::shared_ptr<EditeTableViewCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<EditeTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }

    // From the check box.
    void checkTheNumber(int index) override;
    // As the text field's delegate.
    bool textFieldShouldReturn(plat::TextField &field) override;
    void textFieldDidEndEditing(plat::TextField &field) override;

private:
    void build(const QString &type, const QVariantMap &dic);

    std::shared_ptr<plat::Label> leftLabel_;
    std::shared_ptr<plat::ImageView> lingImg_;
    std::shared_ptr<plat::TextField> rightTextField_;
    std::shared_ptr<TmrCheckBox> tmrCheckBox_;
    QString key_;
    std::weak_ptr<EditeTableViewCellDelegate> delegate_;
};
