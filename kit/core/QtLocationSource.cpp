/*
 * Adapts a Qt position source to the location-source interface. Valid coordinates from its updates
 * go to deliver, and its errors are emitted as updateFailed with a readable reason. One factory
 * builds it on the platform's default source. The other replays a recorded NMEA file through Qt's
 * nmea plug-in. A null source is accepted: the object then never reports anything, and
 * beginUpdates and endUpdates do nothing.
 */
#include "QtLocationSource.h"

#include <QFileInfo>
#include <QGeoPositionInfoSource>
#include <QVariantMap>

namespace kit {

namespace {
// UnknownSourceError and NoError break out of the switch and share the generic message below it.
QString describe(QGeoPositionInfoSource::Error error) {
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return QStringLiteral("the position is not accessible");
    case QGeoPositionInfoSource::ClosedError:
        return QStringLiteral("the position source closed");
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return QStringLiteral("no position in time");
    case QGeoPositionInfoSource::UnknownSourceError:
    case QGeoPositionInfoSource::NoError:
        break;
    }
    return QStringLiteral("the position source failed");
}
} // namespace

// createDefaultSource returns null when no positioning plug-in is available; the object is still
// made and simply stays silent.
std::shared_ptr<QtLocationSource> QtLocationSource::platformDefault() {
    return std::shared_ptr<QtLocationSource>(
        new QtLocationSource(QGeoPositionInfoSource::createDefaultSource(nullptr)));
}

std::shared_ptr<QtLocationSource> QtLocationSource::nmeaReplay(const QString &filePath,
                                                               QString *error) {
    const QFileInfo file(filePath);
    // Checked before creating the plug-in so that the error can name the unreadable file rather
    // than a generic failure.
    if (!file.isFile() || !file.isReadable()) {
        if (error)
            *error = u"cannot read the NMEA file " + filePath;
        return nullptr;
    }
    QVariantMap parameters;
    // The nmea plug-in reads the file named by this parameter; the path is made absolute so it
    // does not depend on the working directory.
    parameters.insert(QStringLiteral("nmea.source"), file.absoluteFilePath());
    auto *replay =
        QGeoPositionInfoSource::createSource(QStringLiteral("nmea"), parameters, nullptr);
    // createSource returns null when no plug-in named "nmea" is installed.
    if (!replay) {
        if (error)
            *error = QStringLiteral("Qt's NMEA positioning plug-in is not installed");
        return nullptr;
    }
    return std::shared_ptr<QtLocationSource>(new QtLocationSource(replay));
}

QtLocationSource::QtLocationSource(QGeoPositionInfoSource *positionSource)
    : source(positionSource) {
    if (!source)
        return;
    // Parenting hands ownership to this object, so the source is deleted with it; this is why the
    // destructor can be defaulted.
    source->setParent(this);
    connect(source, &QGeoPositionInfoSource::positionUpdated, this,
            [this](const QGeoPositionInfo &info) {
                const QGeoCoordinate where = info.coordinate();
                // Updates whose coordinate is not valid are dropped, so deliver only sees real
                // latitude and longitude pairs.
                if (where.isValid())
                    deliver({where.latitude(), where.longitude()});
            });
    connect(source, &QGeoPositionInfoSource::errorOccurred, this,
            [this](QGeoPositionInfoSource::Error error) { emit updateFailed(describe(error)); });
}

QtLocationSource::~QtLocationSource() = default;

void QtLocationSource::beginUpdates() {
    if (source)
        source->startUpdates();
}

void QtLocationSource::endUpdates() {
    if (source)
        source->stopUpdates();
}

} // namespace kit
