#pragma once

#include "IndexPath.h"
#include "kit/ui/views/ScrollView.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kit {

class ListCell;

// Where scrolling to an item puts it: as little as needed to show it, or at the top, middle or
// bottom of the window.
enum class ScrollPosition { None, Top, Middle, Bottom };

// The part tables and collections share: items laid out one below the other (in lines), cells
// that exist only for the items on screen and are reused by identifier as they scroll away, a
// footer below the last item, one selected item that stays selected, and the keyboard (arrows,
// Page Up/Down, Home/End, Enter or Space to choose). Subclasses supply the counts, the layout
// and the cells, and turn the generic calls into their own data source and delegate calls.
class ReusableCellView : public ScrollView {
    Q_OBJECT

public:
    using CellFactory = std::function<ListCell *()>;

    explicit ReusableCellView(QWidget *parent = nullptr);
    ~ReusableCellView() override;
    Q_DISABLE_COPY_MOVE(ReusableCellView)

    // The cells made for an identifier; dequeuing an identifier never registered is a
    // programming error.
    void registerCell(const QString &identifier, CellFactory factory);
    template <class Cell> void registerCell(const QString &identifier) {
        registerCell(identifier, [] { return new Cell; });
    }

    // Asks the data source again for everything; the selection is cleared.
    void reloadData();

    [[nodiscard]] int numberOfSections() const;
    [[nodiscard]] int numberOfItems(int section) const;

    // The frame of an item in content coordinates (before the content offset).
    [[nodiscard]] QRectF frameForItem(const IndexPath &indexPath) const;
    // The item at a point of the content, if any.
    [[nodiscard]] std::optional<IndexPath> indexPathForItemAt(QPointF contentPoint) const;
    [[nodiscard]] std::optional<IndexPath> indexPathForCell(const ListCell *cell) const;
    [[nodiscard]] QList<IndexPath> indexPathsForVisibleItems() const;

    // Cells in existence: those on screen plus those waiting for reuse.
    [[nodiscard]] int cellsAlive() const;

    [[nodiscard]] std::optional<IndexPath> indexPathForSelectedItem() const;
    // Selects without asking the delegate, as a screen does in code.
    void selectItem(const IndexPath &indexPath, ScrollPosition position = ScrollPosition::None);
    void deselectItem(const IndexPath &indexPath);
    // Chooses an item as a tap does: selects it and tells the delegate. Nothing happens for a
    // cell that does not take touches.
    void chooseItem(const IndexPath &indexPath);
    void scrollToItem(const IndexPath &indexPath, ScrollPosition position);

    // The cells on screen in the order they are shown (top to bottom, then left to right): the
    // order a screen reader reads them in too.
    [[nodiscard]] QList<ListCell *> visibleCellsInOrder() const;

    // Where the cell's item stands among all the list's items, as a screen reader says it: "3 of
    // 10" in a list, with the row and column added in a grid (a layout with more than one item
    // in some line). Empty for a cell the list does not show.
    [[nodiscard]] QString positionText(const ListCell *cell) const;

    // The keyboard's current item, moved by the arrow keys. Choosing an item makes it current,
    // so that the list's focus comes back to it.
    [[nodiscard]] std::optional<IndexPath> keyboardCurrentIndexPath() const;

    // The item's place among those the list shows together when it is first shown or reloaded,
    // counted from the top one on screen (0); none for an item that came into view by scrolling
    // since. Lets cells make an entrance in order without keeping scrolled-to rows waiting.
    [[nodiscard]] std::optional<int> revealPosition(const IndexPath &indexPath) const;

    // Shown below the last item at the list's width and the footer's own height; the list owns it.
    void setFooterView(QWidget *footer);
    [[nodiscard]] QWidget *footerView() const { return footer.data(); }

protected:
    // Counts per section, asked on every reload.
    [[nodiscard]] virtual QList<int> queryItemCounts() = 0;
    // Frames of all items (in index order, tops never decreasing) for the given width; returns
    // the height of the laid out items including any bottom inset.
    virtual qreal layoutItems(std::vector<QRectF> &frames, qreal width) = 0;
    // The cell for an item, from the data source (which dequeues it).
    virtual ListCell *makeCellForItem(const IndexPath &indexPath) = 0;
    virtual void willDisplayCell(ListCell *cell, const IndexPath &indexPath) = 0;
    virtual void didEndDisplayingCell(ListCell *cell, const IndexPath &indexPath) = 0;
    virtual void didSelectItem(const IndexPath &indexPath) = 0;

    ListCell *dequeueCell(const QString &identifier);
    [[nodiscard]] ListCell *visibleCell(const IndexPath &indexPath) const;
    // The layout depends on something other than the width (row height, item size): redo it.
    void invalidateLayout();

    void layoutContent() override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class ListCell;
    void cellTapped(ListCell *cell);
    void ensureLayout();
    void recycle(ListCell *cell, int flat);
    void setSelectedFlat(std::optional<int> flat);
    void setCurrentFlat(int flat);
    void markCurrent(int flat);
    void announceReorder();
    void chooseFlat(int flat);
    [[nodiscard]] int flatIndex(const IndexPath &indexPath) const;
    [[nodiscard]] IndexPath pathForFlat(int flat) const;
    [[nodiscard]] int total() const { return static_cast<int>(frames.size()); }
    [[nodiscard]] std::optional<int> flatAt(QPointF contentPoint, bool nearestInLine) const;
    [[nodiscard]] int adjacentLine(int flat, int direction) const;

    std::map<QString, CellFactory> factories;
    std::map<QString, std::vector<ListCell *>> reusePool;
    std::map<int, ListCell *> visible;
    QList<int> counts;
    std::vector<int> sectionStarts;
    std::vector<QRectF> frames;
    std::vector<qreal> lineBottoms; // running maximum of the frames' bottoms, for searching
    std::vector<int> lineOf;        // the line each item is laid out in, from 0
    bool multiColumn = false;       // some line holds more than one item
    qreal itemsHeight = 0;
    qreal laidOutWidth = -1;
    bool needsReload = true;
    bool needsLayout = true;
    bool layingOut = false;
    std::optional<int> selectedFlat;
    std::optional<int> currentFlat;
    QPointer<QWidget> footer;
    // The items shown together after a load: open until the content offset first moves.
    bool revealing = true;
    std::optional<int> revealFirst;
    QPointF revealOffset;
};

} // namespace kit
