#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/view/Button.h"
#include "platform/view/Label.h"
#include "platform/view/View.h"
#include "platform/view/Window.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class LCAlertView;

class LCAlertViewDelegate {
public:
    virtual ~LCAlertViewDelegate() = default;
    // A button was tapped; `buttonIndex` is 0 for the cancel button, 1... for the other titles.
    virtual void clickedButtonAtIndex(LCAlertView &alertView, int64_t buttonIndex)
    {
        (void)alertView;
        (void)buttonIndex;
    }
};

// A small modal alert drawn by the app: a white 265-point box with a title, a message and its
// buttons over a dimmed screen, brought in and taken out by one of three animations (style 0 pops
// up, 1 slides in from the left, 2 drops from the top). The overlay (tag 100) covers the key
// window, so nothing below takes touches until a button is tapped; a tap tells the delegate and
// runs the hide animation, after which the overlay is removed. The overlay keeps the alert alive
// while it is shown, so the caller may let its own reference go after show().
//
// Buttons: the cancel title reports 0 and the other titles 1, 2, ... in order. Without a cancel
// title the first other title stands in for it (index 0) and the rest report 1, 2, ...; without
// any title the alert gets a "确定" button, so it can always be closed.
class LCAlertView : public plat::View {
public:
    static constexpr const char *kOrientationNotification = "UIDeviceOrientationDidChangeNotification";
    static constexpr double kBoxWidth = 265;

    static std::shared_ptr<LCAlertView> initWithTitle(const QString &title, const QString &message,
                                                      const std::shared_ptr<LCAlertViewDelegate> &delegate,
                                                      const QString &cancelButtonTitle,
                                                      const QStringList &otherButtonTitles);
    LCAlertView();
    ~LCAlertView() override;

    // Puts the overlay over the key window (a window of its own when there is none) and runs the
    // show animation of the style. Does nothing while the alert is already up.
    void show();
    bool isShown() const { return overlay_ != nullptr; }

    int64_t alertAnimationStyle() const { return alertAnimationStyle_; }
    void setAlertAnimationStyle(int64_t style) { alertAnimationStyle_ = style; }
    std::shared_ptr<LCAlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<LCAlertViewDelegate> &delegate) { delegate_ = delegate; }
    // Read into the labels at creation only.
    QString title() const { return title_; }
    void setTitle(const QString &title) { title_ = title; }
    QString message() const { return message_; }
    void setMessage(const QString &message) { message_ = message; }

    // The target-action of every button. Taps after the first are ignored.
    void buttonClick(plat::Button &sender);

    int64_t allBtnNum() const { return allBtnNum_; }
    // Every button in index order of the layout: the one button, left then right, or the list.
    std::vector<std::shared_ptr<plat::Button>> allButtons() const;
    std::shared_ptr<plat::Label> alertTitleLabel() const { return alertTitleLabel_; }
    std::shared_ptr<plat::Label> alertContentLabel() const { return alertContentLabel_; }
    std::shared_ptr<plat::View> backgroundView() const { return backgroundView_; }
    std::shared_ptr<plat::View> overlayView() const { return overlay_; }

    // Box transform: scale by `scale`, then the turn of the orientation (1 portrait, 2 upside
    // down, 3 and 4 landscape; others none).
    void roate(int orientation, float scale);
    void rotate(int orientation);
    void orientationChanged(const plat::Notification &notification);
    // The phone window never turns on the desktop: always portrait.
    static int statusBarOrientation() { return 1; }

private:
    void build(const QString &cancelButtonTitle, const QStringList &otherButtonTitles);
    std::shared_ptr<plat::Button> makeButton(const QString &title, const QColor &color, int tag);
    void setupFrame();
    void defaultStyle();
    // Slides in from `from` over `duration`, recoils by `recoil` and settles.
    void slideIn(const QPointF &from, double duration, const QPointF &recoil);
    void defaultHideView();
    void flipHorizontalHideView();
    void flipVerticalHideView();
    void hideMySelf();
    std::shared_ptr<LCAlertView> self();

    std::shared_ptr<plat::View> overlay_;       // stands for the overlay window
    std::shared_ptr<plat::Window> ownWindow_;   // only when no key window existed
    std::shared_ptr<plat::View> backgroundView_;
    std::shared_ptr<plat::Label> alertTitleLabel_;
    std::shared_ptr<plat::Label> alertContentLabel_;
    std::vector<std::shared_ptr<plat::Button>> buttons_;
    int64_t allBtnNum_ = 0;
    std::shared_ptr<plat::Button> oneBtn_;
    std::shared_ptr<plat::Button> rightBtn_;
    std::shared_ptr<plat::Button> leftBtn_;
    std::weak_ptr<LCAlertViewDelegate> delegate_;
    QString title_;
    QString message_;
    int64_t alertAnimationStyle_ = 0;
    bool hiding_ = false;
    plat::ObserverToken orientationToken_;
};
