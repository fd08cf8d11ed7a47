#pragma once

#include "platform/view/View.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

class ActionSheet;

// What an action sheet tells its delegate (held weakly); every operation is optional.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet &actionSheet, int buttonIndex) { (void)actionSheet; (void)buttonIndex; }
    virtual void willPresentActionSheet(ActionSheet &actionSheet) { (void)actionSheet; }
    virtual void didPresentActionSheet(ActionSheet &actionSheet) { (void)actionSheet; }
    virtual void willDismissWithButtonIndex(ActionSheet &actionSheet, int buttonIndex) { (void)actionSheet; (void)buttonIndex; }
    virtual void didDismissWithButtonIndex(ActionSheet &actionSheet, int buttonIndex) { (void)actionSheet; (void)buttonIndex; }
    virtual void actionSheetCancel(ActionSheet &actionSheet) { (void)actionSheet; }
};

// A list of choices that slides up from the bottom of the window over a dimming layer. Button
// indexes are the phone's: the destructive button (red) first, then the other buttons, then
// the cancel button last, in its own group at the bottom; addButtonWithTitle appends. A tap on
// a button calls the delegate's clickedButtonAtIndex and the handler, then the sheet slides
// away (willDismiss..., didDismiss...). A tap on the dimming layer acts as the cancel button
// (nothing happens when there is none). The sheet keeps itself alive while it is shown.
class ActionSheet : public std::enable_shared_from_this<ActionSheet> {
public:
    using Handler = std::function<void(ActionSheet &actionSheet, int buttonIndex)>;

    ActionSheet(const QString &title, std::weak_ptr<ActionSheetDelegate> delegate = {},
                const QString &cancelButtonTitle = QString(), const QString &destructiveButtonTitle = QString(),
                const QStringList &otherButtonTitles = {});
    ~ActionSheet();
    static std::shared_ptr<ActionSheet> make(const QString &title, std::weak_ptr<ActionSheetDelegate> delegate = {},
                                             const QString &cancelButtonTitle = QString(),
                                             const QString &destructiveButtonTitle = QString(),
                                             const QStringList &otherButtonTitles = {});

    QString title() const { return title_; }
    void setTitle(const QString &title) { title_ = title; }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    void setHandler(Handler handler) { handler_ = std::move(handler); }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(buttons_.size()); }
    QString buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancel_; }
    void setCancelButtonIndex(int index) { cancel_ = index >= 0 && index < numberOfButtons() ? index : -1; }
    int destructiveButtonIndex() const { return destructive_; }
    void setDestructiveButtonIndex(int index) { destructive_ = index >= 0 && index < numberOfButtons() ? index : -1; }
    int firstOtherButtonIndex() const;

    // Shows the sheet over the window of `view` (the key window when it is in none).
    void showInView(const std::shared_ptr<View> &view);
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    bool isVisible() const { return visible_; }

    // The sheet shown last that is still up, or null.
    static std::shared_ptr<ActionSheet> currentActionSheet();
    // Takes every sheet down at once, telling no delegate (a fresh screen).
    static void removeAllSheets();
    std::shared_ptr<View> sheetView() const { return sheet_; }
    std::shared_ptr<View> dimmingView() const { return dim_; }

private:
    void buttonTapped(int index);
    void outsideTapped();
    void build(const QRectF &screen);

    QString title_;
    QStringList buttons_;
    int cancel_ = -1;
    int destructive_ = -1;
    int tag_ = 0;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    Handler handler_;
    std::shared_ptr<View> dim_, sheet_;
    bool visible_ = false;
    bool dismissing_ = false;
};

} // namespace plat
