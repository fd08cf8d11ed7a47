/*
 * Builds a form row and relays its input. initWithStyle constructs the cell, then build lays out
 * the caption, rule and text field in the content view and puts a hidden check box over the
 * field's row. The cell is the delegate of both the field and the check box. It forwards the
 * field's text with the row's key, and the box's chosen index, to its own weakly held delegate.
 * setKey has to come before editing ends, since the key is read only at that moment.
 */
#include "ui/EditeTableViewCell.h"

#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"

EditeTableViewCell::EditeTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

// Any type other than these three gives an empty list.
QStringList EditeTableViewCell::choicesForType(const QString &type)
{
    if (type == "1")
        return {QStringLiteral("个人"), QStringLiteral("经济")};
    if (type == "2")
        return {QStringLiteral("男"), QStringLiteral("女")};
    if (type == "3")
        return {QStringLiteral("个人"), QStringLiteral("商家")};
    return {};
}

std::shared_ptr<EditeTableViewCell> EditeTableViewCell::initWithStyle(plat::TableViewCellStyle style,
                                                                      const QString &reuseIdentifier,
                                                                      const QString &type, const QVariantMap &dic)
{
    auto cell = std::make_shared<EditeTableViewCell>(style, reuseIdentifier);
    cell->build(type, dic);
    return cell;
}

void EditeTableViewCell::build(const QString &type, const QVariantMap &dic)
{
    const double W = plat::Application::mainScreenBounds().width();
    const double captionWidth = 62.5;
    auto content = contentView();
    content->setAutoresizingMask(plat::FlexibleLeftMargin | plat::FlexibleRightMargin | plat::FlexibleTopMargin |
                                 plat::FlexibleBottomMargin);

    leftLabel_ = std::make_shared<plat::Label>(QRectF(5, 11, captionWidth, 22));
    leftLabel_->setBackgroundColor(plat::Color::clearColor());
    leftLabel_->setTextAlignment(plat::TextAlignment::Center);
    leftLabel_->setTextColor(plat::Color::rgb(145, 146, 148));
    leftLabel_->setFont(plat::Font::systemFontOfSize(13));
    leftLabel_->setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleRightMargin);
    content->addSubview(leftLabel_);

    lingImg_ = std::make_shared<plat::ImageView>(QRectF(captionWidth + 5, 11, 1, 22));
    lingImg_->setBackgroundColor(plat::Color::rgb(217, 218, 220));
    content->addSubview(lingImg_);

    // The rule ends at 5 + 62.5 + 1 = 68.5, so the field starts at x 78.5.
    const double fieldX = lingImg_->frame().right() + 10;
    rightTextField_ = std::make_shared<plat::TextField>(
        QRectF(fieldX, 11, W - 20 - captionWidth - 10 - 1 - 10 - 5, 22));
    rightTextField_->setBackgroundColor(plat::Color::clearColor());
    rightTextField_->setFont(plat::Font::systemFontOfSize(13));
    // sharedSelf needs the cell to be held by a shared_ptr already, which initWithStyle has done
    // before calling build; so build cannot run from the constructor.
    rightTextField_->setDelegate(sharedSelf(this));
    content->addSubview(rightTextField_);

    // The box starts at the rule's right edge (68.5), is 34 points high from the top of the cell,
    // and is added to the cell itself rather than to the content view.
    tmrCheckBox_ = TmrCheckBox::initWithFrame(QRectF(lingImg_->frame().right(), 0, W - 16 - 1, 34),
                                              choicesForType(type), dic);
    tmrCheckBox_->setHidden(true);
    tmrCheckBox_->setDelegate(sharedSelf(this));
    addSubview(tmrCheckBox_);
}

// The check box's index is passed on unchanged; with no live delegate nothing happens.
void EditeTableViewCell::checkTheNumber(int index)
{
    if (auto delegate = delegate_.lock())
        delegate->getTheHouseOwner(index);
}

bool EditeTableViewCell::textFieldShouldReturn(plat::TextField &field)
{
    field.resignFirstResponder();
    return true;
}

void EditeTableViewCell::textFieldDidEndEditing(plat::TextField &field)
{
    // The text is reported even when empty, and before the field gives up first responder; with no
    // delegate only the resign happens.
    if (auto delegate = delegate_.lock())
        delegate->theCellTexFieldText(field.text(), key_);
    field.resignFirstResponder();
}
