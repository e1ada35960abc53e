/*
 * Wraps a Qt Positioning source made by a one-shot factory. The first call to positionSource runs
 * the factory, parents the result to this object and wires its signals into deliver and
 * updateFailed. servicesEnabled, beginUpdates and endUpdates all go through positionSource, so
 * whichever runs first creates the platform source.
 */
#include "QtLocationSource.h"

#include <QFileInfo>
#include <QGeoPositionInfoSource>
#include <QVariantMap>

namespace kit {

namespace {
// Turns a Qt error code into the text sent with updateFailed; unknown-source and no-error codes
// share the generic message.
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

std::shared_ptr<QtLocationSource> QtLocationSource::platformDefault() {
    return std::shared_ptr<QtLocationSource>(
        new QtLocationSource([] { return QGeoPositionInfoSource::createDefaultSource(nullptr); }));
}

std::shared_ptr<QtLocationSource> QtLocationSource::nmeaReplay(const QString &filePath,
                                                               QString *error) {
    const QFileInfo file(filePath);
    // A missing or unreadable file is caught here, before the plug-in is asked, so it gets its own
    // reason.
    if (!file.isFile() || !file.isReadable()) {
        if (error)
            *error = u"cannot read the NMEA file " + filePath;
        return nullptr;
    }
    QVariantMap parameters;
    // absoluteFilePath resolves a relative argument against the current directory.
    parameters.insert(QStringLiteral("nmea.source"), file.absoluteFilePath());
    auto *replay =
        QGeoPositionInfoSource::createSource(QStringLiteral("nmea"), parameters, nullptr);
    if (!replay) {
        if (error)
            *error = QStringLiteral("Qt's NMEA positioning plug-in is not installed");
        return nullptr;
    }
    // Calling positionSource at once runs the factory, which parents the replay to the new object,
    // so the replay is deleted together with it.
    auto adopted =
        std::shared_ptr<QtLocationSource>(new QtLocationSource([replay] { return replay; }));
    (void)adopted->positionSource(); // owned from here on
    return adopted;
}

QtLocationSource::QtLocationSource(SourceFactory sourceFactory)
    : factory(std::move(sourceFactory)) {}

QGeoPositionInfoSource *QtLocationSource::positionSource() const {
    if (!factory)
        return source;
    // std::exchange empties factory before calling it, so the factory runs at most once. A null
    // result then stays null on every later call, which keeps services off.
    source = std::exchange(factory, {})();
    if (!source)
        return nullptr;
    // This is reached from const servicesEnabled, so the cast gives the connections a non-const
    // receiver and parent.
    auto *self = const_cast<QtLocationSource *>(this);
    source->setParent(self);
    connect(source, &QGeoPositionInfoSource::positionUpdated, self,
            [self](const QGeoPositionInfo &info) {
                const QGeoCoordinate where = info.coordinate();
                // Fixes without a valid coordinate are dropped.
                if (where.isValid())
                    self->deliver({where.latitude(), where.longitude()});
            });
    connect(
        source, &QGeoPositionInfoSource::errorOccurred, self,
        [self](QGeoPositionInfoSource::Error error) { emit self->updateFailed(describe(error)); });
    return source;
}

bool QtLocationSource::servicesEnabled() const {
    return positionSource() != nullptr;
}

QtLocationSource::~QtLocationSource() = default;

void QtLocationSource::beginUpdates() {
    // With no source, starting does nothing and no position ever arrives.
    if (QGeoPositionInfoSource *positions = positionSource())
        positions->startUpdates();
}

void QtLocationSource::endUpdates() {
    if (QGeoPositionInfoSource *positions = positionSource())
        positions->stopUpdates();
}

} // namespace kit
