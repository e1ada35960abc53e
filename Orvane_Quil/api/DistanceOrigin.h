#pragma once

#include "Distance.h"

#include <QList>
#include <QString>

#include <optional>

// Where the account measures distances from when it does not use the position: one of the
// company's offices from the configuration, or a partner's address chosen on a benefit's details.
// Without a choice the lists measure from the position, as they do when one is known.
struct MeasurePlace {
    QString name;
    GeoPoint point;
    friend bool operator==(const MeasurePlace &, const MeasurePlace &) = default;
};

namespace DistanceOrigin {

// Posted on the environment's notification centre when the account's choice changes.
inline const QString changedNotification = QStringLiteral("DistanceOriginChanged");

// The place chosen by the account signed in; none means "my position".
[[nodiscard]] std::optional<MeasurePlace> chosen();
// Keeps the choice for the account signed in (none: back to the position) and tells the screens.
void choose(const std::optional<MeasurePlace> &place);
// Forgets the account's choice (with the rest of its data).
void forget(const QString &account);

// The company's offices, in the configuration's order.
[[nodiscard]] QList<MeasurePlace> offices();

} // namespace DistanceOrigin
