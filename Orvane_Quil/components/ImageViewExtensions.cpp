#include "ImageViewExtensions.h"

#include "SvgSanitiser.h"

#include "kit/core/Environment.h"
#include "kit/ui/ImageView.h"

#include <QAbstractNetworkCache>
#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QThreadPool>

namespace {

// Null unless the bytes are a picture of acceptable dimensions. Runs on a worker thread.
QImage decodePicture(const QByteArray &received) {
    // An SVG reaches the renderer with nothing in it that reads outside the document.
    const QByteArray bytes = SvgSanitiser::selfContained(received);
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Refuse before allocating when the header already tells the size.
    const QSize declared = reader.size();
    if (declared.width() > maximumPictureSide || declared.height() > maximumPictureSide)
        return {};
    QImage image = reader.read();
    if (image.width() > maximumPictureSide || image.height() > maximumPictureSide)
        return {};
    return image;
}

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
        const int status = statusValue.isValid() ? statusValue.toInt() : 500;
        const QByteArray body = tooLong ? QByteArray() : reply->read(maximumPictureBytes + 1);
        reply->deleteLater();
        setParent(nullptr);
        if (status >= 300 || body.isEmpty() || body.size() > maximumPictureBytes) {
            finish(QImage());
            return;
        }
        // Decode on a worker; the result comes back to this object on the main thread. Nothing
        // else deletes this object in between, so the worker's pointer to it stays valid.
        QThreadPool::globalInstance()->start([this, body] {
            QImage image = decodePicture(body);
            QMetaObject::invokeMethod(
                this, [this, image = std::move(image)] { finish(image); }, Qt::QueuedConnection);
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
            if (fromCache && view && network)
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
    track(view, new PictureLoad(view, network, url, QNetworkRequest::PreferCache));
}

void cancelImageLoad(kit::ImageView *view) {
    if (!view)
        return;
    if (PictureSlot *slot = PictureSlot::of(view))
        slot->cancelCurrent();
}
