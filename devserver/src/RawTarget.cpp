/*
 * Splits a raw request target into its undecoded query and its path segments, decoding each
 * segment on its own with percentDecode. A decoded "/" therefore stays inside its segment instead
 * of becoming a separator.
 */
#include "RawTarget.h"

namespace devserver {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool isDotSegment(std::string_view s) {
    return s == "." || s == "..";
}

} // namespace

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape needs two characters after '%'; a trailing "%" or "%4" is refused rather than
        // copied.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // For example, "%2F" gives 2*16+15 = 47, the byte '/'.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::optional<RawTarget> parseRawTarget(std::string_view target) {
    if (target.empty() || target.front() != '/' || target.find('#') != std::string_view::npos) {
        return std::nullopt;
    }
    RawTarget result;
    std::string_view path = target;
    if (const auto question = target.find('?'); question != std::string_view::npos) {
        path = target.substr(0, question);
        result.rawQuery = std::string(target.substr(question + 1));
    }
    // Splitting starts after the leading '/': "/" yields one empty segment, and "/a/" yields "a"
    // and an empty one, so trailing slashes stay significant to route matching.
    std::size_t start = 1;
    while (true) {
        const auto slash = path.find('/', start);
        const std::string_view raw = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        auto decoded = percentDecode(raw);
        // Both checks are needed: "%2e%2e" passes the raw check, and only the decoded one catches
        // it.
        if (isDotSegment(raw) || !decoded || isDotSegment(*decoded) ||
            decoded->find('\0') != std::string::npos) {
            return std::nullopt;
        }
        result.segments.push_back(std::move(*decoded));
        if (slash == std::string_view::npos) {
            break;
        }
        start = slash + 1;
    }
    return result;
}

} // namespace devserver
