#pragma once

#include <QDebug>

namespace kit {

// The place of a row or item in a list: its section and its position within that section.
struct IndexPath {
    int section = 0;
    int row = 0;
    [[nodiscard]] int item() const { return row; }
    friend bool operator==(const IndexPath &, const IndexPath &) = default;
    friend auto operator<=>(const IndexPath &, const IndexPath &) = default;
};

inline QDebug operator<<(QDebug debug, const IndexPath &path) {
    QDebugStateSaver saver(debug);
    debug.nospace() << "IndexPath(" << path.section << ", " << path.row << ')';
    return debug;
}

} // namespace kit
