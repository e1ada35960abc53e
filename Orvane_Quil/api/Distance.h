#pragma once

#include "Records.h"

#include <optional>

// A point on the Earth, in degrees.
struct GeoPoint {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const GeoPoint &, const GeoPoint &) = default;
};

// The mean Earth radius (IUGG), in metres.
inline constexpr double earthMeanRadiusMetres = 6371008.8;

// The great-circle distance in metres on a sphere of the mean Earth radius (haversine). Always a
// number between 0 and half the circumference: rounding can push the haversine term just past
// 1 for near-antipodal points, so it is clamped.
[[nodiscard]] double greatCircleDistance(GeoPoint from, GeoPoint to);

// Distances from one fixed point, with its trigonometry worked out once: the ordering measures
// thousands of benefits from the same user position.
class DistanceFrom final {
public:
    explicit DistanceFrom(GeoPoint origin);
    [[nodiscard]] double to(GeoPoint point) const;

private:
    double phi;
    double cosPhi;
    double lambda;
    bool usable;
};

// Where a benefit is placed for ordering: its first location's coordinates, when both are there
// and finite. A missing coordinate is not a position at latitude or longitude 0.
[[nodiscard]] std::optional<GeoPoint> firstLocationPoint(const Benefit &benefit);
