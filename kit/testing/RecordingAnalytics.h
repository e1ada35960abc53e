#pragma once

#include "kit/core/Analytics.h"

#include <QStringList>

namespace kit {

// Keeps the events in memory; tests read them back.
class RecordingAnalytics final : public Analytics {
public:
    void logEvent(const QString &name) override { events.append(name); }
    QStringList events;
};

} // namespace kit
