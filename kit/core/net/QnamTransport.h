#pragma once

#include "Tls.h"
#include "Transport.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace kit::net {

// The product's transport: QNetworkAccessManager with the safe settings every API request needs.
// https only, TLS verified against the system store plus the configured CA and the host name
// checked strictly, no redirects for API requests (https-only hops for pictures and documents),
// no cache, a cap on the body, and failure texts that never contain the URL. Every time limit
// runs on the environment's clock. Results arrive on the thread that owns the transport (the
// main thread).
class QnamTransport final : public QObject, public Transport {
    Q_OBJECT
public:
    struct Options {
        QString caCertificate;            // extra trusted CA (PEM file), optional
        std::shared_ptr<TlsSettings> tls; // shared settings; made from caCertificate when absent
        std::chrono::milliseconds deadline{30'000};        // whole exchange, start to last byte
        std::chrono::milliseconds headersDeadline{10'000}; // start to the end of the reply headers
        std::chrono::milliseconds transferTimeout{15'000}; // silence on the connection
        qint64 maxBodyBytes = qint64{8} * 1024 * 1024;
        int maxRedirects = 3; // for requests that may be redirected at all
    };

    explicit QnamTransport(Options options);
    QnamTransport() : QnamTransport(Options{}) {}
    ~QnamTransport() override;

    void send(const Request &request, Completion completion) override;

    // The fixed text a failure is described with (errorString() would contain the URL).
    [[nodiscard]] static QString describe(int networkError);

private:
    struct InFlight;
    static InFlight *inFlightOf(QNetworkReply *reply);
    static void abortWith(QNetworkReply *reply, const QString &reason);
    static void reportProgress(QNetworkReply *reply, const InFlight &inFlight);
    void watchSilence(QNetworkReply *reply);
    void finish(QNetworkReply *reply);

    Options options;
    std::shared_ptr<TlsSettings> tls;
    std::unique_ptr<QNetworkAccessManager> manager;
};

} // namespace kit::net
