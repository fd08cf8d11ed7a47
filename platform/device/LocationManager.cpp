/*
 * Keeps a stored location permission and forwards position fixes from the shared LocationSource to
 * a weakly held delegate. Each manager attaches to the source when constructed and detaches when
 * destroyed, and starting and stopping are reported to the source. receive filters each fix before
 * passing it on, and authorizationChanged relays permission changes and ends updates when
 * permission is revoked. The permission is stored as text in user defaults under one key.
 */
#include "platform/device/LocationManager.h"

#include "platform/core/Dispatch.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/LocationSource.h"
#include "platform/core/StringConstant.h"

namespace plat {

namespace {
constexpr plat::StringConstant kAuthorizationKey = u"location/authorization";

struct StatusName {
    AuthorizationStatus status;
    const char *name;
};
constexpr StatusName kStatusNames[] = {
    {AuthorizationStatus::NotDetermined, "notDetermined"},
    {AuthorizationStatus::Restricted, "restricted"},
    {AuthorizationStatus::Denied, "denied"},
    {AuthorizationStatus::AuthorizedAlways, "always"},
    {AuthorizationStatus::AuthorizedWhenInUse, "whenInUse"},
};

bool isAuthorized(AuthorizationStatus s)
{
    return s == AuthorizationStatus::AuthorizedAlways || s == AuthorizationStatus::AuthorizedWhenInUse;
}

DeviceError deniedError()
{
    return {kLocationErrorDomain, kLocationErrorDenied, QStringLiteral("定位服务未授权")};
}
} // namespace

void LocationManagerDelegate::didUpdateLocations(LocationManager &manager, const std::vector<Location> &locations)
{
    if (!locations.empty())
        didUpdateToLocation(manager, locations.back(), manager.previous_);
}

namespace {
// A per-process counter; together with the pointer, it tells a manager apart from a later one at
// the same address.
unsigned long long nextSerial = 1;
} // namespace

LocationManager::LocationManager() : serial_(nextSerial++) { LocationSource::shared().attach(this); }

LocationManager::~LocationManager() { LocationSource::shared().detach(this); }

AuthorizationStatus LocationManager::authorizationStatus()
{
    const QString stored = UserDefaults::standardUserDefaults().stringForKey(kAuthorizationKey);
    for (const auto &entry : kStatusNames)
        if (stored == QLatin1String(entry.name))
            return entry.status;
    // Missing or unrecognised stored text reads as AuthorizedWhenInUse, so NotDetermined, and with
    // it the two request calls, take effect only once that name is stored.
    return AuthorizationStatus::AuthorizedWhenInUse;
}

void LocationManager::setAuthorizationStatus(AuthorizationStatus status)
{
    // An unchanged status causes no write and no notification.
    if (status == authorizationStatus())
        return;
    for (const auto &entry : kStatusNames)
        if (entry.status == status)
            UserDefaults::standardUserDefaults().setObject(QString::fromLatin1(entry.name), kAuthorizationKey);
    LocationSource::shared().authorizationChanged();
}

void LocationManager::requestWhenInUseAuthorization()
{
    if (authorizationStatus() == AuthorizationStatus::NotDetermined)
        setAuthorizationStatus(AuthorizationStatus::AuthorizedWhenInUse);
}

void LocationManager::requestAlwaysAuthorization()
{
    if (authorizationStatus() == AuthorizationStatus::NotDetermined)
        setAuthorizationStatus(AuthorizationStatus::AuthorizedAlways);
}

void LocationManager::startUpdatingLocation()
{
    const AuthorizationStatus status = authorizationStatus();
    if (status == AuthorizationStatus::Denied || status == AuthorizationStatus::Restricted) {
        // Reported on the next turn, as the device does.
        dispatchMain([this, serial = serial_] {
            if (LocationSource::shared().isAttached(this, serial))
                fail(deniedError());
        });
        return;
    }
    // Repeated starts are reported to the source only once.
    if (updating_)
        return;
    updating_ = true;
    LocationSource::shared().managerStarted(this);
}

void LocationManager::stopUpdatingLocation()
{
    if (!updating_)
        return;
    updating_ = false;
    LocationSource::shared().managerStopped();
}

void LocationManager::injectLocation(const Location &location) { LocationSource::shared().inject(location); }

void LocationManager::receive(const Location &location)
{
    if (!updating_ || !isAuthorized(authorizationStatus()))
        return;
    // A negative filter lets every fix through, and the first fix always passes. Otherwise a fix
    // closer than the filter to the last delivered fix is dropped and previous_ stays as it was.
    if (distanceFilter_ >= 0 && last_ && location.distanceFromLocation(*last_) < distanceFilter_)
        return;
    previous_ = last_ ? *last_ : Location();
    last_ = location;
    if (auto d = delegate_.lock())
        d->didUpdateLocations(*this, {location});
}

void LocationManager::fail(const DeviceError &error)
{
    if (auto d = delegate_.lock())
        d->didFailWithError(*this, error);
}

void LocationManager::authorizationChanged(AuthorizationStatus status)
{
    if (auto d = delegate_.lock())
        d->didChangeAuthorizationStatus(*this, status);
    // The delegate hears the new status first. A revoked permission then stops updates before the
    // failure is reported, so updating is already off when the delegate sees the error.
    if (updating_ && (status == AuthorizationStatus::Denied || status == AuthorizationStatus::Restricted)) {
        stopUpdatingLocation();
        fail(deniedError());
    }
}

} // namespace plat
