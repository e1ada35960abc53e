#pragma once

namespace kit {
class ListCell;
class StarRatingView;
} // namespace kit

// The app's catalogue colours for the kit widgets that take their colours from their owner (the
// kit knows no brand). Called wherever the owner applies its colours, so they follow the
// appearance like everything else the owner draws.

// Selected rows light grey, the keyboard's ring in the brand blue.
void applyListCellColors(kit::ListCell *cell);
// Stars in the brand orange.
void applyStarColor(kit::StarRatingView *stars);
