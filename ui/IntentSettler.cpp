#include "ui/IntentSettler.h"

#include "net/Intents.h"
#include "net/Actions.h"
#include "net/LQHttpClient.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/HttpClient.h"
#include "platform/view/NavigationController.h"
#include "platform/view/TabBarController.h"
#include "platform/view/Window.h"
#include "platform/widgets/ProgressHUD.h"
#include "store/AccountSession.h"
#include "store/UserInfo.h"
#include "ui/HUDHelpers.h"

#include <QDateTime>

#include <algorithm>
#include <deque>

namespace {

struct Settling {
    Requests requests;
    int held = 0; // holds taken (hold()): nothing is settled meanwhile
    bool asked = false;
    qint64 retryAt = 0; // when the armed try comes (ms since the epoch); none armed once past
    double retryWait = 2;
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

// Where an intent's line goes: the top screen's view, else the window.
std::shared_ptr<plat::View> lineView(const std::shared_ptr<plat::Window> &window)
{
    const auto screen = topScreen(window);
    return screen && screen->isViewLoaded() ? screen->view() : std::shared_ptr<plat::View>(window);
}

// Intents' lines waiting for the one on screen to have had its time, oldest first, each with the
// account session it belongs to (a logout drops them).
struct Lines {
    std::deque<std::pair<QString, std::uint64_t>> waiting;
    bool showing = false; // a line is up, and has not had its time yet
    std::shared_ptr<void> hold; // while lines wait: work on its way, as a send waiting to ask again is
    std::uint64_t generation = 0; // a launch starts the lines anew (its timers are its own)
};

Lines &lines()
{
    static Lines *l = new Lines; // lives for the whole run
    return *l;
}

// How long a line is up before the next may take its place: a toast's time and its fade.
constexpr double kLineSeconds = 1.5 + plat::ProgressHUD::kAnimationDuration;

void showNextLine(int waited = 0);

// Shows the oldest waiting line on the top screen, where its toasts go and its taps land, once no
// screen is sliding in or out (so it is not drawn on a screen that is going).
void showNextLine(int waited)
{
    Lines &l = lines();
    while (!l.waiting.empty() && l.waiting.front().second != AccountSession::current())
        l.waiting.pop_front();
    if (l.waiting.empty()) {
        l.showing = false;
        l.hold.reset();
        return;
    }
    if (plat::ViewController::transitionsInFlight() > 0 && waited < 100) {
        plat::dispatchAfter(0.05, [waited, generation = l.generation] {
            if (generation == lines().generation)
                showNextLine(waited + 1);
        });
        return;
    }
    const QString line = l.waiting.front().first;
    l.waiting.pop_front();
    l.showing = true;
    if (l.waiting.empty())
        l.hold.reset();
    if (auto window = plat::Window::keyWindow())
        showToast(lineView(window), line);
    plat::dispatchAfter(kLineSeconds, [generation = l.generation] {
        if (generation == lines().generation)
            showNextLine();
    });
}

// Says an intent's line. Lines come one after another, each up for its whole time, so a line
// said while another is up waits for it. The confirming line goes into the screen's progress
// overlay when one is up, so nothing is drawn over it.
void say(const QString &line)
{
    if (line.isEmpty())
        return;
    if (line == intentConfirmingText())
        if (auto window = plat::Window::keyWindow()) {
            for (const auto &place : {lineView(window), std::shared_ptr<plat::View>(window)})
                if (auto overlay = plat::ProgressHUD::HUDForView(place)) {
                    overlay->setLabelText(line);
                    return;
                }
        }
    Lines &l = lines();
    l.waiting.emplace_back(line, AccountSession::current());
    if (!l.hold)
        l.hold = plat::HttpClient::holdWaitingSend();
    if (!l.showing) {
        l.showing = true;
        showNextLine();
    }
}

QString account()
{
    const UserInfo &user = UserInfo::SharedUserfo();
    return user.hasLogin() == QLatin1String("1") ? user.userId() : QString();
}

void sayWhatWasSetAside()
{
    if (const std::size_t aside = PendingIntents::takeSetAside())
        say(QStringLiteral("有 %1 项待确认的操作无法读取，已略过").arg(aside));
}

// The waits between tries while intents stay pending and nothing else asks (growing, to a minute).
double firstRetry = 2, lastRetry = 60;

void scheduleRetry()
{
    Settling &s = settling();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (s.retryAt > now)
        return;
    const double wait = s.retryWait;
    s.retryWait = std::min(lastRetry, s.retryWait * 2);
    s.retryAt = now + qint64(wait * 1000);
    plat::dispatchAfter(wait, [] {
        settling().retryAt = 0;
        IntentSettler::settleNow();
    });
}

void settleOne(const PendingIntent &pending)
{
    const QString act = pending.act;
    const QString line = pending.doneLine();
    const QString title = pending.title;
    const QString amount = pending.amount;
    const bool paying = pending.mode() == PendingIntent::Mode::Redo || kindOfAction(act) == RequestKind::Paying;
    const auto answered = [act] {
        settling().retryWait = firstRetry;
        plat::NotificationCenter::defaultCenter().postNotificationName(kIntentSettled, act);
        plat::dispatchMain([] { IntentSettler::settleNow(); });
    };
    // One send: with no answer it stays pending, silently, for the next answered read or try.
    auto completion = RequestCompletionBlock::acting(
                          settling().requests,
                          [key = pending.key, line, title, answered](const plat::JsonValue &reply) {
                              if (reply["status"].string() == QLatin1String("200")) {
                                  // The screen still showing the tap does what a success does
                                  // first, so the line is said where it then is.
                                  intentDoneLater(key);
                                  say(line);
                              } else if (const QString msg = reply["msg"].string().left(64); !msg.isEmpty())
                                  say(title.isEmpty() ? msg : title + ' ' + msg);
                              answered();
                          },
                          {})
                          .onlyOnFailure([title, amount, paying, answered](Failure how) {
                              // Said only when the server answered its key (refused it, or cannot
                              // tell of it): a failure to reach it leaves the intent for later.
                              if (how == Failure::NotDone) {
                                  const QString notDone = intentNotDoneText(paying);
                                  say(title.isEmpty() ? notDone : title + ' ' + notDone);
                              } else if (how == Failure::CannotTell) {
                                  say(intentCannotTellText(title, amount));
                              } else {
                                  if (!PendingIntents::ofAccount(account()).empty())
                                      scheduleRetry();
                                  return;
                              }
                              answered();
                          })
                          .keepNothing();
    LQHttpClient::ShareLQHttpClient().settle(pending, std::move(completion), false);
}

} // namespace

namespace IntentSettler {

void install()
{
    lines().waiting.clear();
    lines().showing = false;
    lines().hold.reset();
    ++lines().generation;
    settling().retryAt = 0;
    settling().retryWait = firstRetry;
    setIntentLineSink([](const QString &line) { say(line); });
    // An intent left pending is tried again on a growing timer, whether or not anything is read.
    setIntentPendingSink([] {
        settling().retryWait = firstRetry;
        scheduleRetry();
    });
    // What an earlier run left pending is tried soon, even if no read is answered; what could not
    // be read back is said at once.
    plat::dispatchMain([] {
        const bool pending = !PendingIntents::ofAccount(account()).empty();
        sayWhatWasSetAside();
        if (!account().isEmpty() && pending)
            scheduleRetry();
    });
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

void setRetryWaits(double first, double last)
{
    firstRetry = first;
    lastRetry = last;
    settling().retryWait = first;
    settling().retryAt = 0;
}

std::shared_ptr<void> hold()
{
    ++settling().held;
    return std::shared_ptr<void>(nullptr, [](void *) { --settling().held; });
}

void settleNow()
{
    if (settling().held > 0)
        return;
    sayWhatWasSetAside();
    const QString who = account();
    if (who.isEmpty())
        return;
    const std::vector<PendingIntent> pending = PendingIntents::ofAccount(who);
    // One at a time, and none while an intent of the account is still being sent.
    for (const PendingIntent &intent : pending)
        if (PendingIntents::inFlight(intent.key)) {
            scheduleRetry();
            return;
        }
    if (!pending.empty())
        settleOne(pending.front());
}

} // namespace IntentSettler
