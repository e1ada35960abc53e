/*
 * Finds the app's loadable modules and resolves their entry points. The build must define the
 * module folder relative to the executable, or compilation stops. Resolved entries are cached by
 * path and symbol for the life of the process, so later calls neither load again nor log again.
 */
#include "Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>

#ifndef ORVANE_MODULE_DIR_FROM_BIN
#error "ORVANE_MODULE_DIR_FROM_BIN must come from the build"
#endif

namespace kit {

Q_LOGGING_CATEGORY(moduleLog, "orvane.modules", QtWarningMsg)

QString modulePath(const QString &fileName) {
    const QDir binary(QCoreApplication::applicationDirPath());
    const QString beside = binary.filePath(fileName);
    if (QFileInfo::exists(beside))
        return beside;
    // Otherwise the build-time folder is joined to the executable's folder, and cleanPath removes
    // any ".." steps, so the result is a plain absolute path.
    return QDir::cleanPath(
        binary.filePath(QStringLiteral(ORVANE_MODULE_DIR_FROM_BIN) + u'/' + fileName));
}

QFunctionPointer moduleEntry(const QString &path, const char *symbol, const char *name) {
    // Failures are stored too, as null, so a module that cannot be loaded warns only once and is
    // never tried again.
    static QHash<QString, QFunctionPointer> entries;
    // The key pairs path and symbol, e.g. "/x/m.so#camera", so two entry points of one module are
    // cached separately.
    const QString key = path + u'#' + QLatin1StringView(symbol);
    auto it = entries.constFind(key);
    if (it != entries.constEnd())
        return *it;
    QLibrary module(path);
    const QFunctionPointer entry = module.resolve(symbol);
    if (entry)
        qCDebug(moduleLog, "The %s module was loaded from %s", name, qPrintable(path));
    else
        qWarning("The %s module could not be loaded: %s", name, qPrintable(module.errorString()));
    entries.insert(key, entry);
    return entry;
}

} // namespace kit
