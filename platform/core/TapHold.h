#pragma once

#include <memory>

namespace plat {

// What keeps a tapped thing (a button, a bar button item, a table's rows, a gesture) inert while
// an action its tap started still runs. The thing owns a TapTarget, runs the actions of each tap
// inside a TapScope on it, and takes no tap while isHeld(). Whatever the action starts and must
// finish first (an acting request) takes a hold with holdCurrentTap(), and lets go of it when it
// ends, however it ends. Main thread only.
class TapTarget {
public:
    bool isHeld() const { return *holds_ > 0; }

private:
    friend class TapScope;
    std::shared_ptr<int> holds_ = std::make_shared<int>(0);
};

// The tap whose actions run now: holdCurrentTap() holds `target` until the hold goes. Scopes
// nest; the innermost is the tap.
class TapScope {
public:
    explicit TapScope(const TapTarget &target);
    ~TapScope();
    TapScope(const TapScope &) = delete;
    TapScope &operator=(const TapScope &) = delete;

private:
    std::shared_ptr<int> previous_;
};

// A hold on the tap whose actions are running (none outside a tap); released when destroyed.
class TapHold {
public:
    explicit TapHold(std::shared_ptr<int> holds);
    ~TapHold();
    TapHold(const TapHold &) = delete;
    TapHold &operator=(const TapHold &) = delete;

private:
    std::shared_ptr<int> holds_;
};

std::unique_ptr<TapHold> holdCurrentTap();

} // namespace plat
