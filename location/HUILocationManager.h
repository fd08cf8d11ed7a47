#pragma once

#include "platform/device/DeviceError.h"
#include "platform/device/Location.h"
#include "platform/device/LocationManager.h"
#include "platform/core/StringConstant.h"

#include <QMetaType>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class HUILocationManager;

// Listener of the tracker; every operation is optional.
class HUILocationManagerDelegate {
public:
    virtual ~HUILocationManagerDelegate() = default;
    virtual void didUpdateToLocation(HUILocationManager &, const plat::LocationCoordinate2D & /*newLocation*/,
                                     const plat::LocationCoordinate2D & /*fromLocation*/) {}
    virtual void didUpdateUserDirection(HUILocationManager &, double /*direction*/) {}
    virtual void didFailWithError(HUILocationManager &, const plat::DeviceError &) {}
    virtual void locationManagerDidLocationTimeOut(HUILocationManager &) {}
    virtual void locationManagerDidStopUpdateLocation(HUILocationManager &) {}
    virtual void locationManagerDidStopUpdateDirection(HUILocationManager &) {}
};

// Posted after an accepted fix, with the tracker (HUILocationManager *) as object, when
// notifications are enabled.
inline constexpr plat::StringConstant kHUILocationManagerNotificationUserLocationUpdated =
    u"kHUILocationManagerNotificationUserLocationUpdated";
// Posted after an accepted heading, likewise.
inline constexpr plat::StringConstant kHUILocationManagerNotificationUserDirectionUpdated =
    u"kHUILocationManagerNotificationUserDirectionUpdated";

// The app's one location tracker over the platform location manager. It asks for permission,
// drops fixes whose timestamp is more than 10 whole seconds from now, keeps the newest accepted
// coordinate, reports when no fix came within locationTimeOut seconds of a start, and tells of
// results through callbacks, the delegate and notifications. Main thread only.
class HUILocationManager : public plat::LocationManagerDelegate,
                           public std::enable_shared_from_this<HUILocationManager> {
public:
    using LocationCallback =
        std::function<void(const plat::LocationCoordinate2D &newLocation, const plat::LocationCoordinate2D &fromLocation)>;

    // The shared tracker, made on first use (which starts tracking when permission allows) and
    // kept for the whole run.
    static HUILocationManager &sharedManager();
    // A tracker of its own, set up as the shared one is.
    static std::shared_ptr<HUILocationManager> create();

    ~HUILocationManager() override;
    HUILocationManager(const HUILocationManager &) = delete;
    HUILocationManager &operator=(const HUILocationManager &) = delete;

    // Forwarded to the platform manager (best for navigation and 10 m at first).
    double desiredAccuracy() const;
    void setDesiredAccuracy(double metres);
    double distanceFilter() const;
    void setDistanceFilter(double metres);

    // Held weakly. Setting none stops location and heading updates.
    void setDelegate(const std::weak_ptr<HUILocationManagerDelegate> &delegate);
    std::shared_ptr<HUILocationManagerDelegate> delegate() const { return delegate_.lock(); }

    // Starts updates and arms the time-out check (one per start: a new start replaces it).
    // Does nothing without location services or permission.
    void startUpdateUserLocation();
    void stopUpdateUserLocation();
    void startUpdateUserHeading();
    void stopUpdateUserHeading();
    void correctHeadingOrientation();
    // By permission: asks when not yet determined, starts updating when granted.
    void startTrackingLocation();

    bool _isLocationServicesEnabled() const;
    void _checkIsLocateOperationTimeOut();

    // Test mode: each does nothing unless enableTestModal is set; otherwise it reports a fix
    // taken now as if the platform manager had.
    void testLocateToLocation(const plat::LocationCoordinate2D &coordinate);
    void testAddLongitude(double delta);
    void testAddLatitude(double delta);

    // The platform manager's callbacks.
    void didUpdateToLocation(plat::LocationManager &manager, const plat::Location &newLocation,
                             const plat::Location &oldLocation) override;
    void didUpdateHeading(plat::LocationManager &manager, const plat::Heading &heading) override;
    void didFailWithError(plat::LocationManager &manager, const plat::DeviceError &error) override;
    void didChangeAuthorizationStatus(plat::LocationManager &manager, plat::AuthorizationStatus status) override;

    // The last accepted coordinate (kLocationCoordinate2DInvalid before the first), read as a copy.
    plat::LocationCoordinate2D newestLocation() const;
    // Degrees; -10 before the first heading.
    double newestDirection() const { return newestDirection_; }
    // Seconds from a start to the time-out check (5 at first).
    double locationTimeOut() const { return locationTimeOut_; }
    void setLocationTimeOut(double seconds) { locationTimeOut_ = seconds; }

    bool notificationsEnabled() const { return notificationsEnabled_; }
    void setNotificationsEnabled(bool on) { notificationsEnabled_ = on; }
    bool enableTestModal() const { return enableTestModal_; }
    void setEnableTestModal(bool on) { enableTestModal_ = on; }

    // Kept for callers; the tracker never sets it.
    std::optional<plat::Location> userLocation() const { return userLocation_; }
    void setUserLocation(const std::optional<plat::Location> &location) { userLocation_ = location; }

    std::function<void()> didLocationTimeOut() const { return didLocationTimeOut_; }
    void setDidLocationTimeOut(std::function<void()> callback) { didLocationTimeOut_ = std::move(callback); }
    std::function<void(const plat::DeviceError &)> didFailWithErrorCallback() const { return didFailWithError_; }
    void setDidFailWithError(std::function<void(const plat::DeviceError &)> callback)
    {
        didFailWithError_ = std::move(callback);
    }
    std::function<void()> didStopUpdateLocation() const { return didStopUpdateLocation_; }
    void setDidStopUpdateLocation(std::function<void()> callback) { didStopUpdateLocation_ = std::move(callback); }
    std::function<void()> didStopUpdateDirection() const { return didStopUpdateDirection_; }
    void setDidStopUpdateDirection(std::function<void()> callback) { didStopUpdateDirection_ = std::move(callback); }
    std::function<void(double)> didUpdateUserDirection() const { return didUpdateUserDirection_; }
    void setDidUpdateUserDirection(std::function<void(double)> callback)
    {
        didUpdateUserDirection_ = std::move(callback);
    }
    LocationCallback didUpdateToLocationCallback() const { return didUpdateToLocation_; }
    void setDidUpdateToLocation(LocationCallback callback) { didUpdateToLocation_ = std::move(callback); }

    plat::LocationManager &locationManager() { return *locationManager_; }

private:
    struct Passkey {};

public:
    explicit HUILocationManager(Passkey);

private:
    void init();
    void testFix(const plat::LocationCoordinate2D &coordinate);

    std::unique_ptr<plat::LocationManager> locationManager_;
    bool successedUpdateLocation_ = false;
    bool notificationsEnabled_ = false;
    bool enableTestModal_ = false;
    std::optional<plat::Location> userLocation_;
    std::weak_ptr<HUILocationManagerDelegate> delegate_;
    std::function<void()> didLocationTimeOut_;
    std::function<void(const plat::DeviceError &)> didFailWithError_;
    std::function<void()> didStopUpdateLocation_;
    std::function<void()> didStopUpdateDirection_;
    std::function<void(double)> didUpdateUserDirection_;
    LocationCallback didUpdateToLocation_;
    double newestDirection_ = -10.0;
    double locationTimeOut_ = 5.0;
    mutable std::mutex newestMutex_;
    plat::LocationCoordinate2D newestLocation_ = plat::kLocationCoordinate2DInvalid;
};

Q_DECLARE_METATYPE(HUILocationManager *)
