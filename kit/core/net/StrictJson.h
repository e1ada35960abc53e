#pragma once

#include <QByteArray>
#include <QString>

#include <simdjson.h>

#include <optional>
#include <string_view>

namespace kit::net {

// The one JSON parser for everything the client reads from the network (records, error replies,
// sign-in replies, the request log): RFC 8259, valid UTF-8, nothing may follow the document,
// nesting at most 1024 deep. The whole body is checked before anything is read, so a reader never
// acts on half of a broken document.
//
// Integers of any length are valid numbers: simdjson's tree parser refuses a whole document for
// one integer beyond 64 bits, even in a member nobody reads, so such integers are widened for the
// check only. Readers then walk the body with simdjson's on-demand API, which converts a value
// only when it is read, and judge integers from their text (see exactInteger); or, for a reader
// of most of a large body, the tree the check built (openTree), which costs no second parse.
//
// The parser buffers belong to this object and go with it: a large reply leaves nothing resident
// (after a large body the allocator is also asked to hand its free memory back to the system).
class StrictJson {
public:
    StrictJson() = default;
    ~StrictJson();
    StrictJson(const StrictJson &) = delete;
    StrictJson &operator=(const StrictJson &) = delete;

    // Checks the body and opens it for reading; on failure returns false with a short description.
    bool open(const QByteArray &body, QString *error = nullptr);

    // The opened document, read front to back; valid while this object lives.
    simdjson::ondemand::document &document() { return document_; }

    // Checks the body and keeps the checked tree for reading instead: one parse, for readers that
    // read most of a large body. The tree holds numbers already converted, without their text
    // (an integer beyond 64 bits as the nearest double), so a reader that must judge a number
    // from its text opens the body with open() instead.
    bool openTree(const QByteArray &body, QString *error = nullptr);

    // The checked tree's root after openTree(); valid while this object lives.
    [[nodiscard]] simdjson::dom::element tree() const { return tree_; }

private:
    simdjson::padded_string text_;
    simdjson::ondemand::parser parser_;
    simdjson::ondemand::document document_;
    simdjson::dom::parser treeParser_;
    simdjson::dom::element tree_;
    size_t bodySize_ = 0;
};

// The text of a scalar as written in the body, without the white space after it.
[[nodiscard]] std::string_view scalarText(std::string_view rawToken);

// The value of a JSON number if it is a whole number that a 64-bit signed integer holds exactly,
// judged from its text: "4", "4.0", "4e2" and "-0" are whole; "4.5", "1E-999" (not 0) and
// "9007199254740993.0" (not ...992) are refused or kept exact; "9223372036854775807.0" fits.
[[nodiscard]] std::optional<qint64> exactInteger(std::string_view number);

[[nodiscard]] inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace kit::net
