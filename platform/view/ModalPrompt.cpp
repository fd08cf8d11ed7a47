/*
 * Runs a prompt's life on a window. present() puts a dimming TapSink holding the panel on the
 * window, adds the prompt to its line, and animates from the hidden look to the shown one; when
 * that animation finishes the prompt is marked settled. Button taps count only while settled and
 * not dismissing. Dismissal animates to the gone look, then tears down the layer, leaves the line
 * and tells DidDismiss, in that order. The line's shared_ptr keeps a prompt alive, and removeAll
 * takes all prompts down without any events.
 */
#include "platform/view/ModalPrompt.h"

#include "platform/view/Color.h"
#include "platform/view/TouchSink.h"
#include "platform/view/Window.h"

#include <algorithm>

namespace plat {

ModalPrompt::ModalPrompt(Line &line, Motion motion, const QString &title) : line_(line), motion_(motion), title_(title) {}

ModalPrompt::~ModalPrompt()
{
    if (dim_)
        dim_->removeFromSuperview();
}

int ModalPrompt::addButtonWithTitle(const QString &title)
{
    buttons_ << title;
    // The new button's index; the first button added is 0.
    return int(buttons_.size()) - 1;
}

QString ModalPrompt::buttonTitleAtIndex(int index) const
{
    // With three buttons, index 3 or -1 gives an empty string.
    return index >= 0 && index < buttons_.size() ? buttons_[index] : QString();
}

bool ModalPrompt::isInLine() const
{
    return std::any_of(line_.begin(), line_.end(), [this](const auto &p) { return p.get() == this; });
}

void ModalPrompt::leaveLine()
{
    auto it = std::find_if(line_.begin(), line_.end(), [this](const auto &p) { return p.get() == this; });
    if (it != line_.end())
        line_.erase(it);
}

void ModalPrompt::removeAll(Line &line)
{
    // Moved out so the line is empty before any teardown runs; `all` keeps the prompts alive until
    // the function returns.
    auto all = std::move(line);
    line.clear();
    for (auto &prompt : all) {
        if (prompt->dim_)
            prompt->dim_->removeFromSuperview();
        prompt->dim_.reset();
        prompt->panel_.reset();
        prompt->visible_ = prompt->settled_ = prompt->dismissing_ = false;
        prompt->handler_ = nullptr;
    }
}

void ModalPrompt::present(const std::shared_ptr<Window> &window)
{
    // Held so the completion block can keep the prompt alive even before it is in its line.
    auto self = shared_from_this();
    tell(Event::WillPresent, -1);
    const QRectF screen = window->bounds();
    auto dim = std::make_shared<TapSink>(screen);
    dim->setBackgroundColor(Color::rgb(0, 0, 0, 0.4));
    dim->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // Weak, because the layer that the prompt owns holds this closure; a strong capture would make
    // a cycle.
    std::weak_ptr<ModalPrompt> weak = self;
    dim->onTap = [weak] {
        if (auto prompt = weak.lock())
            prompt->dimmingTapped();
    };
    dim_ = dim;
    panel_ = buildPanel(screen);
    dim_->addSubview(panel_);
    window->addSubview(dim_);
    visible_ = true;
    // A prompt that was waiting its turn is already in the line and is not added twice.
    if (!isInLine())
        line_.push_back(self);
    // Sets the starting look so the animation block moves it to the shown one.
    setShown(false);
    // The layer keeps taking touches while it animates (an animated view takes none by default).
    View::animate(motion_.duration, 0, motion_.presentCurve | AnimationAllowUserInteraction, [&] { setShown(true); },
                  [self](bool) {
                      // If dismissal began or removeAll ran while it appeared, it never settles
                      // and DidPresent is not sent.
                      if (!self->visible_ || self->dismissing_)
                          return;
                      self->settled_ = true;
                      self->tell(Event::DidPresent, -1);
                  });
}

void ModalPrompt::buttonTapped(int index)
{
    if (!visible_ || !settled_ || dismissing_)
        return;
    // Keeps it alive while the delegate and handler run, since either may take it out of its line.
    auto self = shared_from_this();
    tell(Event::Clicked, index);
    if (handler_) {
        // A copy, so a handler that replaces itself through setButtonHandler does not destroy the
        // function while it is running.
        auto handler = handler_;
        handler(index);
    }
    dismissWithClickedButtonIndex(index, true);
}

void ModalPrompt::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    auto self = weak_from_this().lock();
    // A prompt not yet shown only leaves its line; no events are sent.
    if (!visible_) {
        leaveLine();
        return;
    }
    if (dismissing_)
        return;
    dismissing_ = true;
    tell(Event::WillDismiss, buttonIndex);
    // The completion block removes this layer even if dim_ is reset before it runs.
    auto dim = dim_;
    View::animate(animated ? motion_.duration : 0, 0, motion_.dismissCurve | AnimationAllowUserInteraction, [&] { setGone(); },
                  [self, dim, buttonIndex](bool) {
                      dim->removeFromSuperview();
                      self->dim_.reset();
                      self->panel_.reset();
                      self->visible_ = self->settled_ = self->dismissing_ = false;
                      // It leaves the line before DidDismiss, and the handler is dropped after it;
                      // didLeave comes last.
                      self->leaveLine();
                      self->tell(Event::DidDismiss, buttonIndex);
                      self->handler_ = nullptr;
                      self->didLeave();
                  });
}

} // namespace plat
