/*
 * Runs the dev server binary as a child process on a server-chosen port and reads its first three
 * stdout lines to learn the HTTPS base URL, port, CA certificate path and client config path.
 * start must succeed before client or request is used, because port_ and caPath_ come only from
 * that announcement. Each request builds a fresh HTTPS client that verifies the server against the
 * announced CA. stop sends a terminate signal and succeeds only on a normal exit with code 0,
 * while the destructor kills a process still running.
 */
#include "ServerProcess.h"

#include <httplib.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

ServerProcess::ServerProcess(QString dataDir, QString logFile, QStringList extraArgs)
    : dataDir_(std::move(dataDir)), logFile_(std::move(logFile)), extraArgs_(std::move(extraArgs)) {
}

ServerProcess::~ServerProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(10000);
    }
}

bool ServerProcess::start(QString *error) {
    process_.setProgram(QStringLiteral(ORVANE_DEVSERVER_BINARY));
    process_.setArguments(
        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"),
                    dataDir_, QStringLiteral("--seed"), QStringLiteral(ORVANE_DEVSERVER_SEED)} +
        extraArgs_);
    // Only stderr goes to the log file, appended, so stdout stays readable for the announcement
    // lines.
    process_.setStandardErrorFile(logFile_, QIODevice::Append);
    process_.start();
    if (!process_.waitForStarted(10000)) {
        *error = QStringLiteral("cannot start the server: ") + process_.errorString();
        return false;
    }
    // One 30-second budget covers all the reads, not each wait.
    const QDeadlineTimer deadline(30000);
    QByteArray pending;
    while (lines_.size() < 3) {
        // Buffered lines are consumed before blocking, since waitForReadyRead would otherwise wait
        // for new data that may never come.
        if (!process_.canReadLine() &&
            !process_.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            *error = QStringLiteral("server gave %1 of 3 lines (state %2)")
                         .arg(lines_.size())
                         .arg(process_.state());
            return false;
        }
        // Stops at three lines so any later output stays unread in the buffer.
        while (process_.canReadLine() && lines_.size() < 3) {
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
        }
    }
    const auto listening =
        QRegularExpression(QStringLiteral("^listening on (https://127\\.0\\.0\\.1:(\\d+))$"))
            .match(lines_[0]);
    // Both paths must be absolute, so they have to begin with a slash.
    const auto ca = QRegularExpression(QStringLiteral("^ca certificate: (/.+)$")).match(lines_[1]);
    const auto config =
        QRegularExpression(QStringLiteral("^client config: (/.+)$")).match(lines_[2]);
    if (!listening.hasMatch() || !ca.hasMatch() || !config.hasMatch()) {
        *error = QStringLiteral("unexpected announcement: ") + lines_.join(QLatin1Char('|'));
        return false;
    }
    baseUrl_ = listening.captured(1);
    port_ = listening.captured(2).toInt();
    caPath_ = ca.captured(1);
    configPath_ = config.captured(1);
    return true;
}

bool ServerProcess::stop(QString *error) {
    process_.terminate();
    if (!process_.waitForFinished(30000)) {
        *error = QStringLiteral("server did not stop after SIGTERM");
        return false;
    }
    // A crash or a nonzero exit code counts as failure even though the process ended in time.
    if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0) {
        *error = QStringLiteral("server ended with status %1 (%2)")
                     .arg(process_.exitCode())
                     .arg(process_.exitStatus() == QProcess::NormalExit ? "exit" : "crash");
        return false;
    }
    return true;
}

std::string ServerProcess::devSecret() const {
    QFile file(dataDir_ + QStringLiteral("/dev-secret"));
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing or unreadable file yields an empty string rather than an error.
        return {};
    }
    return file.readAll().trimmed().toStdString();
}

std::unique_ptr<httplib::SSLClient> ServerProcess::client() const {
    auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port_);
    client->set_ca_cert_path(caPath_.toStdString().c_str());
    client->enable_server_certificate_verification(true);
    // The target is sent exactly as given, so callers must encode it themselves.
    client->set_url_encode(false);
    client->set_connection_timeout(10);
    client->set_read_timeout(20);
    return client;
}

ServerProcess::Reply
ServerProcess::request(const std::string &method, const std::string &target,
                       const std::string &body,
                       const std::multimap<std::string, std::string> &headers) const {
    auto cli = client();
    httplib::Request req;
    req.method = method;
    req.path = target;
    for (const auto &[name, value] : headers) {
        req.headers.emplace(name, value);
    }
    if (!body.empty()) {
        req.body = body;
        // JSON is only a default, applied when there is a body and the caller set no Content-Type.
        if (!req.has_header("Content-Type")) {
            req.headers.emplace("Content-Type", "application/json");
        }
    }
    const auto result = cli->send(req);
    Reply reply;
    // On a connection or transport failure the Reply is returned untouched, with none of its
    // fields filled in from a response.
    if (!result) {
        return reply;
    }
    reply.status = result->status;
    reply.body = result->body;
    reply.contentType = result->get_header_value("Content-Type");
    for (const auto &[name, value] : result->headers) {
        reply.headers.emplace(name, value);
    }
    return reply;
}
