// Error and sign-in replies on any bytes: never crash; a code or token is only found in a body the
// strict parser accepts as an object.
#include "ErrorReply.h"
#include "kit/core/net/StrictJson.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray body =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const auto code = errorCode(body);
    const auto token = idToken(body);
    if (code || token) {
        kit::net::StrictJson json;
        simdjson::ondemand::object object;
        if (!json.open(body) || json.document().get_object().get(object) != simdjson::SUCCESS)
            std::abort();
    }
    return 0;
}
