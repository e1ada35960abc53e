#pragma once

#include <QByteArray>
#include <QString>

#include <simdjson.h>

#include <string_view>

// Strict parsing shared by every reader of backend replies: RFC 8259, valid UTF-8, nothing may
// follow the document. The element stays valid until the next parse on this thread.
namespace JsonReading {

// Parses the body; on failure returns false with a short description.
bool parse(const QByteArray &body, simdjson::dom::element &root, QString *error);

[[nodiscard]] inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace JsonReading
