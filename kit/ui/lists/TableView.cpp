/*
 * Turns the generic list into a single-column table: counts come from a data source, row heights
 * from a delegate or one default height, and cells from the data source, which gets them through
 * dequeueReusableCell. The base class calls the overrides here during reload, layout, display and
 * choosing. A data source that is a QObject is reported as gone once destroyed, and the delegate
 * is reported only while the scroll view still holds it.
 */
#include "TableView.h"

namespace kit {

qreal TableViewDelegate::heightForRowAt(TableView *tableView, const IndexPath &indexPath) {
    // By default every row takes the table's rowHeight.
    Q_UNUSED(indexPath)
    return tableView->rowHeight();
}

TableView::TableView(QWidget *parent) : ReusableCellView(parent) {}

void TableView::setDataSource(TableViewDataSource *dataSource) {
    source = dataSource;
    // Only a source that is also a QObject can be tracked; a plain one is returned as given for as
    // long as it is set.
    auto *object = dynamic_cast<QObject *>(dataSource);
    sourceObject = object;
    sourceIsObject = object != nullptr;
}

TableViewDataSource *TableView::dataSource() const {
    return sourceIsObject && sourceObject.isNull() ? nullptr : source;
}

void TableView::setDelegate(TableViewDelegate *delegate) {
    tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

TableViewDelegate *TableView::delegate() const {
    // The scroll view keeps the weak reference; it is the same object.
    return ScrollView::delegate() ? tableDelegate : nullptr;
}

void TableView::setRowHeight(qreal height) {
    // Lays out again at once; counts are not asked again.
    defaultRowHeight = height;
    invalidateLayout();
}

TableViewCell *TableView::dequeueReusableCell(const QString &identifier,
                                              const IndexPath &indexPath) {
    Q_UNUSED(indexPath)
    auto *cell = qobject_cast<TableViewCell *>(dequeueCell(identifier));
    if (!cell)
        qFatal("The cell registered for %s is not a table view cell", qPrintable(identifier));
    return cell;
}

TableViewCell *TableView::cellForRow(const IndexPath &indexPath) const {
    return static_cast<TableViewCell *>(visibleCell(indexPath));
}

QList<TableViewCell *> TableView::visibleCells() const {
    QList<TableViewCell *> cells;
    for (ListCell *cell : visibleCellsInOrder())
        cells.append(static_cast<TableViewCell *>(cell));
    return cells;
}

QList<int> TableView::queryItemCounts() {
    QList<int> counts;
    TableViewDataSource *data = dataSource();
    // Without a data source the table has no sections.
    if (!data)
        return counts;
    const int sections = data->numberOfSections(this);
    for (int section = 0; section < sections; ++section)
        counts.append(data->numberOfRowsInSection(this, section));
    return counts;
}

qreal TableView::layoutItems(std::vector<QRectF> &frames, qreal width) {
    // Rows stack from y 0 at the full width; a negative height counts as 0, and zero-height rows
    // never get a cell. Example: a default of 44 with three rows gives tops 0, 44, 88 and returns
    // 132.
    TableViewDelegate *heights = delegate();
    qreal y = 0;
    size_t flat = 0;
    for (int section = 0; section < numberOfSections(); ++section) {
        const int rows = numberOfItems(section);
        for (int row = 0; row < rows; ++row, ++flat) {
            const qreal height =
                heights ? heights->heightForRowAt(this, {section, row}) : defaultRowHeight;
            frames[flat] = QRectF(0, y, width, std::max(0.0, height));
            y += frames[flat].height();
        }
    }
    return y;
}

ListCell *TableView::makeCellForItem(const IndexPath &indexPath) {
    TableViewDataSource *data = dataSource();
    // A null cell is skipped by the layout, leaving that row without a cell.
    return data ? data->cellForRowAt(this, indexPath) : nullptr;
}

void TableView::willDisplayCell(ListCell *cell, const IndexPath &indexPath) {
    if (TableViewDelegate *target = delegate())
        target->willDisplay(this, static_cast<TableViewCell *>(cell), indexPath);
}

void TableView::didEndDisplayingCell(ListCell *cell, const IndexPath &indexPath) {
    if (TableViewDelegate *target = delegate())
        target->didEndDisplaying(this, static_cast<TableViewCell *>(cell), indexPath);
}

void TableView::didSelectItem(const IndexPath &indexPath) {
    if (TableViewDelegate *target = delegate())
        target->didSelectRowAt(this, indexPath);
}

} // namespace kit
