// Side channels for development (push, analytics, outbox, activation) and the plain pages.
#include "Crypto.h"
#include "HttpUtil.h"
#include "Server.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <chrono>

namespace devserver {

namespace {

// Used as the wait limit for hub_.waitNext in pushEvents; when 15 seconds pass with no event, the
// stream writes a keepalive comment instead of blocking further.
constexpr auto keepaliveInterval = std::chrono::seconds(15);
// 16 * 1024 * 1024 = 16,777,216 bytes; staticFile answers 404 for any larger file rather than
// reading it whole into memory.
constexpr std::uintmax_t staticFileLimit = std::uintmax_t{16} * 1024 * 1024;

// Compares the extension, dot included, exactly and case-sensitively: "logo.svg" gives
// image/svg+xml, while "logo.SVG" and a file with no extension both fall through to
// application/octet-stream.
std::string contentTypeFor(const std::filesystem::path &file) {
    const std::string ext = file.extension().string();
    if (ext == ".svg")
        return "image/svg+xml";
    if (ext == ".png")
        return "image/png";
    if (ext == ".jpg" || ext == ".jpeg")
        return "image/jpeg";
    if (ext == ".webp")
        return "image/webp";
    if (ext == ".pdf")
        return "application/pdf";
    if (ext == ".json")
        return "application/json";
    if (ext == ".txt")
        return "text/plain; charset=utf-8";
    if (ext == ".html")
        return "text/html; charset=utf-8";
    return "application/octet-stream";
}

// Accepts one to fifteen ASCII digits only: "42" passes, while "", "-1", "4.5", "4a" and a
// sixteen-digit string fail. Non-Latin digit characters fail too, because each character is
// compared against the range '0' to '9'.
bool isDigits(const QString &text) {
    if (text.isEmpty() || text.size() > 15) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// Analytics uploads come as a JSON array of events, one event object, or JSON lines.
std::optional<std::vector<QJsonObject>> analyticsEvents(const std::string &body) {
    // Tries the whole body as an array first, then as one object, and only then as JSON lines. An
    // array holding any non-object is rejected outright and is not retried as lines. An empty
    // array "[]" yields an empty vector, not nullopt, so postAnalytics then stores nothing and
    // answers 0.
    std::vector<QJsonObject> events;
    QJsonParseError error{};
    const QJsonDocument whole = QJsonDocument::fromJson(QByteArray::fromStdString(body), &error);
    if (error.error == QJsonParseError::NoError && whole.isArray()) {
        for (const auto &v : whole.array()) {
            if (!v.isObject()) {
                return std::nullopt;
            }
            events.push_back(v.toObject());
        }
        return events;
    }
    if (error.error == QJsonParseError::NoError && whole.isObject()) {
        events.push_back(whole.object());
        return events;
    }
    // Reached only when the whole body is not a valid array or object. For example, two objects on
    // two lines fail the whole-body parse and are then read one per line. The per-line trimming
    // drops a trailing "\r", and blank lines are skipped. One bad line rejects the whole upload.
    std::size_t start = 0;
    while (start < body.size()) {
        auto end = body.find('\n', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        const QByteArray line =
            QByteArray::fromStdString(body.substr(start, end - start)).trimmed();
        // Steps past the newline; for the last line end equals body.size(), so start moves beyond
        // the end and the loop stops.
        start = end + 1;
        if (line.isEmpty()) {
            continue;
        }
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            return std::nullopt;
        }
        events.push_back(document.object());
    }
    // A body made only of blank lines reaches here with no events and is refused, unlike an
    // explicit empty array.
    if (events.empty()) {
        return std::nullopt;
    }
    return events;
}

} // namespace

// Issues a fresh random registration token and stores it with its creation time. pushEvents opens
// a stream only for such a token, and pushSend delivers only to device tokens that match one.
void Server::pushRegister(Context &ctx) {
    const std::string token = crypto::randomToken();
    db_->addPushRegistration(token, nowMs());
    sendJson(ctx.res, 200, QJsonObject{{QStringLiteral("registrationToken"), fromUtf8(token)}});
}

// An empty or unknown token is refused with 404 before any streaming starts. After that, httplib
// calls the provider repeatedly, each call writes at most one chunk, and returning false ends the
// response.
void Server::pushEvents(Context &ctx) {
    const std::string token = ctx.req.get_param_value("registrationToken");
    if (token.empty() || !db_->pushRegistrationExists(token)) {
        sendError(ctx.res, 404, "errUnknownRegistration");
        return;
    }
    ctx.res.set_header("Cache-Control", "no-store");
    ctx.res.set_chunked_content_provider(
        "text/event-stream",
        [this, token, greeted = false](std::size_t, httplib::DataSink &sink) mutable {
            auto write = [&sink](const std::string &text) {
                return sink.write(text.data(), text.size());
            };
            if (!greeted) {
                // Tells the client the stream is open before the first notification.
                greeted = true;
                return write(": connected\n\n");
            }
            // Blocks this connection's thread for up to keepaliveInterval and reports a stop, an
            // idle timeout or one payload for this token.
            const auto next = hub_.waitNext(token, keepaliveInterval);
            switch (next.kind) {
            case PushHub::Next::Kind::Stopping:
                // done() ends the chunked response cleanly, so the client sees the stream close
                // rather than an error.
                sink.done();
                return true;
            case PushHub::Next::Kind::Idle:
                // A write to a vanished client fails here, which ends the stream.
                return write(": keepalive\n\n");
            case PushHub::Next::Kind::Event:
                if (!write("data: " + next.payload + "\n\n")) {
                    // Hands the undelivered payload back to hub_ under the same token before the
                    // stream is ended.
                    hub_.putBack(token, next.payload);
                    return false;
                }
                return true;
            }
            // Reached only if next.kind is none of the three handled kinds; the stream then ends.
            return false;
        });
}

// Needs string members "title" and "body"; anything else answers 400. The optional benefitId is
// checked next, then the target device tokens are chosen, and the reply reports how many were
// posted.
void Server::pushSend(Context &ctx) {
    const auto body = jsonObjectBody(ctx.req);
    const auto title = body ? textMember(*body, "title") : std::nullopt;
    const auto text = body ? textMember(*body, "body") : std::nullopt;
    if (!title || !text) {
        sendError(ctx.res, 400, "errBadRequest");
        return;
    }
    QJsonObject payload{{QStringLiteral("title"), *title}, {QStringLiteral("body"), *text}};
    const QJsonValue benefitId = body->value(QStringLiteral("benefitId"));
    // The id may be a digit string or a non-negative whole number. For example, "42" stays as it
    // is and 42 becomes "42", while 4.5, -1, "4a" or true answer 400. A missing or null id is left
    // out of the payload.
    if (benefitId.isString() && isDigits(benefitId.toString())) {
        payload.insert(QStringLiteral("benefitId"), benefitId.toString());
    } else if (benefitId.isDouble() && benefitId.toDouble() >= 0 &&
               benefitId.toDouble() == static_cast<double>(benefitId.toInteger())) {
        // Notifications carry the id as text; accept a number from hand-written requests.
        payload.insert(QStringLiteral("benefitId"), QString::number(benefitId.toInteger()));
    } else if (!benefitId.isUndefined() && !benefitId.isNull()) {
        sendError(ctx.res, 400, "errBadRequest");
        return;
    }
    std::vector<std::string> tokens;
    // The mere presence of "email", even with a non-string value, selects the single-user path. A
    // non-string value or an unknown address then answers 404. The address is normalised before
    // lookup because the database stores it that way.
    if (body->contains(QStringLiteral("email"))) {
        const auto email = textMember(*body, "email");
        const auto user = email ? db_->userByEmail(normaliseEmail(*email)) : std::nullopt;
        if (!user) {
            sendError(ctx.res, 404, "errEmailNotFound");
            return;
        }
        tokens = db_->deviceTokensOfUser(user->id);
    } else {
        tokens = db_->allDeviceTokens();
    }
    // The payload is encoded once in compact form, and the same text is posted to every matching
    // token.
    const std::string json = QJsonDocument(payload).toJson(QJsonDocument::Compact).toStdString();
    // Counts the tokens that were posted to hub_, that is, those that have a push registration.
    qint64 delivered = 0;
    for (const auto &token : tokens) {
        // Device tokens that did not come from this push channel have nowhere to go.
        if (db_->pushRegistrationExists(token)) {
            hub_.post(token, json);
            ++delivered;
        }
    }
    sendJson(ctx.res, 200, QJsonObject{{QStringLiteral("delivered"), delivered}});
}

// Checks every event before storing any: one event without a non-empty string "name" rejects the
// whole upload, and nothing is stored. All records share a single received time.
void Server::postAnalytics(Context &ctx) {
    const auto events = analyticsEvents(ctx.req.body);
    if (!events) {
        sendError(ctx.res, 400, "errBadRequest");
        return;
    }
    std::vector<AnalyticsRecord> records;
    const auto received = nowMs();
    for (const auto &event : *events) {
        const auto name = textMember(event, "name");
        if (!name || name->isEmpty()) {
            sendError(ctx.res, 400, "errBadRequest");
            return;
        }
        const QJsonValue time = event.value(QStringLiteral("time"));
        // QJsonDocument can encode only arrays and objects, so the value is wrapped in a
        // one-element array. A time of 12.5 is stored as "[12.5]", and a missing time as "[null]".
        const QByteArray timeJson =
            QJsonDocument(QJsonArray{time.isUndefined() ? QJsonValue() : time})
                .toJson(QJsonDocument::Compact);
        records.push_back(AnalyticsRecord{toUtf8(*name), timeJson.toStdString(), received});
    }
    db_->addAnalytics(records);
    sendJson(ctx.res, 200,
             QJsonObject{{QStringLiteral("stored"), static_cast<qint64>(records.size())}});
}

// Unwraps each stored array; a stored text that does not parse to a non-empty array yields a null
// time. The received time is given as ISO UTC text to whole seconds.
void Server::getAnalytics(Context &ctx) {
    QJsonArray data;
    for (const auto &e : db_->analytics()) {
        // time_json holds a one-element array so any JSON value round-trips.
        const QJsonArray time =
            QJsonDocument::fromJson(QByteArray::fromStdString(e.timeJson)).array();
        data.append(QJsonObject{{QStringLiteral("name"), fromUtf8(e.name)},
                                {QStringLiteral("time"), time.isEmpty() ? QJsonValue() : time[0]},
                                {QStringLiteral("received"), fromUtf8(isoTime(e.receivedMs))}});
    }
    sendJson(ctx.res, 200, QJsonObject{{QStringLiteral("data"), data}});
}

// Lists the mails that addMail stored, in the order db_->mails() returns them, with the times as
// ISO UTC text.
void Server::getOutbox(Context &ctx) {
    QJsonArray data;
    for (const auto &m : db_->mails()) {
        data.append(QJsonObject{{QStringLiteral("to"), fromUtf8(m.to)},
                                {QStringLiteral("subject"), fromUtf8(m.subject)},
                                {QStringLiteral("body"), fromUtf8(m.body)},
                                {QStringLiteral("link"), fromUtf8(m.link)},
                                {QStringLiteral("time"), fromUtf8(isoTime(m.timeMs))}});
    }
    sendJson(ctx.res, 200, QJsonObject{{QStringLiteral("data"), data}});
}

// Only the SHA-256 hex of the key is looked up, because keys are stored as hashes; an empty key
// skips the lookup. consumeKey marks the key used, so opening the same link a second time answers
// 400. Consuming the key and activating the user are two separate database calls.
void Server::activateAccount(Context &ctx) {
    const std::string key = ctx.req.get_param_value("key");
    const auto userId =
        key.empty() ? std::nullopt : db_->consumeKey("activation", crypto::sha256Hex(key), nowMs());
    if (!userId) {
        sendHtml(ctx.res, 400, QStringLiteral("Link not valid"),
                 QStringLiteral("<p>This activation link is unknown, expired or was already "
                                "used.</p>"));
        return;
    }
    db_->activate(*userId);
    sendHtml(ctx.res, 200, QStringLiteral("Account activated"),
             QStringLiteral("<p>Your account is active. You can sign in to Orvane Quil now.</p>"));
}

// Any key in the link is ignored here; this page neither reads nor consumes a reset key.
void Server::resetPage(Context &ctx) {
    sendHtml(ctx.res, 200, QStringLiteral("Open this link in the app"),
             QStringLiteral("<p>This password-reset link is meant for the Orvane Quil app. Open "
                            "it on the phone where the app is installed, and the app will ask "
                            "for your new password.</p>"));
}

// The body is passed as ready-made HTML, since sendHtml escapes only the title.
void Server::privacyPage(Context &ctx) {
    sendHtml(
        ctx.res, 200, QStringLiteral("Privacy notice"),
        QStringLiteral("<p>This is the privacy notice of the Orvane Quil development backend. It "
                       "holds fictional data only.</p>"
                       "<h2>What we keep</h2><ul>"
                       "<li>Your company e-mail address and a salted hash of your password.</li>"
                       "<li>Your ratings, messages and benefit suggestions.</li>"
                       "<li>The push registration of your device, until you turn notifications "
                       "off.</li>"
                       "<li>Usage events without personal content.</li></ul>"
                       "<h2>What we do not keep</h2><p>Your position never leaves your phone: "
                       "distances to partners are computed on the device.</p>"));
}

// Builds the path from the route's captured segments under staticDir_, then requires that it
// resolve to a regular file inside that folder and within the size limit.
void Server::staticFile(Context &ctx) {
    std::filesystem::path file = staticDir_;
    // Each segment is checked before it is appended. The front == '.' test rejects ".", ".." and
    // hidden names like ".env" with 400.
    for (const auto &segment : ctx.params) {
        // Each decoded segment must stay one plain name: no separators, no hidden files.
        if (segment.empty() || segment.front() == '.' ||
            segment.find_first_of("/\\") != std::string::npos) {
            sendError(ctx.res, 400, "errBadRequest");
            return;
        }
        file /= segment;
    }
    std::error_code rootError;
    std::error_code fileError;
    // canonical resolves symbolic links and fails for a path that does not exist, so a missing
    // file sets fileError and answers 404.
    const auto root = std::filesystem::canonical(staticDir_, rootError);
    const auto resolved = std::filesystem::canonical(file, fileError);
    // Symbolic links inside the folder must not lead out of it either.
    const auto relative = resolved.lexically_relative(root);
    if (rootError || fileError || relative.empty() || relative.begin()->string() == ".." ||
        !std::filesystem::is_regular_file(resolved) ||
        std::filesystem::file_size(resolved) > staticFileLimit) {
        sendError(ctx.res, 404, "errNotFound");
        return;
    }
    // A file that passes the checks but cannot be opened also answers 404.
    const auto content = readFile(resolved);
    if (!content) {
        sendError(ctx.res, 404, "errNotFound");
        return;
    }
    // Static files may be cached for an hour, whereas JSON and HTML replies are sent with
    // no-store.
    ctx.res.set_header("Cache-Control", "public, max-age=3600");
    ctx.res.set_content(*content, contentTypeFor(resolved));
}

} // namespace devserver
