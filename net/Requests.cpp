#include "net/Requests.h"

#include "platform/net/HttpOperation.h"

#include <algorithm>

RequestCompletionBlock::RequestCompletionBlock(Requests &owner, Replied replied, bool acting)
    : owner_(&owner), replied_(std::move(replied)), acting_(acting)
{
}

RequestCompletionBlock RequestCompletionBlock::reading(Requests &owner, Replied replied)
{
    return RequestCompletionBlock(owner, std::move(replied), false);
}

RequestCompletionBlock RequestCompletionBlock::acting(Requests &owner, Replied replied, Undo undo)
{
    RequestCompletionBlock completion(owner, std::move(replied), true);
    completion.alsoOnFailure(std::move(undo));
    return completion;
}

RequestCompletionBlock &RequestCompletionBlock::alsoOnFailure(Undo undo) &
{
    if (undo)
        undo_.push_back(std::move(undo));
    return *this;
}

RequestCompletionBlock &&RequestCompletionBlock::alsoOnFailure(Undo undo) &&
{
    return std::move(alsoOnFailure(std::move(undo)));
}

void RequestCompletionBlock::replied(const plat::JsonValue &reply) const
{
    if (replied_)
        replied_(reply);
}

void RequestCompletionBlock::failed() const
{
    for (const Undo &undo : undo_)
        undo();
}

Requests::~Requests() { cancelAll(); }

void Requests::cancelAll()
{
    // Cancelling runs nothing of ours, but take the list first all the same.
    const auto running = std::move(running_);
    running_.clear();
    for (const auto &weak : running)
        if (auto operation = weak.lock())
            operation->cancel();
}

void Requests::adopt(const RequestOperation &operation)
{
    if (!operation)
        return;
    std::erase_if(running_, [](const auto &weak) {
        auto op = weak.lock();
        return !op || !op->isExecuting();
    });
    running_.push_back(operation);
}

QString requestFailedText() { return QStringLiteral("网络不给力，请稍后再试"); }
