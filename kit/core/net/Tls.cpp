#include "Tls.h"

#include <QFile>
#include <QSslCertificate>

namespace kit::net {

QSslConfiguration makeSslConfiguration(const QString &extraCaFile) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!extraCaFile.isEmpty()) {
        const auto certificates = QSslCertificate::fromPath(extraCaFile, QSsl::Pem);
        if (certificates.isEmpty())
            qWarning("extra CA certificate could not be read; only the system's trust store is used");
        config.addCaCertificates(certificates);
    }
    return config;
}

} // namespace kit::net
