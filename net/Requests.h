#pragma once

#include "platform/core/Json.h"

#include <QString>

#include <cstdint>

#include <functional>
#include <memory>
#include <vector>

namespace plat {
class HttpOperation;
}

class Requests;

// Whether an action only reads (a list page, a detail) or acts on the server (creates, pays,
// submits, deletes, pins, favourites, signs in, uploads). Each action's kind is declared once, in
// net/Actions.h; its request method takes the completion of that kind, so the compiler refuses the
// other kind at every call site.
enum class RequestKind { Reading, Acting };

template <RequestKind Kind>
class Completion;
using ReadingCompletion = Completion<RequestKind::Reading>;
using ActingCompletion = Completion<RequestKind::Acting>;

// How a request ends, made with its owner: `replied` runs only on an accepted reply (with the
// parsed reply, null for an empty body); what its failure gives back runs once on any failure
// (refused, dropped, timed out, unreadable), never after a cancel. Neither runs once the owner
// has gone.
//
// A reading request may be sent again by the network layer when its connection closes early. An
// acting request is sent once on a connection of its own and never again, names what its failure
// undoes when it is made, and keeps the tap that sent it inert until it ends and its screen has
// shown how (platform/core/TapHold.h).
//
// A completion belongs to the account session it was made in (store/AccountSession.h): once that
// session has ended (a logout), neither its reply nor its failure runs, so nothing the signed-out
// account asked for lands on a screen of the next one.
class RequestCompletionBlock {
public:
    using Replied = std::function<void(const plat::JsonValue &reply)>;
    using Undo = std::function<void()>;

    static ReadingCompletion reading(Requests &owner, Replied replied);
    static ActingCompletion acting(Requests &owner, Replied replied, Undo undo);

    Requests *owner() const { return owner_; }
    void replied(const plat::JsonValue &reply) const;
    void failed() const;

protected:
    RequestCompletionBlock(Requests &owner, Replied replied);
    void addUndo(Undo undo);

private:
    bool sessionEnded() const;

    Requests *owner_ = nullptr;
    std::uint64_t session_;
    Replied replied_;
    std::vector<Undo> undo_;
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
