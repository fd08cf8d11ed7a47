#pragma once

#include "platform/core/Json.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace plat {
class HttpOperation;
}

class Requests;

// How a request ends, made with its owner: `replied` runs only on an accepted reply (with the
// parsed reply, null for an empty body); what its failure gives back runs once on any failure
// (refused, dropped, timed out, unreadable), never after a cancel. Neither runs once the owner
// has gone.
//
// A reading request (a list page, a detail) may be sent again by the network layer when its
// connection closes early; an acting request (one that creates an order, moves money or submits
// a form) is sent once on a connection of its own and never again, so it names what its failure
// undoes when it is made.
class RequestCompletionBlock {
public:
    using Replied = std::function<void(const plat::JsonValue &reply)>;
    using Undo = std::function<void()>;

    static RequestCompletionBlock reading(Requests &owner, Replied replied);
    static RequestCompletionBlock acting(Requests &owner, Replied replied, Undo undo);

    // Adds to what a failure gives back (an overlay, a page counted as asked); runs after what
    // was added before.
    RequestCompletionBlock &alsoOnFailure(Undo undo) &;
    RequestCompletionBlock &&alsoOnFailure(Undo undo) &&;

    Requests *owner() const { return owner_; }
    bool isActing() const { return acting_; }
    void replied(const plat::JsonValue &reply) const;
    void failed() const;

private:
    RequestCompletionBlock(Requests &owner, Replied replied, bool acting);

    Requests *owner_ = nullptr;
    Replied replied_;
    std::vector<Undo> undo_;
    bool acting_ = false;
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
