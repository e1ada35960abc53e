#include "StrictJson.h"

#include <limits>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kit::net {

namespace {

bool isNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// "-?[0-9]{19,}": an integer the tree parser may refuse for its size.
bool isLongInteger(std::string_view token) {
    const size_t start = !token.empty() && token.front() == '-' ? 1 : 0;
    if (token.size() - start < 19)
        return false;
    for (size_t i = start; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9')
            return false;
    }
    return true;
}

// Copies the text with ".0" after every long integer outside strings, so that the tree parser
// reads it as a floating-point number. Nothing else changes: a document that was broken for any
// other reason stays broken (a leading zero or a stray letter next to the digits stays in place).
std::string widenLongIntegers(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 64);
    bool inString = false;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size()) {
                out += text[i + 1];
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            ++i;
        } else if (isNumberByte(c)) {
            size_t end = i;
            while (end < text.size() && isNumberByte(text[end]))
                ++end;
            const std::string_view token = text.substr(i, end - i);
            out += token;
            if (isLongInteger(token))
                out += ".0";
            i = end;
        } else {
            inString = c == '"';
            out += c;
            ++i;
        }
    }
    return out;
}

// The tree parser's check of the whole body, with long integers widened when it refuses one for
// its size.
simdjson::error_code check(simdjson::dom::parser &parser, const simdjson::padded_string &text,
                           std::string_view bytes, simdjson::dom::element &root) {
    auto code = parser.parse(text).get(root);
    if (code == simdjson::NUMBER_ERROR) {
        const std::string widened = widenLongIntegers(bytes);
        if (widened.size() != bytes.size()) {
            const simdjson::padded_string widenedText(widened);
            code = parser.parse(widenedText).get(root);
        }
    }
    return code;
}

bool failed(simdjson::error_code code, QString *error) {
    if (error)
        *error = u"not valid JSON: " + QString::fromLatin1(simdjson::error_message(code));
    return false;
}

} // namespace

StrictJson::~StrictJson() {
    // Past this size the buffers and whatever a reader built from them (a list of records) come
    // from the heap rather than from mappings of their own, and glibc keeps freed heap memory.
    constexpr size_t largeBody = size_t{1024} * 1024;
    const bool large = bodySize_ >= largeBody;
    document_ = {};
    parser_ = simdjson::ondemand::parser{};
    tree_ = {};
    treeParser_ = simdjson::dom::parser{};
    text_ = simdjson::padded_string{};
#ifdef __GLIBC__
    if (large)
        malloc_trim(0);
#endif
}

bool StrictJson::open(const QByteArray &body, QString *error) {
    const std::string_view bytes(body.constData(), static_cast<size_t>(body.size()));
    bodySize_ = bytes.size();
    text_ = simdjson::padded_string(bytes);
    {
        // A parser of its own: its buffers are released as soon as the check is done.
        simdjson::dom::parser checker;
        simdjson::dom::element root;
        if (const auto code = check(checker, text_, bytes, root); code != simdjson::SUCCESS)
            return failed(code, error);
    }
    if (const auto code = parser_.iterate(text_).get(document_); code != simdjson::SUCCESS)
        return failed(code, error);
    return true;
}

bool StrictJson::openTree(const QByteArray &body, QString *error) {
    const std::string_view bytes(body.constData(), static_cast<size_t>(body.size()));
    bodySize_ = bytes.size();
    // The tree keeps its own copy of every text, so the padded body goes as soon as it is parsed.
    const simdjson::padded_string text(bytes);
    if (const auto code = check(treeParser_, text, bytes, tree_); code != simdjson::SUCCESS)
        return failed(code, error);
    return true;
}

std::string_view scalarText(std::string_view rawToken) {
    while (!rawToken.empty() && (rawToken.back() == ' ' || rawToken.back() == '\t' ||
                                 rawToken.back() == '\n' || rawToken.back() == '\r'))
        rawToken.remove_suffix(1);
    return rawToken;
}

std::optional<qint64> exactInteger(std::string_view number) {
    size_t i = 0;
    const bool negative = i < number.size() && number[i] == '-';
    if (negative)
        ++i;
    auto isDigit = [&number](size_t at) {
        return at < number.size() && number[at] >= '0' && number[at] <= '9';
    };
    // Significant digits (integer and fraction part together) and the power of ten they scale by.
    std::string_view integerPart;
    std::string_view fractionPart;
    size_t start = i;
    while (isDigit(i))
        ++i;
    integerPart = number.substr(start, i - start);
    if (integerPart.empty())
        return std::nullopt;
    if (i < number.size() && number[i] == '.') {
        start = ++i;
        while (isDigit(i))
            ++i;
        fractionPart = number.substr(start, i - start);
        if (fractionPart.empty())
            return std::nullopt;
    }
    // Saturates far beyond any exponent that could matter for 19 digits.
    constexpr qint64 exponentLimit = 1'000'000'000;
    qint64 exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            negativeExponent = number[i++] == '-';
        if (!isDigit(i))
            return std::nullopt;
        while (isDigit(i)) {
            exponent = std::min(exponentLimit, exponent * 10 + (number[i] - '0'));
            ++i;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != number.size())
        return std::nullopt;

    std::string digits;
    digits.reserve(integerPart.size() + fractionPart.size());
    digits.append(integerPart).append(fractionPart);
    exponent -= static_cast<qint64>(fractionPart.size());
    const size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return 0; // zero in any spelling, "-0" and "0e999" included
    digits.erase(0, first);
    const size_t last = digits.find_last_not_of('0');
    exponent += static_cast<qint64>(digits.size() - 1 - last);
    digits.resize(last + 1);
    if (exponent < 0)
        return std::nullopt; // a nonzero digit after the decimal point
    if (static_cast<qint64>(digits.size()) + exponent > 19)
        return std::nullopt; // 20 digits or more is beyond 64 bits

    // At most 19 digits: fits in an unsigned 64-bit accumulator without overflow.
    quint64 magnitude = 0;
    for (const char d : digits)
        magnitude = magnitude * 10 + static_cast<quint64>(d - '0');
    for (qint64 k = 0; k < exponent; ++k)
        magnitude *= 10;
    constexpr quint64 maxPositive = quint64(std::numeric_limits<qint64>::max());
    if (!negative)
        return magnitude <= maxPositive ? std::optional<qint64>(qint64(magnitude)) : std::nullopt;
    if (magnitude > maxPositive + 1)
        return std::nullopt;
    return magnitude == maxPositive + 1 ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
}

} // namespace kit::net
