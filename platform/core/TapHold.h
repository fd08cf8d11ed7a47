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
    // Holds alive now, on every target: 0 when no tap waits for an outcome.
    static int liveCount();

private:
    std::shared_ptr<int> holds_;
};

std::unique_ptr<TapHold> holdCurrentTap();

// A tap ends when its screen has shown the outcome, not when the reply arrives. While what ends
// an action runs (its reply or its failure handed to the screen), the action's hold is the
// outcome's: what the screen starts then to show it (an overlay going before the reply is shown,
// a toast or a line coming in, a screen sliding) takes the hold along (keepOutcomeHold) and runs
// its own completion inside an OutcomeScope of it, so the tap stays held until the last of these
// has ended. Scopes nest; the innermost is the outcome. Main thread only.
class OutcomeScope {
public:
    explicit OutcomeScope(std::shared_ptr<TapHold> hold);
    ~OutcomeScope();
    OutcomeScope(const OutcomeScope &) = delete;
    OutcomeScope &operator=(const OutcomeScope &) = delete;

private:
    std::shared_ptr<TapHold> previous_;
};

// The hold of the outcome being shown now (none outside an OutcomeScope, or for a request that
// held no tap): whoever keeps it keeps the tap held.
std::shared_ptr<TapHold> keepOutcomeHold();

} // namespace plat
