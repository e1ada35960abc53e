/*
 * Lays out a collection's items in a vertical flow and passes list events to the data source and
 * delegate. Each override here reaches them through dataSource() and delegate(), so a source or
 * delegate that was a QObject and has since been destroyed counts as absent. layoutItems places
 * every item by its flat index, section after section, and returns the content height.
 */
#include "CollectionView.h"

#include <algorithm>

namespace kit {

namespace {
// Widths computed as a fraction of the view (a third) may add up to a hair more than the line.
constexpr qreal fitTolerance = 0.01;
} // namespace

QSizeF CollectionViewDelegate::sizeForItemAt(CollectionView *collectionView,
                                             const CollectionViewFlowLayout &layout,
                                             const IndexPath &indexPath) {
    Q_UNUSED(collectionView)
    Q_UNUSED(indexPath)
    return layout.itemSize;
}

CollectionView::CollectionView(QWidget *parent) : ReusableCellView(parent) {}

void CollectionView::setDataSource(CollectionViewDataSource *dataSource) {
    source = dataSource;
    auto *object = dynamic_cast<QObject *>(dataSource);
    sourceObject = object;
    // Without this flag, a source that is not a QObject, whose sourceObject stays null, could not
    // be told apart from a destroyed QObject.
    sourceIsObject = object != nullptr;
}

CollectionViewDataSource *CollectionView::dataSource() const {
    return sourceIsObject && sourceObject.isNull() ? nullptr : source;
}

void CollectionView::setDelegate(CollectionViewDelegate *delegate) {
    collectionDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

CollectionViewDelegate *CollectionView::delegate() const {
    // collectionDelegate is a plain pointer, so whether the delegate still exists is taken from
    // the scroll view's copy.
    return ScrollView::delegate() ? collectionDelegate : nullptr;
}

void CollectionView::setCollectionViewLayout(const CollectionViewFlowLayout &newLayout) {
    layout = newLayout;
    // New sizes or spacings can move every item, so the frames must be computed again.
    invalidateLayout();
}

CollectionViewCell *CollectionView::dequeueReusableCell(const QString &identifier,
                                                        const IndexPath &indexPath) {
    Q_UNUSED(indexPath)
    auto *cell = qobject_cast<CollectionViewCell *>(dequeueCell(identifier));
    // qFatal ends the program, because returning a cell of the wrong class would break every later
    // static_cast to CollectionViewCell.
    if (!cell)
        qFatal("The cell registered for %s is not a collection view cell", qPrintable(identifier));
    return cell;
}

CollectionViewCell *CollectionView::cellForItem(const IndexPath &indexPath) const {
    return static_cast<CollectionViewCell *>(visibleCell(indexPath));
}

QList<CollectionViewCell *> CollectionView::visibleCells() const {
    QList<CollectionViewCell *> cells;
    for (ListCell *cell : visibleCellsInOrder())
        cells.append(static_cast<CollectionViewCell *>(cell));
    return cells;
}

QList<int> CollectionView::queryItemCounts() {
    QList<int> counts;
    CollectionViewDataSource *data = dataSource();
    if (!data)
        return counts;
    const int sections = data->numberOfSections(this);
    for (int section = 0; section < sections; ++section)
        counts.append(data->numberOfItemsInSection(this, section));
    return counts;
}

// frames must already have one slot per item across all sections. The slots are filled in section
// order and moved into place one line at a time.
qreal CollectionView::layoutItems(std::vector<QRectF> &frames, qreal width) {
    CollectionViewDelegate *sizes = delegate();
    // The width is clamped at zero so that insets wider than the view do not give a negative line
    // width.
    const qreal available =
        std::max(0.0, width - layout.sectionInset.left() - layout.sectionInset.right());
    qreal y = 0;
    size_t flat = 0;
    for (int section = 0; section < numberOfSections(); ++section) {
        const int items = numberOfItems(section);
        y += layout.sectionInset.top();
        const size_t sectionStart = flat;
        size_t lineStart = flat;
        qreal lineWidth = 0; // items and minimum spacings of the line so far
        qreal lineHeight = 0;
        // Places the line [lineStart, end) at y; a full line spreads its leftover width.
        const auto finishLine = [&](size_t end, bool last) {
            // Example: available is 300, the minimum spacing is 10, and there are three items of
            // width 90. Then lineWidth is 290 and the spacing becomes 10 + 10/2 = 15, so the items
            // start at 0, 105 and 210 and the line ends exactly at 300.
            const size_t count = end - lineStart;
            if (count == 0)
                return;
            qreal spacing = layout.minimumInteritemSpacing;
            // The last line of a section keeps the minimum spacing and stays packed to the left.
            if (!last && count > 1)
                spacing += std::max(0.0, available - lineWidth) / static_cast<qreal>(count - 1);
            qreal x = layout.sectionInset.left();
            for (size_t i = lineStart; i < end; ++i) {
                frames[i].moveTo(x, y);
                x += frames[i].width() + spacing;
            }
            y += lineHeight;
        };
        for (int item = 0; item < items; ++item, ++flat) {
            QSizeF size =
                sizes ? sizes->sizeForItemAt(this, layout, {section, item}) : layout.itemSize;
            size = QSizeF(std::max(0.0, size.width()), std::max(0.0, size.height()));
            frames[flat] = QRectF(QPointF(0, 0), size);
            // The first item of a line needs only its own width, so an item wider than the line
            // still gets a line of its own.
            const qreal needed = flat == lineStart
                                     ? size.width()
                                     : lineWidth + layout.minimumInteritemSpacing + size.width();
            // Example: available is 300, items are 100 wide and the spacing is 10. A third item
            // needs 320, which is more than 300.01, so it starts a new line.
            if (flat != lineStart && needed > available + fitTolerance) {
                finishLine(flat, false);
                // Line spacing goes only between lines, never after a section's last line.
                y += layout.minimumLineSpacing;
                lineStart = flat;
                lineWidth = size.width();
                lineHeight = size.height();
                continue;
            }
            lineWidth = needed;
            lineHeight = std::max(lineHeight, size.height());
        }
        // An empty section places nothing, but its top and bottom insets still add to the height.
        if (flat > sectionStart)
            finishLine(flat, true);
        y += layout.sectionInset.bottom();
    }
    return y;
}

ListCell *CollectionView::makeCellForItem(const IndexPath &indexPath) {
    CollectionViewDataSource *data = dataSource();
    return data ? data->cellForItemAt(this, indexPath) : nullptr;
}

void CollectionView::willDisplayCell(ListCell *cell, const IndexPath &indexPath) {
    if (CollectionViewDelegate *target = delegate())
        target->willDisplay(this, static_cast<CollectionViewCell *>(cell), indexPath);
}

void CollectionView::didEndDisplayingCell(ListCell *cell, const IndexPath &indexPath) {
    if (CollectionViewDelegate *target = delegate())
        target->didEndDisplaying(this, static_cast<CollectionViewCell *>(cell), indexPath);
}

void CollectionView::didSelectItem(const IndexPath &indexPath) {
    if (CollectionViewDelegate *target = delegate())
        target->didSelectItemAt(this, indexPath);
}

} // namespace kit
