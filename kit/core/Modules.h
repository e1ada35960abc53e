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

// The entry point `symbol` of the module at `path` ("camera", "document", … names it in the log),
// or nullptr, with a warning saying why. Each module is tried once and never unloaded: what it
// makes comes from its code.
[[nodiscard]] QFunctionPointer moduleEntry(const QString &path, const char *symbol,
                                           const char *name);

} // namespace kit
