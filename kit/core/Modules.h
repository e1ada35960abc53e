#pragma once

#include <QLoggingCategory>
#include <QString>

namespace kit {

// Loading a module says where it came from under this category ("orvane.modules", debug), so
// that an installed app can show which copy it took: QT_LOGGING_RULES="orvane.modules.debug=true".
Q_DECLARE_LOGGING_CATEGORY(moduleLog)

// The path of one of the app's loadable modules (e.g. "orvane_camera.so"): next to the executable
// when it is there (the build folder), otherwise in the package's library folder, found from the
// executable's own folder (an installed app, wherever its prefix is).
[[nodiscard]] QString modulePath(const QString &fileName);

} // namespace kit
