/*
 * Sends a valid URL to the installed opener when one is set, otherwise to the desktop's handler;
 * an invalid URL returns false and reaches neither.
 */
#include "platform/device/URLOpener.h"

#include <QDesktopServices>

namespace plat {

namespace {
DeviceURLOpener &currentOpener()
{
    static DeviceURLOpener opener;
    return opener;
}
} // namespace

void setDeviceURLOpener(DeviceURLOpener opener) { currentOpener() = std::move(opener); }

bool openDeviceURL(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (auto &opener = currentOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

} // namespace plat
