#pragma once

#include <QString>

namespace kit {

// Creates the folder (and missing parents) readable by the owner only. Returns false on failure.
bool ensurePrivateDirectory(const QString &path);

// Writes the bytes to a file that only the owner can read, replacing it atomically.
bool writePrivateFile(const QString &path, const QByteArray &bytes);

// Where the application keeps its own files.
struct FileLocations {
    QString dataDirectory;   // settings, analytics queue, the ID photo
    QString cacheDirectory;  // the picture cache
};

} // namespace kit
