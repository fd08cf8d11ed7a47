#pragma once

#include <memory>

// A shared cancel flag for callbacks: the owner sets it, a running callback checks it.
class HUIBlockFlag {
public:
    static std::shared_ptr<HUIBlockFlag> flag() { return std::make_shared<HUIBlockFlag>(); }
    bool isCancelled() const { return cancel_; }
    void setCancel(bool cancel) { cancel_ = cancel; }

private:
    bool cancel_ = false;
};
