#pragma once

#include "platform/view/TouchSink.h"

#include <QFont>
#include <QString>

#include <functional>
#include <memory>

namespace plat {

class ActivityIndicatorView;
class Label;

// The progress overlay: a panel centred over the view it is added to, covering that view only
// and taking every touch on it while shown (views outside it, such as a navigation bar, stay
// usable). The panel shows a spinner above an optional text (ProgressHUDMode::Indeterminate)
// or the text alone (ProgressHUDMode::Text, used for toasts).
//
// Made with alpha 0; show() brings it in, hide() takes it out over 0.3 s by the animation
// type. At the end of a hide the overlay is fully transparent, runs its completion once (then
// forgets it) and, with removeFromSuperViewOnHide, leaves its superview.
enum class ProgressHUDMode { Indeterminate = 0, Text = 1 };

// 0 fade; 1 zoom (shows from 1.5x down to its size, hides to 0.5x); 2 zoom-in (shows from 0.5x
// up, hides to 1.5x). Any other number fades.
enum class ProgressHUDAnimation { Fade = 0, Zoom = 1, ZoomIn = 2 };

class ProgressHUD : public TouchSink {
public:
    static constexpr double kAnimationDuration = 0.3;

    // Sized to the view's bounds (and following its size); not added to it.
    explicit ProgressHUD(const std::shared_ptr<View> &view);
    explicit ProgressHUD(const QRectF &frame);
    ~ProgressHUD() override;

    // Makes an overlay for the view, adds it on top and shows it.
    static std::shared_ptr<ProgressHUD> showHUDAddedTo(const std::shared_ptr<View> &view, bool animated);
    // The topmost overlay of `view` (a direct subview) in spinner mode that is not already
    // hiding: the screen's progress overlay, never a toast shown above it. Null when none.
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View> &view);
    // The same for one mode.
    static std::shared_ptr<ProgressHUD> HUDForView(const std::shared_ptr<View> &view, ProgressHUDMode mode);
    // Hides HUDForView(view) with remove-on-hide; false when there was none.
    static bool hideHUDForView(const std::shared_ptr<View> &view, bool animated);
    // Called with each overlay or toast as it shows (one observer for the whole run; null for
    // none). Lets a harness see a toast that came and went while it was busy.
    static void setShowObserver(std::function<void(const ProgressHUD &)> observer);
    // Progress overlays (not toasts) in a window that are coming in, shown or going: 0 when no
    // screen waits behind one.
    static int overlaysUp();

    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode mode);
    bool isToast() const { return mode_ == ProgressHUDMode::Text; }
    ProgressHUDAnimation animationType() const { return animationType_; }
    void setAnimationType(ProgressHUDAnimation type) { animationType_ = type; }
    void setAnimationType(int type);

    QString labelText() const { return labelText_; }
    void setLabelText(const QString &text);
    QFont labelFont() const { return labelFont_; }
    void setLabelFont(const QFont &font);
    QColor labelColor() const { return labelColor_; }
    void setLabelColor(const QColor &color);
    // The panel's colour (black at 0.8 alpha by default).
    QColor color() const { return color_; }
    void setColor(const QColor &color);
    // Dims the covered view behind the panel (off by default).
    bool dimBackground() const { return dimBackground_; }
    void setDimBackground(bool dim);
    double margin() const { return margin_; }
    void setMargin(double margin) { margin_ = margin; setNeedsLayout(); }
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double radius);

    bool removeFromSuperViewOnHide() const { return removeOnHide_; }
    void setRemoveFromSuperViewOnHide(bool remove) { removeOnHide_ = remove; }
    std::function<void()> completionBlock() const { return completion_; }
    void setCompletionBlock(std::function<void()> completion) { completion_ = std::move(completion); }

    void show(bool animated);
    // Unanimated, it also ends an animated hide under way at once.
    void hide(bool animated);
    // Hides after `delay` seconds; nothing happens when the overlay has gone by then.
    void hide(bool animated, double delay);
    // Shown and not hiding.
    bool isShowing() const { return state_ == State::Shown || state_ == State::Showing; }
    bool isHiding() const { return state_ == State::Hiding; }

    // Parts, for screens that adjust them and for tests.
    std::shared_ptr<View> panel() const { return panel_; }
    std::shared_ptr<Label> label() const { return label_; }
    std::shared_ptr<ActivityIndicatorView> indicator() const { return indicator_; }

    void layoutSubviews() override;

private:
    enum class State { Hidden, Showing, Shown, Hiding };
    void build();
    void attachParts();
    void done();
    QTransform startTransform() const;
    QTransform endTransform() const;

    std::shared_ptr<View> panel_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<ActivityIndicatorView> indicator_;
    ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
    ProgressHUDAnimation animationType_ = ProgressHUDAnimation::Fade;
    QString labelText_;
    QFont labelFont_;
    QColor labelColor_ = Qt::white;
    QColor color_ = QColor(0, 0, 0, 204);
    std::function<void()> completion_;
    State state_ = State::Hidden;
    unsigned generation_ = 0;
    double margin_ = 20;
    double cornerRadius_ = 10;
    bool dimBackground_ = false;
    bool removeOnHide_ = false;
};

using ProgressHUDPtr = std::shared_ptr<ProgressHUD>;

} // namespace plat
