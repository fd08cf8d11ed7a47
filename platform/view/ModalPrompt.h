#pragma once

#include "platform/view/View.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

namespace plat {

class Window;

// Titled buttons on a panel over a dimming layer that covers a window (AlertView, ActionSheet).
// present() builds the panel, puts the layer on the window and lets it appear; once it has
// appeared, a tap on a button tells the delegate (clicked) and the handler, then dismisses;
// dismissal lets it go away, removes it and tells the delegate. The layer takes every touch from
// the start of its appearing to the end of its going away; taps meanwhile do nothing. Each kind
// keeps a line of its prompts shown or waiting their turn; one is kept alive while in its line.
class ModalPrompt : public std::enable_shared_from_this<ModalPrompt> {
public:
    virtual ~ModalPrompt();

    QString title() const { return title_; }
    void setTitle(const QString &title) { title_ = title; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(buttons_.size()); }
    // Empty for an index out of range.
    QString buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancel_; }
    void setCancelButtonIndex(int index) { cancel_ = index >= 0 && index < numberOfButtons() ? index : -1; }

    // Dismisses without calling clickedButtonAtIndex (one still waiting its turn just leaves
    // its line).
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    bool isVisible() const { return visible_; }
    // The dimming layer while shown (null otherwise).
    std::shared_ptr<View> dimmingView() const { return dim_; }

protected:
    // Prompts of one kind shown or waiting their turn, oldest first.
    using Line = std::deque<std::shared_ptr<ModalPrompt>>;
    enum class Event { WillPresent, DidPresent, Clicked, WillDismiss, DidDismiss };
    // How long appearing and going away take, and their animation curves.
    struct Motion {
        double duration;
        unsigned presentCurve;
        unsigned dismissCurve;
    };

    ModalPrompt(Line &line, Motion motion, const QString &title);

    // Builds the panel for a window with bounds `screen` (the caller puts it on the layer).
    virtual std::shared_ptr<View> buildPanel(const QRectF &screen) = 0;
    // Sets the look before it appears (false) and once it has (true).
    virtual void setShown(bool shown) = 0;
    // Sets the look it goes away to (the look before it appeared unless overridden).
    virtual void setGone() { setShown(false); }
    // Tells the delegate (buttonIndex -1 for the presentation events).
    virtual void tell(Event event, int buttonIndex) = 0;
    // A tap that reaches the dimming layer (nothing unless overridden).
    virtual void dimmingTapped() {}
    // Runs once one has gone away and left its line.
    virtual void didLeave() {}

    // Shows it on `window` now, joining its line when not in it yet.
    void present(const std::shared_ptr<Window> &window);
    // Tells the delegate and the handler of a tap on button `index`, then dismisses (nothing
    // while it appears or goes away).
    void buttonTapped(int index);
    // Called after the delegate's clicked (dropped once dismissed).
    void setButtonHandler(std::function<void(int buttonIndex)> handler) { handler_ = std::move(handler); }
    std::shared_ptr<View> panel() const { return panel_; }
    bool isInLine() const;
    void leaveLine();
    // Takes every prompt of `line` down at once, telling no delegate.
    static void removeAll(Line &line);

    QStringList buttons_;
    int cancel_ = -1;

private:
    Line &line_;
    Motion motion_;
    QString title_;
    int tag_ = 0;
    std::function<void(int)> handler_;
    std::shared_ptr<View> dim_, panel_;
    bool visible_ = false;
    bool settled_ = false; // appeared, answers taps
    bool dismissing_ = false;
};

} // namespace plat
