#include "Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    return QDir::cleanPath(
        binary.filePath(QStringLiteral(ORVANE_MODULE_DIR_FROM_BIN) + u'/' + fileName));
}

} // namespace kit
