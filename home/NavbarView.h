#pragma once

#include "platform/view/View.h"
#include "ui/HeadSearchView.h"

#include <QString>

#include <memory>

namespace plat {
class BadgeView;
class Button;
class Label;
} // namespace plat

// What the home bar reports; optional (the default does nothing).
class NavbarViewDelegate {
public:
    virtual ~NavbarViewDelegate() = default;
    // 1 city label, 2 search field, 3 message button, 4 "+" button, 5 microphone.
    virtual void navbarClick(int code) { (void)code; }
};

// The home tab's bar: the city (and region) label, the search field with its microphone, the
// message button with its unread badge and the "+" button. It only reports taps by code.
class NavbarView : public plat::View, public HeadSearchViewDelegate {
public:
    explicit NavbarView(const QRectF &frame) : plat::View(frame) {}
    static std::shared_ptr<NavbarView> initWithFrame(const QRectF &frame);

    std::shared_ptr<NavbarViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NavbarViewDelegate> &delegate) { delegate_ = delegate; }

    // "mail_open" and the count on the badge for a count other than 0; "mail_close" and no
    // badge for 0.
    void refreshTheUI(int count);
    void setMessageTabBadgeText(const QString &text);
    // The label shows the chosen city alone when the name is "全城" or either of the two begins
    // with the other, else the city followed by the name (a wider label, the field moved right).
    void refreshTheLabel(const QString &name);

    void changeCity();
    void jumpToSearch();
    void messageClick();
    void scanTheCode();
    void jumpToYUYin() override;

    std::shared_ptr<plat::Label> regionLabel() const { return regionLabel_; }
    std::shared_ptr<HeadSearchView> headSearch() const { return headSearch_; }
    std::shared_ptr<plat::View> searchTapArea() const { return searchTapArea_; }
    std::shared_ptr<plat::Button> messageBtn() const { return messageBtn_; }
    std::shared_ptr<plat::Button> scanBtn() const { return scanBtn_; }
    std::shared_ptr<plat::BadgeView> badgeView() const { return badgeView_; }

private:
    void build();
    void report(int code);

    std::weak_ptr<NavbarViewDelegate> delegate_;
    std::shared_ptr<plat::Label> regionLabel_;
    std::shared_ptr<HeadSearchView> headSearch_;
    std::shared_ptr<plat::View> searchTapArea_;
    std::shared_ptr<plat::Button> messageBtn_;
    std::shared_ptr<plat::Button> scanBtn_;
    std::shared_ptr<plat::BadgeView> badgeView_;
};
