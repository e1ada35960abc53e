#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>

// Progressive JPEGs for the tests of the scan limit, made here rather than kept as files.
namespace JpegScans {

// A progressive JPEG as libjpeg writes one (ten scans for a colour picture) of a flat colour.
inline QByteArray progressive(QSize size, QColor color = QColor(90, 140, 200)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

// The start-of-scan markers of a file made above: its entropy-coded data cannot hold the two
// bytes (a 0xFF there is always followed by a zero), and it has no other segment that does.
inline int scanCount(const QByteArray &jpeg) {
    return int(jpeg.count(QByteArrayLiteral("\xff\xda")));
}

// The file with its last scan (a refinement of the whole picture, tens of bytes for a flat one)
// written again until there are `scans` scans, each copy preceded by `between` (stray bytes the
// decoder passes over). The decoder still draws it, warning of an odd progression, and walks the
// whole picture once more for every copy: the shape of a decoding bomb.
inline QByteArray withScans(const QByteArray &jpeg, int scans, const QByteArray &between = {}) {
    const qsizetype lastScan = jpeg.lastIndexOf(QByteArrayLiteral("\xff\xda"));
    const qsizetype end = jpeg.size() - 2; // the end-of-image marker
    const QByteArray scan = jpeg.mid(lastScan, end - lastScan);
    QByteArray bomb = jpeg.left(end);
    for (int copies = scans - scanCount(jpeg); copies > 0; --copies)
        bomb += between + scan;
    return bomb + QByteArrayLiteral("\xff\xd9");
}

} // namespace JpegScans
