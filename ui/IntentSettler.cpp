#include "ui/IntentSettler.h"

#include "net/Intents.h"
#include "net/LQHttpClient.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/view/Window.h"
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

void say(const QString &line)
{
    if (line.isEmpty())
        return;
    if (auto window = plat::Window::keyWindow())
        showToast(window, line);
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
                              if (requestFailedText() == intentNotDoneText())
                                  say(intentNotDoneText());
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
