#pragma once

#include "platform/device/DeviceError.h"
#include "platform/device/Location.h"

#include <memory>
#include <optional>
#include <vector>

namespace plat {

class LocationManager;

enum class AuthorizationStatus { NotDetermined, Restricted, Denied, AuthorizedAlways, AuthorizedWhenInUse };

// Accuracy values (metres; the two "best" values are markers).
inline constexpr double kLocationAccuracyBestForNavigation = -2;
inline constexpr double kLocationAccuracyBest = -1;
inline constexpr double kLocationAccuracyNearestTenMeters = 10;
inline constexpr double kLocationAccuracyHundredMeters = 100;
inline constexpr double kLocationAccuracyKilometer = 1000;
inline constexpr double kLocationAccuracyThreeKilometers = 3000;
// Distance filter that reports every fix.
inline constexpr double kDistanceFilterNone = -1;

// Location error codes (domain kLocationErrorDomain).
inline constexpr int kLocationErrorLocationUnknown = 0;
inline constexpr int kLocationErrorDenied = 1;

struct Heading {
    double magneticHeading = 0;
    double trueHeading = -1;
    double headingAccuracy = -1;
};

// Listener of a location manager; every operation is optional. The default didUpdateLocations
// passes the newest fix on to didUpdateToLocation, so a delegate overrides either one.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void didUpdateLocations(LocationManager &manager, const std::vector<Location> &locations);
    virtual void didUpdateToLocation(LocationManager &, const Location & /*newLocation*/,
                                     const Location & /*oldLocation*/) {}
    virtual void didUpdateHeading(LocationManager &, const Heading &) {}
    virtual void didFailWithError(LocationManager &, const DeviceError &) {}
    virtual void didChangeAuthorizationStatus(LocationManager &, AuthorizationStatus) {}
};

// The device's location manager. Fixes come from the shared LocationSource and reach the
// delegate on the main thread while updating is on. The authorisation status is one for the
// app, kept in the user defaults under "location/authorization" (by default authorised when in
// use, as if the person had allowed it once). Main thread only.
class LocationManager {
public:
    LocationManager();
    ~LocationManager();
    LocationManager(const LocationManager &) = delete;
    LocationManager &operator=(const LocationManager &) = delete;

    // Held weakly.
    void setDelegate(std::weak_ptr<LocationManagerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<LocationManagerDelegate> delegate() const { return delegate_.lock(); }

    static AuthorizationStatus authorizationStatus();
    // What the person chose in the settings; every manager's delegate hears of a change.
    static void setAuthorizationStatus(AuthorizationStatus status);
    static bool locationServicesEnabled() { return true; }
    static bool headingAvailable() { return false; }

    // Grant when not determined yet (there is nobody to ask); otherwise nothing changes.
    void requestWhenInUseAuthorization();
    void requestAlwaysAuthorization();

    void startUpdatingLocation();
    void stopUpdatingLocation();
    bool isUpdatingLocation() const { return updating_; }

    // No heading sensor: these only keep their values.
    void startUpdatingHeading() {}
    void stopUpdatingHeading() {}
    double headingFilter() const { return headingFilter_; }
    void setHeadingFilter(double degrees) { headingFilter_ = degrees; }
    int headingOrientation() const { return headingOrientation_; }
    void setHeadingOrientation(int orientation) { headingOrientation_ = orientation; }

    double desiredAccuracy() const { return desiredAccuracy_; }
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    // Metres a fix must lie from the last reported one to be reported; kDistanceFilterNone
    // (or any negative value) reports all.
    double distanceFilter() const { return distanceFilter_; }
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }

    // The last fix reported to the delegate.
    std::optional<Location> location() const { return last_; }

    // Hands a fix to every updating manager, on the main thread (from any thread).
    static void injectLocation(const Location &location);

private:
    friend class LocationSource;
    friend class LocationManagerDelegate;
    void receive(const Location &location);
    void fail(const DeviceError &error);
    void authorizationChanged(AuthorizationStatus status);

    std::weak_ptr<LocationManagerDelegate> delegate_;
    double desiredAccuracy_ = kLocationAccuracyBest;
    double distanceFilter_ = kDistanceFilterNone;
    double headingFilter_ = 1;
    int headingOrientation_ = 1;
    bool updating_ = false;
    std::optional<Location> last_;
    Location previous_; // reported before last_; invalid at first
    const unsigned long long serial_;
};

} // namespace plat
