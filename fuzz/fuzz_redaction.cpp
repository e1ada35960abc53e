// The request log's redaction on any bytes: never crashes, shows only what the strict parser
// accepts, and what it shows (when not shortened) is itself valid JSON in which every secret
// member holds "<redacted>".
#include "kit/core/net/NetworkLog.h"
#include "kit/core/net/StrictJson.h"

#include <cstdlib>

namespace {

bool isSecret(std::string_view key) {
    return key == "password" || key == "newPassword" || key == "id_token" || key == "key" ||
           key == "token" || key == "registrationToken";
}

// False when a secret member holds anything but "<redacted>".
bool secretsRedacted(simdjson::ondemand::value value) {
    simdjson::ondemand::json_type type{};
    if (value.type().get(type) != simdjson::SUCCESS)
        return false;
    if (type == simdjson::ondemand::json_type::object) {
        simdjson::ondemand::object object;
        if (value.get_object().get(object) != simdjson::SUCCESS)
            return false;
        for (auto field : object) {
            std::string_view key;
            simdjson::ondemand::value member;
            if (field.unescaped_key().get(key) != simdjson::SUCCESS ||
                field.value().get(member) != simdjson::SUCCESS)
                return false;
            if (isSecret(key)) {
                std::string_view text;
                if (member.get_string().get(text) != simdjson::SUCCESS || text != "<redacted>")
                    return false;
            } else if (!secretsRedacted(member)) {
                return false;
            }
        }
    } else if (type == simdjson::ondemand::json_type::array) {
        simdjson::ondemand::array array;
        if (value.get_array().get(array) != simdjson::SUCCESS)
            return false;
        for (auto item : array) {
            simdjson::ondemand::value element;
            if (item.get(element) != simdjson::SUCCESS || !secretsRedacted(element))
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QString logged = kit::net::redactedBody(body);
    kit::net::StrictJson input;
    const bool isJson = input.open(body);
    const bool described = logged.startsWith(u'(') && logged.endsWith(u')');
    if (body.isEmpty() || !isJson) {
        if (!described)
            std::abort(); // shown although the decoders would refuse it
        return 0;
    }
    if (logged.endsWith(u"…"))
        return 0; // shortened: no longer a whole document
    kit::net::StrictJson output;
    if (!output.open(logged.toUtf8()))
        std::abort();
    simdjson::ondemand::json_type type{};
    if (output.document().type().get(type) != simdjson::SUCCESS)
        std::abort();
    if (type == simdjson::ondemand::json_type::object ||
        type == simdjson::ondemand::json_type::array) {
        simdjson::ondemand::value root;
        if (output.document().get_value().get(root) != simdjson::SUCCESS || !secretsRedacted(root))
            std::abort();
    }
    return 0;
}
