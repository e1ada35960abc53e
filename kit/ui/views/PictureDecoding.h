#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QObject;

namespace kit {

// A real encoder writes one scan per component, or about ten for a progressive picture (a few
// dozen at most for unusual progression scripts). Every scan makes the decoder walk the whole
// picture again, so a file of thousands of tiny scans costs seconds of CPU; beyond this many the
// file was built for that and is refused before any decoding.
inline constexpr int maximumJpegScans = 100;

// What a picture may cost once decoded, at the size it is read at: 16 MiB is a 2048 x 2048
// picture of four bytes a pixel, more than any screen in the app shows at once.
inline constexpr qint64 maximumDecodedPictureBytes = qint64{16} * 1024 * 1024;

// The outline of a JPEG as the decoder will walk it: marker segments skipped by their length,
// scan data up to the next real marker (stuffed bytes and restart markers belong to the data).
struct JpegOutline {
    bool isJpeg = false;   // starts with a start-of-image marker
    int scans = 0;         // start-of-scan markers before the end (or the end of the bytes)
    bool complete = false; // the end-of-image marker follows the last scan
};
// Stops counting once the count passes `stopAfter`: the rest of the file does not matter then.
[[nodiscard]] JpegOutline jpegOutline(QByteArrayView bytes, int stopAfter = maximumJpegScans);

// How a picture is to be read: the limits of the source, and the size it is shown at.
struct PictureReading {
    // In device pixels; empty: the picture's own size. A larger picture is read down to fit
    // (KeepAspectRatio) or to cover (KeepAspectRatioByExpanding) these bounds, its aspect ratio
    // kept; a smaller one is never enlarged.
    QSize bounds;
    Qt::AspectRatioMode fit = Qt::KeepAspectRatio;
    // The source's own size, from its header: a larger one is refused before decoding.
    int maximumSide = 0;      // 0: no limit on a side
    qint64 maximumPixels = 0; // 0: no limit on the area
    // The decoded picture, at the size it is read at.
    qint64 maximumBytes = maximumDecodedPictureBytes;
    // Refuse a JPEG cut off before its end: the decoder would fill the rest with grey and call
    // it a success, which matters where the picture is kept.
    bool wholeJpegOnly = false;
};

// A decoded picture, or why there is none (in a few words, for a console line).
struct DecodedPicture {
    QImage image;
    QString refusal;
};
// The refusal of decodePictureFile for a file that is not there.
inline const QString noSuchFile = QStringLiteral("no such file");

// The one way in for pictures from outside (downloads, files): checks the header, the JPEG scan
// count and the decoded size before a pixel is decoded, then decodes with the orientation
// applied. Never crashes on any input. Safe on any thread; slow for large pictures, so call it
// off the main thread.
[[nodiscard]] DecodedPicture decodePicture(const QByteArray &bytes, const PictureReading &how);

// Reads the file (at most `maximumFileBytes` of it, more is refused) and decodes it as above.
[[nodiscard]] DecodedPicture decodePictureFile(const QString &path, qint64 maximumFileBytes,
                                               const PictureReading &how);

// Runs `decode` on the global thread pool and hands its result to `done` on `context`'s thread,
// unless `context` is gone by then. `decode` must touch nothing of the main thread.
void decodeInBackground(QObject *context, std::function<DecodedPicture()> decode,
                        std::function<void(DecodedPicture)> done);

} // namespace kit
