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

// Whether an action only reads (a list page, a detail), acts on the server (creates, submits,
// deletes, pins, favourites, signs in, uploads), or acts and moves money or points (pays from a
// balance, tops up, buys or collects a card, confirms an order, redeems points, signs in for
// points). Each action's kind is declared once, in net/Actions.h; its request method takes the
// completion of that kind, so the compiler refuses another kind at every call site.
enum class RequestKind { Reading, Acting, Paying };

// Whether a kind acts: sent once, holding its tap (a paying action acts too).
constexpr bool acts(RequestKind kind) { return kind != RequestKind::Reading; }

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
// An acting request that went out and got no answer (plat::HttpError::outcomeUnknown: the stall
// or time bound passed, or the connection dropped after sending) ends unknown: the server may
// have done it. A paying request's completion is made with what then reads the state again
// (paying()): its unknown end gives back what the wait took, as a failure does, then runs that
// recheck instead of the failure's line; the reads the recheck sends keep the tap held until they
// have ended and their screen has shown them. Nothing is sent again. Any other request's unknown
// end is its failure.
//
// A completion belongs to the account session it was made in (store/AccountSession.h): once that
// session has ended (a logout), neither its reply nor its failure runs, so nothing the signed-out
// account asked for lands on a screen of the next one.
class RequestCompletionBlock {
public:
    using Replied = std::function<void(const plat::JsonValue &reply)>;
    using Undo = std::function<void()>;
    // Says that the outcome is not known yet (requestUnknownText()) and reads again what the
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
    // Went out and got no answer: the recheck, or for a completion without one, failed().
    void unknown() const;
    // The hold a read of a recheck keeps on the tap that sent the paying request; none otherwise.
    const std::shared_ptr<plat::TapHold> &recheckHold() const { return recheckHold_; }

protected:
    RequestCompletionBlock(Requests &owner, Replied replied);
    RequestCompletionBlock(RequestCompletionBlock acting, Recheck recheck);
    void addUndo(Undo undo);
    void addFailureOnly(Undo only);

private:
    bool sessionEnded() const;
    void giveBack() const;

    Requests *owner_ = nullptr;
    std::uint64_t session_;
    Replied replied_;
    std::vector<Undo> undo_;
    std::vector<Undo> failureOnly_;
    Recheck recheck_;
    std::shared_ptr<plat::TapHold> recheckHold_;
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
        addFailureOnly(std::move(only));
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

private:
    std::vector<std::weak_ptr<plat::HttpOperation>> running_;
};

// The one line a failed money or form tap shows.
QString requestFailedText();
// The one line a paying tap shows when its request went out and no answer came.
QString requestUnknownText();
