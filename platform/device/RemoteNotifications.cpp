/*
 * Stores the requested notification types in process-wide state and answers each registration with
 * a new random 32-byte token, hex-encoded, handed to the callback on the main loop.
 */
#include "platform/device/RemoteNotifications.h"

#include "platform/core/Dispatch.h"

#include <QRandomGenerator>

namespace plat {

namespace {
unsigned &types()
{
    static unsigned value = RemoteNotificationTypeNone;
    return value;
}
} // namespace

void RemoteNotifications::registerForTypes(unsigned requested, TokenCallback callback)
{
    types() = requested;
    QByteArray token(32, Qt::Uninitialized);
    // The 32 bytes are filled as 8 quint32 words, so size() / 4 covers the whole buffer.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(token.data()), token.size() / 4);
    dispatchMain([hex = QString::fromLatin1(token.toHex()), callback = std::move(callback)] {
        if (callback)
            callback(hex);
    });
}

unsigned RemoteNotifications::registeredTypes() { return types(); }

} // namespace plat
