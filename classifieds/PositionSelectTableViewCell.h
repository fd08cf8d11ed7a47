/*
 * Declares the job-offer row cell, whose subviews are created by the private build step during
 * initWithStyle and reached through read-only accessors so the list can fill them. The accessors
 * return shared pointers to the cell's own views, so text or images set through them show in the
 * cell.
 */
#pragma once

#include "platform/view/ImageView.h"
#include "platform/view/Label.h"
#include "platform/view/TableViewCell.h"

#include <memory>

// A job offer row: a white card with a check mark and three lines of text.
class PositionSelectTableViewCell : public plat::TableViewCell {
public:
    // Public so make_shared can reach it. A cell made this way has no subviews until build runs.
    PositionSelectTableViewCell(plat::TableViewCellStyle style, const QString &reuseIdentifier);
    static std::shared_ptr<PositionSelectTableViewCell> initWithStyle(plat::TableViewCellStyle style,
                                                                      const QString &reuseIdentifier);

    std::shared_ptr<plat::View> bgView() const { return bgView_; }
    std::shared_ptr<plat::ImageView> selectImg() const { return selectImg_; }
    std::shared_ptr<plat::Label> upLabel() const { return upLabel_; }
    std::shared_ptr<plat::Label> middleLabel() const { return middleLabel_; }
    std::shared_ptr<plat::Label> downLabel() const { return downLabel_; }
    std::shared_ptr<plat::ImageView> lineImg() const { return lineImg_; }

private:
    // Creates all six views and adds them to the content view. It is called once, from
    // initWithStyle.
    void build();

    std::shared_ptr<plat::View> bgView_;
    std::shared_ptr<plat::ImageView> selectImg_;
    std::shared_ptr<plat::Label> upLabel_;
    std::shared_ptr<plat::Label> middleLabel_;
    std::shared_ptr<plat::Label> downLabel_;
    std::shared_ptr<plat::ImageView> lineImg_;
};
