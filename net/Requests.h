#pragma once

#include "platform/core/Json.h"

#include <QString>

#include <cstdint>

#include <functional>
#include <memory>
#include <vector>

namespace plat {
class HttpOperation;
class TapHold;
}

class Requests;
struct PendingIntent;

// Whether an action only reads (a list page, a detail), acts on the server (creates, submits,
// deletes, pins, favourites, signs in, uploads), or acts and moves money or points (pays from a
// balance, tops up, buys or collects a card, confirms an order, redeems points, signs in for
// points). Each action's kind is declared once, in net/Actions.h; its request method takes the
// completion of that kind, so the compiler refuses another kind at every call site.
enum class RequestKind { Reading, Acting, Paying };

// Whether a kind acts: sent once, holding its tap (a paying action acts too).
constexpr bool acts(RequestKind kind) { return kind != RequestKind::Reading; }

// How a failed request ended, for what only its failure runs: the server refused it (its message
// the line), or, of an intent asked again, found it not done, cannot tell of it, or refused a new
// intent's very first send; Other is any other end (no answer the app could read, not sent).
enum class Failure { Other, Refused, NotDone, CannotTell, NotRun };

template <RequestKind Kind>
class Completion;
using ReadingCompletion = Completion<RequestKind::Reading>;
using ActingCompletion = Completion<RequestKind::Acting>;
using PayingCompletion = Completion<RequestKind::Paying>;

// How a request ends, made with its owner: `replied` runs only on an accepted reply (with the
// parsed reply, null for an empty body); what its failure gives back runs once on any failure
// (refused, dropped, timed out, unreadable), never after a cancel, followed by what only a
// failure runs (its one line, onlyOnFailure). Neither runs once the owner has gone.
//
// A reading request may be sent again by the network layer when its connection closes early. An
// acting request is sent once on a connection of its own and never again, names what its failure
// undoes when it is made, and keeps the tap that sent it inert until it ends and its screen has
// shown how (platform/core/TapHold.h).
//
// Every acting request carries the key of its intent (net/Intents.h), made with its completion
// where the tap starts it (or handed on with sameIntent(), as a paid order's confirm is), and sent
// as the parameter `intent`: the server does a key once, answers a repeat with its first answer and
// names the key in every answer (its Idempotency-Key header). A new tap's first send carries
// `first=1` beside it too (never a send asked again, a settle or a redone confirm): the server
// cannot have kept that key, so it does it whatever keys it let go before. Only the server's own
// answer ends such a request: a reply, or a refusal (a 4xx that names the key). Its outcome is
// unknown when it went out and no answer came (the stall or time bound passed, the connection dropped after
// sending), or what came is not the server's answer to this key: a 5xx (a gateway's), a body that
// cannot be read, an answer that names another key or none. An unknown outcome is asked again with
// the same key, behind the same overlay and holding the same tap, a few times with growing waits
// (ten seconds in all; one line says it is confirming), until an answer comes; the answer then
// goes to `replied` as if it had come the first time. Should none come, the completion ends pending
// (unknown()): it gives back what the wait took and, for a paying completion, runs its recheck
// (which says intentPendingLine() and reads the state again), else says intentPendingText() naming
// the intent (about()); the
// intent stays on disk to be settled (net/Intents.h). A completion that keeps nothing (an action
// that acts before any account is signed in, an order's create, a paying detail read with no
// recheck) fails instead. A paid order's confirm (redoUntilAnswered()) is never struck before the
// server answers it: one that could not go out at all ends pending too.
//
// An answer for a key the server refused for good (envelope status "410") ends as notDone(); one
// for a key it can no longer tell of ("412": older than what it keeps) as cannotTell(), or as
// notRun() when it answers a new intent's very first send (a server that weighs first sends too
// kept the key refused; the sample server does not; a paid order's confirm is kept from the moment
// it is paid, so it is never new).
//
// A request refused with a status outside 2xx fails; when the reply carries a message ("msg"),
// the failure's line says it instead of requestFailedText().
//
// A completion belongs to the account session it was made in (store/AccountSession.h): once that
// session has ended (a logout), neither its reply nor its failure runs, so nothing the signed-out
// account asked for lands on a screen of the next one.
class RequestCompletionBlock {
public:
    using Replied = std::function<void(const plat::JsonValue &reply)>;
    using Undo = std::function<void()>;
    using OnFailure = std::function<void(Failure how)>;
    // Says that the outcome is not known yet (intentPendingText()) and reads again what the
    // request may have changed, to show what the server holds.
    using Recheck = std::function<void()>;

    static ReadingCompletion reading(Requests &owner, Replied replied);
    static ActingCompletion acting(Requests &owner, Replied replied, Undo undo);
    // An acting completion for a paying action, with what its unknown end reads again. A paying
    // action's request that moves nothing (a detail read through it) passes no recheck: its unknown
    // end is then a failure.
    static PayingCompletion paying(ActingCompletion acting, Recheck recheck);

    Requests *owner() const { return owner_; }
    void replied(const plat::JsonValue &reply) const;
    void failed() const;
    // No answer after the last try: gives back what the wait took, then the recheck (or the
    // pending line); a completion that keeps nothing fails instead.
    void unknown() const;
    // The server's refusal: a failure whose line is `line` (its message) instead of
    // requestFailedText() (with no message, failed()).
    void failed(const QString &line) const;
    // A settle found the intent was not done (its key is now refused): a failure whose line is
    // intentNotDoneText(paying).
    void notDone(bool paying) const;
    // The server cannot tell whether it did the intent: a failure whose line is
    // intentCannotTellText() with the intent's title and amount, and kIntentSettled posted with
    // the action.
    void cannotTell(const QString &act) const;
    // The server refused a new intent's very first send as one it cannot tell of: nothing was
    // done, a failure whose line is intentNotRunText() with the intent's title.
    void notRun() const;

    // The key of this completion's intent (empty for a read).
    const QString &intentKey() const { return intentKey_; }
    // Whether an unknown end is kept on disk to be settled, and how.
    bool keepsIntent() const { return keeps_; }
    bool redoesIntent() const { return redo_; }
    // What the intent acts on, as its screen names it, and the amount it moves (for its lines).
    const QString &title() const { return title_; }
    const QString &amount() const { return amount_; }
    void setAbout(QString title, QString amount)
    {
        title_ = std::move(title);
        amount_ = std::move(amount);
    }
    // Hands this request's place to a pending order (settlesPendingOrderFirst); false when none
    // was asked for.
    bool handOverToPendingOrder(const PendingIntent &pending) const;
    // The hold a read of a recheck keeps on the tap that sent the paying request; none otherwise.
    const std::shared_ptr<plat::TapHold> &recheckHold() const { return recheckHold_; }

protected:
    RequestCompletionBlock(Requests &owner, Replied replied);
    RequestCompletionBlock(RequestCompletionBlock acting, Recheck recheck);
    void addUndo(Undo undo);
    void addFailureOnly(OnFailure only);

public:
    // Makes this completion's intent another's (a pending one being settled).
    void setIntent(QString key) { intentKey_ = std::move(key); }
    // Whether an unknown end is kept (the client says so once it knows whether it wrote it down).
    void setKeeps(bool keeps) { keeps_ = keeps; }

protected:
    void setRecheck(Recheck recheck) { recheck_ = std::move(recheck); }
    void setRedo()
    {
        redo_ = true;
        keeps_ = true;
    }
    void setPendingOrder(std::function<void(const PendingIntent &)> settle) { pendingOrder_ = std::move(settle); }
    void setDoneLater(std::function<void()> done) { doneLater_ = std::move(done); }

private:
    bool sessionEnded() const;
    void giveBack() const;
    void fail(Failure how, const QString &line) const;

    Requests *owner_ = nullptr;
    std::uint64_t session_;
    Replied replied_;
    std::vector<Undo> undo_;
    std::vector<OnFailure> failureOnly_;
    Recheck recheck_;
    std::shared_ptr<plat::TapHold> recheckHold_;
    QString intentKey_;
    bool keeps_ = false;
    bool redo_ = false;
    QString title_, amount_;
    std::function<void(const PendingIntent &)> pendingOrder_;
    std::function<void()> doneLater_;
};

template <RequestKind Kind>
class Completion final : public RequestCompletionBlock {
public:
    static constexpr RequestKind kind = Kind;

    // Adds to what a failure gives back (an overlay, a page counted as asked); runs after what
    // was added before.
    Completion &alsoOnFailure(Undo undo) &
    {
        addUndo(std::move(undo));
        return *this;
    }
    Completion &&alsoOnFailure(Undo undo) &&
    {
        addUndo(std::move(undo));
        return std::move(*this);
    }
    // What only a failure runs, after everything it gives back (its one line, a step it goes
    // back to); an unknown end with a recheck runs the recheck instead. Runs after what was added
    // before.
    Completion &&onlyOnFailure(Undo only) &&
    {
        if (only)
            addFailureOnly([only = std::move(only)](Failure) { only(); });
        return std::move(*this);
    }
    // The same, told how the request ended.
    Completion &&onlyOnFailure(OnFailure only) &&
    {
        addFailureOnly(std::move(only));
        return std::move(*this);
    }

    // The intent this request sends again: its key instead of a new one.
    Completion &&sameIntent(QString key) &&
    {
        setIntent(std::move(key));
        return std::move(*this);
    }
    // Kept on disk until an answer comes and sent again as it is (a paid order's confirm), not
    // settled.
    Completion &&redoUntilAnswered() &&
    {
        setRedo();
        return std::move(*this);
    }
    // What the intent acts on, as the screen names it (a card's or item's title), and the amount
    // it moves: the lines said of it later name them.
    Completion &&about(QString title, QString amount = {}) &&
    {
        setAbout(std::move(title), std::move(amount));
        return std::move(*this);
    }
    // An order's create: should what it orders hold a paid order whose confirm got no answer,
    // nothing is sent and that order goes to `settle` instead (after what a failure gives back,
    // without the failure's own steps).
    Completion &&settlesPendingOrderFirst(std::function<void(const PendingIntent &)> settle) &&
    {
        setPendingOrder(std::move(settle));
        return std::move(*this);
    }
    // What an unknown end of a kept intent runs after giving back what the wait took, in place of
    // saying intentPendingText() where intents' lines go (the screen says it itself).
    Completion &&onPending(Recheck then) &&
    {
        setRecheck(std::move(then));
        return std::move(*this);
    }
    // What a success settled later does on the screen, once this request has ended pending: what
    // its immediate success does besides its line (the settler says the line). Runs only while
    // the screen lives (`done` holds it weakly) and its account is signed in.
    Completion &&onDoneLater(std::function<void()> done) &&
    {
        setDoneLater(std::move(done));
        return std::move(*this);
    }
    // Not kept: with no answer after the last try it fails (an order's create moves nothing).
    Completion &&keepNothing() &&
    {
        setKeeps(false);
        return std::move(*this);
    }
    // A request of an acting action that only reads (an item's detail): no intent, so no key, not
    // asked again and not kept; no answer is a failure.
    Completion &&onlyReads() &&
    {
        setKeeps(false);
        setIntent(QString());
        return std::move(*this);
    }

private:
    friend class RequestCompletionBlock;
    using RequestCompletionBlock::RequestCompletionBlock;
};

using RequestOperation = std::shared_ptr<plat::HttpOperation>;

// The transfers of one screen (or of one object that sends requests): every request names its
// owner, and an owner that goes cancels what it still runs, so nothing of it runs later. A
// screen keeps one as a member; its destructor ends the screen's transfers. Main thread only.
class Requests {
public:
    Requests() = default;
    ~Requests();
    Requests(const Requests &) = delete;
    Requests &operator=(const Requests &) = delete;

    // Ends every transfer still running; none of them calls back.
    void cancelAll();

    // Records a request just sent (the client does this for every request it sends).
    void adopt(const RequestOperation &operation);

    // Lives while this owner does and until its next cancelAll(): what waits to send again for it
    // (an intent asked again) sends nothing once it has gone.
    std::weak_ptr<void> life() const { return life_; }

private:
    std::vector<std::weak_ptr<plat::HttpOperation>> running_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

// The one line a failed money or form tap shows: while a refusal with the server's message ends,
// that message.
QString requestFailedText();

// The line an unknown end says: while its recheck runs, intentPendingText() naming its intent (the
// completion's title and amount), else intentPendingText().
QString intentPendingLine();

// Where the lines of intents that belong to no screen's own words are said (the app sets the top
// screen's toast); sayIntentLine() says one there.
void setIntentLineSink(std::function<void(const QString &)> sink);
void sayIntentLine(const QString &line);
// Told when an intent ends pending, kept to be settled (the app's settler tries again later).
void setIntentPendingSink(std::function<void()> sink);
// The settler found the intent `key` done: runs, once, what its tap's completion said a success
// settled later does (onDoneLater()), when that tap ended pending in this account's session.
void intentDoneLater(const QString &key);
