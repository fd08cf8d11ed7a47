#pragma once

#include "platform/core/Timer.h"
#include "platform/view/Button.h"

#include <cstdint>
#include <functional>
#include <memory>

// A button that counts a number of timed steps and reports the start, each step and the end;
// while counting it is disabled (unless disableWhenCounting is false). The timer holds the button
// weakly: a button that goes away stops its countdown.
class HUICountdownButton : public plat::Button {
public:
    using Callback = std::function<void(HUICountdownButton &)>;

    explicit HUICountdownButton(plat::ButtonType type = plat::ButtonType::Custom);
    explicit HUICountdownButton(const QRectF &frame);
    static std::shared_ptr<HUICountdownButton> buttonWithType(plat::ButtonType type);
    ~HUICountdownButton() override;

    // Does nothing when countdownTotalTimes is 0. A start while counting drops the running count
    // (without the completion callback) and starts again from 0.
    void startCountdown();
    // Stops the timer, enables the button (when it disables itself) and calls the completion.
    void stopCountdown();
    bool isCounting() const;

    bool disableWhenCounting() const { return disableWhenCounting_; }
    void setDisableWhenCounting(bool on) { disableWhenCounting_ = on; }
    double countdownInterval() const { return countdownInterval_; }
    void setCountdownInterval(double seconds) { countdownInterval_ = seconds; }
    uint64_t countdownTotalTimes() const { return countdownTotalTimes_; }
    void setCountdownTotalTimes(uint64_t times) { countdownTotalTimes_ = times; }
    uint64_t countdownCurrentTimes() const { return countdownCurrentTimes_; }
    void setCountdownCurrentTimes(uint64_t times) { countdownCurrentTimes_ = times; }
    const Callback &countdownDidStarted() const { return didStarted_; }
    void setCountdownDidStarted(Callback callback) { didStarted_ = std::move(callback); }
    const Callback &countdownDidStepped() const { return didStepped_; }
    void setCountdownDidStepped(Callback callback) { didStepped_ = std::move(callback); }
    const Callback &countdownDidCompleted() const { return didCompleted_; }
    void setCountdownDidCompleted(Callback callback) { didCompleted_ = std::move(callback); }
    std::shared_ptr<plat::Timer> timer() const { return timer_.lock(); }

private:
    void timerFired();

    bool disableWhenCounting_ = true;
    double countdownInterval_ = 0;
    uint64_t countdownTotalTimes_ = 0;
    uint64_t countdownCurrentTimes_ = 0;
    Callback didStarted_, didStepped_, didCompleted_;
    std::weak_ptr<plat::Timer> timer_;
};
