/*
 * Records analytics events as JSON lines appended to an owner-only file and uploads them in
 * batches to a collector. logEvent() appends one line and calls upload() after batchSize events;
 * start() uploads once and then leaves the timer to call upload() each uploadInterval. upload()
 * reads at most maxBatchBytes of whole lines from the head of the file and posts them as one JSON
 * array. Only after a 2xx reply does it rewrite the file without those bytes. The uploading flag
 * keeps one request in flight, and the alive pointer makes a reply that arrives after destruction
 * do nothing.
 */
#include "DevAnalytics.h"

#include "kit/core/Environment.h"
#include "kit/core/Files.h"
#include "kit/core/net/RequestBuilding.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kit {

namespace {
constexpr qint64 maxSecretBytes = 4096;
const QString fileName = QStringLiteral("analytics.jsonl");
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QByteArray readSecret(const QString &path) {
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("analytics: the development secret file cannot be read");
        return {};
    }
    // At most maxSecretBytes are read, and surrounding whitespace such as a final newline is
    // trimmed; an empty path yields no secret without a warning.
    return file.read(maxSecretBytes).trimmed();
}
} // namespace

// The secret is read from this->options because the parameter has been moved from; options is
// declared first, so it is already set.
DevAnalytics::DevAnalytics(Options options, std::shared_ptr<net::Transport> transport)
    : options(std::move(options)), transport(std::move(transport)),
      secret(readSecret(this->options.devSecretFile)) {}

DevAnalytics::~DevAnalytics() = default;

QString DevAnalytics::filePath() const {
    return options.dataDirectory + u'/' + fileName;
}

void DevAnalytics::start() {
    upload();
    timer.start(options.uploadInterval, true, [this] { upload(); });
}

void DevAnalytics::logEvent(const QString &name) {
    if (!ensurePrivateDirectory(options.dataDirectory)) {
        qWarning("analytics: the data folder cannot be created; event dropped");
        return;
    }
    const QJsonObject event{{u"name"_qs, name},
                            {u"time"_qs, env().clock->now().toUTC().toString(Qt::ISODateWithMs)}};
    QFile file(filePath());
    // The permissions apply when the file is created; an older file is tightened as well.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, ownerOnly)) {
        qWarning("analytics: the event file cannot be written; event dropped");
        return;
    }
    file.setPermissions(ownerOnly);
    file.write(QJsonDocument(event).toJson(QJsonDocument::Compact) + '\n');
    file.close();
    // The counter resets only when upload() gets past its checks, so while a request is in flight
    // every further event calls upload() again and it returns at once.
    if (++eventsSinceUpload >= options.batchSize)
        upload();
}

void DevAnalytics::upload() {
    if (uploading || options.endpoint.isEmpty() || !transport)
        return;
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray head = file.read(options.maxBatchBytes);
    file.close();
    // Whole lines only; a line longer than a batch cannot be uploaded and is dropped.
    qsizetype consumed = head.lastIndexOf('\n') + 1;
    if (consumed == 0 && head.size() >= options.maxBatchBytes)
        consumed = head.size();
    QJsonArray events;
    for (const QByteArray &line : head.left(consumed).split('\n')) {
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (document.isObject())
            events.append(document.object());
    }
    if (consumed == 0)
        return;
    eventsSinceUpload = 0;

    const QString path = filePath();
    // Runs after the reply and reads the file again, so lines appended in the meantime, which go
    // to its end, survive; only the first consumed bytes are removed.
    auto removeUploaded = [path, consumed] {
        QFile current(path);
        if (!current.open(QIODevice::ReadOnly))
            return;
        const QByteArray rest = current.readAll().mid(consumed);
        current.close();
        writePrivateFile(path, rest);
    };
    if (events.isEmpty()) { // nothing valid to send: drop the broken lines
        removeUploaded();
        return;
    }
    auto url = net::buildUrl(options.endpoint, {}, {});
    if (!std::holds_alternative<QUrl>(url))
        return;
    net::Request request;
    request.method = QByteArrayLiteral("POST");
    request.url = std::get<QUrl>(url);
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    request.body = QJsonDocument(events).toJson(QJsonDocument::Compact);
    if (!secret.isEmpty())
        request.headers.append({QByteArrayLiteral("X-Dev-Secret"), secret});
    uploading = true;
    // alive is destroyed with this object, so an expired watch means the callback must not touch
    // members.
    std::weak_ptr<int> watch = alive;
    transport->send(request, [this, watch, removeUploaded](const net::Result &result) {
        if (watch.expired())
            return;
        uploading = false;
        const auto *reply = std::get_if<net::Reply>(&result);
        if (reply && reply->statusCode >= 200 && reply->statusCode < 300) {
            removeUploaded();
            failing = false;
            return;
        }
        if (!failing) { // one line per outage, not one per attempt
            const QString why = reply ? u"status "_qs + QString::number(reply->statusCode)
                                      : std::get<net::TransportFailure>(result).description;
            qWarning().noquote() << u"analytics: upload failed (" + why +
                                        u"); events kept for later";
        }
        failing = true;
    });
}

} // namespace kit
