/*
 * Builds a row whose text field and label share one frame, right of the first third of the
 * content. initWithStyle constructs the cell and then runs build, which makes both views.
 * layoutSubviews then places them on every layout pass, sized to one line of the field's font and
 * centred vertically.
 */
#include "account/EditableTableViewCell.h"

#include "platform/view/Font.h"

#include <cmath>

EditableTableViewCell::EditableTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<EditableTableViewCell> EditableTableViewCell::initWithStyle(plat::TableViewCellStyle style,
                                                                            const QString &reuseIdentifier)
{
    // build runs after construction, so a cell made with the constructor alone has no field or
    // label. layoutSubviews checks for that.
    auto cell = std::make_shared<EditableTableViewCell>(style, reuseIdentifier);
    cell->build();
    return cell;
}

std::shared_ptr<EditableTableViewCell> EditableTableViewCell::initWithFrame(const QRectF &frame)
{
    auto cell = initWithStyle(plat::TableViewCellStyle::Default, QString());
    cell->setFrame(frame);
    return cell;
}

void EditableTableViewCell::build()
{
    // The platform's text field has no minimum font size; the label shrinks down to 12 points.
    textField_ = std::make_shared<plat::TextField>(QRectF());
    addSubview(textField_);
    brithdayLabel_ = std::make_shared<plat::Label>(QRectF());
    brithdayLabel_->setAdjustsFontSizeToFitWidth(true);
    const double size = plat::Font::pointSize(brithdayLabel_->font());
    // Shrinks no lower than 12 points. For example, a 17-point font gives 12/17, about 0.706. A
    // font of 12 points or less, or a zero size, gives 1, which means no shrinking.
    brithdayLabel_->setMinimumScaleFactor(size > 0 ? std::min(1.0, 12.0 / size) : 1.0);
    addSubview(brithdayLabel_);
}

void EditableTableViewCell::layoutSubviews()
{
    plat::TableViewCell::layoutSubviews();
    const QRectF content = contentView() ? contentView()->frame() : bounds();
    // The height of one line in the field's font, measured on "W".
    const double h = textField_ ? plat::Font::sizeOfText(QStringLiteral("W"), textField_->font()).height() : 0;
    // For example, content of 320 by 44 with h = 20 gives x 116, y 12, width 193 and height 20.
    const QRectF frame(std::floor(content.width() / 3 + 10), std::floor((content.height() - h) / 2),
                       std::floor(content.width() * 2 / 3 - 20), std::ceil(h));
    if (textField_)
        textField_->setFrame(frame);
    if (brithdayLabel_)
        brithdayLabel_->setFrame(frame);
}
