#include "PictureNetwork.h"

#include "Tls.h"
#include "kit/core/Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace kit {
namespace {

constexpr int maximumRedirects = 3;

// Stamps the TLS settings and the redirect rule on every request, refuses anything but HTTPS,
// and checks that the server's certificate names the host.
class PictureNetwork final : public QNetworkAccessManager {
public:
    explicit PictureNetwork(std::shared_ptr<net::TlsSettings> tls) : tls(std::move(tls)) {
        setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        setTransferTimeout(60'000);
    }
    Q_DISABLE_COPY_MOVE(PictureNetwork)

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original,
                                 QIODevice *outgoingData) override {
        QNetworkRequest request = original;
        if (request.url().scheme() != u"https")
            request.setUrl(QUrl()); // fails at once as an unsupported protocol
        request.setSslConfiguration(tls->configuration());
        // Starting from https, "no less safe" keeps every hop on https.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setMaximumRedirectsAllowed(maximumRedirects);
        // Pictures may be redirected anywhere: they never carry credentials.
        request.setRawHeader(QByteArrayLiteral("Authorization"), QByteArray());
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
        net::checkPeerName(reply, [reply] { reply->abort(); });
        return reply;
    }

private:
    std::shared_ptr<net::TlsSettings> tls;
};

} // namespace

std::shared_ptr<QNetworkAccessManager> makePictureNetwork(const QString &cacheDirectory,
                                                          const QString &extraCaFile,
                                                          qint64 maximumCacheBytes) {
    return makePictureNetwork(cacheDirectory, std::make_shared<net::TlsSettings>(extraCaFile),
                              maximumCacheBytes);
}

std::shared_ptr<QNetworkAccessManager> makePictureNetwork(const QString &cacheDirectory,
                                                          std::shared_ptr<net::TlsSettings> tls,
                                                          qint64 maximumCacheBytes) {
    auto network = std::make_shared<PictureNetwork>(std::move(tls));
    const QString folder = QDir(cacheDirectory).filePath(QStringLiteral("pictures"));
    if (!cacheDirectory.isEmpty() && ensurePrivateDirectory(folder)) {
        auto cache = new QNetworkDiskCache(network.get());
        network->setCache(cache);
        setPictureCacheFolder(network.get(), folder);
        cache->setMaximumCacheSize(maximumCacheBytes);
    }
    return network;
}

void setPictureCacheFolder(QNetworkAccessManager *network, const QString &folder) {
    auto *cache = network ? qobject_cast<QNetworkDiskCache *>(network->cache()) : nullptr;
    if (!cache || folder.isEmpty() || !ensurePrivateDirectory(folder) ||
        cache->cacheDirectory() == QDir(folder).absolutePath() + u'/')
        return;
    // The cache makes its folders itself, with the umask's modes (0755): its folder for
    // downloads in progress is made first, owner-only, and the rest are made owner-only once the
    // cache has laid them out.
    ensurePrivateDirectory(QDir(folder).filePath(QStringLiteral("prepared")));
    cache->setCacheDirectory(folder);
    QDirIterator folders(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (folders.hasNext())
        QFile::setPermissions(folders.next(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
}

} // namespace kit
