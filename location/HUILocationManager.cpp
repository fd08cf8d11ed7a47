/*
 * Wraps the platform location manager in one long-lived tracker that filters fixes and sends each
 * event three ways: to an optional callback, to a weakly held delegate and, while
 * notificationsEnabled_ is set, as a notification carrying the tracker. create makes the tracker
 * and then runs init, which registers it with the platform and either asks for permission or
 * starts updates; authorization changes come back through startTrackingLocation.
 * startUpdateUserLocation arms a one-shot timeout that has an effect only if no fix is accepted
 * first. The newest coordinate is written and read under one mutex.
 */
#include "location/HUILocationManager.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/core/StringConstant.h"

#include <QDateTime>

#include <cstdlib>

namespace {
// The platform layer reports system version 8, so permission is asked for at creation.
constexpr double kSystemVersion = 8.0;
// Fixes whose timestamp lies more whole seconds than this from now are dropped.
constexpr qint64 kMaxFixAgeSeconds = 10;
constexpr plat::StringConstant kTimeOutKey = u"locateTimeOut";
// Portrait: the only orientation of the phone window.
constexpr int kPortraitOrientation = 1;
} // namespace

HUILocationManager &HUILocationManager::sharedManager()
{
    // Made once and kept for the whole run.
    static std::shared_ptr<HUILocationManager> &shared = *new std::shared_ptr<HUILocationManager>(create());
    return *shared;
}

std::shared_ptr<HUILocationManager> HUILocationManager::create()
{
    auto tracker = std::make_shared<HUILocationManager>(Passkey{});
    // init runs after make_shared because it passes weak_from_this to the platform manager, and
    // that reference is empty during construction.
    tracker->init();
    return tracker;
}

HUILocationManager::HUILocationManager(Passkey) : locationManager_(std::make_unique<plat::LocationManager>()) {}

void HUILocationManager::init()
{
    locationManager_->setDelegate(weak_from_this());
    locationManager_->setDesiredAccuracy(plat::kLocationAccuracyBestForNavigation);
    locationManager_->setDistanceFilter(10);
    if (kSystemVersion >= 8.0)
        startTrackingLocation();
}

HUILocationManager::~HUILocationManager()
{
    // Detaches from the platform manager and drops any pending timeout check aimed at this
    // tracker.
    locationManager_->setDelegate({});
    plat::cancelPreviousPerformRequests(this);
}

double HUILocationManager::desiredAccuracy() const { return locationManager_->desiredAccuracy(); }
void HUILocationManager::setDesiredAccuracy(double metres) { locationManager_->setDesiredAccuracy(metres); }
double HUILocationManager::distanceFilter() const { return locationManager_->distanceFilter(); }
void HUILocationManager::setDistanceFilter(double metres) { locationManager_->setDistanceFilter(metres); }

plat::LocationCoordinate2D HUILocationManager::newestLocation() const
{
    std::lock_guard<std::mutex> lock(newestMutex_);
    return newestLocation_;
}

void HUILocationManager::setDelegate(const std::weak_ptr<HUILocationManagerDelegate> &delegate)
{
    const auto current = delegate_.lock();
    const auto incoming = delegate.lock();
    // Setting the current delegate again, or setting null while none is live, changes nothing.
    if (current == incoming)
        return;
    delegate_ = delegate;
    // Clearing the delegate stops location and heading updates. delegate_ is already empty by
    // then, so the stop callbacks run but no delegate hears of the stop.
    if (!incoming) {
        stopUpdateUserLocation();
        stopUpdateUserHeading();
    }
}

void HUILocationManager::startTrackingLocation()
{
    switch (plat::LocationManager::authorizationStatus()) {
    case plat::AuthorizationStatus::NotDetermined:
        // Permission has not been asked yet; the answer arrives in didChangeAuthorizationStatus,
        // which starts updates once permission is granted.
        locationManager_->requestWhenInUseAuthorization();
        break;
    case plat::AuthorizationStatus::AuthorizedAlways:
    case plat::AuthorizationStatus::AuthorizedWhenInUse:
        locationManager_->startUpdatingLocation();
        break;
    case plat::AuthorizationStatus::Restricted:
    case plat::AuthorizationStatus::Denied:
        break;
    }
}

void HUILocationManager::didChangeAuthorizationStatus(plat::LocationManager &, plat::AuthorizationStatus status)
{
    switch (status) {
    case plat::AuthorizationStatus::NotDetermined:
        if (kSystemVersion >= 8.0)
            locationManager_->requestWhenInUseAuthorization();
        break;
    case plat::AuthorizationStatus::AuthorizedAlways:
    case plat::AuthorizationStatus::AuthorizedWhenInUse:
        startTrackingLocation();
        break;
    default:
        break;
    }
}

bool HUILocationManager::_isLocationServicesEnabled() const
{
    // Restricted and not-yet-determined both pass this check; only Denied or location services
    // turned off refuse.
    return plat::LocationManager::locationServicesEnabled()
        && plat::LocationManager::authorizationStatus() != plat::AuthorizationStatus::Denied;
}

void HUILocationManager::startUpdateUserLocation()
{
    if (!_isLocationServicesEnabled())
        return;
    locationManager_->startUpdatingLocation();
    successedUpdateLocation_ = false;
    // Each start replaces any pending timeout, so only the latest start's check runs, after
    // locationTimeOut_.
    plat::cancelPreviousPerformRequests(this, kTimeOutKey);
    // The target is held weakly: the check never runs after the tracker has gone.
    plat::performAfterDelay(shared_from_this(), kTimeOutKey, locationTimeOut_,
                            [this] { _checkIsLocateOperationTimeOut(); });
}

void HUILocationManager::_checkIsLocateOperationTimeOut()
{
    // Any fix accepted since the last start makes the timeout do nothing.
    if (successedUpdateLocation_)
        return;
    if (auto callback = didLocationTimeOut_)
        callback();
    if (auto d = delegate_.lock())
        d->locationManagerDidLocationTimeOut(*this);
}

void HUILocationManager::stopUpdateUserLocation()
{
    locationManager_->stopUpdatingLocation();
    if (auto callback = didStopUpdateLocation_)
        callback();
    if (auto d = delegate_.lock())
        d->locationManagerDidStopUpdateLocation(*this);
}

void HUILocationManager::didUpdateToLocation(plat::LocationManager &, const plat::Location &newLocation,
                                             const plat::Location &)
{
    const QDateTime timestamp = newLocation.timestamp();
    // A fix without a valid timestamp skips the age check and is always accepted. The absolute
    // value also drops fixes stamped more than 10 s in the future.
    if (timestamp.isValid()) {
        // Whole seconds, truncated toward zero: 10.9 s old is accepted, 11 s is not.
        const qint64 age = QDateTime::currentDateTimeUtc().msecsTo(timestamp) / 1000;
        if (std::llabs(age) > kMaxFixAgeSeconds)
            return;
    }
    successedUpdateLocation_ = true;
    // The previous and newest coordinates are swapped under the lock, so listeners get the pair
    // from one consistent update.
    plat::LocationCoordinate2D previous;
    const plat::LocationCoordinate2D current = newLocation.coordinate();
    {
        std::lock_guard<std::mutex> lock(newestMutex_);
        previous = newestLocation_;
        newestLocation_ = current;
    }
    // Held while the listeners run: one of them may drop the last outside reference.
    auto self = shared_from_this();
    // Listeners are told in a fixed order: the callback first, then the delegate, then the
    // notification.
    if (auto callback = didUpdateToLocation_)
        callback(current, previous);
    if (auto d = delegate_.lock())
        d->didUpdateToLocation(*this, current, previous);
    if (notificationsEnabled_)
        plat::NotificationCenter::defaultCenter().postNotificationName(
            kHUILocationManagerNotificationUserLocationUpdated, QVariant::fromValue(this));
}

void HUILocationManager::didFailWithError(plat::LocationManager &, const plat::DeviceError &error)
{
    // A failure does not set the success flag, so a pending timeout still fires.
    auto self = shared_from_this();
    if (auto callback = didFailWithError_)
        callback(error);
    if (auto d = delegate_.lock())
        d->didFailWithError(*this, error);
}

void HUILocationManager::startUpdateUserHeading()
{
    if (!_isLocationServicesEnabled() || !plat::LocationManager::headingAvailable())
        return;
    // The orientation is set before heading updates begin, so the first reading already uses
    // portrait.
    locationManager_->setHeadingFilter(0.01);
    correctHeadingOrientation();
    locationManager_->startUpdatingHeading();
}

void HUILocationManager::stopUpdateUserHeading()
{
    // Without heading hardware this returns before any stop callback or delegate call.
    if (!plat::LocationManager::headingAvailable())
        return;
    locationManager_->stopUpdatingHeading();
    if (auto callback = didStopUpdateDirection_)
        callback();
    if (auto d = delegate_.lock())
        d->locationManagerDidStopUpdateDirection(*this);
}

void HUILocationManager::correctHeadingOrientation() { locationManager_->setHeadingOrientation(kPortraitOrientation); }

void HUILocationManager::didUpdateHeading(plat::LocationManager &, const plat::Heading &heading)
{
    // Readings with negative accuracy are dropped before anything is stored.
    if (heading.headingAccuracy < 0)
        return;
    // A true heading of exactly 0 also takes the magnetic branch: magnetic 90 with accuracy 5
    // gives 90 - 5 + 11.5 = 96.5.
    const double direction = heading.trueHeading > 0 ? heading.trueHeading
                                                     : heading.magneticHeading - heading.headingAccuracy + 11.5;
    newestDirection_ = direction;
    auto self = shared_from_this();
    if (auto callback = didUpdateUserDirection_)
        callback(direction);
    if (auto d = delegate_.lock())
        d->didUpdateUserDirection(*this, direction);
    if (notificationsEnabled_)
        plat::NotificationCenter::defaultCenter().postNotificationName(
            kHUILocationManagerNotificationUserDirectionUpdated, QVariant::fromValue(this));
}

void HUILocationManager::testFix(const plat::LocationCoordinate2D &coordinate)
{
    // The test fix goes through the normal handler, with the current newest coordinate as the
    // previous one, so the same listeners hear it.
    didUpdateToLocation(*locationManager_, plat::Location(coordinate), plat::Location(newestLocation()));
}

void HUILocationManager::testLocateToLocation(const plat::LocationCoordinate2D &coordinate)
{
    // Test moves do nothing unless enableTestModal_ is set.
    if (enableTestModal_)
        testFix(coordinate);
}

void HUILocationManager::testAddLongitude(double delta)
{
    if (!enableTestModal_)
        return;
    plat::LocationCoordinate2D c = newestLocation();
    // Shifts from the newest coordinate: a longitude of 116.40 plus 0.01 becomes a fix at 116.41,
    // with the latitude unchanged.
    c.longitude += delta;
    testFix(c);
}

void HUILocationManager::testAddLatitude(double delta)
{
    if (!enableTestModal_)
        return;
    plat::LocationCoordinate2D c = newestLocation();
    c.latitude += delta;
    testFix(c);
}
