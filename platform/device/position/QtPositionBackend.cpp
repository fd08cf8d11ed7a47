// The position module: the machine's default position source through Qt Positioning, behind
// PositionBackend.h.
#include "platform/device/PositionBackend.h"

#include <QGeoCoordinate>
#include <QGeoPositionInfo>
#include <QGeoPositionInfoSource>

#include <memory>

namespace {

plat::PositionFix toFix(const QGeoPositionInfo &info)
{
    plat::PositionFix fix;
    fix.valid = info.isValid();
    const QGeoCoordinate c = info.coordinate();
    fix.latitude = c.latitude();
    fix.longitude = c.longitude();
    if (c.type() == QGeoCoordinate::Coordinate3D)
        fix.altitude = c.altitude();
    if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy))
        fix.horizontalAccuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
    if (info.hasAttribute(QGeoPositionInfo::VerticalAccuracy))
        fix.verticalAccuracy = info.attribute(QGeoPositionInfo::VerticalAccuracy);
    fix.timestamp = info.timestamp();
    return fix;
}

class QtPositionBackend : public plat::PositionBackend {
public:
    explicit QtPositionBackend(QGeoPositionInfoSource *source) : source_(source) {}

    void setSinks(FixSink fix, ErrorSink error) override
    {
        QObject::connect(source_.get(), &QGeoPositionInfoSource::positionUpdated, source_.get(),
                         [fix](const QGeoPositionInfo &info) { fix(toFix(info)); });
        QObject::connect(source_.get(), &QGeoPositionInfoSource::errorOccurred, source_.get(),
                         [error](QGeoPositionInfoSource::Error) { error(); });
    }
    void startUpdates() override { source_->startUpdates(); }
    void stopUpdates() override { source_->stopUpdates(); }
    plat::PositionFix lastKnownPosition() const override { return toFix(source_->lastKnownPosition()); }

private:
    std::unique_ptr<QGeoPositionInfoSource> source_;
};

} // namespace

// A source that can position by no method is none: Qt's GeoClue source, where the machine has no
// system bus or no GeoClue service, says so here and nowhere else (started, it stays silent).
extern "C" Q_DECL_EXPORT plat::PositionBackend *qorvane_default_position_source()
{
    std::unique_ptr<QGeoPositionInfoSource> source(QGeoPositionInfoSource::createDefaultSource(nullptr));
    if (!source || source->supportedPositioningMethods() == QGeoPositionInfoSource::NoPositioningMethods)
        return nullptr;
    return new QtPositionBackend(source.release());
}
