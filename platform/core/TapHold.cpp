#include "platform/core/TapHold.h"

namespace plat {

namespace {
std::shared_ptr<int> &currentTap()
{
    static std::shared_ptr<int> current;
    return current;
}
} // namespace

TapScope::TapScope(const TapTarget &target) : previous_(std::exchange(currentTap(), target.holds_)) {}

TapScope::~TapScope() { currentTap() = std::move(previous_); }

TapHold::TapHold(std::shared_ptr<int> holds) : holds_(std::move(holds)) { ++*holds_; }

TapHold::~TapHold() { --*holds_; }

std::unique_ptr<TapHold> holdCurrentTap()
{
    if (!currentTap())
        return nullptr;
    return std::make_unique<TapHold>(currentTap());
}

} // namespace plat
