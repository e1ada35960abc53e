/*
 * Computes haversine distances. DistanceFrom converts the origin to radians and caches its cosine
 * once, so each to() call needs only the target's trigonometry. A non-finite origin or target
 * yields 0 rather than NaN.
 */
#include "Distance.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double radiansPerDegree = std::numbers::pi / 180.0;
} // namespace

DistanceFrom::DistanceFrom(GeoPoint origin)
    : phi(origin.latitude * radiansPerDegree), cosPhi(std::cos(phi)),
      lambda(origin.longitude * radiansPerDegree),
      usable(std::isfinite(origin.latitude) && std::isfinite(origin.longitude)) {}

double DistanceFrom::to(GeoPoint point) const {
    if (!usable || !std::isfinite(point.latitude) || !std::isfinite(point.longitude))
        return 0.0; // no NaN ever reaches an ordering
    const double phi2 = point.latitude * radiansPerDegree;
    const double sinHalfPhi = std::sin((phi2 - phi) / 2);
    const double sinHalfLambda = std::sin((point.longitude * radiansPerDegree - lambda) / 2);
    // The clamp keeps rounding from feeding a value just above 1 to asin. At h = 1 the result is
    // half the circumference, pi times 6371008.8, about 20,015 km.
    const double h = std::clamp(sinHalfPhi * sinHalfPhi +
                                    cosPhi * std::cos(phi2) * sinHalfLambda * sinHalfLambda,
                                0.0, 1.0);
    return 2 * earthMeanRadiusMetres * std::asin(std::sqrt(h));
}

double greatCircleDistance(GeoPoint from, GeoPoint to) {
    return DistanceFrom(from).to(to);
}

std::optional<GeoPoint> firstLocationPoint(const Benefit &benefit) {
    if (!benefit.locations || benefit.locations->isEmpty())
        return std::nullopt;
    const auto &coordinates = benefit.locations->constFirst().coordinates;
    // Both coordinates are optional, and each is checked rather than read as 0.
    if (!coordinates || !coordinates->lat || !coordinates->lng)
        return std::nullopt;
    const double lat = *coordinates->lat;
    const double lng = *coordinates->lng;
    if (!std::isfinite(lat) || !std::isfinite(lng))
        return std::nullopt;
    return GeoPoint{lat, lng};
}
