#include "AppVersion.h"

// Only this file receives the build's version, so a version change recompiles nothing else.
#ifndef ORVANE_VERSION
#error "ORVANE_VERSION must come from the build"
#endif

QString appVersion() {
    return QStringLiteral(ORVANE_VERSION);
}

QString appVersionText() {
    return QStringLiteral("orvane-quil ") + appVersion();
}
