/*
 * Runs a repeating timer that counts steps toward countdownTotalTimes and calls the start, step
 * and completion callbacks. startCountdown arms the timer, timerFired counts each step, and
 * stopCountdown disarms it and re-enables the button.
 */
#include "ui/HUICountdownButton.h"

HUICountdownButton::HUICountdownButton(plat::ButtonType type) : Button(type) {}

HUICountdownButton::HUICountdownButton(const QRectF &frame) : Button(plat::ButtonType::Custom)
{
    setFrame(frame);
}

std::shared_ptr<HUICountdownButton> HUICountdownButton::buttonWithType(plat::ButtonType type)
{
    return std::make_shared<HUICountdownButton>(type);
}

HUICountdownButton::~HUICountdownButton()
{
    // Invalidates a timer that is still alive, so it stops repeating once the button is destroyed.
    if (auto t = timer_.lock())
        t->invalidate();
}

bool HUICountdownButton::isCounting() const
{
    auto t = timer_.lock();
    return t && t->isValid();
}

void HUICountdownButton::startCountdown()
{
    if (countdownTotalTimes_ == 0)
        return;
    if (auto running = timer_.lock())
        running->invalidate();
    if (disableWhenCounting_)
        setEnabled(false);
    countdownCurrentTimes_ = 0;
    auto self = sharedSelf(this);
    timer_ = plat::Timer::scheduledTimer(countdownInterval_, self, &HUICountdownButton::timerFired, true);
    if (didStarted_)
        didStarted_(*this);
}

void HUICountdownButton::timerFired()
{
    // The callbacks may drop the last reference to the button.
    auto keep = shared_from_this();
    // With a total of 3, the steps report counts 1, 2 and 3; the third step's callback runs before
    // stopCountdown calls the completion.
    ++countdownCurrentTimes_;
    if (didStepped_)
        didStepped_(*this);
    if (countdownCurrentTimes_ >= countdownTotalTimes_)
        stopCountdown();
}

void HUICountdownButton::stopCountdown()
{
    // With no running timer it still re-enables the button and calls the completion.
    if (auto t = timer_.lock(); t && t->isValid())
        t->invalidate();
    if (disableWhenCounting_)
        setEnabled(true);
    if (didCompleted_)
        didCompleted_(*this);
}
