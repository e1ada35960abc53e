#include "ImageViewExtensions.h"

#include "SvgSanitiser.h"
#include "api/KeptCatalogue.h"

#include "kit/core/Environment.h"
#include "kit/ui/views/ImageView.h"
#include "kit/ui/views/PictureDecoding.h"

#include <QAbstractNetworkCache>
#include <QCache>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QStringBuilder>
#include <QThreadPool>
#include <QtMath>

namespace {

// How a picture for the view is read: no larger than the view shows it, in device pixels, and
// within the limits on a remote picture. A view that draws pictures at their own size (centred)
// or has no size yet gets the picture's own size, within the budget.
kit::PictureReading readingFor(const kit::ImageView *view) {
    kit::PictureReading how;
    how.maximumSide = maximumPictureSide;
    const qreal ratio = view->devicePixelRatioF();
    const QSize shown(qCeil(view->width() * ratio), qCeil(view->height() * ratio));
    switch (view->contentMode()) {
    case kit::ImageView::ContentMode::AspectFit:
        how.bounds = shown;
        how.fit = Qt::KeepAspectRatio;
        break;
    case kit::ImageView::ContentMode::AspectFill:
    case kit::ImageView::ContentMode::ScaleToFill:
        // Stretched or cropped, the picture covers the view: read it large enough to cover.
        how.bounds = shown;
        how.fit = Qt::KeepAspectRatioByExpanding;
        break;
    case kit::ImageView::ContentMode::Center:
        break;
    }
    return how;
}

// Null unless the bytes are a picture within the limits. Runs on a worker thread.
QImage decodeForView(const QByteArray &received, const kit::PictureReading &how) {
    // An SVG reaches the renderer with nothing in it that reads outside the document.
    return kit::decodePicture(SvgSanitiser::selfContained(received), how).image;
}

// The pictures decoded for views, kept for the next view that shows the same address at the
// same size (a row scrolled back into sight). One per picture network, a child of it, so that a
// network and its disk cache go together with what was decoded from them. Bounded by the bytes
// of the pixels; the least recently shown go first. Main thread only.
class DecodedPictures final : public QObject {
public:
    explicit DecodedPictures(QObject *network) : QObject(network) {
        kept.setMaxCost(decodedPictureCacheBytes);
    }
    Q_DISABLE_COPY_MOVE(DecodedPictures)

    static DecodedPictures *of(QNetworkAccessManager *network, bool create) {
        for (QObject *child : network->children()) {
            if (auto *pictures = dynamic_cast<DecodedPictures *>(child))
                return pictures;
        }
        return create ? new DecodedPictures(network) : nullptr;
    }

    static QString key(const QUrl &url, const kit::PictureReading &how) {
        return url.toString(QUrl::FullyEncoded) % u'@' % QString::number(how.bounds.width()) %
               u'x' % QString::number(how.bounds.height()) %
               (how.fit == Qt::KeepAspectRatio ? u'f' : u'c');
    }

    [[nodiscard]] QImage find(const QString &key) {
        const QImage *image = kept.object(key);
        return image ? *image : QImage();
    }

    void keep(const QString &key, const QImage &image) {
        // A picture over the whole bound is not kept (QCache refuses it by itself).
        kept.insert(key, new QImage(image), qMax<qsizetype>(image.sizeInBytes(), 1));
    }

    [[nodiscard]] qint64 bytes() const { return kept.totalCost(); }

private:
    QCache<QString, QImage> kept;
};

class PictureLoad;
// Makes `load` the one the view waits for.
void track(kit::ImageView *view, PictureLoad *load);

// One picture request for one view, from the request to the assignment on the main thread. It
// deletes itself when it is done. A cancelled load stops its download at once and assigns nothing.
class PictureLoad final : public QObject {
public:
    PictureLoad(kit::ImageView *view, QNetworkAccessManager *network, const QUrl &url,
                QNetworkRequest::CacheLoadControl cacheLoad)
        : view(view), network(network), url(url) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, cacheLoad);
        request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, true);
        request.setTransferTimeout(60'000);
        reply = network->get(request);
        // While the reply runs, it owns this load: a network that goes away takes both along.
        setParent(reply);
        connect(reply, &QNetworkReply::metaDataChanged, this, &PictureLoad::checkDeclaredLength);
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
            if (received > maximumPictureBytes)
                cutOff();
        });
        connect(reply, &QNetworkReply::finished, this, &PictureLoad::replyFinished);
    }
    Q_DISABLE_COPY_MOVE(PictureLoad)

    [[nodiscard]] QUrl address() const { return url; }
    [[nodiscard]] bool isCancelled() const { return cancelled; }

    void cancel() {
        if (cancelled)
            return;
        cancelled = true;
        // While the worker decodes, it holds this object: finish() deletes it when it comes back.
        if (reply && reply->isRunning())
            reply->abort();
    }

private:
    void checkDeclaredLength() {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maximumPictureBytes)
            cutOff();
    }

    void cutOff() {
        tooLong = true;
        if (reply->isRunning())
            reply->abort();
    }

    void replyFinished() {
        if (cancelled) {
            reply->deleteLater();
            setParent(nullptr);
            deleteLater();
            return;
        }
        fromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
        const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        int status = statusValue.isValid() ? statusValue.toInt() : 500;
        QByteArray body = tooLong ? QByteArray() : reply->read(maximumPictureBytes + 1);
        // No answer at all (no network): the copy the account kept of the picture stands in.
        const bool unreachable =
            !statusValue.isValid() && !tooLong && reply->error() != QNetworkReply::NoError;
        reply->deleteLater();
        setParent(nullptr);
        if (unreachable) {
            if (std::optional<QByteArray> kept = KeptCatalogue::picture(url)) {
                body = std::move(*kept);
                fromKept = true;
                fromCache = true;
                status = 200;
            }
        }
        if (status >= 300 || body.isEmpty() || body.size() > maximumPictureBytes) {
            finish(QImage());
            return;
        }
        // Read for the view as it is now, laid out: the picture is decoded at the size shown.
        if (!view) {
            deleteLater();
            return;
        }
        const kit::PictureReading how = readingFor(view);
        const QString key = DecodedPictures::key(url, how);
        if (DecodedPictures *decoded = network ? DecodedPictures::of(network, false) : nullptr) {
            if (const QImage kept = decoded->find(key); !kept.isNull()) {
                finish(kept);
                return;
            }
        }
        // Decode on a worker; the result comes back to this object on the main thread. Nothing
        // else deletes this object in between, so the worker's pointer to it stays valid.
        QThreadPool::globalInstance()->start([this, body, how, key] {
            QImage image = decodeForView(body, how);
            QMetaObject::invokeMethod(
                this,
                [this, key, body, image = std::move(image)] {
                    if (!image.isNull() && network)
                        DecodedPictures::of(network, true)->keep(key, image);
                    // A picture shown is kept for the account, for a time without a network.
                    if (!image.isNull() && !fromKept &&
                        (!fromCache || !KeptCatalogue::hasPicture(url)))
                        KeptCatalogue::keepPicture(url, body);
                    finish(image);
                },
                Qt::QueuedConnection);
        });
    }

    void finish(const QImage &image) {
        deleteLater();
        if (cancelled)
            return;
        if (image.isNull()) {
            // Whatever the cache may have kept of a failed reply must not be served again.
            if (network && network->cache())
                network->cache()->remove(url);
            // A cached body that is not a picture gets one more chance from the network.
            if (fromCache && !fromKept && view && network)
                track(view, new PictureLoad(view, network, url, QNetworkRequest::AlwaysNetwork));
            return;
        }
        if (view)
            view->transition(image, fromCache ? 0.0 : pictureFadeInSeconds);
    }

    QPointer<kit::ImageView> view;
    QPointer<QNetworkAccessManager> network;
    QPointer<QNetworkReply> reply;
    const QUrl url;
    bool tooLong = false;
    bool fromCache = false;
    bool fromKept = false; // the account's kept copy, for want of a network
    bool cancelled = false;
};

// The load a view is waiting for, kept as a child of the view: a view shows one picture, so a new
// load supersedes the one before, and a view that goes away stops its download.
class PictureSlot final : public QObject {
public:
    explicit PictureSlot(kit::ImageView *view) : QObject(view) {}
    ~PictureSlot() override { cancelCurrent(); }
    Q_DISABLE_COPY_MOVE(PictureSlot)

    // Without Q_OBJECT of its own, findChild would take any child for a slot, such as the
    // opacity effect of a dimmed view.
    static PictureSlot *of(kit::ImageView *view) {
        for (QObject *child : view->children()) {
            if (auto *slot = dynamic_cast<PictureSlot *>(child))
                return slot;
        }
        return nullptr;
    }

    void cancelCurrent() {
        if (current)
            current->cancel();
        current = nullptr;
    }

    QPointer<PictureLoad> current;
};

void track(kit::ImageView *view, PictureLoad *load) {
    PictureSlot *slot = PictureSlot::of(view);
    if (!slot)
        slot = new PictureSlot(view);
    slot->current = load;
}

} // namespace

void loadImage(kit::ImageView *view, const QString &fromURL) {
    if (!view)
        return;
    const QUrl url(fromURL, QUrl::StrictMode);
    PictureSlot *slot = PictureSlot::of(view);
    // Asked again for the picture it is already fetching, the view keeps waiting for that one.
    if (slot && slot->current && !slot->current->isCancelled() && !fromURL.isEmpty() &&
        slot->current->address() == url)
        return;
    // Whatever the view waited for belongs to what it showed before (a reused row's last item).
    cancelImageLoad(view);
    if (fromURL.isEmpty())
        return;
    // Pictures come over HTTPS only; anything else is not an address we load.
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return;
    QNetworkAccessManager *network = kit::env().pictures.get();
    if (!network)
        return;
    // Decoded before for a view of this size (a row back in sight): shown at once, as any
    // picture from the cache is.
    if (DecodedPictures *decoded = DecodedPictures::of(network, false)) {
        const QImage kept = decoded->find(DecodedPictures::key(url, readingFor(view)));
        if (!kept.isNull()) {
            view->transition(kept, 0.0);
            return;
        }
    }
    track(view, new PictureLoad(view, network, url, QNetworkRequest::PreferCache));
}

qint64 keptPictureBytes(QNetworkAccessManager *network) {
    DecodedPictures *decoded = network ? DecodedPictures::of(network, false) : nullptr;
    return decoded ? decoded->bytes() : 0;
}

void cancelImageLoad(kit::ImageView *view) {
    if (!view)
        return;
    if (PictureSlot *slot = PictureSlot::of(view))
        slot->cancelCurrent();
}
