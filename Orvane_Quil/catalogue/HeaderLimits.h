#pragma once

#include "kit/ui/ScrollView.h"

#include <QPointF>

// The limits of the collapsing header above the categories grid and the benefits list, in points.
inline constexpr qreal headerViewMaxHeight = 203.0;
inline constexpr qreal headerViewMinHeight = 0.0;

// Called on every scroll of the list below the header. While the header is between its limits it
// takes the scroll movement (shrinking as the user scrolls up, growing as they pull down) and the
// list stays where it is; once it reaches a limit the list scrolls normally.
inline void collapseHeader(qreal &height, kit::ScrollView &scroll) {
    const QPointF offset = scroll.contentOffset();
    const qreal newHeight = height - offset.y();
    if (newHeight > headerViewMaxHeight) {
        height = headerViewMaxHeight;
    } else if (newHeight < headerViewMinHeight) {
        height = headerViewMinHeight;
    } else {
        height = newHeight;
        scroll.setContentOffset({offset.x(), 0});
    }
}
