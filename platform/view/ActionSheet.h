#pragma once

#include "platform/view/ModalPrompt.h"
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
class ActionSheet : public ModalPrompt {
public:
    using Handler = std::function<void(ActionSheet &actionSheet, int buttonIndex)>;

    ActionSheet(const QString &title, std::weak_ptr<ActionSheetDelegate> delegate = {},
                const QString &cancelButtonTitle = QString(), const QString &destructiveButtonTitle = QString(),
                const QStringList &otherButtonTitles = {});
    static std::shared_ptr<ActionSheet> make(const QString &title, std::weak_ptr<ActionSheetDelegate> delegate = {},
                                             const QString &cancelButtonTitle = QString(),
                                             const QString &destructiveButtonTitle = QString(),
                                             const QStringList &otherButtonTitles = {});

    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    void setHandler(Handler handler);

    int destructiveButtonIndex() const { return destructive_; }
    void setDestructiveButtonIndex(int index) { destructive_ = index >= 0 && index < numberOfButtons() ? index : -1; }
    int firstOtherButtonIndex() const;

    // Shows the sheet over the window of `view` (the key window when it is in none).
    void showInView(const std::shared_ptr<View> &view);

    // The sheet shown last that is still up, or null.
    static std::shared_ptr<ActionSheet> currentActionSheet();
    // Takes every sheet down at once, telling no delegate (a fresh screen).
    static void removeAllSheets();
    std::shared_ptr<View> sheetView() const { return panel(); }

private:
    std::shared_ptr<View> buildPanel(const QRectF &screen) override;
    void setShown(bool shown) override;
    void tell(Event event, int buttonIndex) override;
    void dimmingTapped() override;

    int destructive_ = -1;
    std::weak_ptr<ActionSheetDelegate> delegate_;
};

} // namespace plat
