/*
 * Feeds every attached LocationManager its fixes from one of three sources, chosen by the mode:
 * the machine's position backend, the configured coordinate, or fixes handed in by callers.
 * Managers register with attach and detach and report start, stop and authorization changes, and
 * the source answers through dispatchMain, so delegates hear of fixes on a later turn of the main
 * loop. Each deferred or looping delivery records a manager's serial next to its pointer and
 * checks isAttached before the call, because a delegate may destroy or replace managers in the
 * meantime. In automatic mode the backend is opened lazily after the first window frame. A
 * single-shot timer or the backend's error sink marks it failed for the rest of the run, and after
 * that updating managers get the configured position.
 */
#include "platform/device/LocationSource.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Module.h"
#include "platform/core/UserDefaults.h"
#include "platform/device/LocationManager.h"
#include "platform/device/PositionBackend.h"

#include "platform/view/Window.h"

#include <QTimer>

#include <cmath>
#include <vector>

namespace plat {

namespace {
// How long the machine's source may stay silent before the configured position stands in.
constexpr int kFirstFixTimeoutMs = 3000;

// True only for the two granted statuses; NotDetermined, Restricted and Denied all count as not
// authorised.
bool authorized()
{
    const auto s = LocationManager::authorizationStatus();
    return s == AuthorizationStatus::AuthorizedAlways || s == AuthorizationStatus::AuthorizedWhenInUse;
}

// NaN fields are filled in: altitude becomes 0, horizontal accuracy 65 and vertical accuracy -1,
// and an invalid timestamp is replaced by the current time. Latitude and longitude pass through
// unchecked.
Location fromPositionFix(const PositionFix &fix)
{
    return Location({fix.latitude, fix.longitude}, std::isnan(fix.altitude) ? 0 : fix.altitude,
                    std::isnan(fix.horizontalAccuracy) ? 65 : fix.horizontalAccuracy,
                    std::isnan(fix.verticalAccuracy) ? -1 : fix.verticalAccuracy,
                    fix.timestamp.isValid() ? fix.timestamp : QDateTime::currentDateTime());
}

// The position module's factory, resolved once; null when the module cannot be found.
PositionBackendFactory positionBackendFactory()
{
    // The function-local static runs the module lookup on the first call only. A null result is
    // cached as well, so a missing module is not searched for again.
    static const auto factory =
        moduleFunction<PositionBackendFactory>("qorvane_position", kPositionBackendFactoryName);
    return factory;
}
} // namespace

LocationSource &LocationSource::shared()
{
    // Allocated and never deleted, so nothing depends on the order of static destruction at exit.
    static LocationSource *source = new LocationSource; // lives for the run
    return *source;
}

LocationSource::LocationSource() = default;

LocationSource::~LocationSource() = default;

void LocationSource::setMode(Mode mode)
{
    // Setting the current mode again does nothing, so updating managers are not restarted.
    if (mode_ == mode)
        return;
    mode_ = mode;
    // The backend is stopped only while usable; after a failure positioningFailed has already
    // stopped it.
    if (positioning_ && !positioningFailed_)
        positioning_->stopUpdates();
    // The timer is null until startPositioning has created the backend once.
    if (firstFixTimer_)
        firstFixTimer_->stop();
    // Managers that are updating carry on from the new source.
    forEachUpdating([this](LocationManager *m) { managerStarted(m); });
}

LocationCoordinate2D LocationSource::configuredCoordinate()
{
    // Each candidate string goes through parseCoordinate and the first that yields a value wins.
    // An unset variable or key falls through to the next.
    if (auto c = parseCoordinate(qEnvironmentVariable("QORVANE_LOCATION")))
        return *c;
    if (auto c = parseCoordinate(UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("location"))))
        return *c;
    return defaultCoordinate();
}

void LocationSource::inject(const Location &location)
{
    // Posted to the main loop so that injection may come from any thread. The fix goes to the
    // managers that are updating when the task runs, not when inject was called.
    dispatchMain([this, location] { deliverToAll(location); });
}

// A set, so attaching the same manager twice keeps one entry.
void LocationSource::attach(LocationManager *manager) { managers_.insert(manager); }

void LocationSource::detach(LocationManager *manager)
{
    // Erased before the idle check, so a detaching manager that was still updating no longer keeps
    // the backend open.
    managers_.erase(manager);
    stopPositioningIfIdle();
}

bool LocationSource::isAttached(LocationManager *manager, unsigned long long serial) const
{
    // The pointer alone could name a different manager later built at a freed address; the serial
    // recorded with it must also match.
    return managers_.count(manager) != 0 && manager->serial_ == serial;
}

void LocationSource::forEachUpdating(const std::function<void(LocationManager *)> &call)
{
    // A delegate may start, stop or destroy managers while we walk: take a snapshot and check
    // each one again before calling.
    std::vector<std::pair<LocationManager *, unsigned long long>> snapshot;
    for (auto *m : managers_)
        snapshot.emplace_back(m, m->serial_);
    // Managers attached during the walk are not in the snapshot and are skipped; managers stopped
    // during it fail the updating_ check.
    for (auto [m, serial] : snapshot)
        if (isAttached(m, serial) && m->updating_)
            call(m);
}

void LocationSource::managerStarted(LocationManager *manager)
{
    switch (mode_) {
    // Injected mode delivers nothing on start; fixes arrive only through inject.
    case Mode::InjectedOnly:
        return;
    case Mode::ConfiguredOnly:
        // Every start in this mode yields exactly one configured fix, delivered on a later turn.
        deliverConfigured(manager);
        return;
    case Mode::Automatic:
        // Before the first frame, only one afterFirstFrame callback is registered, however many
        // managers start. When it runs it restarts each manager still updating, which re-enters
        // this method with firstFramePassed_ set.
        if (!firstFramePassed_) {
            if (!waitingForFirstFrame_) {
                waitingForFirstFrame_ = true;
                Window::afterFirstFrame([this] {
                    waitingForFirstFrame_ = false;
                    firstFramePassed_ = true;
                    // If the mode changed while waiting, setMode has already restarted the
                    // managers under the new mode.
                    if (mode_ == Mode::Automatic)
                        forEachUpdating([this](LocationManager *m) { managerStarted(m); });
                });
            }
            return;
        }
        // Without a usable backend the manager falls back to the configured position. With one, a
        // cached valid fix is handed over on the next turn, so the manager need not wait for a
        // live update.
        if (!startPositioning())
            deliverConfigured(manager);
        else if (const PositionFix last = positioning_->lastKnownPosition(); last.valid)
            deliverLater(manager, fromPositionFix(last));
        return;
    }
}

void LocationSource::managerStopped() { stopPositioningIfIdle(); }

void LocationSource::authorizationChanged()
{
    // The status is read now, so each manager hears the value current at this call even if it
    // changes again before the task runs.
    const AuthorizationStatus status = LocationManager::authorizationStatus();
    // Heard on the next turn, as the device reports it.
    dispatchMain([this, status] {
        // Snapshot with serials, because a manager's authorizationChanged reaches its delegate,
        // which may destroy or create managers.
        std::vector<std::pair<LocationManager *, unsigned long long>> snapshot;
        for (auto *m : managers_)
            snapshot.emplace_back(m, m->serial_);
        for (auto [m, serial] : snapshot)
            if (isAttached(m, serial))
                m->authorizationChanged(status);
        // Only a grant restarts the updating managers; a denial stops nothing here.
        if (authorized())
            forEachUpdating([this](LocationManager *m) { managerStarted(m); });
    });
}

void LocationSource::deliverConfigured(LocationManager *manager)
{
    deliverLater(manager, Location(configuredCoordinate()));
}

void LocationSource::deliverLater(LocationManager *manager, const Location &location)
{
    // Pointer and serial are captured together. If the manager was detached or replaced before the
    // task runs, the fix is dropped.
    dispatchMain([this, manager, serial = manager->serial_, location] {
        if (isAttached(manager, serial))
            manager->receive(location);
    });
}

void LocationSource::deliverToAll(const Location &location)
{
    // The reference capture is used only during the synchronous walk.
    forEachUpdating([&location](LocationManager *m) { m->receive(location); });
}

bool LocationSource::startPositioning()
{
    // Once failed, the backend is never tried again, and callers fall back to the configured
    // position.
    if (positioningFailed_)
        return false;
    // The backend is created once; later calls only restart its updates.
    if (!positioningTried_) {
        positioningTried_ = true;
        const PositionBackendFactory factory = positionBackendFactory();
        // A missing factory and a factory that returns null both count as failure.
        positioning_.reset(factory ? factory() : nullptr);
        if (!positioning_) {
            positioningFailed_ = true;
            return false;
        }
        // The fix sink stops the first-fix timer on any fix, valid or not, but forwards only valid
        // fixes and only in automatic mode. The error sink marks the backend failed.
        positioning_->setSinks(
            [this](const PositionFix &fix) {
                if (firstFixTimer_)
                    firstFixTimer_->stop();
                if (fix.valid && mode_ == Mode::Automatic)
                    deliverToAll(fromPositionFix(fix));
            },
            [this] { positioningFailed(); });
        // Parented to the source, so Qt owns the timer. Being single-shot, it calls
        // positioningFailed once if no fix arrives within kFirstFixTimeoutMs.
        firstFixTimer_ = new QTimer(this);
        firstFixTimer_->setSingleShot(true);
        connect(firstFixTimer_, &QTimer::timeout, this, [this] { positioningFailed(); });
    }
    positioning_->startUpdates();
    // Armed only when no cached fix exists and it is not already running, so a restart does not
    // push the deadline back.
    if (!firstFixTimer_->isActive() && !positioning_->lastKnownPosition().valid)
        firstFixTimer_->start(kFirstFixTimeoutMs);
    return true;
}

void LocationSource::stopPositioningIfIdle()
{
    // There is nothing to stop when the backend was never created or has already failed.
    if (!positioning_ || positioningFailed_)
        return;
    // Any manager still updating keeps the backend open.
    for (auto *m : managers_)
        if (m->updating_)
            return;
    positioning_->stopUpdates();
    // The timer exists here because it is created right after a non-null positioning_.
    firstFixTimer_->stop();
}

void LocationSource::positioningFailed()
{
    // Whichever comes first, the timeout or the error sink, does the work; the second call returns
    // here.
    if (positioningFailed_)
        return;
    positioningFailed_ = true;
    if (positioning_)
        positioning_->stopUpdates();
    if (firstFixTimer_)
        firstFixTimer_->stop();
    // Each updating manager gets one configured fix; in the other modes managers already have
    // their source.
    if (mode_ == Mode::Automatic)
        forEachUpdating([this](LocationManager *m) { deliverConfigured(m); });
}

} // namespace plat
