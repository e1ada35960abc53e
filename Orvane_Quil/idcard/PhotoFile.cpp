#include "PhotoFile.h"

#include "api/Console.h"
#include "api/SessionStore.h"
#include "kit/core/Environment.h"
#include "kit/core/Files.h"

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

// The JPEG decoder fills a file that was cut off with grey and reports success, so a photo whose
// copy was interrupted would pass for a good one. Its last scan must reach the end-of-image
// marker (markers cannot occur inside scan data, where a 0xFF byte is always escaped).
bool isCompleteJpeg(const QByteArray &bytes) {
    const qsizetype lastScan = bytes.lastIndexOf(QByteArray::fromHex("ffda"));
    return lastScan >= 0 && bytes.indexOf(QByteArray::fromHex("ffd9"), lastScan) >= 0;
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
    const QFileInfo info(filePath);
    if (filePath.isEmpty() || !info.exists())
        return {};
    if (!info.isFile() || info.size() > maxFileBytes) {
        refuse(filePath, u"file too large"_s);
        return {};
    }
    // Read once, within the cap: what is checked is what is decoded.
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(filePath, file.errorString());
        return {};
    }
    QByteArray bytes = file.read(maxFileBytes + 1);
    file.close();
    if (bytes.size() > maxFileBytes) {
        refuse(filePath, u"file too large"_s);
        return {};
    }
    // The limit is process-wide; it is only ever tightened here, never loosened.
    if (QImageReader::allocationLimit() == 0 || QImageReader::allocationLimit() > allocationLimitMb)
        QImageReader::setAllocationLimit(allocationLimitMb);

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid()) {
        refuse(filePath, u"not a picture"_s);
        return {};
    }
    if (qint64(size.width()) * size.height() > maxPixels) {
        refuse(filePath, u"too many pixels"_s);
        return {};
    }
    if (reader.format() == "jpeg" && !isCompleteJpeg(bytes)) {
        refuse(filePath, u"truncated"_s);
        return {};
    }
    // Decoders that can scale while decoding (JPEG) then never hold the full picture.
    if (maxSide > 0 && qMax(size.width(), size.height()) > maxSide)
        reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull()) {
        refuse(filePath, reader.errorString());
        return {};
    }
    return image;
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
