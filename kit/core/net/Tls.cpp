/*
 * Builds the TLS configuration that connections share and adds a host-name check on top of Qt's
 * own. makeSslConfiguration starts from Qt's default configuration with peer verification on and
 * adds the extra CA certificates; TlsSettings builds it on the first configuration() call and
 * keeps it. checkPeerName runs certificateMatchesHost on each encrypted reply. That check matches
 * an IP host only against IP entries and a DNS host against DNS entries through dnsNameMatches,
 * using the common name only when the certificate has no alternative names at all.
 */
#include "Tls.h"

#include <QFile>
#include <QHostAddress>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QUrl>

namespace kit::net {

namespace {
// Lowercased with one trailing dot dropped, so "Example.ORG." and "example.org" compare equal.
QString canonicalName(const QString &name) {
    QString lower = name.toLower();
    if (lower.endsWith(u'.'))
        lower.chop(1);
    return lower;
}

// `pattern` from a certificate; a wildcard stands for exactly one whole leftmost label and
// never for a public suffix alone ("*.example" names nothing).
bool dnsNameMatches(const QString &pattern, const QString &host) {
    const QString name = canonicalName(pattern);
    if (name.isEmpty() || host.isEmpty())
        return false;
    if (!name.startsWith(u"*."))
        return !name.contains(u'*') && name == host;
    const QString suffix = name.mid(1); // ".example.org"
    // "*.example" leaves ".example", which has one dot and is refused; a second '*' anywhere is
    // refused too.
    if (suffix.count(u'.') < 2 || suffix.contains(u'*'))
        return false;
    if (!host.endsWith(suffix))
        return false;
    // Host "a.example.org" leaves label "a" and matches; "b.a.example.org" leaves "b.a", refused
    // because a wildcard covers one label only.
    const QString label = host.left(host.size() - suffix.size());
    return !label.isEmpty() && !label.contains(u'.');
}
} // namespace

QSslConfiguration makeSslConfiguration(const QString &extraCaFile) {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!extraCaFile.isEmpty()) {
        const auto certificates = QSslCertificate::fromPath(extraCaFile, QSsl::Pem);
        // A missing or unreadable file only warns; the system trust store still applies.
        if (certificates.isEmpty())
            qWarning(
                "extra CA certificate could not be read; only the system's trust store is used");
        config.addCaCertificates(certificates);
    }
    return config;
}

const QSslConfiguration &TlsSettings::configuration() {
    // Built once; later calls return the same object.
    if (!built)
        built = makeSslConfiguration(extraCaFile);
    return *built;
}

bool certificateMatchesHost(const QSslCertificate &certificate, const QString &host) {
    if (certificate.isNull() || host.isEmpty())
        return false;
    const auto altNames = certificate.subjectAlternativeNames();
    // A non-null address means the host is an IP literal, which gets no common-name fallback.
    const QHostAddress address(host);
    if (!address.isNull()) {
        const auto addresses = altNames.values(QSsl::IpAddressEntry);
        return std::any_of(addresses.begin(), addresses.end(),
                           [&](const QString &entry) { return QHostAddress(entry) == address; });
    }
    // The host in ASCII (ACE) form, canonicalised like the patterns, so internationalised names
    // compare with certificate entries.
    const QString asciiHost = canonicalName(QString::fromLatin1(QUrl::toAce(host)));
    const QStringList names = altNames.isEmpty()
                                  ? certificate.subjectInfo(QSslCertificate::CommonName)
                                  : altNames.values(QSsl::DnsEntry);
    return std::any_of(names.begin(), names.end(),
                       [&](const QString &name) { return dnsNameMatches(name, asciiHost); });
}

void checkPeerName(QNetworkReply *reply, std::function<void()> refuse) {
    // Qt's HTTP thread waits for this slot before it queues the request for writing, so an abort
    // from here reaches it first and nothing of the request goes out.
    QObject::connect(reply, &QNetworkReply::encrypted, reply, [reply, refuse = std::move(refuse)] {
        const QSslCertificate peer = reply->sslConfiguration().peerCertificate();
        if (!certificateMatchesHost(peer, reply->url().host()))
            refuse();
    });
}

} // namespace kit::net
