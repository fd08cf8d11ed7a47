#pragma once

#include <QUrl>

#include <functional>

namespace plat {

// Where the device services hand URLs that leave the app (directions, SMS, payment returns).
// The default opens them with the desktop's handler; tests install a recorder instead.
using DeviceURLOpener = std::function<bool(const QUrl &)>;

// An empty opener restores the default.
void setDeviceURLOpener(DeviceURLOpener opener);
bool openDeviceURL(const QUrl &url);

} // namespace plat
