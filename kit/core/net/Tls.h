#pragma once

#include <QSslConfiguration>
#include <QString>

#include <functional>

class QNetworkReply;
class QSslCertificate;

namespace kit::net {

// The TLS settings of every connection the client makes: the system's trust store plus, when
// given, one extra CA certificate (the development backend's). Peer verification stays on.
[[nodiscard]] QSslConfiguration makeSslConfiguration(const QString &extraCaFile);

// Whether the certificate names `host`. Stricter than Qt's own check, which falls back to the
// subject's common name even when the certificate lists other names: once a certificate carries
// subject-alternative names only those count, and an IP address matches only an IP entry.
[[nodiscard]] bool certificateMatchesHost(const QSslCertificate &certificate, const QString &host);

// Checks the peer certificate of every connection `reply` makes, right after the handshake and
// before the request is written, and calls `refuse` (which must abort the reply) on a mismatch.
void checkPeerName(QNetworkReply *reply, std::function<void()> refuse);

} // namespace kit::net
