#include "NetworkLog.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

Q_LOGGING_CATEGORY(lcNetwork, "orvane.network")

namespace kit::net {

namespace {
const QString redacted = QStringLiteral("<redacted>");
constexpr qsizetype maxLoggedBodyChars = 4000;

bool isSecretHeader(const QByteArray &name) {
    static const QByteArray names[] = {"authorization", "proxy-authorization", "cookie",
                                       "set-cookie", "x-dev-secret"};
    const QByteArray lower = name.toLower();
    return std::find(std::begin(names), std::end(names), lower) != std::end(names);
}

bool isSecretMember(const QString &name) {
    static const QStringList names = {
        QStringLiteral("password"), QStringLiteral("newPassword"),
        QStringLiteral("id_token"), QStringLiteral("key"),
        QStringLiteral("token"),    QStringLiteral("registrationToken")};
    return names.contains(name);
}

QJsonValue redactValue(const QJsonValue &value);

QJsonObject redactObject(QJsonObject object) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        *it = isSecretMember(it.key()) ? QJsonValue(redacted) : redactValue(it.value());
    }
    return object;
}

QJsonValue redactValue(const QJsonValue &value) {
    if (value.isObject())
        return redactObject(value.toObject());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(redactValue(element));
        return array;
    }
    return value;
}

QString shortened(const QString &text) {
    if (text.size() <= maxLoggedBodyChars)
        return text;
    return text.left(maxLoggedBodyChars) + u"…";
}
} // namespace

QString redactedHeaders(const Headers &headers) {
    QStringList parts;
    for (const auto &[name, value] : headers) {
        parts.append(QString::fromLatin1(name) + u": " +
                     (isSecretHeader(name) ? redacted : QString::fromUtf8(value)));
    }
    return u"[" + parts.join(u", ") + u"]";
}

QString redactedUrl(const QUrl &url) {
    QStringList segments = url.path(QUrl::FullyEncoded).split(u'/');
    for (qsizetype i = 1; i < segments.size(); ++i) {
        const bool pushToken = segments[i - 1] == u"user";
        const bool visitorCode =
            i >= 2 && segments[i - 2] == u"users" && segments[i - 1] == u"guest";
        if ((pushToken || visitorCode) && !segments[i].isEmpty())
            segments[i] = redacted;
    }
    QString text = url.scheme() + u"://" + url.authority(QUrl::FullyEncoded) + segments.join(u'/');
    if (url.hasQuery()) {
        QStringList items = url.query(QUrl::FullyEncoded).split(u'&');
        for (QString &item : items) {
            const qsizetype equals = item.indexOf(u'=');
            const QString name = QUrl::fromPercentEncoding(item.left(equals).toUtf8());
            if (equals > 0 && isSecretMember(name))
                item = item.left(equals + 1) + redacted;
        }
        text += u'?' + items.join(u'&');
    }
    return text;
}

QString redactedBody(const QByteArray &body) {
    if (body.isEmpty())
        return QStringLiteral("(empty)");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError)
        return QStringLiteral("(not JSON)");
    QJsonDocument clean;
    if (!document.isObject() && !document.isArray())
        return QStringLiteral("(JSON scalar)");
    if (document.isObject())
        clean.setObject(redactObject(document.object()));
    else
        clean.setArray(redactValue(document.array()).toArray());
    return shortened(QString::fromUtf8(clean.toJson(QJsonDocument::Compact)));
}

void logRequest(const Request &request) {
    QString line = u"Request: " + QString::fromLatin1(request.method) + u' ' +
                   redactedUrl(request.url) + u' ' + redactedHeaders(request.headers);
    if (!request.body.isEmpty())
        line += u" body: " + redactedBody(request.body);
    qCInfo(lcNetwork).noquote() << line;
}

void logResult(const Request &request, const Result &result) {
    if (const auto *reply = std::get_if<Reply>(&result)) {
        qCInfo(lcNetwork).noquote() << u"Reply: " + QString::number(reply->statusCode) + u' ' +
                                           redactedUrl(request.url) + u' ' +
                                           QString::number(reply->body.size()) + u" bytes: " +
                                           redactedBody(reply->body);
    } else {
        qCInfo(lcNetwork).noquote() << u"Failure: " + redactedUrl(request.url) + u": " +
                                           std::get<TransportFailure>(result).description;
    }
}

} // namespace kit::net
