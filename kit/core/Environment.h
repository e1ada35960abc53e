#pragma once

#include "Analytics.h"
#include "CameraSource.h"
#include "Clock.h"
#include "Files.h"
#include "Haptics.h"
#include "Messaging.h"
#include "NotificationCenter.h"
#include "ServiceConfig.h"
#include "UrlOpener.h"
#include "UserDefaults.h"
#include "kit/core/secrets/SecureStore.h"
#include "net/Transport.h"

#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace kit {

class LocationSource;

// The current world of the screens: every platform service they use. The product installs the real
// services at start; a test replaces members for one scope with EnvironmentOverride.
struct Environment {
    std::shared_ptr<Clock> clock;
    std::shared_ptr<UserDefaults> defaults;
    std::shared_ptr<SecureStore> secureStore;
    std::shared_ptr<net::Transport> transport;       // API requests
    std::shared_ptr<QNetworkAccessManager> pictures; // remote pictures, with the shared cache
    std::shared_ptr<UrlOpener> urlOpener;
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<Messaging> messaging;
    std::shared_ptr<NotificationCenter> notificationCenter;
    std::shared_ptr<Haptics> haptics;
    std::shared_ptr<CameraSource> camera;
    std::shared_ptr<LocationSource> location;
    std::shared_ptr<ServiceConfig> config;
    FileLocations files;
    int applicationIconBadgeNumber = 0;
};

// The environment in use. Until something is installed it holds in-memory stand-ins that never
// touch the disk or the network (a transport that fails every request).
Environment &env();

// Replaces members of the environment for the lifetime of this object; the previous environment
// comes back when it ends.
class EnvironmentOverride final {
public:
    explicit EnvironmentOverride(const std::function<void(Environment &)> &change);
    ~EnvironmentOverride();
    EnvironmentOverride(const EnvironmentOverride &) = delete;
    EnvironmentOverride &operator=(const EnvironmentOverride &) = delete;

private:
    Environment saved;
};

} // namespace kit
