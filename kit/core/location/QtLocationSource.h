#pragma once

#include "LocationSource.h"

#include <functional>
#include <memory>

class QGeoPositionInfoSource;

namespace kit {

// Positions from Qt Positioning: the platform's default source, or a recorded NMEA file replayed
// by Qt's NMEA plug-in. Without a usable source, services are off.
class QtLocationSource final : public LocationSource {
    Q_OBJECT

public:
    // The platform's default source; services are off when the platform has none. The platform's
    // plug-ins load when a screen first asks about the position, not at start.
    static std::shared_ptr<QtLocationSource> platformDefault();
    // Replays the file's sentences at their recorded pace; null (with the reason) when the file
    // cannot be read or the plug-in is missing.
    static std::shared_ptr<QtLocationSource> nmeaReplay(const QString &filePath, QString *error);

    ~QtLocationSource() override;
    Q_DISABLE_COPY_MOVE(QtLocationSource)

    [[nodiscard]] bool servicesEnabled() const override;

protected:
    void beginUpdates() override;
    void endUpdates() override;

private:
    using SourceFactory = std::function<QGeoPositionInfoSource *()>;
    explicit QtLocationSource(SourceFactory factory);
    // Creates the source on first use; null when there is none.
    QGeoPositionInfoSource *positionSource() const;

    mutable SourceFactory factory;
    mutable QGeoPositionInfoSource *source = nullptr;
};

} // namespace kit
