#pragma once

#include "Distance.h"
#include "Records.h"

#include <QList>

// Orders benefits nearest first from `from`, by their first location only, and writes each
// distance (metres) into that first location. The sort is stable: equal distances keep the reply
// order. A benefit without a usable first position (no location, or a coordinate missing) gets
// no distance — an earlier one is cleared — and goes after every benefit that has one, in reply
// order.
void sortBenefitsByDistance(QList<Benefit> &benefits, GeoPoint from);
