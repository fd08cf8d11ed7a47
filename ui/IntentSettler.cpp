#include "ui/IntentSettler.h"

#include "net/Intents.h"
#include "net/LQHttpClient.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TabBarController.h"
#include "platform/view/Window.h"
#include "platform/widgets/ProgressHUD.h"
#include "store/UserInfo.h"
#include "ui/HUDHelpers.h"

namespace {

struct Settling {
    Requests requests;
    bool asked = false;
};

Settling &settling()
{
    static Settling *s = new Settling; // lives for the whole run
    return *s;
}

// The screen on top: what is presented, else the selected tab's, else the top of a navigation.
std::shared_ptr<plat::ViewController> topScreen(const std::shared_ptr<plat::Window> &window)
{
    std::shared_ptr<plat::ViewController> screen = window->rootViewController();
    for (int depth = 0; screen && depth < 32; ++depth) {
        std::shared_ptr<plat::ViewController> next = screen->presentedViewController();
        if (!next)
            if (auto tabs = std::dynamic_pointer_cast<plat::TabBarController>(screen))
                next = tabs->selectedViewController();
        if (!next)
            if (auto nav = std::dynamic_pointer_cast<plat::NavigationController>(screen))
                next = nav->topViewController();
        if (!next)
            break;
        screen = std::move(next);
    }
    return screen;
}

// Says an intent's line on the top screen, where its toasts go and its taps land. The confirming
// line goes into the screen's progress overlay when one is up, so nothing is drawn over it.
void say(const QString &line)
{
    auto window = plat::Window::keyWindow();
    if (line.isEmpty() || !window)
        return;
    const auto screen = topScreen(window);
    const auto view = screen && screen->isViewLoaded() ? screen->view() : std::shared_ptr<plat::View>(window);
    if (line == intentConfirmingText())
        for (const auto &place : {view, std::shared_ptr<plat::View>(window)})
            if (auto overlay = plat::ProgressHUD::HUDForView(place)) {
                overlay->setLabelText(line);
                return;
            }
    showToast(view, line);
}

QString account()
{
    const UserInfo &user = UserInfo::SharedUserfo();
    return user.hasLogin() == QLatin1String("1") ? user.userId() : QString();
}

void settleOne(const PendingIntent &pending)
{
    const QString act = pending.act;
    const QString doneText = pending.doneText;
    // One send: with no answer it stays pending, silently, for the next answered read.
    auto completion = RequestCompletionBlock::acting(settling().requests,
                                                     [act, doneText](const plat::JsonValue &reply) {
                                                         if (reply["status"].string() == QLatin1String("200"))
                                                             say(doneText);
                                                         else
                                                             say(reply["msg"].string().left(64));
                                                         plat::NotificationCenter::defaultCenter()
                                                             .postNotificationName(kIntentSettled, act);
                                                         plat::dispatchMain([] { IntentSettler::settleNow(); });
                                                     },
                                                     {})
                          .onlyOnFailure([] {
                              // Said only when the server refused the key: a failure to reach it
                              // leaves the intent for the next answered read, silently.
                              if (isIntentNotDoneText(requestFailedText()))
                                  say(requestFailedText());
                          })
                          .keepNothing();
    LQHttpClient::ShareLQHttpClient().settle(pending, std::move(completion), false);
}

} // namespace

namespace IntentSettler {

void install()
{
    setIntentLineSink(say);
    LQHttpClient::setAnsweredHook([] {
        Settling &s = settling();
        if (s.asked || account().isEmpty() || PendingIntents::ofAccount(account()).empty())
            return;
        s.asked = true;
        plat::dispatchMain([] {
            settling().asked = false;
            settleNow();
        });
    });
}

void settleNow()
{
    const QString who = account();
    if (who.isEmpty())
        return;
    const std::vector<PendingIntent> pending = PendingIntents::ofAccount(who);
    // One at a time, and none while an intent of the account is still being sent.
    for (const PendingIntent &intent : pending)
        if (PendingIntents::inFlight(intent.key))
            return;
    if (!pending.empty())
        settleOne(pending.front());
}

} // namespace IntentSettler
