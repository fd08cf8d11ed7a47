#pragma once

#include "platform/core/Image.h"
#include "platform/view/Control.h"
#include "platform/view/ImageView.h"
#include "platform/view/Label.h"

// A control showing the checked or unchecked image beside a text (icon and label join the view
// tree at the first layout). Every tracked touch flips it
// when it ends, wherever the finger lifts; no value-changed event is sent.
class HUICheckbox : public plat::Control {
public:
    explicit HUICheckbox(const QRectF &frame = QRectF());

    bool checked() const { return checked_; }
    void setChecked(bool checked);
    // Setting an image does not refresh the icon until the state is set again.
    plat::ImagePtr checkedImage() const { return checkedImage_; }
    void setCheckedImage(const plat::ImagePtr &image) { checkedImage_ = image; }
    plat::ImagePtr unCheckedImage() const { return unCheckedImage_; }
    void setUnCheckedImage(const plat::ImagePtr &image) { unCheckedImage_ = image; }
    QString text() const { return textLabel()->text(); }
    void setText(const QString &text) { textLabel()->setText(text); }

    std::shared_ptr<plat::ImageView> iconView() const;
    std::shared_ptr<plat::Label> textLabel() const;

    void layoutSubviews() override;
    void endTracking(const plat::Touch &touch) override;

private:
    bool checked_ = false;
    mutable std::shared_ptr<plat::ImageView> iconView_;
    mutable std::shared_ptr<plat::Label> textLabel_;
    plat::ImagePtr checkedImage_;
    plat::ImagePtr unCheckedImage_;
};
