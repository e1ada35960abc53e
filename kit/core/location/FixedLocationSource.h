#pragma once

#include "LocationSource.h"
#include "kit/core/Clock.h"

namespace kit {

// One position that never changes (the desktop's --position): each start of updates delivers it
// on the clock, never inside the call that started them.
class FixedLocationSource final : public LocationSource {
    Q_OBJECT

public:
    explicit FixedLocationSource(LocationCoordinate2D position, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(FixedLocationSource)

    [[nodiscard]] bool servicesEnabled() const override { return true; }
    [[nodiscard]] LocationCoordinate2D position() const { return fixed; }

protected:
    void beginUpdates() override;
    void endUpdates() override;

private:
    LocationCoordinate2D fixed;
    ScheduledCall pending;
};

} // namespace kit
