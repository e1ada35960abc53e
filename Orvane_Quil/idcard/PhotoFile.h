#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QObject;
class QSaveFile;

// The ID photo on disk, and the one safe way in for any picture the user hands over: the size is
// read from the header and checked before a pixel is decoded, so that an outsized or damaged file
// costs neither memory nor a crash.
namespace PhotoFile {

inline constexpr qint64 maxFileBytes = qint64(40) * 1024 * 1024;
inline constexpr qint64 maxPixels = 50'000'000;
// The decoder's own ceiling, in megabytes, for anything the header check lets through.
inline constexpr int allocationLimitMb = 256;

// Where the card keeps its photo: the signed-in account's own folder, readable by the owner
// only. Empty when the application has no data folder.
[[nodiscard]] QString path(const QString &name);

// Decodes the picture with its orientation applied, scaled down to fit `maxSide` (0: no
// scaling). A missing, oversized, truncated or non-image file, or a JPEG of more scans than an
// encoder writes, gives a null image and, except for a missing one, a console line.
[[nodiscard]] QImage read(const QString &filePath, int maxSide = 0);
// The same, decoded on a worker so that the window keeps responding: `done` gets the picture (or
// a null image) on the main thread, unless `context` is gone by then.
void readInBackground(const QString &filePath, int maxSide, QObject *context,
                      std::function<void(const QImage &)> done);

// JPEG at best quality (PNG only when JPEG yields nothing), written atomically and owner-only,
// after its folder and the application's folders above it have been made owner-only.
// `beforeCommit` sees the file just before it replaces the old one.
bool write(const QString &filePath, const QImage &image,
           const std::function<void(QSaveFile &)> &beforeCommit = {});

} // namespace PhotoFile
