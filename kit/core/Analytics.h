#pragma once

#include <QString>
#include <QStringList>

namespace kit {

// The usage-analytics client: named events without parameters.
class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void start() {}
    virtual void logEvent(const QString &name) = 0;
};

} // namespace kit
