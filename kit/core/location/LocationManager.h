#pragma once

#include "LocationSource.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

namespace kit {

class LocationManager;

// What a location manager tells its screen, on the main thread.
class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    virtual void didUpdateLocations(LocationManager *manager,
                                    const QList<LocationCoordinate2D> &locations) {
        Q_UNUSED(manager)
        Q_UNUSED(locations)
    }
    virtual void didChangeAuthorization(LocationManager *manager, AuthorizationStatus status) {
        Q_UNUSED(manager)
        Q_UNUSED(status)
    }
    virtual void didFailWithError(LocationManager *manager, const QString &message) {
        Q_UNUSED(manager)
        Q_UNUSED(message)
    }
};

// A screen's window onto the environment's location source. Updates a screen starts arrive only
// while the user allows it; started before the answer, they begin once the answer is yes. A
// manager that starts while the source already knows a position gets that one at once (on the
// clock), as the platform hands out its latest fix.
class LocationManager final : public QObject {
    Q_OBJECT

public:
    // Uses the environment's location source at the time of creation.
    explicit LocationManager(QObject *parent = nullptr);
    ~LocationManager() override;
    Q_DISABLE_COPY_MOVE(LocationManager)

    // False without a source, or when the source cannot know the position.
    [[nodiscard]] static bool locationServicesEnabled();
    [[nodiscard]] AuthorizationStatus authorizationStatus() const;

    // Held weakly when it is a QObject.
    void setDelegate(LocationManagerDelegate *delegate);
    [[nodiscard]] LocationManagerDelegate *delegate() const;

    void requestWhenInUseAuthorization();
    void startUpdatingLocation();
    void stopUpdatingLocation();
    // The latest position this manager received.
    [[nodiscard]] std::optional<LocationCoordinate2D> location() const { return latest; }

private:
    void updateRetain();
    void receive(LocationCoordinate2D coordinate);
    [[nodiscard]] bool allowed() const;

    std::shared_ptr<LocationSource> source;
    LocationManagerDelegate *delegatePointer = nullptr;
    QPointer<QObject> delegateObject;
    bool delegateIsObject = false;
    bool wantsUpdates = false;
    bool retaining = false;
    std::optional<LocationCoordinate2D> latest;
};

} // namespace kit
