#pragma once

#include "IndexPath.h"
#include "kit/core/Clock.h"

namespace kit {

class ListCell;
class ReusableCellView;

// The entrance of a cell about to come on screen (call it from willDisplay). The cells a list
// shows together when it is first shown or reloaded fade in over `duration` one after another,
// each `step` after the one above it, counted from the top one on screen; a cell that comes into
// view by scrolling is shown at once, so that nothing the user scrolled to stays blank.
void revealCell(ReusableCellView *list, ListCell *cell, const IndexPath &indexPath,
                Duration duration, Duration step);

} // namespace kit
