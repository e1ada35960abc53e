#include "PhotoFile.h"

#include "api/Console.h"
#include "api/SessionStore.h"
#include "kit/core/Environment.h"
#include "kit/core/Files.h"
#include "kit/ui/views/PictureDecoding.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace PhotoFile {

QString path(const QString &name) {
    const QString folder = SessionStore::accountFolder();
    return folder.isEmpty() ? QString() : folder + u'/' + name;
}

namespace {

void refuse(const QString &filePath, const QString &why) {
    Console::write(u"Picture not used ("_s + why + u"): "_s + QFileInfo(filePath).fileName());
}

// The limit is process-wide; it is only ever tightened, never loosened, and only on the main
// thread, before a worker reads.
void limitAllocation() {
    if (QImageReader::allocationLimit() == 0 || QImageReader::allocationLimit() > allocationLimitMb)
        QImageReader::setAllocationLimit(allocationLimitMb);
}

// No side effects: safe on a worker thread.
kit::DecodedPicture decode(const QString &filePath, int maxSide) {
    kit::PictureReading how;
    how.maximumPixels = maxPixels;
    // A photo is read at most `maxSide` on its longer side; decoders that can scale while decoding
    // (JPEG) then never hold the full picture.
    if (maxSide > 0)
        how.bounds = QSize(maxSide, maxSide);
    // Kept pictures must be whole: the JPEG decoder would fill a cut-off file with grey.
    how.wholeJpegOnly = true;
    // Anything within the pixel limit may be kept at its own size (the saved photo is read whole).
    how.maximumBytes = maxPixels * 4;
    return kit::decodePictureFile(filePath, maxFileBytes, how);
}

// The refusal goes to the console, except for a file that is simply not there.
QImage used(const QString &filePath, const kit::DecodedPicture &decoded) {
    if (decoded.image.isNull() && decoded.refusal != kit::noSuchFile)
        refuse(filePath, decoded.refusal);
    return decoded.image;
}

// Folders are created owner-only, but one that already exists keeps its mode, and earlier
// versions made theirs with the umask (0755). The photo's folder, and every folder of the
// application's data on the way to it, are closed to everyone else; nothing above the data folder
// is the application's to change.
bool makeOwnerOnly(const QString &photoFolder) {
    const QString dataDirectory = kit::env().files.dataDirectory;
    const QString data = dataDirectory.isEmpty()
                             ? QString()
                             : QDir::cleanPath(QFileInfo(dataDirectory).absoluteFilePath());
    QString folder = QDir::cleanPath(photoFolder);
    while (true) {
        if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner))
            return false;
        if (data.isEmpty() || !folder.startsWith(data + u'/'))
            return true;
        folder = QFileInfo(folder).absolutePath();
    }
}

} // namespace

QImage read(const QString &filePath, int maxSide) {
    limitAllocation();
    return used(filePath, decode(filePath, maxSide));
}

void readInBackground(const QString &filePath, int maxSide, QObject *context,
                      std::function<void(const QImage &)> done) {
    limitAllocation();
    kit::decodeInBackground(
        context, [filePath, maxSide] { return decode(filePath, maxSide); },
        [filePath, done = std::move(done)](const kit::DecodedPicture &decoded) {
            done(used(filePath, decoded));
        });
}

bool write(const QString &filePath, const QImage &image,
           const std::function<void(QSaveFile &)> &beforeCommit) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "JPEG", 100)) {
            bytes.clear();
            buffer.seek(0);
            image.save(&buffer, "PNG");
        }
    }
    if (bytes.isEmpty() || filePath.isEmpty())
        return false;
    const QString folder = QFileInfo(filePath).absolutePath();
    if (!kit::ensurePrivateDirectory(folder) || !makeOwnerOnly(folder)) {
        Console::write(u"Could not create the folder of the ID photo"_s);
        return false;
    }
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        Console::write(u"Could not save the ID photo: "_s + file.errorString());
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    if (beforeCommit)
        beforeCommit(file);
    if (!file.commit()) {
        Console::write(u"Could not save the ID photo: "_s + file.errorString());
        return false;
    }
    return true;
}

} // namespace PhotoFile
