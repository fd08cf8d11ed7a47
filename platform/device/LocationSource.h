#pragma once

#include "platform/device/Location.h"

#include <QObject>

#include <functional>
#include <memory>
#include <set>

class QTimer;

namespace plat {

class LocationManager;
class PositionBackend;

// Where every location manager's fixes come from. In automatic mode the machine's position
// source (Qt Positioning's default) is used when there is one that answers; otherwise each
// manager that starts gets the configured position once. Tests switch to injected-only mode and
// hand fixes in with LocationManager::injectLocation. Main thread only, apart from injection.
//
// The machine's position source (the position module and Qt's position plugins) is opened only
// after the first frame of the app's window: a manager started before waits for it. Without the
// module there is no machine source.
//
// The configured position, first found wins: the environment variable QORVANE_LOCATION, the
// user defaults key "location" (both "lat,lon"), then the centre of Jinan.
class LocationSource : public QObject {
    Q_OBJECT
public:
    enum class Mode { Automatic, ConfiguredOnly, InjectedOnly };

    static LocationSource &shared();

    Mode mode() const { return mode_; }
    void setMode(Mode mode);

    static LocationCoordinate2D configuredCoordinate();
    static LocationCoordinate2D defaultCoordinate() { return {36.6512, 117.1201}; }

    // Delivers `location` to every updating manager on the main loop.
    void inject(const Location &location);

    // Whether the machine's position source is in use (false once it failed).
    bool usingPositioning() const { return positioning_ != nullptr && !positioningFailed_; }

private:
    friend class LocationManager;
    LocationSource();
    ~LocationSource() override;
    void attach(LocationManager *manager);
    void detach(LocationManager *manager);
    void managerStarted(LocationManager *manager);
    void managerStopped();
    void authorizationChanged();
    void deliverConfigured(LocationManager *manager);
    void deliverLater(LocationManager *manager, const Location &location);
    void deliverToAll(const Location &location);
    bool startPositioning();
    void stopPositioningIfIdle();
    void positioningFailed();
    bool isAttached(LocationManager *manager, unsigned long long serial) const;
    void forEachUpdating(const std::function<void(LocationManager *)> &call);

    Mode mode_ = Mode::Automatic;
    std::set<LocationManager *> managers_;
    std::unique_ptr<PositionBackend> positioning_;
    QTimer *firstFixTimer_ = nullptr;
    bool positioningTried_ = false;
    bool firstFramePassed_ = false;
    bool waitingForFirstFrame_ = false;
    bool positioningFailed_ = false;
};

} // namespace plat
