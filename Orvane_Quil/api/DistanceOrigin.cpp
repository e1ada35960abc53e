/*
 * Stores, per account in user defaults, the place that distances are measured from, as a
 * "distance_origin/<account>" group of name, latitude and longitude. It also lists the configured
 * offices as candidate places. chosen reads and checks the current account's entry; choose
 * rewrites it and posts changedNotification; forget removes a given account's entry.
 */
#include "DistanceOrigin.h"

#include "SessionStore.h"

#include "kit/core/Environment.h"
#include "kit/core/NotificationCenter.h"

#include <cmath>

namespace DistanceOrigin {

namespace {

QString group(const QString &account) {
    return QStringLiteral("distance_origin/") + account;
}

} // namespace

std::optional<MeasurePlace> chosen() {
    const kit::UserDefaults &defaults = *kit::env().defaults;
    const QString prefix = group(SessionStore::account()) + u'/';
    const std::optional<QString> name = defaults.string(prefix + u"name");
    const std::optional<double> latitude = defaults.doubleValue(prefix + u"latitude");
    const std::optional<double> longitude = defaults.doubleValue(prefix + u"longitude");
    // A hand-edited or half-written entry is no place: the lists fall back to the position.
    if (!name || name->isEmpty() || !latitude || !longitude || !std::isfinite(*latitude) ||
        !std::isfinite(*longitude) || std::abs(*latitude) > 90 || std::abs(*longitude) > 180)
        return std::nullopt;
    return MeasurePlace{*name, GeoPoint{*latitude, *longitude}};
}

void choose(const std::optional<MeasurePlace> &place) {
    kit::UserDefaults &defaults = *kit::env().defaults;
    const QString account = SessionStore::account();
    // The whole group is removed first, so clearing with nullopt leaves no keys behind and a new
    // place never mixes with an old one's values.
    defaults.removeObject(group(account));
    if (place) {
        const QString prefix = group(account) + u'/';
        defaults.set(prefix + u"name", place->name);
        defaults.setDouble(prefix + u"latitude", place->point.latitude);
        defaults.setDouble(prefix + u"longitude", place->point.longitude);
    }
    // Posted for both setting and clearing, so listeners read chosen() again in either case.
    kit::env().notificationCenter->post(changedNotification, {});
}

void forget(const QString &account) {
    kit::env().defaults->removeObject(group(account));
}

QList<MeasurePlace> offices() {
    QList<MeasurePlace> found;
    // With no config the list is empty.
    if (const auto &config = kit::env().config) {
        for (const kit::NamedPlace &place : config->places)
            found.append({place.name, GeoPoint{place.latitude, place.longitude}});
    }
    return found;
}

} // namespace DistanceOrigin
