#pragma once

#include "kit/core/Messaging.h"

#include <optional>

namespace kit {

// A messaging client that hands out a token chosen by the test.
class FakeMessaging final : public Messaging {
public:
    [[nodiscard]] std::optional<QString> registrationToken() const override { return token; }
    std::optional<QString> token;
};

} // namespace kit
