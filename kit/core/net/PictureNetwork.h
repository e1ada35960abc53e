#pragma once

#include <QString>

#include <memory>

class QNetworkAccessManager;

namespace kit {
namespace net {
class TlsSettings;
}

// The network access manager for remote pictures: HTTPS only, TLS verified against the system's
// trust store plus the optional extra CA with the host name checked strictly, at most three
// redirects and only to https, no credentials, and a disk
// cache shared by every picture request in the folder `cacheDirectory`/pictures (owner-only).
// API requests never use it, so authenticated replies never reach the cache.
[[nodiscard]] std::shared_ptr<QNetworkAccessManager>
makePictureNetwork(const QString &cacheDirectory, const QString &extraCaFile,
                   qint64 maximumCacheBytes = qint64{64} * 1024 * 1024);
// The same, with TLS settings shared with the other connections.
[[nodiscard]] std::shared_ptr<QNetworkAccessManager>
makePictureNetwork(const QString &cacheDirectory, std::shared_ptr<net::TlsSettings> tls,
                   qint64 maximumCacheBytes = qint64{64} * 1024 * 1024);

// Points the network's disk cache at `folder` (made owner-only), e.g. the pictures of the account
// now signed in; what the cache held elsewhere stays there. Nothing happens without a disk cache
// or with an empty folder.
void setPictureCacheFolder(QNetworkAccessManager *network, const QString &folder);

} // namespace kit
