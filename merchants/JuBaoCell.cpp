/*
 * Builds a report row: initWithStyle constructs the cell and then calls build. build lays out a
 * text field and a tick image, and it routes each typed edit of the field to the textChanged_
 * callback. The cell is also the field's delegate, so the return key ends editing.
 */
#include "merchants/JuBaoCell.h"

#include "platform/view/Application.h"

JuBaoCell::JuBaoCell(plat::TableViewCellStyle style, const QString &reuseIdentifier)
    : plat::TableViewCell(style, reuseIdentifier)
{
}

std::shared_ptr<JuBaoCell> JuBaoCell::initWithStyle(plat::TableViewCellStyle style, const QString &reuseIdentifier)
{
    auto cell = std::make_shared<JuBaoCell>(style, reuseIdentifier);
    // Layout and wiring happen in build, after make_shared, so only a cell made through
    // initWithStyle has a field and a tick.
    cell->build();
    return cell;
}

void JuBaoCell::build()
{
    const double w = plat::Application::mainScreenBounds().width();
    // On a 320-point screen the field runs from 30 to 290, and the tick runs from 286 to 310.
    inputTextField_ = std::make_shared<plat::TextField>(QRectF(30, 0, w - 60, 44));
    inputTextField_->setDelegate(sharedSelf(this));
    auto weak = weakSelf(this);
    // The target holds the cell weakly, so the field never keeps its own cell alive. When no
    // callback is set, the edit reaches nobody.
    inputTextField_->addTarget([weak](plat::Control &) {
        auto cell = weak.lock();
        if (cell && cell->textChanged_)
            cell->textChanged_(cell->inputTextField_->text());
    }, plat::ControlEventEditingChanged);
    contentView()->addSubview(inputTextField_);
    selcetImg_ = std::make_shared<plat::ImageView>(QRectF(w - 34, 10, 24, 24));
    contentView()->addSubview(selcetImg_);
}

bool JuBaoCell::textFieldShouldReturn(plat::TextField &textField)
{
    textField.resignFirstResponder();
    return true;
}
