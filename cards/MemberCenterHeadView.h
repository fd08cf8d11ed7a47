#pragma once

#include "platform/view/TextField.h"
#include "platform/view/View.h"

#include <memory>

namespace plat {
class Button;
class ImageView;
class Label;
} // namespace plat

// What the cloud head bar tells the card bag; every operation is optional.
class MemberCenterHeadViewDelegate {
public:
    virtual ~MemberCenterHeadViewDelegate() = default;
    // A bar button: 0 "分类", 1 "搜索" (handled by the bar itself), 2 "附近".
    virtual void goToTheThressClasses(int tag) { (void)tag; }
    virtual void searchTheText(const QString &text) { (void)text; }
    virtual void goToThePersonInformation() {}
};

// The card bag's cloud head bar: "分类", "搜索" and "附近" on a theme-coloured bar, and the
// keyword panel that "搜索" opens over them. It follows "HasChangePersonInfo" with
// refreshTheInfo, which fills the avatar and name views from the user record (views kept for
// the screens that show them; the bar's own layout does not place them).
class MemberCenterHeadView : public plat::View, public plat::TextFieldDelegate {
public:
    static std::shared_ptr<MemberCenterHeadView> initWithFrame(const QRectF &frame);
    explicit MemberCenterHeadView(const QRectF &frame);
    ~MemberCenterHeadView() override;

    std::shared_ptr<MemberCenterHeadViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MemberCenterHeadViewDelegate> delegate) { delegate_ = std::move(delegate); }

    // Fills the avatar and the name from the user record.
    void refreshTheInfo();
    void cancleTheSearch();
    void jumToTheClasses(int tag);
    void jumpToPersonInformation();

    void textFieldDidBeginEditing(plat::TextField &field) override;
    bool textFieldShouldReturn(plat::TextField &field) override;

    std::shared_ptr<plat::ImageView> headIconImg() const { return headIconImg_; }
    std::shared_ptr<plat::Label> nameLabel() const { return nameLabel_; }
    std::shared_ptr<plat::Label> momeyLabel() const { return momeyLabel_; }
    std::shared_ptr<plat::View> bar() const { return bar_; }
    std::shared_ptr<plat::View> sechBgView() const { return sechBgView_; }
    std::shared_ptr<plat::TextField> seachText() const { return seachText_; }
    std::shared_ptr<plat::Button> cancleButton() const { return cancleButton_; }
    std::shared_ptr<plat::Button> button(int tag) const;

private:
    void build();
    std::shared_ptr<plat::View> bar_, sechBgView_;
    std::shared_ptr<plat::TextField> seachText_;
    std::shared_ptr<plat::Button> cancleButton_;
    std::shared_ptr<plat::Button> buttons_[3];
    std::shared_ptr<plat::ImageView> headIconImg_;
    std::shared_ptr<plat::Label> nameLabel_, momeyLabel_;
    std::weak_ptr<MemberCenterHeadViewDelegate> delegate_;
};
