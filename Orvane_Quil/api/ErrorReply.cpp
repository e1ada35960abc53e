#include "ErrorReply.h"

#include "JsonReading.h"

namespace {
std::optional<QString> textMember(const QByteArray &body, std::string_view key) {
    simdjson::dom::element root;
    if (!JsonReading::parse(body, root, nullptr))
        return std::nullopt;
    simdjson::dom::object object;
    std::string_view text;
    if (root.get_object().get(object) != simdjson::SUCCESS ||
        object.at_key(key).get_string().get(text) != simdjson::SUCCESS)
        return std::nullopt;
    return JsonReading::toQString(text);
}
} // namespace

std::optional<QString> errorCode(const QByteArray &body) {
    return textMember(body, "err_code");
}

std::optional<QString> idToken(const QByteArray &body) {
    return textMember(body, "id_token");
}
