#include "CellReveal.h"

#include "ListCell.h"
#include "ReusableCellView.h"
#include "kit/ui/motion/Animation.h"
#include "kit/ui/views/View.h"

namespace kit {

void revealCell(ReusableCellView *list, ListCell *cell, const IndexPath &indexPath,
                Duration duration, Duration step) {
    const std::optional<int> position = list ? list->revealPosition(indexPath) : std::nullopt;
    if (!position) {
        // Also ends the fade of the row the cell showed before it was reused.
        setAlpha(cell, 1);
        return;
    }
    setAlpha(cell, 0);
    animate(duration, step * *position, {}, [cell] { setAlpha(cell, 1); });
}

} // namespace kit
