/*
 * Keeps a list of registrations and calls the matching ones synchronously when a notification is
 * posted. Each registration is a shared Entry, and the token given back holds it weakly. Removal
 * only marks an entry; prune erases marked or expired entries once no post is running.
 * postNotification walks a copy of the list taken at its start, so a handler added during a post
 * is first called by the next post, and one removed during it is skipped.
 */
#include "platform/core/NotificationCenter.h"

#include <algorithm>

namespace plat {

struct NotificationCenter::Entry {
    std::weak_ptr<void> observer;
    bool weakObserver = false; // false for block registrations, which have no observer
    const void *key = nullptr;
    QString name;
    QVariant object;
    Handler handler;
    bool removed = false;
};

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

ObserverToken NotificationCenter::add(std::weak_ptr<void> observer, const void *key, const QString &name,
                                      const QVariant &object, Handler handler)
{
    auto entry = std::make_shared<Entry>();
    entry->observer = std::move(observer);
    // Only the addObserver templates pass a key, but a null shared_ptr also gives a null key, so
    // that registration never expires.
    entry->weakObserver = key != nullptr;
    entry->key = key;
    entry->name = name;
    entry->object = object;
    entry->handler = std::move(handler);
    entries_.push_back(entry);
    ObserverToken token;
    // The token holds the entry weakly, so isValid() turns false once prune erases it.
    token.id_ = entry;
    return token;
}

ObserverToken NotificationCenter::addObserverForName(const QString &name, const QVariant &object,
                                                     Handler handler)
{
    return add({}, nullptr, name, object, std::move(handler));
}

void NotificationCenter::removeObserver(const ObserverToken &token)
{
    // An entry that is already erased fails to lock, and nothing is marked.
    if (auto e = token.id_.lock()) {
        auto entry = std::static_pointer_cast<Entry>(e);
        entry->removed = true;
    }
    prune();
}

void NotificationCenter::removeObserver(const void *observer)
{
    for (auto &e : entries_)
        if (e->key == observer)
            e->removed = true;
    prune();
}

void NotificationCenter::removeObserver(const void *observer, const QString &name)
{
    for (auto &e : entries_)
        if (e->key == observer && e->name == name)
            e->removed = true;
    prune();
}

void NotificationCenter::postNotification(const Notification &notification)
{
    // A snapshot, so that handlers may add or remove observers while the post runs.
    const auto snapshot = entries_;
    // Counts posts nested inside handlers, so that prune waits for the outermost post.
    ++postDepth_;
    for (const auto &e : snapshot) {
        if (e->removed)
            continue;
        if (!e->name.isEmpty() && e->name != notification.name)
            continue;
        if (e->object.isValid() && e->object != notification.object)
            continue;
        if (e->weakObserver) {
            auto alive = e->observer.lock(); // kept alive for the call
            if (!alive) {
                // A dead observer is marked here and erased when the outermost post ends.
                e->removed = true;
                continue;
            }
            e->handler(notification);
        } else {
            e->handler(notification);
        }
    }
    --postDepth_;
    prune();
}

void NotificationCenter::postNotificationName(const QString &name, const QVariant &object,
                                              const QVariantMap &userInfo)
{
    postNotification(Notification{name, object, userInfo});
}

std::size_t NotificationCenter::observerCount() const
{
    return std::count_if(entries_.begin(), entries_.end(), [](const auto &e) {
        return !e->removed && (!e->weakObserver || !e->observer.expired());
    });
}

void NotificationCenter::prune()
{
    // During a post, removed entries stay in entries_ and are only skipped.
    if (postDepth_ > 0)
        return;
    std::erase_if(entries_, [](const auto &e) {
        return e->removed || (e->weakObserver && e->observer.expired());
    });
}

} // namespace plat
