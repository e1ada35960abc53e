#pragma once

#include "../Environment.h"
#include "NetworkLog.h"
#include "RequestBuilding.h"
#include "Target.h"
#include "Transport.h"

#include <functional>
#include <memory>

namespace kit::net {

// The untyped half of a provider: sends one built request on the environment's transport and
// hands the result to the completion on the main thread, unless the provider is gone by then.
class ProviderCore {
public:
    explicit ProviderCore(bool logging);
    ~ProviderCore();
    ProviderCore(const ProviderCore &) = delete;
    ProviderCore &operator=(const ProviderCore &) = delete;

    void send(std::variant<Request, TransportFailure> built,
              std::function<void(const Result &)> completion);
    [[nodiscard]] bool isLogging() const { return logging; }

private:
    bool logging;
    // Expires with the provider; every pending completion checks it. A screen cannot be kept
    // alive by its pending request, so a reply that arrives after its screen is dropped.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
};

// Sends the requests of one target family. Owned by one screen (or the application delegate),
// created with it and never shared:
//     kit::net::Provider<OrvaneBenefitsProvider> provider{/*logging*/ true};
//     provider.request(OrvaneBenefitsProvider::getCategories(), [](const kit::net::Result &r) { …
//     });
// Every HTTP status arrives as a Reply; only the absence of a reply is a TransportFailure.
template <Target T> class Provider final {
public:
    explicit Provider(bool logging = false) : core(logging) {}

    void request(const T &target, std::function<void(const Result &)> completion) {
        std::variant<Request, TransportFailure> built = buildRequest(target);
        core.send(std::move(built), std::move(completion));
    }

private:
    ProviderCore core;
};

} // namespace kit::net
