/*
 * Keeps cells only for the items on screen. ensureLayout asks the subclass for counts and frames,
 * flattens sections into one running index (flat) and derives line data from the frames.
 * layoutContent then sends cells that left the window back to per-identifier pools and asks
 * makeCellForItem for the new ones, which usually come back through dequeueCell. Selection and the
 * keyboard's current item are stored as flat indices, so they survive cell reuse and are applied
 * to whichever cell shows that item. Keys, taps and chooseItem all go through chooseFlat to the
 * subclass's didSelectItem.
 */
#include "ReusableCellView.h"

#include "ListCell.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
// Pixel-aligned placement that leaves no gaps between neighbours with fractional sizes.
QRect pixelRect(const QRectF &frame) {
    // Each edge is rounded on its own rather than the size, so neighbours sharing an edge round it
    // alike: a frame from 0.4 to 10.6 becomes 0..11, and the next one from 10.6 to 20.8 starts at
    // 11, leaving no pixel gap or overlap.
    const int left = static_cast<int>(std::lround(frame.left()));
    const int top = static_cast<int>(std::lround(frame.top()));
    const int right = static_cast<int>(std::lround(frame.right()));
    const int bottom = static_cast<int>(std::lround(frame.bottom()));
    return {left, top, right - left, bottom - top};
}
// A screen reader meets the list as a list whose items are the cells on screen, in the order
// they are shown. The viewport's own children would give them in the order they were made or
// reused (the last cell to leave the screen is the first to come back), with the cells waiting
// for reuse among them.
class ListAccessible final : public QAccessibleWidget {
public:
    explicit ListAccessible(ReusableCellView *list) : QAccessibleWidget(list, QAccessible::List) {}

    // A fresh list is taken on every call, so counts and indices follow scrolling with no cached
    // state.
    [[nodiscard]] int childCount() const override { return int(cells().size()); }

    [[nodiscard]] QAccessibleInterface *child(int index) const override {
        const QList<ListCell *> shown = cells();
        if (index < 0 || index >= shown.size())
            return nullptr;
        return QAccessible::queryAccessibleInterface(shown.at(index));
    }

    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override {
        if (!child)
            return -1;
        // A child that is not a ListCell casts to null, which the visible map never holds, so
        // indexOf gives -1.
        return int(cells().indexOf(qobject_cast<ListCell *>(child->object())));
    }

private:
    [[nodiscard]] QList<ListCell *> cells() const {
        return static_cast<const ReusableCellView *>(widget())->visibleCellsInOrder();
    }
};

// Given to Qt's accessibility lookup; it answers only for ReusableCellView objects and returns
// null for every other object.
QAccessibleInterface *listAccessibleFactory(const QString &, QObject *object) {
    if (auto *list = qobject_cast<ReusableCellView *>(object))
        return new ListAccessible(list);
    return nullptr;
}

} // namespace

ReusableCellView::ReusableCellView(QWidget *parent) : ScrollView(parent) {
    // The static initialiser runs once per process, so the first list made installs the factory
    // and later lists never install it again.
    static const bool installed = [] {
        QAccessible::installFactory(listAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

ReusableCellView::~ReusableCellView() = default;

void ReusableCellView::registerCell(const QString &identifier, CellFactory factory) {
    // A later registration for the same identifier replaces the factory; cells already pooled
    // under it are still handed out first by dequeueCell.
    factories[identifier] = std::move(factory);
}

void ReusableCellView::reloadData() {
    // Every cell on screen goes back to its pool (or is deleted) while the old counts and frames
    // still stand, since only ensureLayout below replaces them; recycle therefore reports each
    // cell under its old index path.
    for (auto it = visible.begin(); it != visible.end();) {
        ListCell *cell = it->second;
        const int flat = it->first;
        it = visible.erase(it);
        recycle(cell, flat);
    }
    // Flat indices of the old data mean nothing after a reload, so selection and the current item
    // are dropped, and the reveal opens again for the cells about to appear.
    selectedFlat.reset();
    currentFlat.reset();
    needsReload = true;
    revealing = true;
    revealFirst.reset();
    // Fewer items may end above the window: settle the offset before the new cells come, so that
    // they come together at the place they stay.
    ensureLayout();
    // Example: if the highest allowed offset is now 500 and the offset is 900, y becomes 500
    // before any cell is made; x is clamped the same way.
    const QPointF highest = maximumContentOffset();
    if (contentOffset().y() > highest.y() || contentOffset().x() > highest.x())
        setContentOffset({std::min(contentOffset().x(), highest.x()),
                          std::min(contentOffset().y(), highest.y())});
    layoutContent();
}

int ReusableCellView::numberOfSections() const {
    return static_cast<int>(counts.size());
}

int ReusableCellView::numberOfItems(int section) const {
    return section >= 0 && section < counts.size() ? counts.at(section) : 0;
}

QRectF ReusableCellView::frameForItem(const IndexPath &indexPath) const {
    const int flat = flatIndex(indexPath);
    // An invalid path gives an empty rect. Frames are those of the last layout; no layout is
    // forced here.
    return flat < 0 ? QRectF() : frames[static_cast<size_t>(flat)];
}

std::optional<IndexPath> ReusableCellView::indexPathForItemAt(QPointF contentPoint) const {
    // Uses the frames of the last layout; a point in a gap between items, or below them, gives no
    // path.
    const auto flat = flatAt(contentPoint, false);
    if (!flat)
        return std::nullopt;
    return pathForFlat(*flat);
}

std::optional<IndexPath> ReusableCellView::indexPathForCell(const ListCell *cell) const {
    // Only cells on screen are found; a pooled cell gives no path.
    for (const auto &[flat, shown] : visible)
        if (shown == cell)
            return pathForFlat(flat);
    return std::nullopt;
}

QList<IndexPath> ReusableCellView::indexPathsForVisibleItems() const {
    QList<IndexPath> paths;
    for (const auto &entry : visible)
        paths.append(pathForFlat(entry.first));
    return paths;
}

int ReusableCellView::cellsAlive() const {
    size_t alive = visible.size();
    // Pooled cells of every identifier count too; cells a data source made without dequeuing count
    // only while shown, since recycle deletes them.
    for (const auto &entry : reusePool)
        alive += entry.second.size();
    return static_cast<int>(alive);
}

std::optional<IndexPath> ReusableCellView::indexPathForSelectedItem() const {
    if (!selectedFlat)
        return std::nullopt;
    return pathForFlat(*selectedFlat);
}

void ReusableCellView::selectItem(const IndexPath &indexPath, ScrollPosition position) {
    // An invalid path is ignored. Unlike chooseItem, this leaves the keyboard's current item and
    // the delegate untouched.
    const int flat = flatIndex(indexPath);
    if (flat < 0)
        return;
    setSelectedFlat(flat);
    if (position != ScrollPosition::None)
        scrollToItem(indexPath, position);
}

void ReusableCellView::deselectItem(const IndexPath &indexPath) {
    // Only the selected item can be deselected; any other path does nothing.
    if (selectedFlat && *selectedFlat == flatIndex(indexPath))
        setSelectedFlat(std::nullopt);
}

void ReusableCellView::chooseItem(const IndexPath &indexPath) {
    const int flat = flatIndex(indexPath);
    if (flat >= 0)
        chooseFlat(flat);
}

void ReusableCellView::scrollToItem(const IndexPath &indexPath, ScrollPosition position) {
    // Lays out first, so a pending reload or width change is reflected in the frame used.
    ensureLayout();
    const int flat = flatIndex(indexPath);
    if (flat < 0)
        return;
    const QRectF frame = frames[static_cast<size_t>(flat)];
    const qreal window = boundsSize().height();
    const qreal top = contentOffset().y();
    qreal y = top;
    switch (position) {
    case ScrollPosition::None:
        // None moves only as far as needed: an item above the window is brought to its top edge,
        // one below to its bottom edge, and one already inside leaves y unchanged.
        if (frame.top() < top)
            y = frame.top();
        else if (frame.bottom() > top + window)
            y = frame.bottom() - window;
        break;
    case ScrollPosition::Top:
        y = frame.top();
        break;
    case ScrollPosition::Middle:
        // Example: an item spanning 1000..1100 in a 400-high window gives y = 1050 - 200 = 850.
        y = frame.center().y() - window / 2;
        break;
    case ScrollPosition::Bottom:
        y = frame.bottom() - window;
        break;
    }
    // Clamped so that Top or Middle near the end and Bottom near the start never scroll past the
    // content; only the vertical offset changes.
    y = std::clamp(y, 0.0, maximumContentOffset().y());
    setContentOffset({contentOffset().x(), y});
}

std::optional<IndexPath> ReusableCellView::keyboardCurrentIndexPath() const {
    if (!currentFlat)
        return std::nullopt;
    return pathForFlat(*currentFlat);
}

std::optional<int> ReusableCellView::revealPosition(const IndexPath &indexPath) const {
    const int flat = flatIndex(indexPath);
    // No position once the reveal has ended or before it has started, nor for an item above the
    // first one revealed; an invalid path gives -1 and falls under the last case.
    if (!revealing || !revealFirst || flat < *revealFirst)
        return std::nullopt;
    return flat - *revealFirst;
}

void ReusableCellView::setFooterView(QWidget *newFooter) {
    // Setting the same footer again does nothing; otherwise the old footer is deleted, since the
    // list owns it, and the new one joins the viewport and is placed by the next layout pass.
    if (footer == newFooter)
        return;
    delete footer.data();
    footer = newFooter;
    if (footer) {
        footer->setParent(viewport());
        footer->show();
    }
    needsLayout = true;
    layoutContent();
}

ListCell *ReusableCellView::dequeueCell(const QString &identifier) {
    // Pools are last in, first out, so the cell that left most recently comes back first;
    // prepareForReuse runs only on reused cells, never on fresh ones.
    auto &pool = reusePool[identifier];
    if (!pool.empty()) {
        ListCell *cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    const auto factory = factories.find(identifier);
    if (factory == factories.end())
        qFatal("No cell registered for the reuse identifier %s", qPrintable(identifier));
    ListCell *cell = factory->second();
    // Identifier and owner are set here; recycle relies on the identifier to pool the cell, and
    // layoutContent relies on the owner to tell it from cells made without dequeuing. The cell
    // stays hidden until layoutContent places and shows it.
    cell->identifier = identifier;
    cell->owner = this;
    cell->setParent(viewport());
    cell->hide();
    return cell;
}

ListCell *ReusableCellView::visibleCell(const IndexPath &indexPath) const {
    const auto it = visible.find(flatIndex(indexPath));
    return it == visible.end() ? nullptr : it->second;
}

QList<ListCell *> ReusableCellView::visibleCellsInOrder() const {
    QList<ListCell *> cells;
    // visible is a map keyed by flat index, so iterating it gives the items in layout order.
    for (const auto &entry : visible)
        cells.append(entry.second);
    return cells;
}

QString ReusableCellView::positionText(const ListCell *cell) const {
    const std::optional<IndexPath> path = indexPathForCell(cell);
    const int flat = path ? flatIndex(*path) : -1;
    // A cell not on screen, or an index beyond the last layout's line data, gives an empty string.
    if (flat < 0 || static_cast<size_t>(flat) >= lineOf.size())
        return {};
    if (!multiColumn)
        //% "%1 of %2"
        return qtTrId("str_kit_list_position").arg(flat + 1).arg(total());
    const int line = lineOf[static_cast<size_t>(flat)];
    int lineStart = flat;
    while (lineStart > 0 && lineOf[static_cast<size_t>(lineStart) - 1] == line)
        --lineStart;
    //% "%1 of %2, row %3, column %4"
    return qtTrId("str_kit_grid_position")
        .arg(flat + 1)
        .arg(total())
        .arg(line + 1)
        .arg(flat - lineStart + 1);
}

void ReusableCellView::invalidateLayout() {
    // Marks the frames stale and lays out at once; counts are not asked again.
    needsLayout = true;
    layoutContent();
}

void ReusableCellView::ensureLayout() {
    // Counts are asked only after a reload. sectionStarts holds each section's first flat index,
    // and negative counts add nothing: counts {3, 0, 2} give starts {0, 3, 3} and 5 frames.
    if (needsReload) {
        counts = queryItemCounts();
        sectionStarts.clear();
        int start = 0;
        for (const int count : std::as_const(counts)) {
            sectionStarts.push_back(start);
            start += std::max(0, count);
        }
        frames.assign(static_cast<size_t>(start), QRectF());
        needsReload = false;
        needsLayout = true;
    }
    const qreal width = boundsSize().width();
    // Without a reload or invalidation, a pass at the same width keeps the existing frames.
    if (!needsLayout && width == laidOutWidth)
        return;
    needsLayout = false;
    laidOutWidth = width;
    itemsHeight = layoutItems(frames, width);
    lineBottoms.resize(frames.size());
    lineOf.resize(frames.size());
    multiColumn = false;
    qreal running = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        running = std::max(running, frames[i].bottom());
        lineBottoms[i] = running;
        const bool sameLine = i > 0 && frames[i].top() == frames[i - 1].top();
        multiColumn = multiColumn || sameLine;
        lineOf[i] = i == 0 ? 0 : lineOf[i - 1] + (sameLine ? 0 : 1);
    }
    // The footer's own height is added below the items.
    const qreal footerHeight = footer ? footer->height() : 0;
    setContentSize({width, itemsHeight + footerHeight});
}

void ReusableCellView::layoutContent() {
    // A nested call during a pass returns at once, so one pass finishes before another begins.
    if (layingOut)
        return;
    layingOut = true;
    ensureLayout();

    const QPointF offset = contentOffset();
    const qreal top = offset.y();
    const qreal bottom = top + boundsSize().height();
    std::vector<int> wanted;
    // A window with no height wants no cells. Otherwise the search starts at the first item whose
    // running bottom passes the window's top and stops at the first whose top reaches its bottom;
    // zero-sized items never get a cell. wanted comes out ascending, which the binary_search below
    // needs.
    if (bottom > top) {
        auto first = std::upper_bound(lineBottoms.begin(), lineBottoms.end(), top);
        for (auto i = static_cast<int>(first - lineBottoms.begin()); i < total(); ++i) {
            const QRectF &frame = frames[static_cast<size_t>(i)];
            if (frame.top() >= bottom)
                break;
            if (frame.bottom() > top && frame.width() > 0 && frame.height() > 0)
                wanted.push_back(i);
        }
    }

    // The first cells shown after a load make up the reveal; any scroll after them ends it.
    if (revealing && revealFirst && offset != revealOffset)
        revealing = false;
    // The reveal's first item and offset come from the first pass that wants any cells.
    if (revealing && !revealFirst && !wanted.empty()) {
        revealFirst = wanted.front();
        revealOffset = offset;
    }

    // Cells leaving the window go back to the pool first, so that the incoming rows reuse them.
    bool left = false;
    for (auto it = visible.begin(); it != visible.end();) {
        if (std::binary_search(wanted.begin(), wanted.end(), it->first)) {
            ++it;
            continue;
        }
        ListCell *cell = it->second;
        const int flat = it->first;
        it = visible.erase(it);
        recycle(cell, flat);
        left = true;
    }
    bool changed = false;
    // Only items without a cell on screen are asked for; rows that stayed keep their cells.
    for (const int flat : wanted) {
        if (visible.count(flat))
            continue;
        changed = true;
        const IndexPath path = pathForFlat(flat);
        ListCell *cell = makeCellForItem(path);
        if (!cell)
            continue;
        if (!cell->owner) { // made by the data source without dequeuing
            cell->owner = this;
            cell->setParent(viewport());
        }
        // A cell made without dequeuing has an empty identifier, so recycle deletes it instead of
        // pooling it.
        visible[flat] = cell;
        // State lives in the flat indices, so a reused cell takes the selection and focus ring of
        // its new item, not of its last one.
        cell->setSelected(selectedFlat == flat);
        cell->setKeyboardCurrent(currentFlat == flat);
        // Placed before willDisplayCell and show, so the delegate sees the final geometry.
        cell->setGeometry(pixelRect(frames[static_cast<size_t>(flat)].translated(-offset)));
        willDisplayCell(cell, path);
        cell->show();
    }
    // All shown cells are moved again, since the offset may have changed for rows that stayed.
    for (const auto &[flat, cell] : visible)
        cell->setGeometry(pixelRect(frames[static_cast<size_t>(flat)].translated(-offset)));
    // Cells recycled in this pass are hidden here, after the new rows have taken what they need
    // from the pools.
    for (auto &entry : reusePool)
        for (ListCell *cell : entry.second)
            if (!cell->isHidden())
                cell->hide();
    // The footer spans the list's width right below the last item.
    if (footer)
        footer->setGeometry(pixelRect(
            QRectF(0, itemsHeight, boundsSize().width(), footer->height()).translated(-offset)));
    layingOut = false;
    // Screen readers are told only when cells entered or left, not on every scroll step.
    if (changed || left)
        announceReorder();
}

void ReusableCellView::announceReorder() {
    // Nothing is built when no assistive technology is listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&event);
}

void ReusableCellView::recycle(ListCell *cell, int flat) {
    // The delegate hears of the cell only if its index still exists in the current frames.
    if (flat < total())
        didEndDisplayingCell(cell, pathForFlat(flat));
    // A cell without an identifier was made without dequeuing and cannot be pooled, so it is
    // deleted later and hidden now.
    if (cell->identifier.isEmpty()) {
        cell->deleteLater();
        cell->hide();
        return;
    }
    // didEnterReusePool runs before the cell is pooled; it is hidden in the next layoutContent.
    cell->didEnterReusePool();
    reusePool[cell->identifier].push_back(cell);
}

void ReusableCellView::setSelectedFlat(std::optional<int> flat) {
    // Only the old and new cells on screen change; an item off screen gets its state when
    // layoutContent shows it.
    if (selectedFlat == flat)
        return;
    if (selectedFlat)
        if (const auto it = visible.find(*selectedFlat); it != visible.end())
            it->second->setSelected(false);
    selectedFlat = flat;
    if (selectedFlat)
        if (const auto it = visible.find(*selectedFlat); it != visible.end())
            it->second->setSelected(true);
}

void ReusableCellView::setCurrentFlat(int flat) {
    // Unlike markCurrent, this scrolls the item into view before looking up its cell, so its focus
    // ring and the screen reader's Focus event can be applied; the event goes out only while the
    // list has keyboard focus.
    if (currentFlat)
        if (const auto it = visible.find(*currentFlat); it != visible.end())
            it->second->setKeyboardCurrent(false);
    currentFlat = flat;
    scrollToItem(pathForFlat(flat), ScrollPosition::None);
    if (const auto it = visible.find(flat); it != visible.end()) {
        it->second->setKeyboardCurrent(true);
        if (hasFocus() && QAccessible::isActive()) {
            QAccessibleEvent event(it->second, QAccessible::Focus);
            QAccessible::updateAccessibility(&event);
        }
    }
}

void ReusableCellView::chooseFlat(int flat) {
    // Out-of-range indices are dropped. The item is scrolled into view, then its cell, if on
    // screen, is checked for taking touches; an item without a cell is chosen anyway. Current,
    // then selection, then the delegate, so the delegate sees both already set.
    if (flat < 0 || flat >= total())
        return;
    scrollToItem(pathForFlat(flat), ScrollPosition::None);
    const auto it = visible.find(flat);
    if (it != visible.end() && !it->second->isUserInteractionEnabled())
        return;
    markCurrent(flat);
    setSelectedFlat(flat);
    didSelectItem(pathForFlat(flat));
}

void ReusableCellView::markCurrent(int flat) {
    // Moves the focus ring only, with no scrolling and no accessibility event; used by choosing
    // and by focusing.
    if (currentFlat == flat)
        return;
    if (currentFlat)
        if (const auto it = visible.find(*currentFlat); it != visible.end())
            it->second->setKeyboardCurrent(false);
    currentFlat = flat;
    if (const auto it = visible.find(flat); it != visible.end())
        it->second->setKeyboardCurrent(true);
}

void ReusableCellView::cellTapped(ListCell *cell) {
    // The cell is found by a linear search of the shown cells; a cell not on screen does nothing.
    if (!cell->isUserInteractionEnabled())
        return;
    for (const auto &[flat, shown] : visible) {
        if (shown != cell)
            continue;
        chooseFlat(flat);
        return;
    }
}

int ReusableCellView::flatIndex(const IndexPath &indexPath) const {
    // Any section or row out of range gives -1, which every caller treats as no item.
    if (indexPath.section < 0 || indexPath.section >= counts.size() || indexPath.row < 0 ||
        indexPath.row >= counts.at(indexPath.section))
        return -1;
    return sectionStarts[static_cast<size_t>(indexPath.section)] + indexPath.row;
}

IndexPath ReusableCellView::pathForFlat(int flat) const {
    const auto after = std::upper_bound(sectionStarts.begin(), sectionStarts.end(), flat);
    // Empty sections share their start with the next one; the last of them holds the item.
    const auto section = static_cast<int>(after - sectionStarts.begin()) - 1;
    // Example: starts {0, 3, 3} put flat 3 after all three starts, so section 2, row 0, skipping
    // the empty section 1.
    return {section, flat - sectionStarts[static_cast<size_t>(section)]};
}

std::optional<int> ReusableCellView::flatAt(QPointF point, bool nearestInLine) const {
    // The first item whose running bottom lies below the point is where a search can start; a
    // point below every item gives none.
    const auto first = std::upper_bound(lineBottoms.begin(), lineBottoms.end(), point.y());
    auto i = static_cast<int>(first - lineBottoms.begin());
    if (i >= total())
        return std::nullopt;
    if (!nearestInLine) {
        // Exact mode scans only while items start at or above the point and returns the one
        // containing it.
        for (; i < total() && frames[static_cast<size_t>(i)].top() <= point.y(); ++i)
            if (frames[static_cast<size_t>(i)].contains(point))
                return i;
        return std::nullopt;
    }
    // Nearest mode ignores whether x falls inside an item: it walks back to the line's first item
    // and picks the one whose centre is closest horizontally, the earliest on ties.
    const qreal lineTop = frames[static_cast<size_t>(i)].top();
    while (i > 0 && frames[static_cast<size_t>(i - 1)].top() == lineTop)
        --i;
    int best = i;
    for (; i < total() && frames[static_cast<size_t>(i)].top() == lineTop; ++i)
        if (std::abs(frames[static_cast<size_t>(i)].center().x() - point.x()) <
            std::abs(frames[static_cast<size_t>(best)].center().x() - point.x()))
            best = i;
    return best;
}

int ReusableCellView::adjacentLine(int flat, int direction) const {
    const QRectF from = frames[static_cast<size_t>(flat)];
    // Example: in a grid of three per line, going down from flat 1 walks past 2 to flat 3, then
    // picks 4 as closest to 1's centre; going up from 4 picks 1 the same way. At the first or last
    // line the item stays.
    int i = flat;
    // The first item of the neighbouring line...
    while (i >= 0 && i < total() && frames[static_cast<size_t>(i)].top() == from.top())
        i += direction;
    if (i < 0 || i >= total())
        return flat;
    // ...then the one of its line that is closest to the current item's centre.
    const qreal lineTop = frames[static_cast<size_t>(i)].top();
    int best = i;
    for (int j = i; j >= 0 && j < total() && frames[static_cast<size_t>(j)].top() == lineTop;
         j += direction) {
        if (std::abs(frames[static_cast<size_t>(j)].center().x() - from.center().x()) <
            std::abs(frames[static_cast<size_t>(best)].center().x() - from.center().x()))
            best = j;
    }
    return best;
}

void ReusableCellView::keyPressEvent(QKeyEvent *event) {
    // Keys act on the layout as it is now, including a reload not yet laid out; an empty list
    // leaves every key to the scroll view.
    ensureLayout();
    if (total() == 0) {
        ScrollView::keyPressEvent(event);
        return;
    }
    const qreal page = boundsSize().height();
    // Without a valid current item, the first on screen (or item 0) stands in, and arrows then
    // only make it current without moving.
    int current = currentFlat.value_or(-1);
    if (current < 0 || current >= total())
        current = visible.empty() ? 0 : visible.begin()->first;
    const bool hadCurrent = currentFlat.has_value() && *currentFlat < total();
    int target = current;
    switch (event->key()) {
    case Qt::Key_Up:
        target = hadCurrent ? adjacentLine(current, -1) : current;
        break;
    case Qt::Key_Down:
        target = hadCurrent ? adjacentLine(current, +1) : current;
        break;
    case Qt::Key_Left:
        if (hadCurrent && current > 0 &&
            frames[static_cast<size_t>(current - 1)].top() ==
                frames[static_cast<size_t>(current)].top())
            target = current - 1;
        break;
    case Qt::Key_Right:
        if (hadCurrent && current + 1 < total() &&
            frames[static_cast<size_t>(current) + 1].top() ==
                frames[static_cast<size_t>(current)].top())
            target = current + 1;
        else if (!hadCurrent)
            target = current;
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // Example: a 400-high window and a current item centred at 100: PageDown aims at y 500,
        // kept within the items, takes the item of that line nearest in x, and scrolls the content
        // by 400 as well.
        const qreal direction = event->key() == Qt::Key_PageDown ? 1.0 : -1.0;
        const QRectF frame = frames[static_cast<size_t>(current)];
        const qreal y =
            std::clamp(frame.center().y() + direction * page, 0.0, lineBottoms.back() - 0.5);
        target = flatAt({frame.center().x(), y}, true).value_or(direction > 0 ? total() - 1 : 0);
        const qreal scrolled =
            std::clamp(contentOffset().y() + direction * page, 0.0, maximumContentOffset().y());
        setContentOffset({contentOffset().x(), scrolled});
        break;
    }
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = total() - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Enter or Space chooses the current item; with none yet, it only becomes current.
        if (hadCurrent)
            chooseFlat(current);
        else
            setCurrentFlat(current);
        event->accept();
        return;
    default:
        ScrollView::keyPressEvent(event);
        return;
    }
    // Every other handled key ends here: the target becomes current and is scrolled into view, but
    // is not selected.
    setCurrentFlat(target);
    event->accept();
}

void ReusableCellView::focusInEvent(QFocusEvent *event) {
    ScrollView::focusInEvent(event);
    ensureLayout();
    // A list with the focus always shows where it is: the first item on screen unless an item is
    // current already (the one last chosen, when the user comes back to the list).
    if ((!currentFlat || *currentFlat >= total()) && !visible.empty())
        markCurrent(visible.begin()->first);
    if (!currentFlat)
        return;
    const auto it = visible.find(*currentFlat);
    if (it == visible.end())
        return;
    // Repaints the cell so its focus ring appears.
    it->second->update();
    if (QAccessible::isActive()) {
        QAccessibleEvent focused(it->second, QAccessible::Focus);
        QAccessible::updateAccessibility(&focused);
    }
}

void ReusableCellView::focusOutEvent(QFocusEvent *event) {
    ScrollView::focusOutEvent(event);
    if (currentFlat)
        if (const auto it = visible.find(*currentFlat); it != visible.end())
            it->second->update();
}

} // namespace kit
