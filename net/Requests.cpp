/*
 * Implements request completions and the per-owner list of running transfers. A completion records
 * the account session it was made in and drops its reply or failure once that session has changed.
 * On failure it runs its undos in order, then its failure-only steps, with the failure's line
 * placed in a shared slot that requestFailedText() reads. On an unknown end of a kept intent, it
 * files any onDoneLater step by intent key for intentDoneLater(), gives back, and then either says
 * the pending line or runs the recheck; rechecking() and pendingLine() stay set during the
 * recheck, so completions its reads make pick up the tap hold. Requests holds weak references to
 * operations and a life token that each cancelAll() renews.
 */
#include "net/Requests.h"

#include "net/Actions.h"
#include "net/Intents.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/TapHold.h"
#include "platform/net/HttpOperation.h"
#include "store/AccountSession.h"

#include <algorithm>
#include <utility>

namespace {
// The line of the failure ending now, when its reply says one.
QString &failureLine()
{
    // One slot shared by every completion: fail() sets it only for the span of its failure steps
    // and then restores it, so a failure nested inside another's steps sees its own line and the
    // outer one gets its line back.
    static QString line;
    return line;
}

// The pending line of the unknown end whose recheck runs now.
QString &pendingLine()
{
    // Non-empty only while unknown() runs a recheck; intentPendingLine() falls back to the generic
    // pending text when it is empty.
    static QString line;
    return line;
}

// Says a line of an intent where the user looks (set by the app's shell).
std::function<void(const QString &)> &intentLineSink()
{
    static std::function<void(const QString &)> sink;
    return sink;
}

// Told when an intent ends pending (set by the app's settler).
std::function<void()> &intentPendingSink()
{
    static std::function<void()> sink;
    return sink;
}

// What a success settled later does, by the key of each intent whose tap ended pending with one
// (onDoneLater()), with the session it belongs to; the newest last, at most kMaxPending.
struct DoneLater {
    QString key;
    std::uint64_t session;
    std::function<void()> done;
};
std::vector<DoneLater> &doneLater()
{
    static std::vector<DoneLater> waiting;
    return waiting;
}

// While a recheck runs: the hold of the tap whose paying request ended unknown, which the reads it
// sends keep.
std::shared_ptr<plat::TapHold> &rechecking()
{
    static std::shared_ptr<plat::TapHold> hold;
    return hold;
}
} // namespace

// recheckHold_ copies whatever rechecking() holds at this moment, so a completion made inside a
// running recheck (unknown()'s Scope) shares that tap hold, while one made at any other time holds
// none.
RequestCompletionBlock::RequestCompletionBlock(Requests &owner, Replied replied)
    : owner_(&owner), session_(AccountSession::current()), replied_(std::move(replied)), recheckHold_(rechecking())
{
}

// Copies the acting completion whole (key, keeps flag, undos, failure steps) and adds only the
// recheck.
RequestCompletionBlock::RequestCompletionBlock(RequestCompletionBlock acting, Recheck recheck)
    : RequestCompletionBlock(std::move(acting))
{
    recheck_ = std::move(recheck);
}

PayingCompletion RequestCompletionBlock::paying(ActingCompletion acting, Recheck recheck)
{
    return PayingCompletion(std::move(acting), std::move(recheck));
}

ReadingCompletion RequestCompletionBlock::reading(Requests &owner, Replied replied)
{
    return ReadingCompletion(owner, std::move(replied));
}

ActingCompletion RequestCompletionBlock::acting(Requests &owner, Replied replied, Undo undo)
{
    ActingCompletion completion(owner, std::move(replied));
    completion.addUndo(std::move(undo));
    // Every acting completion starts with a fresh key; sameIntent() or onlyReads() may replace it
    // afterwards.
    completion.intentKey_ = newIntentKey();
    // Acting completions keep their intent by default; keepNothing() and onlyReads() clear this.
    completion.keeps_ = true;
    return completion;
}

void RequestCompletionBlock::addUndo(Undo undo)
{
    // Null undos are dropped here, so giveBack() can call each entry without checking it.
    if (undo)
        undo_.push_back(std::move(undo));
}

bool RequestCompletionBlock::sessionEnded() const { return session_ != AccountSession::current(); }

void RequestCompletionBlock::replied(const plat::JsonValue &reply) const
{
    if (replied_ && !sessionEnded())
        replied_(reply);
}

void RequestCompletionBlock::addFailureOnly(OnFailure only)
{
    if (only)
        failureOnly_.push_back(std::move(only));
}

void RequestCompletionBlock::giveBack() const
{
    for (const Undo &undo : undo_)
        undo();
}

void RequestCompletionBlock::fail(Failure how, const QString &line) const
{
    if (sessionEnded())
        return;
    // With an empty line, the current shared line is both kept and saved, so the restore below
    // changes nothing; with a line such as a refusal's "out of stock", that line replaces the old
    // one until the steps end.
    const QString previous = line.isEmpty() ? failureLine() : std::exchange(failureLine(), line);
    giveBack();
    for (const OnFailure &only : failureOnly_)
        only(how);
    // Restored so that a requestFailedText() call outside this failure falls back again.
    failureLine() = previous;
}

void RequestCompletionBlock::failed() const { fail(Failure::Other, {}); }

void RequestCompletionBlock::failed(const QString &line) const
{
    // A refusal without a message is reported as Other, so failure-only steps cannot tell it apart
    // from a dropped request.
    fail(line.isEmpty() ? Failure::Other : Failure::Refused, line);
}

bool RequestCompletionBlock::handOverToPendingOrder(const PendingIntent &pending) const
{
    if (!pendingOrder_)
        return false;
    // Returns true even after the session has ended, so the caller still sends nothing, although
    // neither the undos nor the settle run; failure-only steps never run here.
    if (!sessionEnded()) {
        giveBack();
        pendingOrder_(pending);
    }
    return true;
}

void RequestCompletionBlock::notDone(bool paying) const { fail(Failure::NotDone, intentNotDoneText(paying)); }

void RequestCompletionBlock::notRun() const { fail(Failure::NotRun, intentNotRunText(title_)); }

void RequestCompletionBlock::cannotTell(const QString &act) const
{
    // Checked here as well as in fail(), because otherwise kIntentSettled would still be posted
    // for a signed-out account.
    if (sessionEnded())
        return;
    fail(Failure::CannotTell, intentCannotTellText(title_, amount_));
    plat::NotificationCenter::defaultCenter().postNotificationName(kIntentSettled, act);
}

void RequestCompletionBlock::unknown() const
{
    // A completion that keeps nothing ends as a plain Failure::Other.
    if (!keeps_) {
        failed();
        return;
    }
    // The pending sink is told before the session check, so the settler learns of the stored
    // intent even when its account has since signed out.
    if (intentPendingSink())
        intentPendingSink()();
    if (sessionEnded())
        return;
    // Filing drops any earlier entry with the same key and every entry from another session; if
    // the list is still at kMaxPending, the front (oldest) entry goes before the new one is
    // appended.
    if (doneLater_ && !intentKey_.isEmpty()) {
        auto &waiting = doneLater();
        std::erase_if(waiting, [&](const DoneLater &d) { return d.key == intentKey_ || d.session != session_; });
        if (waiting.size() >= PendingIntents::kMaxPending)
            waiting.erase(waiting.begin());
        waiting.push_back({intentKey_, session_, doneLater_});
    }
    // Undos run before the recheck, so the recheck's reads start from a screen that no longer
    // shows the wait.
    giveBack();
    // On this path failure-only steps never run; without a recheck, the pending line goes to the
    // intent line sink.
    if (!recheck_) {
        sayIntentLine(intentPendingText(title_, amount_));
        return;
    }
    // The reads the recheck sends keep the tap held (the outcome's hold, taken by their completions).
    struct Scope {
        std::shared_ptr<plat::TapHold> previous = std::exchange(rechecking(), plat::keepOutcomeHold());
        QString previousLine;
        ~Scope()
        {
            rechecking() = std::move(previous);
            pendingLine() = previousLine;
        }
    } scope;
    // The previous line is saved here, after the hold is swapped, because the new line needs
    // title_ and amount_.
    scope.previousLine = std::exchange(pendingLine(), intentPendingText(title_, amount_));
    recheck_();
}

Requests::~Requests() { cancelAll(); }

void Requests::cancelAll()
{
    // Cancelling runs nothing of ours, but take the list first all the same.
    const auto running = std::move(running_);
    running_.clear();
    life_ = std::make_shared<int>(0);
    for (const auto &weak : running)
        if (auto operation = weak.lock())
            operation->cancel();
}

void Requests::adopt(const RequestOperation &operation)
{
    if (!operation)
        return;
    // Before each adoption, entries whose operation is gone or no longer executing are pruned, so
    // the list holds only transfers that may still be running.
    std::erase_if(running_, [](const auto &weak) {
        auto op = weak.lock();
        return !op || !op->isExecuting();
    });
    running_.push_back(operation);
}

QString requestFailedText()
{
    // The fixed network-failure line is used unless a failure with its own message is in progress.
    return failureLine().isEmpty() ? QStringLiteral("网络不给力，请稍后再试") : failureLine();
}

QString intentPendingLine() { return pendingLine().isEmpty() ? intentPendingText() : pendingLine(); }

void setIntentLineSink(std::function<void(const QString &)> sink) { intentLineSink() = std::move(sink); }

void setIntentPendingSink(std::function<void()> sink) { intentPendingSink() = std::move(sink); }

void intentDoneLater(const QString &key)
{
    auto &waiting = doneLater();
    const auto found = std::find_if(waiting.begin(), waiting.end(), [&](const DoneLater &d) { return d.key == key; });
    if (found == waiting.end())
        return;
    // Removed before `done` runs, so it runs at most once even if `done` reaches this list again;
    // an entry from an earlier session is discarded without running.
    const DoneLater taken = std::move(*found);
    waiting.erase(found);
    if (taken.session == AccountSession::current())
        taken.done();
}

void sayIntentLine(const QString &line)
{
    if (intentLineSink())
        intentLineSink()(line);
}

const ActionDeclaration *declarationOf(QStringView act)
{
    // A null view is looked up under the name "(null)"; the scan returns the first declaration
    // whose Latin-1 name matches, or nullptr.
    const QStringView name = act.isNull() ? QStringView(u"(null)") : act;
    for (const ActionDeclaration &declared : kActions)
        if (name == QLatin1StringView(declared.act.data(), qsizetype(declared.act.size())))
            return &declared;
    return nullptr;
}

std::optional<RequestKind> kindOfAction(QStringView act)
{
    if (const ActionDeclaration *declared = declarationOf(act))
        return declared->kind;
    return std::nullopt;
}

QString subjectOf(const ActionDeclaration &declared, const QString &act, const plat::QueryItems &params)
{
    // Appends '|' and the first matching parameter value for each name in the comma-separated
    // subject list; for subject "id,page" with only id=7, the result is "act|7|", because a
    // missing name still adds its separator.
    QString subject = act;
    const QString names = QString::fromLatin1(declared.subject.data(), qsizetype(declared.subject.size()));
    for (const QString &name : names.split(',', Qt::SkipEmptyParts)) {
        subject += '|';
        for (const auto &[key, value] : params)
            if (key == name) {
                subject += value;
                break;
            }
    }
    return subject;
}

QString doneTextOf(const ActionDeclaration &declared, const plat::QueryItems &params)
{
    // With no doneBy, the first '|' part is used; otherwise the parameter named doneBy picks the
    // index, e.g. "A|B" with value 1 gives "B", and a non-number, an out-of-range index or a
    // missing parameter gives an empty string.
    const QStringList texts = QString::fromUtf8(declared.doneText.data(), qsizetype(declared.doneText.size())).split('|');
    if (declared.doneBy.empty())
        return texts.first();
    const QString by = QString::fromLatin1(declared.doneBy.data(), qsizetype(declared.doneBy.size()));
    for (const auto &[key, value] : params)
        if (key == by) {
            bool ok = false;
            const int index = value.toInt(&ok);
            return ok && index >= 0 && index < texts.size() ? texts[index] : QString();
        }
    return QString();
}
