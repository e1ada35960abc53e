#include "Reconnection.h"

#include <QNetworkInformation>

namespace {

// The platform's view of the network, loaded once; none on a desktop without a backend for it.
QNetworkInformation *networkInformation() {
    static QNetworkInformation *information = [] {
        if (!QNetworkInformation::instance())
            QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
        return QNetworkInformation::instance();
    }();
    return information;
}

} // namespace

Reconnection::Reconnection(QObject *parent) : QObject(parent) {}

Reconnection::~Reconnection() = default;

void Reconnection::retry(std::function<void()> attempt) {
    pending = std::move(attempt);
    // The network information's backend loads with the first time the network is missed, not
    // at start.
    if (!watching) {
        watching = true;
        if (QNetworkInformation *information = networkInformation()) {
            connect(information, &QNetworkInformation::reachabilityChanged, this,
                    [this](QNetworkInformation::Reachability reachability) {
                        if (reachability == QNetworkInformation::Reachability::Online && pending)
                            attemptNow();
                    });
        }
    }
    if (timer.isValid())
        return;
    timer.start(wait, false, [this] { attemptNow(); });
    wait = std::min(wait * 2, lastWait);
}

void Reconnection::stop() {
    timer.invalidate();
    pending = nullptr;
    wait = firstWait;
}

void Reconnection::attemptNow() {
    timer.invalidate();
    if (auto attempt = std::exchange(pending, nullptr))
        attempt();
}
