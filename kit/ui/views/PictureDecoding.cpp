#include "PictureDecoding.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace kit {

namespace {

constexpr quint8 markerPrefix = 0xFF;
constexpr quint8 startOfImage = 0xD8;
constexpr quint8 endOfImage = 0xD9;
constexpr quint8 startOfScan = 0xDA;

bool isRestart(quint8 marker) {
    return marker >= 0xD0 && marker <= 0xD7;
}

// Markers without a length: the restarts, the start of image and the private TEM.
bool standsAlone(quint8 marker) {
    return isRestart(marker) || marker == startOfImage || marker == 0x01;
}

DecodedPicture refused(const QString &why) {
    return {QImage(), why};
}

} // namespace

JpegOutline jpegOutline(QByteArrayView bytes, int stopAfter) {
    JpegOutline outline;
    const auto *data = reinterpret_cast<const quint8 *>(bytes.data());
    const qsizetype size = bytes.size();
    if (size < 2 || data[0] != markerPrefix || data[1] != startOfImage)
        return outline;
    outline.isJpeg = true;
    qsizetype at = 2;
    while (at < size) {
        // The next marker, found the way the decoder finds it: stray bytes before it and fill
        // bytes (0xFF) are passed over.
        while (at < size && data[at] != markerPrefix)
            ++at;
        while (at < size && data[at] == markerPrefix)
            ++at;
        if (at >= size)
            break;
        const quint8 marker = data[at++];
        if (marker == 0x00 || standsAlone(marker))
            continue;
        if (marker == endOfImage) {
            outline.complete = outline.scans > 0;
            break;
        }
        if (at + 2 > size)
            break;
        const qsizetype length = (qsizetype(data[at]) << 8) | data[at + 1];
        at += qMax<qsizetype>(length, 2);
        if (marker != startOfScan)
            continue;
        if (++outline.scans > stopAfter)
            break;
        // The scan's data: a 0xFF in it is followed by a stuffed zero or a restart marker; any
        // other 0xFF starts the next marker.
        while (at < size) {
            const void *next = std::memchr(data + at, markerPrefix, size_t(size - at));
            if (!next) {
                at = size;
                break;
            }
            at = static_cast<const quint8 *>(next) - data;
            qsizetype after = at + 1;
            while (after < size && data[after] == markerPrefix)
                ++after;
            if (after < size && (data[after] == 0x00 || isRestart(data[after]))) {
                at = after + 1;
                continue;
            }
            break;
        }
    }
    return outline;
}

DecodedPicture decodePicture(const QByteArray &bytes, const PictureReading &how) {
    if (bytes.isEmpty())
        return refused(u"not a picture"_s);
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return refused(u"not a picture"_s);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // Everything below is decided on the header, before the decoder reserves a byte for pixels.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return refused(u"not a picture"_s);
    if (how.maximumSide > 0 && (size.width() > how.maximumSide || size.height() > how.maximumSide))
        return refused(u"too large"_s);
    if (how.maximumPixels > 0 && qint64(size.width()) * size.height() > how.maximumPixels)
        return refused(u"too many pixels"_s);
    const JpegOutline outline = jpegOutline(bytes);
    if (outline.isJpeg && outline.scans > maximumJpegScans)
        return refused(u"too many scans"_s);
    if (how.wholeJpegOnly && outline.isJpeg && !outline.complete)
        return refused(u"truncated"_s);

    // Read no larger than shown. The bounds are for the picture upright; the decoder scales the
    // picture as stored, before turning it.
    QSize readSize = size;
    if (how.bounds.isValid() && !how.bounds.isEmpty()) {
        QSize bounds = how.bounds;
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            bounds.transpose();
        const QSize scaled = size.scaled(bounds, how.fit);
        if (scaled.width() < size.width() || scaled.height() < size.height())
            readSize = scaled.expandedTo(QSize(1, 1));
    }
    constexpr qint64 bytesPerPixel = 4;
    if (qint64(readSize.width()) * readSize.height() * bytesPerPixel > how.maximumBytes)
        return refused(u"too large to show"_s);
    if (readSize != size)
        reader.setScaledSize(readSize);
    QImage image = reader.read();
    if (image.isNull())
        return refused(reader.errorString());
    // A header that understated the picture does not get past the budget either.
    if (image.sizeInBytes() > how.maximumBytes)
        return refused(u"too large to show"_s);
    return {std::move(image), QString()};
}

DecodedPicture decodePictureFile(const QString &path, qint64 maximumFileBytes,
                                 const PictureReading &how) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return refused(noSuchFile);
    if (!info.isFile() || info.size() > maximumFileBytes)
        return refused(u"file too large"_s);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());
    // Read once, within the cap: what is checked is what is decoded.
    const QByteArray bytes = file.read(maximumFileBytes + 1);
    if (bytes.size() > maximumFileBytes)
        return refused(u"file too large"_s);
    return decodePicture(bytes, how);
}

void decodeInBackground(QObject *context, std::function<DecodedPicture()> decode,
                        std::function<void(DecodedPicture)> done) {
    QPointer<QObject> guard(context);
    QThreadPool::globalInstance()->start(
        [guard, decode = std::move(decode), done = std::move(done)]() mutable {
            auto result = std::make_shared<DecodedPicture>(decode());
            // The application object lives on the main thread and outlives every screen; the
            // context's pointer is only read there.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, result, done = std::move(done)] {
                    if (guard)
                        done(std::move(*result));
                },
                Qt::QueuedConnection);
        });
}

} // namespace kit
