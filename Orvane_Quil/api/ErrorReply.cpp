/*
 * Pulls one text member out of a small JSON reply by walking the object's members with the strict
 * on-demand reader; errorCode and idToken each ask for their own member name.
 */
#include "ErrorReply.h"

#include "kit/core/net/StrictJson.h"

namespace {
// The later of two members with the same name counts, as for the records.
std::optional<QString> textMember(const QByteArray &body, std::string_view name) {
    kit::net::StrictJson json;
    simdjson::ondemand::object object;
    if (!json.open(body) || json.document().get_object().get(object) != simdjson::SUCCESS)
        return std::nullopt;
    std::optional<QString> found;
    for (auto field : object) {
        std::string_view key;
        if (field.unescaped_key().get(key) != simdjson::SUCCESS)
            return std::nullopt;
        if (key != name)
            continue;
        std::string_view text;
        if (field.value().get_string().get(text) == simdjson::SUCCESS)
            found = kit::net::toQString(text);
        else
            found.reset();
    }
    return found;
}
} // namespace

std::optional<QString> errorCode(const QByteArray &body) {
    return textMember(body, "err_code");
}

std::optional<QString> idToken(const QByteArray &body) {
    return textMember(body, "id_token");
}
