#include "Environment.h"

namespace kit {

namespace {
class OfflineTransport final : public net::Transport {
public:
    void send(const net::Request &, net::Completion completion) override {
        auto clockRef = env().clock;
        clockRef->schedule(Duration(0), [completion = std::move(completion)] {
            completion(net::TransportFailure{QStringLiteral("no network transport installed")});
        });
    }
};

Environment makeDefault() {
    Environment e;
    e.clock = std::make_shared<SystemClock>();
    e.defaults = std::make_shared<MemoryUserDefaults>();
    e.secureStore = std::make_shared<MemorySecureStore>();
    e.transport = std::make_shared<OfflineTransport>();
    e.urlOpener = std::make_shared<RecordingUrlOpener>();
    e.analytics = std::make_shared<RecordingAnalytics>();
    e.messaging = std::make_shared<FakeMessaging>();
    e.notificationCenter = std::make_shared<NotificationCenter>();
    e.haptics = std::make_shared<Haptics>();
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

EnvironmentOverride::~EnvironmentOverride() { env() = saved; }

} // namespace kit
