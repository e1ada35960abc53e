/*
 * Looks up the catalogue colours for list cells and star views in each widget's own context, each
 * with a fixed colour used when the catalogue has none.
 */
#include "KitWidgetColors.h"

#include "kit/ui/app/Assets.h"
#include "kit/ui/lists/ListCell.h"
#include "kit/ui/views/StarRatingView.h"

using namespace Qt::StringLiterals;

void applyListCellColors(kit::ListCell *cell) {
    cell->setSelectionColor(
        kit::Assets::color(u"OrvaneLightGray"_s, cell).value_or(QColor(Qt::lightGray)));
    cell->setFocusRingColor(kit::Assets::color(u"OrvaneBlue"_s, cell).value_or(QColor(Qt::blue)));
}

void applyStarColor(kit::StarRatingView *stars) {
    stars->setStarColor(
        kit::Assets::color(u"Orvane Orange"_s, stars).value_or(QColor(0xC2, 0x41, 0x0C)));
}
