/*
 * Runs a progress overlay: a full-size, optionally dimmed view with a centred rounded panel
 * holding a spinner and a wrapping label. show and hide move it through Showing, Shown, Hiding and
 * Hidden with a scale-and-fade animation, and a generation counter makes the completions of
 * superseded animations do nothing. done runs the one-shot completion and can remove the overlay.
 * A process-wide list of live overlays feeds overlaysUp, and static helpers add, find and hide
 * overlays on a view.
 */
#include "platform/widgets/ProgressHUD.h"

#include "platform/core/Timer.h"
#include "platform/view/ActivityIndicatorView.h"
#include "platform/view/Font.h"
#include "platform/view/Label.h"

#include <algorithm>
#include <vector>

namespace plat {

namespace {
// The gap between the spinner and the label.
const double kPadding = 4;
const double kMinPanelSide = 60;
// 102 out of 255 gives about 40% black.
const QColor kDim(0, 0, 0, 102);

std::function<void(const ProgressHUD &)> &showObserver()
{
    // Set through setShowObserver and called on every show, before layout.
    static std::function<void(const ProgressHUD &)> observer;
    return observer;
}

// Every overlay alive, for overlaysUp(); main thread only. Never destroyed: an overlay kept by a
// static may go after it at exit.
std::vector<const ProgressHUD *> &liveHuds()
{
    static auto *huds = new std::vector<const ProgressHUD *>;
    return *huds;
}
} // namespace

void ProgressHUD::setShowObserver(std::function<void(const ProgressHUD &)> observer)
{
    showObserver() = std::move(observer);
}

ProgressHUD::ProgressHUD(const std::shared_ptr<View> &view)
    : ProgressHUD(view ? view->bounds() : QRectF())
{
}

ProgressHUD::ProgressHUD(const QRectF &frame) : TouchSink(frame)
{
    build();
    // The constructor registers the overlay and the destructor erases it, so the list holds only
    // live overlays.
    liveHuds().push_back(this);
}

ProgressHUD::~ProgressHUD()
{
    std::erase(liveHuds(), this);
    // Drops any delayed calls still registered for this overlay.
    cancelPreviousPerformRequests(this);
}

int ProgressHUD::overlaysUp()
{
    return int(std::count_if(liveHuds().begin(), liveHuds().end(), [](const ProgressHUD *hud) {
        // Counts overlays that are not toasts, not hidden and in a window.
        return !hud->isToast() && hud->state_ != State::Hidden && hud->window();
    }));
}

void ProgressHUD::build()
{
    setOpaque(false);
    setBackgroundColor(QColor(0, 0, 0, 0));
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The overlay starts invisible; show brings it in.
    setAlpha(0);

    labelFont_ = Font::boldSystemFontOfSize(16);
    panel_ = View::make(QRectF(0, 0, kMinPanelSide, kMinPanelSide));
    panel_->setBackgroundColor(color_);
    panel_->layer().setCornerRadius(cornerRadius_);
    // The panel ignores touches, so the overlay itself receives them.
    panel_->setUserInteractionEnabled(false);

    indicator_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorView::Style::WhiteLarge);
    indicator_->startAnimating();
    panel_->addSubview(indicator_);

    label_ = std::make_shared<Label>();
    label_->setFont(labelFont_);
    label_->setTextColor(labelColor_);
    label_->setTextAlignment(TextAlignment::Center);
    label_->setNumberOfLines(0);
    label_->setLineBreakMode(LineBreakMode::WordWrap);
    // The label stays hidden until text is set.
    label_->setHidden(true);
    panel_->addSubview(label_);
}

void ProgressHUD::setMode(ProgressHUDMode mode)
{
    mode_ = mode;
    if (mode_ == ProgressHUDMode::Text)
        indicator_->stopAnimating();
    else
        indicator_->startAnimating();
    // Layout makes room for the spinner only in Indeterminate mode.
    setNeedsLayout();
}

void ProgressHUD::setAnimationType(int type)
{
    // 1 maps to Zoom, 2 to ZoomIn, and any other value to Fade.
    animationType_ = type == 1   ? ProgressHUDAnimation::Zoom
                     : type == 2 ? ProgressHUDAnimation::ZoomIn
                                 : ProgressHUDAnimation::Fade;
}

void ProgressHUD::setLabelText(const QString &text)
{
    labelText_ = text;
    label_->setText(text);
    // Empty text hides the label again.
    label_->setHidden(text.isEmpty());
    setNeedsLayout();
}

void ProgressHUD::setLabelFont(const QFont &font)
{
    labelFont_ = font;
    label_->setFont(font);
    setNeedsLayout();
}

void ProgressHUD::setLabelColor(const QColor &color)
{
    labelColor_ = color;
    label_->setTextColor(color);
}

void ProgressHUD::setColor(const QColor &color)
{
    color_ = color;
    panel_->setBackgroundColor(color);
}

void ProgressHUD::setDimBackground(bool dim)
{
    dimBackground_ = dim;
    setBackgroundColor(dim ? kDim : QColor(0, 0, 0, 0));
}

void ProgressHUD::setCornerRadius(double radius)
{
    cornerRadius_ = radius;
    panel_->layer().setCornerRadius(radius);
}

void ProgressHUD::attachParts()
{
    // Added once the overlay is shared (a view cannot take subviews while it is being made).
    if (!panel_->superview() && !weak_from_this().expired())
        addSubview(panel_);
}

void ProgressHUD::layoutSubviews()
{
    attachParts();
    const QRectF b = bounds();
    // Leaves a margin inside the panel and one outside it on each side: with a width of 320 and a
    // margin of 20, the label may be up to 240 wide.
    const double maxWidth = std::max(0.0, b.width() - 4 * margin_);
    QSizeF content(0, 0);
    const bool spinner = mode_ == ProgressHUDMode::Indeterminate;
    if (spinner)
        content = indicator_->bounds().size();
    QSizeF text(0, 0);
    if (!labelText_.isEmpty()) {
        text = label_->sizeThatFits(QSizeF(maxWidth, 0));
        text.setWidth(std::min(text.width(), maxWidth));
        content.setWidth(std::max(content.width(), text.width()));
        // With a spinner, the content stacks the spinner, kPadding and the text.
        content.setHeight(content.height() + (spinner ? kPadding : 0) + text.height());
    }
    QSizeF panelSize(content.width() + 2 * margin_, content.height() + 2 * margin_);
    // A panel with a spinner is at least 60 by 60, while a text-only panel just fits its text.
    // With a margin of 20, a 37-point spinner and text of 100 by 20, the content is 100 by 61 and
    // the panel 140 by 101.
    if (spinner)
        panelSize = panelSize.expandedTo(QSizeF(kMinPanelSide, kMinPanelSide));
    const QPointF c = b.center();
    panel_->setFrame(QRectF(c.x() - panelSize.width() / 2, c.y() - panelSize.height() / 2, panelSize.width(),
                            panelSize.height()));

    // Centres the content vertically, which matters when the minimum size enlarges the panel.
    double y = (panelSize.height() - content.height()) / 2;
    if (spinner) {
        indicator_->setCenter(QPointF(panelSize.width() / 2, y + indicator_->bounds().height() / 2));
        y += indicator_->bounds().height() + kPadding;
    }
    label_->setFrame(QRectF((panelSize.width() - text.width()) / 2, y, text.width(), text.height()));
}

QTransform ProgressHUD::startTransform() const
{
    switch (animationType_) {
    // Zoom comes in shrinking from large and leaves shrinking further; ZoomIn grows both times.
    case ProgressHUDAnimation::Zoom: return transformMakeScale(1.5, 1.5);
    case ProgressHUDAnimation::ZoomIn: return transformMakeScale(0.5, 0.5);
    case ProgressHUDAnimation::Fade: break;
    }
    return QTransform();
}

QTransform ProgressHUD::endTransform() const
{
    switch (animationType_) {
    case ProgressHUDAnimation::Zoom: return transformMakeScale(0.5, 0.5);
    case ProgressHUDAnimation::ZoomIn: return transformMakeScale(1.5, 1.5);
    case ProgressHUDAnimation::Fade: break;
    }
    return QTransform();
}

void ProgressHUD::show(bool animated)
{
    // A delayed hide asked for before the show still runs (a toast schedules it first).
    ++generation_;
    // The overlay blocks touches while it shows.
    setUserInteractionEnabled(true);
    attachParts();
    if (const auto &observer = showObserver())
        observer(*this);
    setNeedsLayout();
    layoutIfNeeded();
    // Without animation, it shows at once at full size and full opacity.
    if (!animated) {
        performWithoutAnimation([this] {
            setTransform(QTransform());
            setAlpha(1);
        });
        state_ = State::Shown;
        return;
    }
    state_ = State::Showing;
    performWithoutAnimation([this] {
        // The start transform is applied only when the overlay is nearly invisible, so a show
        // during a hide continues from the current look; 0.02 is the alpha a hide animates to.
        if (state_ == State::Showing && alpha() < 0.02)
            setTransform(startTransform());
    });
    // The completion marks the overlay Shown only if no show or hide has come since.
    const unsigned generation = generation_;
    std::weak_ptr<View> weak = weak_from_this();
    // Touches stay blocked while it comes in.
    animate(kAnimationDuration, 0, AnimationCurveEaseInOut | AnimationBeginFromCurrentState |
                                       AnimationAllowUserInteraction,
            [this] {
                setTransform(QTransform());
                setAlpha(1);
            },
            [weak, generation](bool) {
                auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
                if (self && self->generation_ == generation && self->state_ == State::Showing)
                    self->state_ = State::Shown;
            });
}

void ProgressHUD::hide(bool animated)
{
    // Cancels any pending delayed hide.
    cancelPreviousPerformRequests(this, QStringLiteral("hide"));
    if (state_ == State::Hiding) {
        // An unanimated hide ends one that is under way now.
        if (!animated)
            done();
        // A second animated hide during a hide changes nothing.
        return;
    }
    ++generation_;
    state_ = State::Hiding;
    setUserInteractionEnabled(false);
    if (!animated) {
        done();
        return;
    }
    const unsigned generation = generation_;
    std::weak_ptr<View> weak = weak_from_this();
    animate(kAnimationDuration, 0, AnimationCurveEaseInOut | AnimationBeginFromCurrentState,
            [this] {
                setTransform(endTransform());
                // Ends at 0.02 rather than 0; done sets 0 without animation.
                setAlpha(0.02);
            },
            [weak, generation](bool) {
                auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
                // Only the completion of the latest hide, still under way, finishes it.
                if (self && self->generation_ == generation && self->state_ == State::Hiding)
                    self->done();
            });
}

void ProgressHUD::hide(bool animated, double delay)
{
    std::shared_ptr<View> self = weak_from_this().lock();
    if (!self) {
        // Not shared: nothing could keep the delayed call safe.
        return;
    }
    // The delayed call keeps the overlay until it has hidden, as the phone's delayed calls keep
    // their target, so its completion runs even when its screen has gone meanwhile.
    auto hud = std::static_pointer_cast<ProgressHUD>(self);
    // Named "hide" so that hide and the destructor cancel it; without a window the hide runs
    // unanimated.
    performAfterDelay(self, QStringLiteral("hide"), delay, [hud, animated] { hud->hide(animated && hud->window()); });
}

void ProgressHUD::done()
{
    // The completion may release the screen that holds the overlay.
    auto keep = weak_from_this().lock();
    state_ = State::Hidden;
    performWithoutAnimation([this] { setAlpha(0); });
    // The completion is taken out and cleared before the call, so it runs once and may set a new
    // one.
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (completion)
        completion();
    // Removal is skipped if the completion showed the overlay again.
    if (removeOnHide_ && state_ == State::Hidden)
        removeFromSuperview();
}

std::shared_ptr<ProgressHUD> ProgressHUD::showHUDAddedTo(const std::shared_ptr<View> &view, bool animated)
{
    if (!view)
        return nullptr;
    // Sized to the view's bounds and resized with it.
    auto hud = std::make_shared<ProgressHUD>(view);
    view->addSubview(hud);
    hud->show(animated);
    return hud;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View> &view, ProgressHUDMode mode)
{
    if (!view)
        return nullptr;
    const auto &subs = view->subviews();
    // Searches from the most recently added subview and skips overlays that are hiding, so a
    // fading overlay is not returned again.
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (auto hud = std::dynamic_pointer_cast<ProgressHUD>(*it))
            if (hud->mode() == mode && !hud->isHiding())
                return hud;
    return nullptr;
}

std::shared_ptr<ProgressHUD> ProgressHUD::HUDForView(const std::shared_ptr<View> &view)
{
    return HUDForView(view, ProgressHUDMode::Indeterminate);
}

bool ProgressHUD::hideHUDForView(const std::shared_ptr<View> &view, bool animated)
{
    auto hud = HUDForView(view);
    if (!hud)
        return false;
    // The overlay is removed once hidden; the function returns false when no overlay is found.
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(animated);
    return true;
}

} // namespace plat
