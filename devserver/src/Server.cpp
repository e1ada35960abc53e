/*
 * Runs the HTTPS development server. start prepares the data directory, secret, database and
 * listener; serve blocks in the library's accept loop; and stop wakes the event streams and ends
 * that loop. Every request of every method reaches dispatch. dispatch parses the raw target, picks
 * the first route in routes_ whose pattern and method match, enforces the body limit and the
 * route's access rule, and calls the member handler with a Context. Routes are added in the
 * constructor, but db_, devSecret_ and baseUrl_ are only set in start, so handlers and helpers
 * such as issueToken and absoluteUrl rely on start having run.
 */
#include "Server.h"

#include "Certificates.h"
#include "Crypto.h"
#include "HttpUtil.h"
#include "QrPng.h"
#include "Seed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>

namespace devserver {

namespace {

// Handlers of the public API take at most 64 KiB and the development side channels take 1 MiB; the
// larger limit is also the library's overall payload cap.
constexpr std::size_t apiBodyLimit = std::size_t{64} * 1024;
constexpr std::size_t devBodyLimit = std::size_t{1024} * 1024;

// Splits a route pattern the same way parseRawTarget splits a target, so "/static/{*}" becomes
// "static" and "{*}" and the two sides compare index by index.
std::vector<std::string> splitPath(const std::string &path) {
    std::vector<std::string> parts;
    std::size_t start = 1;
    while (true) {
        const auto slash = path.find('/', start);
        parts.push_back(
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) {
            return parts;
        }
        start = slash + 1;
    }
}

// Maps a status the library produced on its own to the error code its JSON reply carries; for
// example, 414 gives errUriTooLong, 502 gives errInternal, and any other unlisted status gives
// errBadRequest.
const char *errorCodeForStatus(int status) {
    switch (status) {
    case 401:
        return "errUnauthorized";
    case 403:
        return "errForbidden";
    case 404:
        return "errNotFound";
    case 405:
        return "errMethodNotAllowed";
    case 413:
        return "errPayloadTooLarge";
    case 414:
        return "errUriTooLong";
    default:
        return status >= 500 ? "errInternal" : "errBadRequest";
    }
}

// Request text as a log line may hold it: bytes a terminal acts on (line breaks, escape
// sequences), bytes beyond ASCII and the backslash itself are written as \xHH, so one request
// stays one line and the line still shows what was sent.
std::string printable(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A line feed becomes \x0a, and each byte of a two-byte UTF-8 letter is escaped
        // separately; escaping the backslash too means a literal "\x0a" sent by a client shows as
        // \x5cx0a and cannot pass for a real control byte.
        if (byte < 0x20 || byte >= 0x7f || byte == '\\') {
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

// The address clients use to reach the server: wildcard listeners are reached on loopback.
std::string publicHost(const std::string &host) {
    if (host == "0.0.0.0" || host == "::" || host.empty()) {
        return "127.0.0.1";
    }
    // An IPv6 literal is bracketed for use in URLs: "::1" with port 8443 later gives "[::1]:8443".
    if (host.find(':') != std::string::npos) {
        return "[" + host + "]";
    }
    return host;
}

std::string loadOrCreateSecret(const std::filesystem::path &file) {
    if (auto existing = readFile(file)) {
        // Trailing line breaks are stripped so that a hand-edited secret ending in a newline still
        // matches; if fewer than 32 characters remain after that, a new secret replaces it.
        while (!existing->empty() && (existing->back() == '\n' || existing->back() == '\r')) {
            existing->pop_back();
        }
        if (existing->size() >= 32) {
            ::chmod(file.c_str(), 0600);
            return *existing;
        }
    }
    // 32 random bytes as hex give a 64-character secret, which is written with a trailing newline.
    std::string secret = crypto::hex(crypto::randomBytes(32));
    writeFileAtomically(file, secret + "\n", 0600);
    return secret;
}

} // namespace

Server::Server(Options options, std::filesystem::path dataDir, std::filesystem::path staticDir)
    : options_(std::move(options)), dataDir_(std::move(dataDir)), staticDir_(std::move(staticDir)) {
    // Routes are registered here; nothing touches the disk or the network until start.
    addRoutes();
}

Server::~Server() = default;

void Server::addRoute(const std::string &method, const std::string &path, Access access,
                      void (Server::*handler)(Context &)) {
    const bool dev = access == Access::Loopback || access == Access::DevSecret;
    // The lambda binds the member pointer so that dispatch can call any handler the same way; the
    // path text is kept as the route's log label.
    routes_.push_back(Route{method, splitPath(path), access,
                            [handler](Server &server, Context &ctx) { (server.*handler)(ctx); },
                            path, dev ? devBodyLimit : apiBodyLimit});
}

void Server::addRoutes() {
    const auto A = Access::Public;
    const auto B = Access::Bearer;
    addRoute("POST", "/mobile/v1/register", A, &Server::registerAccount);
    addRoute("POST", "/mobile/v1/authenticate", A, &Server::authenticate);
    addRoute("POST", "/mobile/v1/account/reset-password/init", A, &Server::resetPasswordInit);
    addRoute("POST", "/mobile/v1/account/reset-password/finish", A, &Server::resetPasswordFinish);
    addRoute("GET", "/mobile/v1/users/guest/{hashCode}", A, &Server::loginAsGuest);
    // The fixed "token" segment wins over a device token that happens to read "token".
    addRoute("DELETE", "/mobile/v1/user/token", B, &Server::deletePushToken);
    addRoute("PUT", "/mobile/v1/user/{token}", B, &Server::setPushToken);
    addRoute("DELETE", "/mobile/v1/user/{token}", B, &Server::unregisterPushToken);
    addRoute("GET", "/mobile/v1/categories", B, &Server::getCategories);
    addRoute("GET", "/mobile/v1/benefits", B, &Server::getBenefits);
    addRoute("GET", "/mobile/v1/benefits/{id}", B, &Server::getBenefit);
    addRoute("POST", "/mobile/v1/benefits/{id}/rating/{rating}", B, &Server::rateBenefit);
    addRoute("GET", "/mobile/v1/search/{keyword}", B, &Server::search);
    addRoute("POST", "/mobile/v1/contact-us", B, &Server::contactUs);
    addRoute("POST", "/mobile/v1/suggest/benefit", B, &Server::suggestBenefit);

    addRoute("POST", "/dev/push/register", Access::DevSecret, &Server::pushRegister);
    addRoute("GET", "/dev/push/events", Access::DevSecret, &Server::pushEvents);
    addRoute("POST", "/dev/push/send", Access::DevSecret, &Server::pushSend);
    addRoute("POST", "/dev/analytics", Access::DevSecret, &Server::postAnalytics);
    addRoute("GET", "/dev/analytics", Access::DevSecret, &Server::getAnalytics);
    addRoute("GET", "/dev/outbox", Access::DevSecret, &Server::getOutbox);
    addRoute("GET", "/dev/activate", Access::Loopback, &Server::activateAccount);
    addRoute("GET", "/reset", A, &Server::resetPage);
    addRoute("GET", "/privacy", A, &Server::privacyPage);
    // Only a trailing {*} captures the rest: one or more segments, each decoded on its own.
    addRoute("GET", "/static/{*}", A, &Server::staticFile);
}

bool Server::matches(const Route &route, const std::vector<std::string> &segments,
                     std::vector<std::string> *params) const {
    const auto &pattern = route.pattern;
    // With a trailing {*}, at least one segment beyond the fixed part is required: "/static" alone
    // does not match, while "/static/a/b" yields the params "a" and "b".
    const bool rest = !pattern.empty() && pattern.back() == "{*}";
    const std::size_t fixed = rest ? pattern.size() - 1 : pattern.size();
    if (rest ? segments.size() <= fixed : segments.size() != fixed) {
        return false;
    }
    std::vector<std::string> found;
    for (std::size_t i = 0; i < fixed; ++i) {
        // Any pattern segment written in braces captures the decoded value; every other segment
        // must be equal exactly.
        if (pattern[i].starts_with('{')) {
            found.push_back(segments[i]);
        } else if (pattern[i] != segments[i]) {
            return false;
        }
    }
    if (rest) {
        found.insert(found.end(), segments.begin() + static_cast<std::ptrdiff_t>(fixed),
                     segments.end());
    }
    if (params) {
        *params = std::move(found);
    }
    return true;
}

// For every route but the file route, the log gets the route pattern rather than the target, so
// tokens, keywords and ids in path parameters, and any query, never reach the log.
std::string Server::logLabel(const std::string &target) const {
    const auto parsed = parseRawTarget(target);
    if (!parsed) {
        return "(malformed target)";
    }
    for (const auto &route : routes_) {
        std::vector<std::string> params;
        if (!matches(route, parsed->segments, &params)) {
            continue;
        }
        // A file's path holds no secret: it is logged as it was sent, still percent-encoded
        // (decoded, "%0a" would start a line of its own), without the query.
        if (route.pattern.back() == "{*}") {
            return printable(target.substr(0, target.find_first_of("?#")));
        }
        return route.label;
    }
    return "(no route)";
}

void Server::dispatch(const httplib::Request &req, httplib::Response &res) {
    // Routing uses the raw target, not the library's decoded path, for the reason given with
    // RawTarget.
    const auto target = parseRawTarget(req.target);
    if (!target) {
        sendError(res, 400, "errBadRequest");
        return;
    }
    // HEAD is routed as GET, so it reaches the same handler and is accepted wherever GET is.
    const std::string method = req.method == "HEAD" ? "GET" : req.method;
    const Route *chosen = nullptr;
    std::vector<std::string> params;
    std::string allow;
    // Every route is scanned even after a choice is made, to gather all the methods the path
    // accepts for the Allow header of a 405; the first matching route with the method wins, which
    // is why registration order matters.
    for (const auto &route : routes_) {
        std::vector<std::string> found;
        if (!matches(route, target->segments, &found)) {
            continue;
        }
        if (allow.find(route.method) == std::string::npos) {
            allow += (allow.empty() ? "" : ", ") + route.method;
        }
        if (!chosen && route.method == method) {
            chosen = &route;
            params = std::move(found);
        }
    }
    if (allow.empty()) {
        sendError(res, 404, "errNotFound");
        return;
    }
    // Any path whose first segment is "dev" is hidden from non-loopback peers, and this is checked
    // ahead of the 405 and the secret check. Access::Loopback routes live under /dev, so this
    // check is what keeps them local; the switch below does nothing for them.
    const bool devRoute = !allow.empty() && target->segments.front() == "dev";
    if (devRoute && !isLoopback(req.remote_addr)) {
        sendError(res, 404, "errNotFound"); // side channels do not exist for other machines
        return;
    }
    if (!chosen) {
        res.set_header("Allow", allow);
        sendError(res, 405, "errMethodNotAllowed");
        return;
    }
    // Checked before authentication, against the chosen route's limit; the library's own cap is
    // the larger dev limit.
    if (req.body.size() > chosen->bodyLimit) {
        sendError(res, 413, "errPayloadTooLarge");
        return;
    }
    Context ctx{req, res, std::move(params), std::nullopt};
    switch (chosen->access) {
    case Access::Public:
    case Access::Loopback:
        break;
    case Access::DevSecret:
        // A missing header reads as an empty string, which cannot equal a secret of at least 32
        // characters.
        if (!crypto::constantTimeEquals(req.get_header_value("X-Dev-Secret"), devSecret_)) {
            sendError(res, 403, "errForbidden");
            return;
        }
        break;
    case Access::Bearer: {
        const std::string header = req.get_header_value("Authorization");
        std::string token;
        // Only "Bearer " or "bearer " followed by at least one more character is taken; extra
        // spaces after the scheme are trimmed, so "Bearer   abc" gives "abc".
        if (header.size() > 7 && (header.starts_with("Bearer ") || header.starts_with("bearer "))) {
            token = header.substr(7);
            while (!token.empty() && token.front() == ' ') {
                token.erase(token.begin());
            }
        }
        if (!token.empty()) {
            // Tokens are stored only as their SHA-256 hex (see issueToken), so the lookup hashes
            // the presented token and also passes the current time.
            ctx.principal = db_->principalForToken(crypto::sha256Hex(token), nowMs());
        }
        if (!ctx.principal) {
            sendError(res, 401, "errUnauthorized");
            return;
        }
        break;
    }
    }
    chosen->handler(*this, ctx);
}

int Server::start() {
    // The directory is made owner-only before the certificates, the secret and the database are
    // written into it.
    std::filesystem::create_directories(dataDir_);
    ::chmod(dataDir_.c_str(), 0700);
    ensureCertificates(dataDir_);
    devSecret_ = loadOrCreateSecret(dataDir_ / "dev-secret");

    const auto dbFile = dataDir_ / "orvane.sqlite";
    db_ = std::make_unique<Database>(dbFile);
    // Seeding runs only for a database that was just created. On any failure, the file and its
    // -wal and -shm companions are removed before the error is rethrown, so the next start creates
    // and seeds the database again instead of opening a half-filled one.
    if (db_->created()) {
        try {
            seedDatabase(*db_, options_.seedFile);
        } catch (...) {
            db_.reset();
            std::filesystem::remove(dbFile);
            std::filesystem::remove(dbFile.string() + "-wal");
            std::filesystem::remove(dbFile.string() + "-shm");
            throw;
        }
    }
    // Runs on every start; ids already present are skipped, so raising --seed-scale later only
    // adds the new ones.
    ensureGeneratedBenefits(*db_, options_.seedScale);
    db_->pruneExpiredTokens(nowMs());
    companyDomain_ = db_->setting("companyDomain").value_or("orvane.example");

    http_ = std::make_unique<httplib::SSLServer>((dataDir_ / "server.pem").c_str(),
                                                 (dataDir_ / "server-key.pem").c_str());
    if (!http_->is_valid()) {
        throw std::runtime_error("cannot load the server certificate");
    }
    // Event streams hold a worker each, so allow a few more than the default.
    http_->new_task_queue = [] { return new httplib::ThreadPool(24); };
    http_->set_keep_alive_timeout(2);
    http_->set_read_timeout(10);
    http_->set_write_timeout(10);
    // This is the largest per-route limit; dispatch applies the smaller API limit itself.
    http_->set_payload_max_length(devBodyLimit);
    // Without SO_REUSEPORT (which the library sets by default) a second server on a busy port
    // fails to start instead of silently sharing the port with a stale one.
    http_->set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });

    const auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        dispatch(req, res);
        // Before the library's own compression, which would otherwise take the body.
        compressReply(req, res);
    };
    // Everything goes through dispatch(), which routes on the raw target.
    const std::string any = "[\\s\\S]*";
    // [\s\S] also matches line breaks, so no target escapes the handlers.
    http_->Get(any, handler);
    http_->Post(any, handler);
    http_->Put(any, handler);
    http_->Patch(any, handler);
    http_->Delete(any, handler);
    http_->Options(any, handler);

    http_->set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request &, httplib::Response &res) {
            // A reply that already has a body, such as one written by dispatch, is left as it is;
            // an empty one gets the JSON error for its status.
            if (!res.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            sendError(res, res.status, errorCodeForStatus(res.status));
            return httplib::Server::HandlerResponse::Handled;
        }));
    http_->set_exception_handler(
        [](const httplib::Request &, httplib::Response &res, std::exception_ptr error) {
            try {
                std::rethrow_exception(std::move(error));
            } catch (const std::exception &e) {
                std::fprintf(stderr, "internal error: %s\n", e.what());
            } catch (...) {
                std::fprintf(stderr, "internal error\n");
            }
            // The client only sees errInternal; the exception text goes to stderr.
            sendError(res, 500, "errInternal");
        });
    http_->set_logger([this](const httplib::Request &req, const httplib::Response &res) {
        // One line per request holds the time, the peer, the escaped method, the label from
        // logLabel rather than the raw target, and the status.
        const std::string line = isoTime(nowMs()) + " " + req.remote_addr + " " +
                                 printable(req.method) + " " + logLabel(req.target) + " " +
                                 std::to_string(res.status) + "\n";
        std::fputs(line.c_str(), stderr);
    });

    int port = options_.port;
    if (port == 0) {
        // Port 0 lets the system pick a port; the chosen port is what goes into linkHost_ and the
        // client config.
        port = http_->bind_to_any_port(options_.host);
        if (port <= 0) {
            throw std::runtime_error("cannot listen on " + options_.host);
        }
    } else if (!http_->bind_to_port(options_.host, port)) {
        throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(port) +
                                 " (in use?)");
    }
    // Built after binding so that it carries the real port; writeClientConfig and absoluteUrl
    // depend on it.
    linkHost_ = publicHost(options_.host) + ":" + std::to_string(port);
    baseUrl_ = "https://" + linkHost_;
    writeClientConfig();
    writeVisitorCodePictures();
    return port;
}

bool Server::serve() {
    return http_->listen_after_bind();
}

void Server::stop() {
    // The hub goes first so that streams blocked in waitNext return Stopping and free their
    // workers; http_ is null if start never got that far.
    hub_.stop();
    if (http_) {
        http_->stop();
    }
}

void Server::writeClientConfig() {
    const auto absolute = [](const std::filesystem::path &p) {
        // Paths are written as absolute paths so that the client can open them from any working
        // directory.
        return QString::fromStdString(std::filesystem::absolute(p).lexically_normal().string());
    };
    const QString base = QString::fromStdString(baseUrl_);
    const QJsonObject config{
        {QStringLiteral("baseUrl"), base},
        {QStringLiteral("caCertificate"), absolute(caCertificatePath())},
        {QStringLiteral("companyDomain"), QString::fromStdString(companyDomain_)},
        {QStringLiteral("privacyNoticeUrl"), base + QStringLiteral("/privacy")},
        {QStringLiteral("linkHost"), QString::fromStdString(linkHost_)},
        {QStringLiteral("pushEndpoint"), base + QStringLiteral("/dev/push")},
        {QStringLiteral("analyticsEndpoint"), base + QStringLiteral("/dev/analytics")},
        {QStringLiteral("devSecretFile"), absolute(dataDir_ / "dev-secret")},
        // Two offices, so that distances can be measured from somewhere without a position.
        {QStringLiteral("places"),
         QJsonArray{QJsonObject{{QStringLiteral("name"), QStringLiteral("Ljubljana office")},
                                {QStringLiteral("latitude"), 46.0514},
                                {QStringLiteral("longitude"), 14.5060}},
                    QJsonObject{{QStringLiteral("name"), QStringLiteral("Maribor office")},
                                {QStringLiteral("latitude"), 46.5547},
                                {QStringLiteral("longitude"), 15.6467}}}},
    };
    writeFileAtomically(clientConfigPath(), QJsonDocument(config).toJson().toStdString(), 0600);
}

void Server::writeVisitorCodePictures() {
    int n = 0;
    for (const auto &[id, code] : db_->visitorCodes()) {
        // Counting before the attempt keeps file numbers tied to positions: a failed second code
        // leaves a gap at visitor-2.png rather than shifting the later ones.
        ++n;
        if (const auto png = qrCodePng(code)) {
            writeFileAtomically(dataDir_ / ("visitor-" + std::to_string(n) + ".png"), *png, 0600);
        } else {
            std::fprintf(stderr, "cannot draw the QR code of visitor code %d\n", n);
        }
    }
}

std::string Server::absoluteUrl(const std::optional<std::string> &stored) const {
    if (!stored) {
        return {};
    }
    // Absolute http(s) links pass through unchanged; a stored "static/x.svg" or "/static/x.svg"
    // both become baseUrl_ + "/static/x.svg", and an absent value gives an empty string.
    if (stored->starts_with("https://") || stored->starts_with("http://")) {
        return *stored;
    }
    return baseUrl_ + "/" + (stored->starts_with('/') ? stored->substr(1) : *stored);
}

std::string Server::issueToken(const Principal &principal) {
    // Only the hash is stored, and the plain token is returned to the caller once; with
    // --token-ttl 0 the expiry equals the issue time.
    std::string token = crypto::randomToken();
    db_->addToken(crypto::sha256Hex(token), principal, nowMs() + options_.tokenTtlSeconds * 1000);
    return token;
}

void Server::sendMail(const std::string &to, const std::string &subject, const std::string &text,
                      const std::string &link) {
    // The mail is recorded in the database with its time, not delivered.
    db_->addMail(MailRecord{to, subject, text, link, nowMs()});
}

} // namespace devserver
