#pragma once

#include "ReusableCellView.h"
#include "TableViewCell.h"

namespace kit {

class TableView;

// What a table shows: the number of rows and a cell for each row on screen.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    [[nodiscard]] virtual int numberOfSections(TableView *tableView) {
        Q_UNUSED(tableView)
        return 1;
    }
    [[nodiscard]] virtual int numberOfRowsInSection(TableView *tableView, int section) = 0;
    // Fills a cell taken from tableView->dequeueReusableCell(identifier, indexPath).
    virtual TableViewCell *cellForRowAt(TableView *tableView, const IndexPath &indexPath) = 0;
};

// What a table tells its screen, besides every scroll.
class TableViewDelegate : public ScrollViewDelegate {
public:
    // The default is the table's rowHeight().
    [[nodiscard]] virtual qreal heightForRowAt(TableView *tableView, const IndexPath &indexPath);
    // The cell is about to come on screen for this row.
    virtual void willDisplay(TableView *tableView, TableViewCell *cell,
                             const IndexPath &indexPath) {
        Q_UNUSED(tableView)
        Q_UNUSED(cell)
        Q_UNUSED(indexPath)
    }
    virtual void didEndDisplaying(TableView *tableView, TableViewCell *cell,
                                  const IndexPath &indexPath) {
        Q_UNUSED(tableView)
        Q_UNUSED(cell)
        Q_UNUSED(indexPath)
    }
    // The user chose the row (tap, Enter); the row is selected and stays so.
    virtual void didSelectRowAt(TableView *tableView, const IndexPath &indexPath) {
        Q_UNUSED(tableView)
        Q_UNUSED(indexPath)
    }
};

// A vertical list of rows at the full width, with only the rows on screen made into cells.
// Data source and delegate are held weakly when they are QObjects (screens are).
class TableView final : public ReusableCellView {
    Q_OBJECT

public:
    explicit TableView(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TableView)

    void setDataSource(TableViewDataSource *dataSource);
    [[nodiscard]] TableViewDataSource *dataSource() const;
    void setDelegate(TableViewDelegate *delegate);
    [[nodiscard]] TableViewDelegate *delegate() const;

    [[nodiscard]] qreal rowHeight() const { return defaultRowHeight; }
    void setRowHeight(qreal height);

    // A cell for the row: one waiting for reuse under this identifier, or a new one.
    TableViewCell *dequeueReusableCell(const QString &identifier, const IndexPath &indexPath);

    [[nodiscard]] int numberOfRows(int section) const { return numberOfItems(section); }
    // The cell showing the row, if it is on screen.
    [[nodiscard]] TableViewCell *cellForRow(const IndexPath &indexPath) const;
    [[nodiscard]] QList<TableViewCell *> visibleCells() const;
    [[nodiscard]] QList<IndexPath> indexPathsForVisibleRows() const {
        return indexPathsForVisibleItems();
    }
    [[nodiscard]] QRectF rectForRow(const IndexPath &indexPath) const {
        return frameForItem(indexPath);
    }
    [[nodiscard]] std::optional<IndexPath> indexPathForRowAt(QPointF contentPoint) const {
        return indexPathForItemAt(contentPoint);
    }

    [[nodiscard]] std::optional<IndexPath> indexPathForSelectedRow() const {
        return indexPathForSelectedItem();
    }
    void selectRow(const IndexPath &indexPath, ScrollPosition position = ScrollPosition::None) {
        selectItem(indexPath, position);
    }
    void deselectRow(const IndexPath &indexPath) { deselectItem(indexPath); }
    void scrollToRow(const IndexPath &indexPath, ScrollPosition position) {
        scrollToItem(indexPath, position);
    }

    void setTableFooterView(QWidget *footer) { setFooterView(footer); }
    [[nodiscard]] QWidget *tableFooterView() const { return footerView(); }

protected:
    [[nodiscard]] QList<int> queryItemCounts() override;
    qreal layoutItems(std::vector<QRectF> &frames, qreal width) override;
    ListCell *makeCellForItem(const IndexPath &indexPath) override;
    void willDisplayCell(ListCell *cell, const IndexPath &indexPath) override;
    void didEndDisplayingCell(ListCell *cell, const IndexPath &indexPath) override;
    void didSelectItem(const IndexPath &indexPath) override;

private:
    TableViewDataSource *source = nullptr;
    QPointer<QObject> sourceObject;
    bool sourceIsObject = false;
    TableViewDelegate *tableDelegate = nullptr;
    qreal defaultRowHeight = 44.0;
};

} // namespace kit
