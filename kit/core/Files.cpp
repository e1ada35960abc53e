/*
 * Creates owner-only directories, parents first, and writes owner-only files through QSaveFile, so
 * a file is either replaced whole or left as it was.
 */
#include "Files.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace kit {

bool ensurePrivateDirectory(const QString &path) {
    QDir dir(path);
    if (!dir.exists()) {
        const QString parent = QFileInfo(dir.absolutePath()).absolutePath();
        // Recursion stops at the filesystem root, where the parent equals the path itself.
        if (parent != dir.absolutePath() && !QDir(parent).exists() && !ensurePrivateDirectory(parent))
            return false;
        // A failed mkdir still counts as success when the folder exists by then.
        if (!QDir().mkdir(dir.absolutePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner))
            return QDir(path).exists();
    }
    return true;
}

bool writePrivateFile(const QString &path, const QByteArray &bytes) {
    if (!ensurePrivateDirectory(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    return file.commit();
}

} // namespace kit
