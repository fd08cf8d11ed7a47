#pragma once

#include "platform/core/StringConstant.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace plat {

struct Notification {
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

// Handle of one registration; removing it (or letting its observer go) ends the registration.
class ObserverToken {
public:
    ObserverToken() = default;
    bool isValid() const { return !id_.expired(); }

private:
    friend class NotificationCenter;
    std::weak_ptr<void> id_;
};

// Posted when the system asks the app to give memory back; caches empty themselves.
inline constexpr StringConstant ApplicationDidReceiveMemoryWarningNotification =
    u"UIApplicationDidReceiveMemoryWarningNotification";

// Synchronous, in-process notification centre: a post calls every matching observer at once,
// in the order they were added. Observers are held weakly.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification &)>;

    static NotificationCenter &defaultCenter();

    // `observer` is held weakly: once it is gone its handlers are never called again.
    // An empty `name` matches every name; a non-null `object` matches only posts with that object.
    template <class T>
    ObserverToken addObserver(const std::shared_ptr<T> &observer, const QString &name, Handler handler,
                              const QVariant &object = {})
    {
        return add(std::weak_ptr<void>(std::static_pointer_cast<void>(observer)), observer.get(), name,
                   object, std::move(handler));
    }

    // Calls `method` on the observer, which is held weakly.
    template <class T>
    ObserverToken addObserver(const std::shared_ptr<T> &observer, const QString &name,
                              void (T::*method)(const Notification &), const QVariant &object = {})
    {
        std::weak_ptr<T> weak = observer;
        return addObserver(observer, name, [weak, method](const Notification &n) {
            if (auto o = weak.lock())
                ((*o).*method)(n);
        }, object);
    }

    // Block form: the registration lives until removed by its token.
    ObserverToken addObserverForName(const QString &name, const QVariant &object, Handler handler);

    void removeObserver(const ObserverToken &token);
    void removeObserver(const void *observer);
    void removeObserver(const void *observer, const QString &name);

    void postNotification(const Notification &notification);
    void postNotificationName(const QString &name, const QVariant &object = {},
                              const QVariantMap &userInfo = {});

    // Number of live registrations (for tests).
    std::size_t observerCount() const;

private:
    struct Entry;
    ObserverToken add(std::weak_ptr<void> observer, const void *key, const QString &name,
                      const QVariant &object, Handler handler);
    void prune();

    std::vector<std::shared_ptr<Entry>> entries_;
    int postDepth_ = 0;
};

} // namespace plat
