#pragma once

#include "kit/ui/views/ScrollView.h"

// The collapsing header above the categories and a category's benefits, in points.
inline constexpr qreal headerViewMaxHeight = 203.0;
inline constexpr qreal headerViewMinHeight = 0.0;

// Gives the scroll movement to the header while it lies between its limits: the header takes
// the vertical offset and the list stays where it is. At a limit the list scrolls normally.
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
