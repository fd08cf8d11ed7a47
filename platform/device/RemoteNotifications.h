#pragma once

#include <QString>

#include <functional>

namespace plat {

enum RemoteNotificationType : unsigned {
    RemoteNotificationTypeNone = 0,
    RemoteNotificationTypeBadge = 1 << 0,
    RemoteNotificationTypeSound = 1 << 1,
    RemoteNotificationTypeAlert = 1 << 2,
};

// Registration for remote notifications. There is no push service here: registering hands back
// a fresh random device token (32 random bytes as 64 lower-case hex digits) on the next turn of
// the main loop, and nothing is sent anywhere. No notification ever arrives.
class RemoteNotifications {
public:
    using TokenCallback = std::function<void(const QString &deviceToken)>;

    static void registerForTypes(unsigned types, TokenCallback callback);
    static unsigned registeredTypes();
};

} // namespace plat
