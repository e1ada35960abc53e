#pragma once

#include "Records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>
#include <variant>

// Why a reply did not decode.
struct DecodeError {
    QString description;
};

// A decoded value or the reason there is none.
template <typename T> class DecodeResult {
public:
    DecodeResult(T value) : content(std::move(value)) {}           // NOLINT: implicit by design
    DecodeResult(DecodeError error) : content(std::move(error)) {} // NOLINT: implicit by design

    [[nodiscard]] bool ok() const { return std::holds_alternative<T>(content); }
    explicit operator bool() const { return ok(); }
    [[nodiscard]] const T &value() const { return std::get<T>(content); }
    [[nodiscard]] T &value() { return std::get<T>(content); }
    [[nodiscard]] const T &operator*() const { return value(); }
    [[nodiscard]] const T *operator->() const { return &value(); }
    [[nodiscard]] QString error() const {
        const auto *failure = std::get_if<DecodeError>(&content);
        return failure ? failure->description : QString();
    }

private:
    std::variant<T, DecodeError> content;
};

// Decoding of the catalogue replies: strict JSON (RFC 8259, valid UTF-8, nothing after the
// document). A list reply is an object whose member "data" is an array; one element that does not
// decode fails the whole list. Missing or null members are absent; a member of the wrong type
// fails; integers must be whole numbers that a 64-bit integer holds exactly (4.0 is 4, 4.5 and
// 2^63 fail); unknown members are ignored whatever they hold, integers beyond 64 bits included.
// A member given twice counts as the later one.

// The most records (benefits, categories and locations together) one reply may hold; a reply with
// more fails instead of growing the process by hundreds of bytes per byte of input.
inline constexpr qsizetype maxRecordsPerReply = 100'000;

[[nodiscard]] DecodeResult<QList<Category>> decodeCategoryList(const QByteArray &body);
[[nodiscard]] DecodeResult<QList<Benefit>> decodeBenefitList(const QByteArray &body);
// The whole body is the benefit (no "data" wrapper); a wrapped one decodes with every field absent.
[[nodiscard]] DecodeResult<Benefit> decodeBenefit(const QByteArray &body);
