/*
 * Keeps the running tap and the outcome hold being shown in two static slots, which each scope
 * swaps in and later restores. A TapHold counts itself both on its target's counter and in one
 * process-wide count.
 */
#include "platform/core/TapHold.h"

#include <utility>

namespace plat {

namespace {
std::shared_ptr<int> &currentTap()
{
    static std::shared_ptr<int> current;
    return current;
}
std::shared_ptr<TapHold> &currentOutcome()
{
    static std::shared_ptr<TapHold> current;
    return current;
}
int liveHolds = 0;
} // namespace

// std::exchange keeps the enclosing tap's counter for the destructor to put back, so scopes nest.
TapScope::TapScope(const TapTarget &target) : previous_(std::exchange(currentTap(), target.holds_)) {}

TapScope::~TapScope() { currentTap() = std::move(previous_); }

TapHold::TapHold(std::shared_ptr<int> holds) : holds_(std::move(holds))
{
    ++*holds_;
    ++liveHolds;
}

TapHold::~TapHold()
{
    --*holds_;
    --liveHolds;
}

int TapHold::liveCount() { return liveHolds; }

std::unique_ptr<TapHold> holdCurrentTap()
{
    if (!currentTap())
        return nullptr;
    return std::make_unique<TapHold>(currentTap());
}

OutcomeScope::OutcomeScope(std::shared_ptr<TapHold> hold) : previous_(std::exchange(currentOutcome(), std::move(hold))) {}

OutcomeScope::~OutcomeScope() { currentOutcome() = std::move(previous_); }

std::shared_ptr<TapHold> keepOutcomeHold() { return currentOutcome(); }

} // namespace plat
