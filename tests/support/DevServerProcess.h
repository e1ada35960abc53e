/*
 * Each instance owns one backend child process. start() launches it, reads from its standard
 * output the path of the client configuration it writes, and loads that configuration and the
 * development secret file it names into the public fields. useIn(), call(), outboxLinks() and
 * openLink() read those fields, so they belong after a successful start(). call() blocks on a
 * local event loop; the other two requests are built on it. The destructor calls stop(), which
 * terminates the process and kills it if it does not exit in time.
 */
#pragma once

// Starts the real development backend on a free loopback port with a fresh data folder, and
// speaks to its development side channels (outbox, activation links) for end-to-end tests.

#include "kit/core/Clock.h"
#include "kit/core/Environment.h"
#include "kit/core/ServiceConfig.h"
#include "kit/core/net/QnamTransport.h"
#include "kit/core/net/Tls.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <optional>

class DevServerProcess final {
public:
    DevServerProcess() = default;
    DevServerProcess(const DevServerProcess &) = delete;
    DevServerProcess &operator=(const DevServerProcess &) = delete;
    ~DevServerProcess() { stop(); }

    // Points an environment at this server as the product would: the real clock, a real
    // transport that trusts the server's CA, and the server's client configuration.
    void useIn(kit::Environment &e) const {
        // Each call makes a fresh clock and transport and copies the loaded configuration, so
        // environments set up from the same server share none of these objects.
        kit::net::QnamTransport::Options options;
        options.caCertificate = config.caCertificate;
        e.clock = std::make_shared<kit::SystemClock>();
        e.transport = std::make_shared<kit::net::QnamTransport>(options);
        e.config = std::make_shared<kit::ServiceConfig>(config);
    }

    // Starts the server and waits for its three start-up lines. Returns an error text on failure.
    QString start(const QStringList &extraArguments = {}) {
        // The temporary data folder is made when the object is constructed; if that failed,
        // nothing is spawned.
        if (!dataDir.isValid())
            return QStringLiteral("no temporary folder");
        process.setProgram(QStringLiteral(ORVANE_DEVSERVER_BIN));
        // Port 0 lets the server pick a free port, so the real address is known only from the
        // configuration it reports. Extra arguments go after these, so a test can add flags.
        process.setArguments(QStringList{QStringLiteral("--host"), QStringLiteral("127.0.0.1"),
                                         QStringLiteral("--port"), QStringLiteral("0"),
                                         QStringLiteral("--data-dir"), dataDir.path()} +
                             extraArguments);
        // Standard error is kept apart from the output scanned for the configuration line and is
        // added to the error text only when that line never came.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start();
        if (!process.waitForStarted(10000))
            return u"devserver did not start: " + process.errorString();
        QString output;
        // With the multiline option, ^ and $ match at every line, so the line is found anywhere in
        // the accumulated output; the captured path is trimmed later to drop a trailing carriage
        // return.
        const QRegularExpression configLine(QStringLiteral("^client config: (.+)$"),
                                            QRegularExpression::MultilineOption);
        QEventLoop loop;
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Output is accumulated because a line can arrive split over several reads; the wait ends
        // as soon as a whole configuration line is present.
        QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, [&] {
            output += QString::fromUtf8(process.readAllStandardOutput());
            if (configLine.match(output).hasMatch())
                loop.quit();
        });
        // Ends the wait early when the server exits before reporting its configuration.
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        deadline.start(30000);
        if (!configLine.match(output).hasMatch())
            loop.exec();
        // Matched again because the wait can end three ways: the line arrived, the process exited,
        // or the 30-second deadline passed.
        const auto match = configLine.match(output);
        if (!match.hasMatch())
            return u"devserver gave no configuration: " + output +
                   QString::fromUtf8(process.readAllStandardError());
        configPath = match.captured(1).trimmed();
        QString error;
        const auto loaded = kit::ServiceConfig::load(configPath, &error);
        if (!loaded)
            return error;
        config = *loaded;
        // If the secret file cannot be opened, devSecret stays empty and start() still succeeds,
        // so later requests carry an empty secret header.
        QFile secretFile(config.devSecretFile);
        if (secretFile.open(QIODevice::ReadOnly))
            devSecret = secretFile.readAll().trimmed();
        return {};
    }

    [[nodiscard]] bool isRunning() const { return process.state() != QProcess::NotRunning; }

    // Does nothing when no process runs. Otherwise it waits up to 10 s after terminate(), then
    // kills the process and waits briefly so it has ended before the object goes away.
    void stop() {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(10000))
            process.kill();
        process.waitForFinished(2000);
    }

    // GET or POST on the server with the development secret; returns status and body.
    std::pair<int, QByteArray> call(const QByteArray &method, const QString &path,
                                    const QByteArray &body = {}) {
        // The path is appended as text to the base URL, so it must begin with a slash, as in
        // "/dev/outbox".
        QNetworkRequest request(QUrl(config.baseUrl.toString() + path));
        request.setSslConfiguration(kit::net::makeSslConfiguration(config.caCertificate));
        request.setRawHeader("X-Dev-Secret", devSecret);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/json"));
        // Sends the method exactly as given, with the body even on a GET.
        QNetworkReply *reply = network.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        // The status is 0 when no HTTP reply came back, for instance when the connection failed.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray answer = reply->readAll();
        reply->deleteLater();
        return {status, answer};
    }

    // The links of the e-mails sent to an address, oldest first.
    QStringList outboxLinks(const QString &to) {
        // Any status but 200 gives an empty list, the same as no mail to that address.
        const auto [status, body] = call("GET", QStringLiteral("/dev/outbox"));
        QStringList links;
        if (status != 200)
            return links;
        // Expects {"data":[{"to":…,"link":…},…]}; missing keys give empty strings, so a mail
        // without a link adds an empty entry.
        const auto data = QJsonDocument::fromJson(body).object().value(u"data").toArray();
        for (const auto &mail : data) {
            const auto object = mail.toObject();
            if (object.value(u"to").toString().compare(to, Qt::CaseInsensitive) == 0)
                links.append(object.value(u"link").toString());
        }
        return links;
    }

    // Opens an activation link as a browser would.
    int openLink(const QString &link) {
        const QUrl url(link);
        return call("GET", url.path() + u'?' + url.query(QUrl::FullyEncoded)).first;
    }

    // Filled by start() and read by the methods above.
    QTemporaryDir dataDir;
    QString configPath;
    kit::ServiceConfig config;
    QByteArray devSecret;

private:
    QProcess process;
    QNetworkAccessManager network;
};
