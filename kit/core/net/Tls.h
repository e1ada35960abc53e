#pragma once

#include <QSslConfiguration>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;
class QSslCertificate;

namespace kit::net {

// The TLS settings of every connection the client makes: the system's trust store plus, when
// given, one extra CA certificate (the development backend's). Peer verification stays on.
[[nodiscard]] QSslConfiguration makeSslConfiguration(const QString &extraCaFile);

// The TLS settings of makeSslConfiguration, built once, on first use, and shared by everything
// that connects: loading the TLS back end and reading the CA file belong to the first request,
// not to start-up. Main thread only.
class TlsSettings final {
public:
    explicit TlsSettings(QString extraCaFile) : extraCaFile(std::move(extraCaFile)) {}
    [[nodiscard]] const QSslConfiguration &configuration();
    [[nodiscard]] bool isBuilt() const { return built.has_value(); }

private:
    QString extraCaFile;
    std::optional<QSslConfiguration> built;
};

// Whether the certificate names `host`. Stricter than Qt's own check, which falls back to the
// subject's common name even when the certificate lists other names: once a certificate carries
// subject-alternative names only those count, and an IP address matches only an IP entry.
[[nodiscard]] bool certificateMatchesHost(const QSslCertificate &certificate, const QString &host);

// Checks the peer certificate of every connection `reply` makes, right after the handshake and
// before the request is written, and calls `refuse` (which must abort the reply) on a mismatch.
void checkPeerName(QNetworkReply *reply, std::function<void()> refuse);

} // namespace kit::net
