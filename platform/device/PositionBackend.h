#pragma once

#include <QDateTime>
#include <QtNumeric>

#include <functional>

namespace plat {

// The machine's position source as the position module gives it (the module holds the Qt
// Positioning code and is loaded when location tracking first starts). Only Qt Core types cross
// this line. Main thread only; the callbacks come on the main loop.
struct PositionFix {
    bool valid = false;
    double latitude = 0;
    double longitude = 0;
    double altitude = qQNaN();           // NaN when the fix has none
    double horizontalAccuracy = qQNaN(); // metres; NaN when not known
    double verticalAccuracy = qQNaN();   // metres; NaN when not known
    QDateTime timestamp;                 // invalid when not known
};

class PositionBackend {
public:
    using FixSink = std::function<void(const PositionFix &fix)>;
    using ErrorSink = std::function<void()>;

    virtual ~PositionBackend() = default;
    // Set once, before the first start.
    virtual void setSinks(FixSink fix, ErrorSink error) = 0;
    virtual void startUpdates() = 0;
    virtual void stopUpdates() = 0;
    virtual PositionFix lastKnownPosition() const = 0;
};

// The entry point the module exports: the machine's default position source, or null when it
// has none.
using PositionBackendFactory = PositionBackend *(*)();
inline constexpr char kPositionBackendFactoryName[] = "qorvane_default_position_source";

} // namespace plat
