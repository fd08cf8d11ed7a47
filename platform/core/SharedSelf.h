#pragma once

#include <memory>

namespace plat {

// The object `self` points at, as its owners hold it, in its own type: `sharedSelf(this)` in a
// member function of any class whose base derives from std::enable_shared_from_this (views, screens,
// gestures, timers; argument-dependent lookup finds it for every subclass of a plat class). The
// object must already be held by a shared_ptr.
template <class T>
std::shared_ptr<T> sharedSelf(T *self)
{
    return std::static_pointer_cast<T>(self->shared_from_this());
}

// The same, held weakly: what a callback, timer or completion keeps of its owner.
template <class T>
std::weak_ptr<T> weakSelf(T *self)
{
    return sharedSelf(self);
}

} // namespace plat
