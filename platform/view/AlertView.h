#pragma once

#include "platform/view/ModalPrompt.h"
#include "platform/view/View.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;

namespace plat {

class AlertView;
class Button;
class Label;

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// What an alert tells its delegate (held weakly); every operation is optional.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView &alertView, int buttonIndex) { (void)alertView; (void)buttonIndex; }
    virtual void willPresentAlertView(AlertView &alertView) { (void)alertView; }
    virtual void didPresentAlertView(AlertView &alertView) { (void)alertView; }
    virtual void willDismissWithButtonIndex(AlertView &alertView, int buttonIndex) { (void)alertView; (void)buttonIndex; }
    virtual void didDismissWithButtonIndex(AlertView &alertView, int buttonIndex) { (void)alertView; (void)buttonIndex; }
    virtual void alertViewCancel(AlertView &alertView) { (void)alertView; }
};

// A one-line text input of an alert: a real Qt line editor inside the alert's box.
class AlertTextInput : public View {
public:
    explicit AlertTextInput(bool secure);
    QString text() const;
    void setText(const QString &text);
    QString placeholder() const;
    void setPlaceholder(const QString &placeholder);
    bool isSecureTextEntry() const;
    void setSecureTextEntry(bool secure);
    QLineEdit *editor() const { return editor_; }

private:
    QLineEdit *editor_ = nullptr;
};

// A modal message with buttons. show() puts it over the whole window with a dimming layer that
// takes every touch until a button is tapped; alerts shown while one is up wait their turn and
// appear one after another. Button indexes are the phone's: the cancel button (when given) is 0
// and the other buttons follow in order; addButtonWithTitle appends. Two buttons sit side by
// side (cancel on the left), more stack (cancel last). A tap calls the delegate's
// clickedButtonAtIndex and the handler, then dismisses the alert (willDismiss..., then after
// the fade didDismiss...). The alert keeps itself alive from show() until it is dismissed.
class AlertView : public ModalPrompt {
public:
    using Handler = std::function<void(AlertView &alertView, int buttonIndex)>;

    AlertView(const QString &title, const QString &message, std::weak_ptr<AlertViewDelegate> delegate = {},
              const QString &cancelButtonTitle = QString(), const QStringList &otherButtonTitles = {});
    static std::shared_ptr<AlertView> make(const QString &title, const QString &message,
                                           std::weak_ptr<AlertViewDelegate> delegate = {},
                                           const QString &cancelButtonTitle = QString(),
                                           const QStringList &otherButtonTitles = {});

    QString message() const { return message_; }
    void setMessage(const QString &message) { message_ = message; }
    AlertViewStyle alertViewStyle() const { return style_; }
    void setAlertViewStyle(AlertViewStyle style);
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Called after the delegate's clickedButtonAtIndex (dropped once the alert is dismissed).
    void setHandler(Handler handler);
    // -1 when there is no button besides the cancel button.
    int firstOtherButtonIndex() const;

    // The text inputs of the input styles (0 the login or the only one, 1 the password);
    // null for an index the style does not have.
    std::shared_ptr<AlertTextInput> textFieldAtIndex(int index) const;

    void show();

    // The alert on screen (the front of the queue), or null.
    static std::shared_ptr<AlertView> currentAlert();
    // Alerts shown or waiting to be shown.
    static int pendingAlertCount();
    // Takes every alert down at once, shown or waiting, telling no delegate (a fresh screen).
    static void removeAllAlerts();
    // The box while shown (null otherwise).
    std::shared_ptr<View> alertBox() const { return panel(); }

private:
    // Shows the front of the queue (skipping alerts with no window to go to).
    static void presentFront();
    std::shared_ptr<View> buildPanel(const QRectF &screen) override;
    void setShown(bool shown) override;
    void setGone() override;
    void tell(Event event, int buttonIndex) override;
    void didLeave() override { presentFront(); }
    // Visual order of the buttons (indexes).
    std::vector<int> displayOrder() const;

    QString message_;
    AlertViewStyle style_ = AlertViewStyle::Default;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::shared_ptr<AlertTextInput>> inputs_;
};

} // namespace plat
