/*
 * Emulates the phone's keyboard notifications with an application-wide event filter that watches
 * focus changes. After each burst of changes it checks whether a text field or text view in a
 * window is first responder. It posts did-show with the keyboard frame, or did-hide, only when
 * that state flips. The shown flag is shared by the filter and isShown.
 */
#include "ui/HUIKeyboard.h"

#include "platform/core/NotificationCenter.h"
#include "platform/view/TextField.h"
#include "platform/view/TextView.h"
#include "platform/view/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace HUIKeyboard {
namespace {

bool shown = false;

// Focus moves in steps (out of one editor, into the next); the state is checked once the
// step is over, so moving between fields does not hide and show the keyboard.
class FocusFollower : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The pending flag folds a focus-out and the focus-in that follows into one zero-delay
        // check, which runs after the current events are handled.
        if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && !pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                update();
            });
        }
        // Never consumes the event.
        return QObject::eventFilter(watched, event);
    }

private:
    static void update()
    {
        auto responder = plat::View::currentFirstResponder();
        std::shared_ptr<plat::Window> window = responder ? responder->window() : nullptr;
        const bool editing = window && (std::dynamic_pointer_cast<plat::TextField>(responder)
                                        || std::dynamic_pointer_cast<plat::TextView>(responder));
        if (editing && !shown) {
            shown = true;
            plat::NotificationCenter::defaultCenter().postNotificationName(
                DidShowNotification, {}, {{FrameEndUserInfoKey, frameInWindow(*window)}});
        } else if (!editing && shown) {
            shown = false;
            plat::NotificationCenter::defaultCenter().postNotificationName(DidHideNotification);
        }
    }
    bool pending_ = false;
};

QPointer<FocusFollower> &follower()
{
    static QPointer<FocusFollower> instance;
    return instance;
}

} // namespace

QRectF frameInWindow(const plat::Window &window)
{
    const QRectF b = window.bounds();
    // A 375×667 window gives (0, 451, 375, 216).
    return QRectF(b.left(), b.bottom() - kHeight, b.width(), kHeight);
}

void install()
{
    auto *app = QCoreApplication::instance();
    // The filter is parented to the application, so the guarded pointer also empties if the
    // application deletes it.
    if (follower() || !app)
        return;
    follower() = new FocusFollower(app);
    app->installEventFilter(follower());
}

bool isShown() { return shown; }

} // namespace HUIKeyboard
