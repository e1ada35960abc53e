/*
 * Decodes a rating reply strictly: the body must be a JSON object whose last "rating" member is a
 * finite number from 0 to 5.
 */
#include "BenefitRating.h"

#include "kit/core/net/StrictJson.h"

#include <cmath>

std::optional<double> decodeRatingReply(const QByteArray &body) {
    kit::net::StrictJson json;
    if (!json.openTree(body))
        return std::nullopt;
    simdjson::dom::object reply;
    if (json.tree().get_object().get(reply) != simdjson::SUCCESS)
        return std::nullopt;
    // A member given twice counts as the later one, as in every other reply.
    std::optional<simdjson::dom::element> member;
    for (const auto field : reply) {
        if (field.key == "rating")
            member = field.value;
    }
    double rating = 0;
    // is_number rejects a string such as "4.3"; an integer such as 4 passes and is read through
    // get_double.
    if (!member || !member->is_number() || member->get_double().get(rating) != simdjson::SUCCESS)
        return std::nullopt;
    if (!std::isfinite(rating) || rating < 0 || rating > 5)
        return std::nullopt;
    return rating;
}
