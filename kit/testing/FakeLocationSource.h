#pragma once

#include "kit/core/location/LocationSource.h"

namespace kit {

// A location source for tests: services on or off, the authorization set directly, positions
// pushed by hand (synchronously, as the platform's callbacks arrive on the main thread), and the
// starts and stops counted.
class FakeLocationSource final : public LocationSource {
    Q_OBJECT

public:
    explicit FakeLocationSource(QObject *parent = nullptr) : LocationSource(parent) {}
    Q_DISABLE_COPY_MOVE(FakeLocationSource)

    bool enabled = true;

    [[nodiscard]] bool servicesEnabled() const override { return enabled; }
    // As if the user answered in the platform's settings; managers are told.
    void setAuthorization(AuthorizationStatus status) { changeAuthorizationStatus(status); }
    // A position from the platform: reaches the managers only while updates run.
    void push(LocationCoordinate2D coordinate) { deliver(coordinate); }
    void fail(const QString &message) { emit updateFailed(message); }

    [[nodiscard]] int startCount() const { return starts; }
    [[nodiscard]] int stopCount() const { return stops; }

protected:
    void beginUpdates() override { ++starts; }
    void endUpdates() override { ++stops; }

private:
    int starts = 0;
    int stops = 0;
};

} // namespace kit
