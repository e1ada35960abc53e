/*
 * Builds the environment the screens read through env() on first use: a system clock, in-memory
 * stores, a transport that fails every request, and services that open nothing, log nothing and
 * give no push token. EnvironmentOverride copies the whole environment when created and assigns
 * that copy back when destroyed.
 */
#include "Environment.h"

namespace kit {

namespace {
class OfflineTransport final : public net::Transport {
public:
    void send(const net::Request &, net::Completion completion) override {
        // The clock is looked up at each send, so an overridden clock delivers the failure, and it
        // arrives through schedule, never inside send itself.
        auto clockRef = env().clock;
        clockRef->schedule(Duration(0), [completion = std::move(completion)] {
            completion(net::TransportFailure{QStringLiteral("no network transport installed")});
        });
    }
};

// Until the product installs its services: nothing opens, nothing is collected, no push token.
class NoUrlOpener final : public UrlOpener {
public:
    [[nodiscard]] bool canOpen(const QUrl &) const override { return false; }
    bool open(const QUrl &) override { return false; }
};

class NoAnalytics final : public Analytics {
public:
    void logEvent(const QString &) override {}
};

class NoMessaging final : public Messaging {
public:
    [[nodiscard]] std::optional<QString> registrationToken() const override { return std::nullopt; }
};

Environment makeDefault() {
    Environment e;
    e.clock = std::make_shared<SystemClock>();
    e.defaults = std::make_shared<MemoryUserDefaults>();
    e.secureStore = std::make_shared<MemorySecureStore>();
    e.transport = std::make_shared<OfflineTransport>();
    e.urlOpener = std::make_shared<NoUrlOpener>();
    e.analytics = std::make_shared<NoAnalytics>();
    e.messaging = std::make_shared<NoMessaging>();
    e.notificationCenter = std::make_shared<NotificationCenter>();
    e.haptics = std::make_shared<Haptics>();
    // The picture manager, camera and location source stay null until something installs them.
    e.config = std::make_shared<ServiceConfig>();
    e.config->baseUrl = QUrl(QStringLiteral("https://127.0.0.1:8443"));
    return e;
}
} // namespace

Environment &env() {
    static Environment current = makeDefault();
    return current;
}

EnvironmentOverride::EnvironmentOverride(const std::function<void(Environment &)> &change)
    : saved(env()) {
    change(env());
}

EnvironmentOverride::~EnvironmentOverride() {
    // Whole assignment: overrides nested in scopes unwind in reverse order, each putting back what
    // it copied.
    env() = saved;
}

} // namespace kit
