/*
 * Builds the network log lines for requests and results with secrets hidden. Hidden items are
 * header values with listed names, JSON members and query items with secret names, and the path
 * segment after "user" or after "users/guest"; each is replaced by <redacted>. Bodies must pass
 * the same StrictJson check as the decoders. RedactingWriter then rewrites them and the text is
 * cut to maxLoggedBodyChars. A body that fails the check is logged only as a placeholder, never as
 * raw text. Every line goes to lcNetwork at info level.
 */
#include "NetworkLog.h"

#include "StrictJson.h"

Q_LOGGING_CATEGORY(lcNetwork, "orvane.network")

namespace kit::net {

namespace {
const QString redacted = QStringLiteral("<redacted>");
// The limit counts QString characters. The writer can pass it by one value before it stops, and
// shortened then cuts the text back.
constexpr qsizetype maxLoggedBodyChars = 4000;

bool isSecretHeader(const QByteArray &name) {
    static const QByteArray names[] = {"authorization", "proxy-authorization", "cookie",
                                       "set-cookie", "x-dev-secret"};
    // Header names are compared in lower case because HTTP header names are case-insensitive.
    const QByteArray lower = name.toLower();
    return std::find(std::begin(names), std::end(names), lower) != std::end(names);
}

bool isSecretMember(QStringView name) {
    static const QStringList names = {
        QStringLiteral("password"), QStringLiteral("newPassword"),
        QStringLiteral("id_token"), QStringLiteral("key"),
        QStringLiteral("token"),    QStringLiteral("registrationToken")};
    // Member and query names must match exactly, case included.
    return names.contains(name);
}

// Writes a checked document back out compactly with every secret member's value replaced. Scalars
// are copied as the body spells them (no number is reformatted); member names are re-escaped.
// Stops once the text is longer than the log keeps.
class RedactingWriter {
public:
    QString out;
    bool broken = false;

    void write(simdjson::ondemand::value &v) {
        // Once the limit is passed, later values add nothing and open containers are never closed;
        // shortened's ellipsis marks the cut.
        if (full())
            return;
        simdjson::ondemand::json_type type{};
        // Any simdjson error marks the whole output broken, and redactedBody then logs a
        // placeholder instead.
        if (v.type().get(type) != simdjson::SUCCESS) {
            broken = true;
            return;
        }
        if (type == simdjson::ondemand::json_type::object) {
            simdjson::ondemand::object o;
            if (v.get_object().get(o) != simdjson::SUCCESS) {
                broken = true;
                return;
            }
            write(o);
        } else if (type == simdjson::ondemand::json_type::array) {
            simdjson::ondemand::array a;
            if (v.get_array().get(a) != simdjson::SUCCESS) {
                broken = true;
                return;
            }
            write(a);
        } else {
            out += toQString(scalarText(v.raw_json_token()));
        }
    }

    void write(simdjson::ondemand::object &o) {
        out += u'{';
        bool first = true;
        for (auto field : o) {
            if (full() || broken)
                return;
            std::string_view rawKey;
            simdjson::ondemand::value member;
            // Keys are unescaped so the secret-name check sees the real name, then writeString
            // escapes them again for output.
            if (field.unescaped_key().get(rawKey) != simdjson::SUCCESS ||
                field.value().get(member) != simdjson::SUCCESS) {
                broken = true;
                return;
            }
            const QString key = toQString(rawKey);
            if (!first)
                out += u',';
            first = false;
            writeString(key);
            out += u':';
            // A secret member's value, whatever its type, becomes the string "<redacted>", so a
            // nested object under a secret name is hidden whole.
            if (isSecretMember(key))
                writeString(redacted);
            else
                write(member);
        }
        out += u'}';
    }

    void write(simdjson::ondemand::array &a) {
        out += u'[';
        bool first = true;
        for (auto item : a) {
            if (full() || broken)
                return;
            simdjson::ondemand::value element;
            if (item.get(element) != simdjson::SUCCESS) {
                broken = true;
                return;
            }
            if (!first)
                out += u',';
            first = false;
            write(element);
        }
        out += u']';
    }

    // The test is strictly greater, so output of exactly maxLoggedBodyChars still leaves room.
    [[nodiscard]] bool full() const { return out.size() > maxLoggedBodyChars; }

private:
    void writeString(const QString &text) {
        out += u'"';
        for (const QChar c : text) {
            if (c == u'"' || c == u'\\') {
                out += u'\\';
                out += c;
            } else if (c.unicode() < 0x20) {
                out += u"\\u" + QString::number(c.unicode(), 16).rightJustified(4, u'0');
            } else {
                out += c;
            }
        }
        out += u'"';
    }
};

QString shortened(const QString &text) {
    if (text.size() <= maxLoggedBodyChars)
        return text;
    // Example: a 5000-character body keeps its first 4000 characters plus an ellipsis.
    return text.left(maxLoggedBodyChars) + u"…";
}
} // namespace

QString redactedHeaders(const Headers &headers) {
    QStringList parts;
    for (const auto &[name, value] : headers) {
        parts.append(QString::fromLatin1(name) + u": " +
                     (isSecretHeader(name) ? redacted : QString::fromUtf8(value)));
    }
    // Headers keep their order and any repeats, e.g. [Accept: application/json, Authorization:
    // <redacted>].
    return u"[" + parts.join(u", ") + u"]";
}

QString redactedUrl(const QUrl &url) {
    QStringList segments = url.path(QUrl::FullyEncoded).split(u'/');
    for (qsizetype i = 1; i < segments.size(); ++i) {
        // Example: /v1/user/abc/x becomes /v1/user/<redacted>/x, and /users/guest/123 becomes
        // /users/guest/<redacted>. Empty segments, such as after a trailing slash, stay as they
        // are.
        const bool pushToken = segments[i - 1] == u"user";
        const bool visitorCode =
            i >= 2 && segments[i - 2] == u"users" && segments[i - 1] == u"guest";
        if ((pushToken || visitorCode) && !segments[i].isEmpty())
            segments[i] = redacted;
    }
    // The URL is rebuilt from scheme, authority and the edited path; a fragment is not added.
    QString text = url.scheme() + u"://" + url.authority(QUrl::FullyEncoded) + segments.join(u'/');
    if (url.hasQuery()) {
        QStringList items = url.query(QUrl::FullyEncoded).split(u'&');
        for (QString &item : items) {
            const qsizetype equals = item.indexOf(u'=');
            // For an item without '=', indexOf gives -1 and left(-1) returns the whole item. The
            // equals > 0 test leaves such items, and items with an empty name, unchanged. Example:
            // token=abc&x=1 becomes token=<redacted>&x=1.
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
    // The same strict check as every decoder: what the log shows as JSON is what they accept.
    StrictJson json;
    // A body that fails the check is reported without its text, so malformed input is not echoed
    // into the log.
    if (!json.open(body))
        return QStringLiteral("(not JSON)");
    auto &document = json.document();
    RedactingWriter writer;
    simdjson::ondemand::json_type type{};
    if (document.type().get(type) != simdjson::SUCCESS)
        return QStringLiteral("(not JSON)");
    if (type == simdjson::ondemand::json_type::object) {
        simdjson::ondemand::object o;
        writer.broken = document.get_object().get(o) != simdjson::SUCCESS;
        if (!writer.broken)
            writer.write(o);
    } else if (type == simdjson::ondemand::json_type::array) {
        simdjson::ondemand::array a;
        writer.broken = document.get_array().get(a) != simdjson::SUCCESS;
        if (!writer.broken)
            writer.write(a);
    } else {
        // A document that is one scalar names no member, so it holds no secret by structure.
        std::string_view token;
        writer.broken = document.raw_json_token().get(token) != simdjson::SUCCESS;
        writer.out = toQString(scalarText(token));
    }
    if (writer.broken)
        return QStringLiteral("(not JSON)");
    return shortened(writer.out);
}

void logRequest(const Request &request) {
    QString line = u"Request: " + QString::fromLatin1(request.method) + u' ' +
                   redactedUrl(request.url) + u' ' + redactedHeaders(request.headers);
    // A request with an empty body adds no body part, so its line never shows "(empty)".
    if (!request.body.isEmpty())
        line += u" body: " + redactedBody(request.body);
    qCInfo(lcNetwork).noquote() << line;
}

void logResult(const Request &request, const Result &result) {
    // A reply of any status logs its size and redacted body; a TransportFailure logs only its
    // description, with no status.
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
