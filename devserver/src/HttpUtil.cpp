/*
 * Shared helpers for the route handlers: writing a file atomically and reading one whole,
 * wall-clock milliseconds and ISO UTC text, and UTF-8 conversion between QString and std::string.
 * It also builds JSON, error and HTML replies on an httplib response, each setting the status,
 * no-store and the body. Request JSON is parsed into an object or single text members.
 * compressReply reads a response's already-set body and Content-Type, so it works only after a
 * handler has filled the response; it then gzips large JSON bodies for clients that accept gzip.
 */
#include "HttpUtil.h"

#include <httplib.h>

#include <QJsonDocument>

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace devserver {

// Writes to path plus ".tmp", flushes it, then renames it over path, so readers on the same
// filesystem see either the old content or all of the new. Any stale temporary file is removed
// first because O_EXCL refuses an existing one. Failures throw std::runtime_error.
void writeFileAtomically(const std::filesystem::path &path, std::string_view content,
                         unsigned mode) {
    const auto temporary = path.string() + ".tmp";
    ::unlink(temporary.c_str());
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          static_cast<mode_t>(mode));
    if (fd < 0) {
        throw std::runtime_error("cannot create " + temporary);
    }
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        // A zero or negative result ends the loop with an exception, so the loop cannot spin
        // without progress.
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + temporary);
        }
        written += static_cast<std::size_t>(n);
    }
    ::fchmod(fd, static_cast<mode_t>(mode));
    // The rename runs only after fsync and close succeed, and it replaces any existing file at
    // path.
    if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temporary.c_str(), path.c_str()) != 0) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// Returns nullopt only when the file cannot be opened; otherwise it returns the whole content read
// in binary mode.
std::optional<std::string> readFile(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::int64_t nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Milliseconds are dropped by the integer division, so 1500 and 1999 both print the same second.
// The 20-character result plus its terminator fits in the 32-byte buffer.
std::string isoTime(std::int64_t ms) {
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// The explicit length keeps any embedded NUL characters that a C-string copy would cut off.
std::string toUtf8(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

namespace {

void sendDocument(httplib::Response &res, int status, const QJsonDocument &document) {
    const QByteArray bytes = document.toJson(QJsonDocument::Compact);
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(bytes.constData(), static_cast<std::size_t>(bytes.size()), "application/json");
}

// toHtmlEscaped replaces <, >, & and " with entities.
QString escapeHtml(const QString &text) {
    return text.toHtmlEscaped();
}

} // namespace

void sendJson(httplib::Response &res, int status, const QJsonObject &body) {
    sendDocument(res, status, QJsonDocument(body));
}

void sendJson(httplib::Response &res, int status, const QJsonArray &body) {
    sendDocument(res, status, QJsonDocument(body));
}

// Replies with {"err_code": code}; the code is read as Latin-1, so it is expected to be plain
// ASCII.
void sendError(httplib::Response &res, int status, const char *errCode) {
    sendJson(res, status, QJsonObject{{QStringLiteral("err_code"), QString::fromLatin1(errCode)}});
}

// Only the title is escaped, and it fills both %1 slots; text is inserted as raw HTML. The
// two-argument arg() substitutes both values in one pass, so a "%2" inside the title is not
// replaced.
void sendHtml(httplib::Response &res, int status, const QString &title, const QString &text) {
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head>"
                                        "<meta charset=\"utf-8\">"
                                        "<meta name=\"viewport\" content=\"width=device-width\">"
                                        "<title>%1</title></head>\n<body style=\"font-family:"
                                        "sans-serif;max-width:40em;margin:2em auto;padding:0 1em\">"
                                        "<h1>%1</h1>\n%2\n</body></html>\n")
                             .arg(escapeHtml(title), text);
    res.status = status;
    res.set_header("Cache-Control", "no-store");
    res.set_content(toUtf8(page), "text/html; charset=utf-8");
}

namespace {

// Below this a reply is sent as it is: compressing it would gain little.
constexpr std::size_t compressionThreshold = 1024;

// Trims spaces and tabs and lowercases ASCII letters: " GZip " gives "gzip", and an all-blank
// input gives "".
std::string lowerTrimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    std::string out(text.substr(first, last - first + 1));
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Compresses in one deflate call with Z_FINISH into a buffer sized by deflateBound, which is large
// enough for the whole output. On any failure it returns nullopt and the caller sends the body
// uncompressed.
std::optional<std::string> gzipFast(const std::string &data) {
    z_stream stream{};
    // 15 window bits plus 16: a gzip wrapper rather than a zlib one.
    if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

} // namespace

// Scans the comma-separated items of Accept-Encoding, and the first gzip item decides the answer.
// For example, "gzip" and "gzip;q=0.5" give true, "gzip;q=0" gives false, and "br, deflate" or a
// missing header give false. Only the first parameter after ';' is examined, and a non-q parameter
// counts as acceptance.
bool acceptsGzip(const httplib::Request &req) {
    const std::string header = req.get_header_value("Accept-Encoding");
    std::string_view rest = header;
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view item = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        const auto semicolon = item.find(';');
        if (lowerTrimmed(item.substr(0, semicolon)) != "gzip") {
            continue;
        }
        if (semicolon == std::string_view::npos) {
            return true;
        }
        const std::string parameter = lowerTrimmed(item.substr(semicolon + 1));
        if (parameter.rfind("q=", 0) != 0) {
            return true;
        }
        return std::strtod(parameter.c_str() + 2, nullptr) > 0.0;
    }
    return false;
}

// Skips HEAD requests, bodies under 1024 bytes, bodies that already have an encoding and any
// Content-Type not starting with application/json. Vary is set even when the client declines gzip,
// because the reply depends on that header.
void compressReply(const httplib::Request &req, httplib::Response &res) {
    if (req.method == "HEAD" || res.body.size() < compressionThreshold ||
        res.has_header("Content-Encoding") ||
        res.get_header_value("Content-Type").rfind("application/json", 0) != 0) {
        return;
    }
    res.set_header("Vary", "Accept-Encoding");
    std::optional<std::string> compressed;
    if (acceptsGzip(req)) {
        compressed = gzipFast(res.body);
    }
    const auto body =
        std::make_shared<std::string>(compressed ? std::move(*compressed) : std::move(res.body));
    res.body.clear();
    if (compressed) {
        res.set_header("Content-Encoding", "gzip");
    }
    // A body handed over with its length is sent as it is: the library compresses only a body
    // it holds itself, and would otherwise compress this one again (or the plain one for a
    // client that refused gzip with q=0).
    res.set_content_provider(
        body->size(), res.get_header_value("Content-Type"),
        [body](std::size_t offset, std::size_t length, httplib::DataSink &sink) {
            // The min() clamps the final chunk so the read never runs past the end of the shared
            // body.
            sink.write(body->data() + offset, std::min(length, body->size() - offset));
            return true;
        });
}

// fromRawData does not copy the bytes, which is fine because req outlives the parse. Arrays, empty
// bodies and invalid JSON all yield nullopt.
std::optional<QJsonObject> jsonObjectBody(const httplib::Request &req) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(req.body.data(), static_cast<qsizetype>(req.body.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// Returns nullopt for a missing or non-string member; an empty string comes back as an empty
// QString.
std::optional<QString> textMember(const QJsonObject &object, const char *name) {
    const QJsonValue value = object.value(QLatin1String(name));
    if (!value.isString()) {
        return std::nullopt;
    }
    return value.toString();
}

// A purely textual check on the address: any 127.x.x.x address, "::1", or an IPv4-mapped 127
// address.
bool isLoopback(const std::string &address) {
    return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

} // namespace devserver

namespace devserver {
std::string normaliseEmail(const QString &email) {
    return toUtf8(email.trimmed().toLower());
}
} // namespace devserver
