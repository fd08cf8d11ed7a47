/*
 * Builds a table cell holding one text field and passes the field's return key on to a weakly held
 * delegate. Only initWithStyle runs build, so only cells made through it have a field; the cell
 * acts as its own field's delegate.
 */
#include "account/LoginInputrCell.h"

#include "platform/view/Application.h"
#include "ui/UIAlertViewHUIAddtion.h"

LoginInputrCell::LoginInputrCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<LoginInputrCell> LoginInputrCell::initWithStyle(plat::TableViewCellStyle style,
                                                                const QString &reuseIdentifier)
{
    auto cell = std::make_shared<LoginInputrCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

void LoginInputrCell::build()
{
    const double width = plat::Application::mainScreenBounds().width();
    inputTextField_ = std::make_shared<plat::TextField>(QRectF(30, 0, width - 60, 44));
    inputTextField_->setDelegate(sharedSelf(this));
    addSubview(inputTextField_);
}

// Always returns true after dismissing the keyboard. With no live delegate, or one whose
// respondsToGetTheTextfieldString is false, empty text passes without an alert.
bool LoginInputrCell::textFieldShouldReturn(plat::TextField &textField)
{
    textField.resignFirstResponder();
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->respondsToGetTheTextfieldString())
        return true;
    const QString text = textField.text();
    if (text.isEmpty())
        UIAlertViewHUIAddtion::showAlertWithTitle(QStringLiteral("提示"), QStringLiteral("此处不可为空"), QStringLiteral("确定"));
    else
        delegate->getTheTextfieldString(text);
    return true;
}
