#pragma once

#include <QString>

class QNetworkAccessManager;

namespace kit {
class ImageView;
}

// Limits on a remote picture: a longer body is cut off and a larger picture is not decoded.
// A picture is read no larger than its view shows it (in device pixels); what that would still
// cost beyond kit::maximumDecodedPictureBytes, or a JPEG of more than kit::maximumJpegScans scans,
// is refused like a body that is not a picture.
inline constexpr qint64 maximumPictureBytes = qint64{10} * 1024 * 1024;
inline constexpr int maximumPictureSide = 4096;
// Pictures decoded for views are kept for the next view that shows them, up to this many bytes of
// pixels for each picture network.
inline constexpr qint64 decodedPictureCacheBytes = qint64{32} * 1024 * 1024;
// A downloaded picture fades in over this many seconds; one from the cache appears at once.
inline constexpr double pictureFadeInSeconds = 0.3;

// Shows the picture at the HTTPS address on the view: from the decoded pictures kept or the
// shared picture cache when it is there, otherwise downloaded and faded in. Decoding runs off the
// main thread; only the assignment runs on it. Every failure is silent: an empty or invalid address
// (no request at all), a transport error, a status of 300 or more, or a body that is not a picture
// leave the view's image as it was and nothing in the cache. A reply for a view that has gone away
// is dropped. A view waits for one picture at a time: a later call on the same view (with any
// address, even an empty one) stops the earlier download and drops its picture, so a reused row
// never shows the picture of the row it showed before. Asked again for the address it is already
// loading, the view keeps that load.
void loadImage(kit::ImageView *view, const QString &fromURL);
// Stops the view's pending load, if any; its picture will not arrive. For a view whose row has
// scrolled away.
void cancelImageLoad(kit::ImageView *view);
// The bytes of the decoded pictures kept for views of this picture network.
[[nodiscard]] qint64 keptPictureBytes(QNetworkAccessManager *network);
