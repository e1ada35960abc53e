#pragma once

#include <QSslConfiguration>
#include <QString>

namespace kit::net {

// The TLS settings of every connection the client makes: the system's trust store plus, when
// given, one extra CA certificate (the development backend's). Peer verification stays on.
[[nodiscard]] QSslConfiguration makeSslConfiguration(const QString &extraCaFile);

} // namespace kit::net
