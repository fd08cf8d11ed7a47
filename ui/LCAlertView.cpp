/*
 * Builds, shows and dismisses an alert box drawn inside the app window. initWithTitle stores the
 * texts and the delegate, builds the labels and buttons, and subscribes to orientation
 * notifications. show() places the box and a dimmed background in an overlay on the key window and
 * starts one of three entry animations chosen by alertAnimationStyle_. A button tap sets hiding_,
 * reports the button's tag to the delegate and runs the matching exit animation, whose completion
 * calls hideMySelf to remove the overlay and any window the alert made. Every chained animation
 * step checks hiding_, so a tap during the entry stops the steps still to come.
 */
#include "ui/LCAlertView.h"

#include "platform/core/Dispatch.h"
#include "platform/view/Application.h"
#include "platform/view/Color.h"
#include "platform/view/Font.h"
#include "ui/UIButtonNewbutton.h"

#include <algorithm>
#include <cmath>

namespace {
QColor titleColor() { return plat::Color::rgb(56, 64, 71); }
QColor emphasisColor() { return plat::Color::rgb(52, 173, 132); }
QColor plainColor() { return plat::Color::rgb(203, 203, 203); }
constexpr double kPi = 3.14159265358979323846;
// Upper bound on the box height in the list layout of three or more buttons.
constexpr double kMaxListHeight = 390.5;
} // namespace

std::shared_ptr<LCAlertView> LCAlertView::initWithTitle(const QString &title, const QString &message,
                                                        const std::shared_ptr<LCAlertViewDelegate> &delegate,
                                                        const QString &cancelButtonTitle,
                                                        const QStringList &otherButtonTitles)
{
    auto alert = std::make_shared<LCAlertView>();
    // Only a weak reference is kept, so the alert does not keep its delegate alive.
    alert->delegate_ = delegate;
    alert->message_ = message;
    alert->title_ = title;
    // Must follow the title and message assignments, because build copies them into the labels
    // only once.
    alert->build(cancelButtonTitle, otherButtonTitles);
    // The returned token is kept in orientationToken_; each notification goes to
    // orientationChanged.
    alert->orientationToken_ = plat::NotificationCenter::defaultCenter().addObserver(
        alert, QString::fromLatin1(kOrientationNotification), &LCAlertView::orientationChanged);
    return alert;
}

LCAlertView::LCAlertView() : View(QRectF())
{
    layer().setCornerRadius(5);
    setBackgroundColor(plat::Color::whiteColor());
}

LCAlertView::~LCAlertView() = default;

std::shared_ptr<LCAlertView> LCAlertView::self()
{
    return sharedSelf(this);
}

std::shared_ptr<plat::Button> LCAlertView::makeButton(const QString &title, const QColor &color, int tag)
{
    // Weak, because the alert holds its buttons and each button holds this closure; a strong
    // capture would make a cycle.
    std::weak_ptr<LCAlertView> weak = self();
    auto button = UIButtonNewbutton::creatOneBtn(title, color, QRectF(), [weak](plat::Control &sender) {
        if (auto alert = weak.lock())
            alert->buttonClick(static_cast<plat::Button &>(sender));
    });
    // The tag is the index that buttonClick reports to the delegate.
    button->setTag(tag);
    addSubview(button);
    return button;
}

void LCAlertView::build(const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
{
    alertTitleLabel_ = std::make_shared<plat::Label>();
    alertTitleLabel_->setBackgroundColor(plat::Color::clearColor());
    alertTitleLabel_->setFont(plat::Font::boldSystemFontOfSize(20));
    alertTitleLabel_->setTextColor(titleColor());
    alertTitleLabel_->setTextAlignment(plat::TextAlignment::Center);
    alertTitleLabel_->setText(title_);
    addSubview(alertTitleLabel_);

    alertContentLabel_ = std::make_shared<plat::Label>();
    alertContentLabel_->setBackgroundColor(plat::Color::clearColor());
    alertContentLabel_->setNumberOfLines(0);
    alertContentLabel_->setTextAlignment(plat::TextAlignment::Center);
    alertContentLabel_->setTextColor(emphasisColor());
    alertContentLabel_->setFont(plat::Font::systemFontOfSize(15));
    alertContentLabel_->setText(message_);
    addSubview(alertContentLabel_);

    // The cancel button (index 0) and the rest (1, 2, ...). Without a cancel title the first other
    // title takes its place; without any title there is still a button to close the alert.
    QString cancel = cancelButtonTitle;
    QStringList others = otherButtonTitles;
    // Only a null title counts as missing; an empty but non-null "" is kept as a real title. For
    // example, a null cancel with others ["A", "B", "C"] gives cancel "A", others ["B", "C"],
    // three buttons, with B at tag 1, C at tag 2 and A at tag 0.
    if (cancel.isNull() && !others.isEmpty())
        cancel = others.takeFirst();
    if (cancel.isNull())
        cancel = QStringLiteral("确定");
    allBtnNum_ = 1 + others.size();

    // One button goes to oneBtn_. Two put the cancel title in rightBtn_ (plain) and the other in
    // leftBtn_ (emphasised). Three or more go to buttons_, with the other titles first and the
    // emphasised cancel last.
    if (allBtnNum_ == 1) {
        oneBtn_ = makeButton(cancel, plainColor(), 0);
    } else if (allBtnNum_ == 2) {
        rightBtn_ = makeButton(cancel, plainColor(), 0);
        leftBtn_ = makeButton(others[0], emphasisColor(), 1);
    } else {
        for (qsizetype i = 0; i < others.size(); ++i)
            buttons_.push_back(makeButton(others[i], plainColor(), int(i + 1)));
        // Appended last so setupFrame puts the cancel button on the bottom row.
        buttons_.push_back(makeButton(cancel, emphasisColor(), 0));
    }
}

std::vector<std::shared_ptr<plat::Button>> LCAlertView::allButtons() const
{
    if (oneBtn_)
        return {oneBtn_};
    if (leftBtn_)
        return {leftBtn_, rightBtn_};
    // Empty when no button has been built.
    return buttons_;
}

void LCAlertView::setupFrame()
{
    const QRectF screen = plat::Application::mainScreenBounds();
    // The frame is centred only horizontally here; show() and the animations set the centre
    // afterwards.
    const double x = (screen.width() - kBoxWidth) / 2;
    if (oneBtn_) {
        setFrame(QRectF(x, 0, kBoxWidth, 160));
        oneBtn_->setFrame(QRectF(10, 110, 245, 40));
    } else if (leftBtn_) {
        setFrame(QRectF(x, 0, kBoxWidth, 160));
        leftBtn_->setFrame(QRectF(20.5, 110, 107, 40));
        rightBtn_->setFrame(QRectF(leftBtn_->frame().right() + 10, 110, 107, 40));
    } else if (!buttons_.empty()) {
        const double n = double(buttons_.size());
        // 40 points per button plus 110 for the title and message, capped at 390.5. For example, 3
        // buttons give 230, while 8 would give 430 and are capped.
        const double h = double(std::min(float(40 * n + 110), float(kMaxListHeight)));
        setFrame(QRectF(x, 0, kBoxWidth, h));
        // Rows of 40 points from the bottom up; when the box stops growing the rows get closer so
        // that every button stays inside it, below the message.
        const double pitch = std::min(40.0, (h - 110) / n);
        for (size_t k = 0; k < buttons_.size(); ++k)
            buttons_[k]->setFrame(QRectF(10, h - 10 - pitch * (n - double(k)), 245, pitch - 5));
    }
    alertTitleLabel_->setFrame(QRectF(0, 15, kBoxWidth, 25));
    // The title spans y 15 to 40 and the message 40 to 100, the space kept above the buttons.
    alertContentLabel_->setFrame(QRectF(8, alertTitleLabel_->frame().bottom(), 249, 60));
}

void LCAlertView::show()
{
    // Also refuses once hiding_ is set. hideMySelf never clears hiding_, so an alert that has been
    // closed does not show again.
    if (overlay_ || hiding_)
        return;
    const QRectF screen = plat::Application::mainScreenBounds();
    auto window = plat::Window::keyWindow();
    // The window made here is kept in ownWindow_ so hideMySelf can hide and release it.
    if (!window) {
        ownWindow_ = std::make_shared<plat::Window>(screen);
        ownWindow_->makeKeyAndVisible();
        window = ownWindow_;
    }
    overlay_ = plat::View::make(screen);
    overlay_->setTag(100);
    overlay_->setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleHeight);

    backgroundView_ = plat::View::make(screen);
    backgroundView_->setAlpha(0.4);
    backgroundView_->setAutoresizingMask(plat::FlexibleWidth | plat::FlexibleHeight);
    backgroundView_->setBackgroundColor(plat::Color::blackColor());

    // The background and the box both start on the overlay's centre; the entry animation then
    // moves or scales the box from there.
    const QPointF centre = overlay_->center();
    backgroundView_->setCenter(centre);
    setCenter(centre);
    overlay_->addSubview(backgroundView_);
    overlay_->addSubview(self());
    window->addSubview(overlay_);

    // Style 2 starts above the screen at y -80 and recoils 12.8 points back up; style 1 starts off
    // the left edge and recoils 7.95 points back left. Both then settle on the centre.
    if (alertAnimationStyle_ == 2)
        slideIn(QPointF(screen.width() / 2, -80), 0.3, QPointF(0, 12.8));
    else if (alertAnimationStyle_ == 1)
        slideIn(QPointF(-kBoxWidth / 2, screen.height() / 2), 0.15, QPointF(7.95, 0));
    else
        defaultStyle();
}

void LCAlertView::defaultStyle()
{
    auto me = self();
    const int o = statusBarOrientation();
    // A zero-length step lays out the box and shrinks it to 0.1. It then grows to 1.2 over 0.23
    // seconds, falls to 0.9 and settles at 1.0. The orientation is read once and kept for every
    // step.
    animate(0, 0, 0, [me, o] {
        me->setupFrame();
        if (me->overlay_)
            me->setCenter(me->overlay_->center());
        me->roate(o, 0.1f);
    }, [me, o](bool) {
        // After a tap the remaining pop steps stop, so the exit animation alone sets the
        // transform.
        if (me->hiding_)
            return;
        animate(0.23, 0, plat::AnimationCurveEaseIn, [me, o] { me->roate(o, 1.2f); }, [me, o](bool) {
            if (me->hiding_)
                return;
            animate(0.09, 0.02, plat::AnimationCurveEaseIn, [me, o] { me->roate(o, 0.9f); }, [me, o](bool) {
                if (me->hiding_)
                    return;
                animate(0.05, 0.02, plat::AnimationCurveEaseIn, [me, o] { me->roate(o, 1.0f); });
            });
        });
    });
}

void LCAlertView::slideIn(const QPointF &from, double duration, const QPointF &recoil)
{
    auto me = self();
    // The frame is laid out first so the box has its size before it is moved to the start point.
    setupFrame();
    setCenter(from);
    // The background's centre is the overlay's centre, where the box comes to rest.
    const QPointF rest = backgroundView_->center();
    const QPointF back = rest - recoil;
    // A zero-length first step sets the orientation transform at full scale before the slide
    // starts.
    animate(0, 0, 0, [me] { me->roate(statusBarOrientation(), 1.0f); }, [me, rest, back, duration](bool) {
        if (me->hiding_)
            return;
        animate(duration, [me, rest] { me->setCenter(rest); }, [me, rest, back](bool) {
            if (me->hiding_)
                return;
            animate(0.06, [me, back] { me->setCenter(back); }, [me, rest](bool) {
                if (me->hiding_)
                    return;
                animate(0.05, [me, rest] { me->setCenter(rest); });
            });
        });
    });
}

void LCAlertView::buttonClick(plat::Button &sender)
{
    if (hiding_)
        return;
    // Set before the delegate runs, so any later tap, including one made from inside the delegate,
    // is ignored.
    hiding_ = true;
    auto keep = self(); // the delegate may let its reference go
    const int64_t index = sender.tag();
    if (auto d = delegate_.lock())
        d->clickedButtonAtIndex(*this, index);
    // The exit animation matches the entry style.
    if (alertAnimationStyle_ == 2)
        flipVerticalHideView();
    else if (alertAnimationStyle_ == 1)
        flipHorizontalHideView();
    else
        defaultHideView();
}

void LCAlertView::defaultHideView()
{
    auto me = self();
    const int o = statusBarOrientation();
    // Shrinks the box to almost nothing over 0.3 seconds, then takes the overlay down.
    animate(0.3, 0, 0, [me, o] { me->roate(o, 0.001f); }, [me](bool) { me->hideMySelf(); });
}

void LCAlertView::flipHorizontalHideView()
{
    auto me = self();
    const QRectF screen = plat::Application::mainScreenBounds();
    // Half the screen plus half the box moves a centred box just past the right edge; for example,
    // on a 320-wide screen the centre goes from 160 to 452.5 and the left edge to 320.
    const QPointF to = center() + QPointF(screen.width() / 2 + kBoxWidth / 2, 0);
    animate(0.23, 0, 0, [me, to] { me->setCenter(to); }, [me](bool) { me->hideMySelf(); });
}

void LCAlertView::flipVerticalHideView()
{
    auto me = self();
    const QRectF screen = plat::Application::mainScreenBounds();
    // Half the screen height plus 80 moves a centred box below the bottom edge while it tilts.
    const QPointF to = center() + QPointF(0, screen.height() / 2 + 80);
    animate(0.23, 0, 0, [me, to] {
        me->setTransform(plat::transformMakeRotation(0.2122065907891938));
        me->setCenter(to);
    }, [me](bool) { me->hideMySelf(); });
}

void LCAlertView::hideMySelf()
{
    // Removing the box from the overlay can drop the references that keep it alive, so one is held
    // until the method ends.
    auto keep = self();
    removeFromSuperview();
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    if (overlay_)
        overlay_->removeFromSuperview();
    // Resetting the overlay makes isShown() return false.
    overlay_.reset();
    if (ownWindow_) {
        ownWindow_->setHidden(true);
        if (ownWindow_->host())
            ownWindow_->host()->hide();
        ownWindow_.reset();
    }
}

void LCAlertView::roate(int orientation, float scale)
{
    double angle = 0;
    switch (orientation) {
    case 2: angle = -kPi; break;
    case 3: angle = kPi / 2; break;
    case 4: angle = 3 * kPi / 2; break;
    default: angle = 0; break; // portrait, or no orientation reported
    }
    // The scale is applied first and the turn second; the angle comes from the orientation code.
    setTransform(plat::transformRotate(plat::transformMakeScale(scale, scale), angle));
}

void LCAlertView::rotate(int orientation)
{
    double angle = 0;
    switch (orientation) {
    case 1: angle = 0; break;
    case 2: angle = kPi; break;
    case 3: angle = kPi / 2; break;
    case 4: angle = 3 * kPi / 2; break;
    // Unknown orientations leave the transform as it is.
    default: return;
    }
    // Replaces the whole transform, so any scale that roate set goes back to 1.
    setTransform(plat::transformMakeRotation(angle));
}

void LCAlertView::orientationChanged(const plat::Notification &)
{
    std::weak_ptr<LCAlertView> weak = self();
    // The work moves to the main queue. The weak capture and the hiding_ check keep a closed or
    // closing alert from being turned.
    plat::dispatchMain([weak] {
        auto me = weak.lock();
        if (!me || me->hiding_)
            return;
        animate(0.3, 0, 0, [me] {
            me->rotate(statusBarOrientation());
            me->layoutIfNeeded();
        });
    });
}
