#include "NotificationCenter.h"

namespace kit {

void NotificationCenter::addObserver(QObject *observer, const QString &name, Handler handler) {
    observations[name].append(Observation{observer, std::move(handler)});
}

void NotificationCenter::removeObserver(QObject *observer) {
    for (auto &list : observations)
        list.removeIf([observer](const Observation &o) { return o.observer == observer; });
}

void NotificationCenter::post(const QString &name, const QVariantMap &userInfo) {
    // Copy: an observer may add or remove observers while it handles the notification.
    const auto current = observations.value(name);
    for (const auto &o : current) {
        if (o.observer)
            o.handler(userInfo);
    }
    observations[name].removeIf([](const Observation &o) { return o.observer.isNull(); });
}

} // namespace kit
