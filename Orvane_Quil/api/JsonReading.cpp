#include "JsonReading.h"

namespace JsonReading {

bool parse(const QByteArray &body, simdjson::dom::element &root, QString *error) {
    // One parser per thread, reused: it keeps its buffers between replies.
    thread_local simdjson::dom::parser parser;
    const simdjson::padded_string padded(body.constData(), static_cast<size_t>(body.size()));
    const auto code = parser.parse(padded).get(root);
    if (code != simdjson::SUCCESS) {
        if (error)
            *error = u"not valid JSON: " + QString::fromLatin1(simdjson::error_message(code));
        return false;
    }
    return true;
}

} // namespace JsonReading
