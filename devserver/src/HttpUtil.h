#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
} // namespace httplib

// Small helpers shared by the route handlers: files, JSON replies, time.
namespace devserver {

// Writes through a temporary file and rename, so readers never see half a file, and creates
// the file with the given permissions from the start (not widened by the umask first).
void writeFileAtomically(const std::filesystem::path &path, std::string_view content,
                         unsigned mode);
std::optional<std::string> readFile(const std::filesystem::path &path);

std::int64_t nowMs();
// RFC 3339 UTC text, e.g. 2024-05-01T10:00:00Z.
std::string isoTime(std::int64_t ms);

std::string toUtf8(const QString &text);
QString fromUtf8(std::string_view text);

void sendJson(httplib::Response &res, int status, const QJsonObject &body);
void sendJson(httplib::Response &res, int status, const QJsonArray &body);
void sendError(httplib::Response &res, int status, const char *errCode);
void sendHtml(httplib::Response &res, int status, const QString &title, const QString &text);

// Whether the request's Accept-Encoding takes gzip (a q of 0 refuses it).
[[nodiscard]] bool acceptsGzip(const httplib::Request &req);
// A large reply goes out gzip-compressed at zlib's fastest level when the client takes gzip. The
// library's own compression runs at the default level, which spent seconds on a list of 10,000
// benefits that the fastest level packs nearly as small in a fraction of the time.
void compressReply(const httplib::Request &req, httplib::Response &res);

// The request body as one JSON object, or nothing when it is not one.
std::optional<QJsonObject> jsonObjectBody(const httplib::Request &req);

// A member that must be present as text.
std::optional<QString> textMember(const QJsonObject &object, const char *name);

bool isLoopback(const std::string &address);

} // namespace devserver

namespace devserver {
// Addresses are compared without regard to letter case: stored and looked up lower-cased.
std::string normaliseEmail(const QString &email);
} // namespace devserver
