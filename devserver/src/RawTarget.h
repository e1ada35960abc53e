#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The request target exactly as the client sent it, split before any percent-decoding.
//
// Routing on decoded paths would let "a%2F..%2Fb" inside a path parameter become separators
// and dot-segments, so routes are matched on raw segments and each segment is decoded on its
// own afterwards.
namespace devserver {

struct RawTarget {
    std::vector<std::string> segments; // decoded, one per raw segment
    std::string rawQuery;              // undecoded text after '?', without it
};

// Splits and decodes. Refuses (nullopt) a target that does not start with '/', has a bad
// percent escape, a NUL byte, or a segment that is "." or ".." before or after decoding.
std::optional<RawTarget> parseRawTarget(std::string_view target);

// Percent-decoding of one segment ("+" stays a plus: it is not a form field).
std::optional<std::string> percentDecode(std::string_view text);

} // namespace devserver
