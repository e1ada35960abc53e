/*
 * Orders benefits nearest first by sorting small (distance, index) pairs rather than records. The
 * list is rebuilt only when the order actually changed. Distances are written into each first
 * location along the way and cleared where no position exists.
 */
#include "BenefitOrdering.h"

#include <algorithm>
#include <utility>
#include <vector>

void sortBenefitsByDistance(QList<Benefit> &benefits, GeoPoint from) {
    const DistanceFrom origin(from);
    const qsizetype count = benefits.size();
    // Sorting (distance, reply index) pairs is a stable sort on distance, and moves two words per
    // swap instead of whole records.
    std::vector<std::pair<double, qsizetype>> placed;
    std::vector<qsizetype> unplaced;
    placed.reserve(static_cast<size_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        Benefit &benefit = benefits[i];
        const auto point = firstLocationPoint(benefit);
        if (point) {
            const double metres = origin.to(*point);
            (*benefit.locations)[0].distance = metres;
            placed.emplace_back(metres, i);
        } else {
            if (benefit.locations && !benefit.locations->isEmpty())
                (*benefit.locations)[0].distance.reset();
            unplaced.push_back(i);
        }
    }
    // Pairs compare by distance and then by index, so ties keep the reply order: (120, 3) and
    // (120, 1) sort as index 1, then 3.
    std::sort(placed.begin(), placed.end());

    // When the placed indexes run 0..p-1 and the unplaced ones continue from p, the list is
    // already in order and nothing is moved.
    bool unchanged = true;
    for (size_t k = 0; k < placed.size() && unchanged; ++k)
        unchanged = placed[k].second == static_cast<qsizetype>(k);
    for (size_t k = 0; k < unplaced.size() && unchanged; ++k)
        unchanged = unplaced[k] == static_cast<qsizetype>(placed.size()) + static_cast<qsizetype>(k);
    if (unchanged)
        return;

    QList<Benefit> ordered;
    ordered.reserve(count);
    for (const auto &[metres, index] : placed)
        ordered.append(std::move(benefits[index]));
    for (const qsizetype index : unplaced)
        ordered.append(std::move(benefits[index]));
    benefits = std::move(ordered);
}
