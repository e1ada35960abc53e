// Ordering 10,000 benefits (two locations each) nearest first: the product's ordering against a
// plain haversine + std::stable_sort over the records, in the same run.
#include "BenefitOrdering.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

// The fixed user position that both contenders measure from; the generated locations are drawn
// from a latitude/longitude box around it.
constexpr GeoPoint user{44.4268, 26.1025};

// Seeded with 7, so every run and both benchmarks order identical records. Each benefit gets two
// locations with ids i*2 and i*2+1 (benefit 3 gets 6 and 7), each drawn uniformly from the box.
QList<Benefit> benefits(int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lat(43.6, 48.2);
    std::uniform_real_distribution<double> lng(20.2, 29.7);
    QList<Benefit> result;
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        Benefit b;
        b.id = i;
        b.title = QStringLiteral("Benefit %1").arg(i);
        b.descriptionShort = QStringLiteral("Twenty percent off for employees");
        b.thumbnail = QStringLiteral("https://img.example/b/%1.png").arg(i);
        b.discount = QStringLiteral("20 %");
        b.rating = 4;
        QList<Location> locations;
        for (int l = 0; l < 2; ++l) {
            Location location;
            location.id = i * 2 + l;
            location.address = QStringLiteral("Strada %1, Bucharest").arg(i);
            location.coordinates = Coordinates{lat(random), lng(random)};
            locations.append(location);
        }
        b.locations = locations;
        result.append(b);
    }
    return result;
}

// A private copy whose location lists are not shared with the source, so that neither contender
// pays for copy-on-write inside the timed part.
QList<Benefit> freshCopy(const QList<Benefit> &source) {
    // The copy shares its data with source until the detach below.
    QList<Benefit> copy = source;
    copy.detach();
    // Detaching the outer list copies the Benefit values, but each one's locations is reached
    // through -> and still shares its storage with the source. It needs its own detach.
    for (auto &b : copy)
        b.locations->detach();
    return copy;
}

// Great-circle distance in metres: h = sin²(Δφ/2) + cos φ1·cos φ2·sin²(Δλ/2), then 2R·asin(√h).
// For two points on one meridian 1° apart, √h = sin 0.5°, so the result is R·π/180.
double haversine(double lat1, double lng1, double lat2, double lng2) {
    constexpr double toRadians = std::numbers::pi / 180;
    const double dPhi = (lat2 - lat1) * toRadians;
    const double dLambda = (lng2 - lng1) * toRadians;
    const double h = std::sin(dPhi / 2) * std::sin(dPhi / 2) +
                     std::cos(lat1 * toRadians) * std::cos(lat2 * toRadians) *
                         std::sin(dLambda / 2) * std::sin(dLambda / 2);
    return 2 * earthMeanRadiusMetres * std::asin(std::sqrt(h));
}

// Only each benefit's first location is measured, so every benefit needs at least one (benefits()
// gives two). The distance is stored in the location for the comparator to read back. stable_sort
// keeps equal distances in input order.
void referenceOrdering(QList<Benefit> &list) {
    for (auto &b : list) {
        Location &first = (*b.locations)[0];
        first.distance = haversine(user.latitude, user.longitude, *first.coordinates->lat,
                                   *first.coordinates->lng);
    }
    std::stable_sort(list.begin(), list.end(), [](const Benefit &a, const Benefit &b) {
        return *a.locations->at(0).distance < *b.locations->at(0).distance;
    });
}

void BM_ReferenceHaversineStableSort(benchmark::State &state) {
    const QList<Benefit> source = benefits(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Copying before the timed part and clearing after it keeps allocation and freeing out of
        // the measurement. DoNotOptimize on the data pointer stops the sorted result from being
        // discarded.
        state.PauseTiming();
        QList<Benefit> list = freshCopy(source);
        state.ResumeTiming();
        referenceOrdering(list);
        benchmark::DoNotOptimize(list.constData());
        state.PauseTiming();
        list = {};
        state.ResumeTiming();
    }
}

// Same harness as the reference, so the two timings differ only by the ordering call.
void BM_SortBenefitsByDistance(benchmark::State &state) {
    const QList<Benefit> source = benefits(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QList<Benefit> list = freshCopy(source);
        state.ResumeTiming();
        sortBenefitsByDistance(list, user);
        benchmark::DoNotOptimize(list.constData());
        state.PauseTiming();
        list = {};
        state.ResumeTiming();
    }
}

} // namespace

// Arg feeds state.range(0), the number of benefits generated.
BENCHMARK(BM_ReferenceHaversineStableSort)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortBenefitsByDistance)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
