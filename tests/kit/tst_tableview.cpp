// The table view at 10,000 rows: only the rows on screen are cells, cells are reused, offsets,
// wheel, kinetic drags, keyboard, selection, the footer, what a screen reader hears and in which
// order, and which rows make their entrance together after a load.
#include "PositionText.h"

#include "kit/ui/lists/TableView.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace {

// 10,000 rows of 44 give 440,000 points of content. With the 844-point tall window used here, the
// largest offset is 440,000 - 844 = 439,156.
constexpr int rowCount = 10000;
constexpr qreal rowHeight = 44;

// Three labels stacked vertically. made counts constructions across all instances and is reset in
// init; reuses counts how often the table handed this cell back for another row.
class RowCell final : public kit::TableViewCell {
public:
    RowCell() {
        auto *layout = new QVBoxLayout(this);
        title = new QLabel(this);
        detail = new QLabel(this);
        badge = new QLabel(this);
        layout->addWidget(title);
        layout->addWidget(detail);
        layout->addWidget(badge);
        ++made;
    }
    // Counted so tests can tell that a cell was recycled rather than created.
    void prepareForReuse() override { ++reuses; }
    QLabel *title;
    QLabel *detail;
    QLabel *badge;
    int reuses = 0;
    static inline int made = 0;
};

// Data source and delegate of the tests; records what the table told it.
class Rows final : public QObject, public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    // Number of rows reported to the table; a test lowers it and reloads.
    int count = rowCount;
    QList<kit::IndexPath> displayed;
    QList<kit::IndexPath> selected;
    // Every offset reported through scrollViewDidScroll, in order.
    QList<qreal> scrolledTo;
    // Optional hook run on each report, so a test can change the offset as a delegate would.
    std::function<void(kit::ScrollView *)> onScroll;
    // Rows whose cells are configured to take no user interaction.
    QSet<int> untouchable;

    int numberOfRowsInSection(kit::TableView *, int) override { return count; }
    kit::TableViewCell *cellForRowAt(kit::TableView *table, const kit::IndexPath &path) override {
        // The cast holds because init registers RowCell under "Row".
        auto *cell = static_cast<RowCell *>(table->dequeueReusableCell(u"Row"_qs, path));
        cell->title->setText(u"Row "_qs + QString::number(path.row));
        cell->detail->setText(u"detail "_qs + QString::number(path.row));
        // The badge shows only on even rows, so only even rows end their accessible names with
        // "even".
        cell->badge->setVisible(path.row % 2 == 0);
        cell->badge->setText(u"even"_qs);
        cell->setUserInteractionEnabled(!untouchable.contains(path.row));
        return cell;
    }
    void willDisplay(kit::TableView *, kit::TableViewCell *cell,
                     const kit::IndexPath &path) override {
        // The cell is filled for its row before it is shown.
        QCOMPARE(static_cast<RowCell *>(cell)->title->text(),
                 u"Row "_qs + QString::number(path.row));
        // Records each row as it comes into view, in order, for the reuse test.
        displayed.append(path);
    }
    void didSelectRowAt(kit::TableView *, const kit::IndexPath &path) override {
        selected.append(path);
    }
    void scrollViewDidScroll(kit::ScrollView *view) override {
        scrolledTo.append(view->contentOffset().y());
        if (onScroll)
            onScroll(view);
    }
};

// Reads the row back from the title: "Row 12" without its first four characters gives 12.
int rowOf(const kit::TableViewCell *cell) {
    const QString text = static_cast<const RowCell *>(cell)->title->text();
    return text.mid(4).toInt();
}

// Replays a kinetic drag on the viewport: a prepare event at (10, 10), then one scroll event per
// step. The first event is marked started, the last finished and any between updated; a single
// step is sent as started only. Each step is a content position and an overshoot. The expected
// reports below show the offset reported is their sum: position (0, 0) with overshoot (0, -30)
// reports -30.
void drag(QWidget *viewport, QList<std::pair<QPointF, QPointF>> steps) {
    QScrollPrepareEvent prepare(QPointF(10, 10));
    QCoreApplication::sendEvent(viewport, &prepare);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const auto state = i == 0                  ? QScrollEvent::ScrollStarted
                           : i == steps.size() - 1 ? QScrollEvent::ScrollFinished
                                                   : QScrollEvent::ScrollUpdated;
        QScrollEvent event(steps[i].first, steps[i].second, state);
        QCoreApplication::sendEvent(viewport, &event);
    }
}

} // namespace

// Each test starts with a 390 by 844 window whose only child is the table. The table has 44-point
// rows fed by Rows and is already loaded at offset 0.
class TestTableView final : public QObject {
    Q_OBJECT

    PositionText positions;

private slots:
    // Installed once for the whole run, before any table exists.
    void initTestCase() { QCoreApplication::installTranslator(&positions); }
    void init() {
        // Resets the static creation count so each test counts only its own cells.
        RowCell::made = 0;
        rows = std::make_unique<Rows>();
        window = std::make_unique<QWidget>();
        window->resize(390, 844);
        auto *layout = new QVBoxLayout(window.get());
        // No margins, so the viewport has the window's full 844-point height that the offset
        // arithmetic below assumes.
        layout->setContentsMargins(0, 0, 0, 0);
        table = new kit::TableView(window.get());
        layout->addWidget(table);
        // Registration comes before the data source starts dequeuing "Row" cells.
        table->registerCell<RowCell>(u"Row"_qs);
        table->setRowHeight(rowHeight);
        table->setDataSource(rows.get());
        table->setDelegate(rows.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // Loaded only after the window is exposed, so the first screen of cells is laid out at its
        // real size.
        table->reloadData();
    }
    void cleanup() {
        // The window, and the table with it, goes before Rows, which the table uses as data source
        // and delegate.
        window.reset();
        rows.reset();
    }

    void onlyTheRowsOnScreenAreCells_data() {
        QTest::addColumn<QList<qreal>>("offsets");
        QTest::newRow("top") << QList<qreal>{0};
        QTest::newRow("middle, then a row further") << QList<qreal>{200000, 200044, 200050};
        QTest::newRow("the end") << QList<qreal>{rowCount * rowHeight - 844};
        QTest::newRow("jumps back and forth") << QList<qreal>{100000, 3, 430000, 50, 250000.5, 0};
        QTest::newRow("half a row at a time")
            << QList<qreal>{22, 44, 66, 88, 110, 132, 154, 176, 198, 220};
    }
    void onlyTheRowsOnScreenAreCells() {
        QFETCH(QList<qreal>, offsets);
        // For an 844-point view, ceil(844 / 44) = 20, plus one for a row cut at both edges, gives
        // 21.
        const int onScreen =
            static_cast<int>(std::ceil(table->boundsSize().height() / rowHeight)) + 1;
        for (const qreal y : offsets) {
            table->setContentOffset({0, y});
            const auto cells = table->visibleCells();
            QVERIFY(cells.size() <= onScreen);
            // A few spare cells may be alive beyond those on screen, but never more than two, even
            // after long jumps.
            QVERIFY2(table->cellsAlive() <= onScreen + 2,
                     qPrintable(QString::number(table->cellsAlive())));
            QVERIFY(RowCell::made <= onScreen + 2);
            // The window is covered by consecutive rows, each cell showing its own row.
            const int first = static_cast<int>(y / rowHeight);
            QCOMPARE(table->indexPathsForVisibleRows().first().row, first);
            for (qsizetype i = 0; i < cells.size(); ++i) {
                QCOMPARE(rowOf(cells[i]), first + i);
                QCOMPARE(cells[i]->geometry().top(), std::lround((first + i) * rowHeight - y));
                QVERIFY(cells[i]->isVisible());
            }
            // The last cell reaches the viewport's bottom, so no gap is left below it.
            QVERIFY(cells.last()->geometry().bottom() >= table->viewport()->height() - 1);
        }
    }

    void cellsLeavingTheScreenAreReusedAndEachRowIsAnnouncedOnce() {
        const int madeForFirstScreen = RowCell::made;
        rows->displayed.clear();
        // About 1,190 offsets 37 points apart move through about a thousand rows.
        for (qreal y = 0; y <= 44000; y += 37)
            table->setContentOffset({0, y});
        // However far the scroll goes, at most one cell is created beyond those made for the first
        // screen.
        QVERIFY(RowCell::made <= madeForFirstScreen + 1);
        int reuses = 0;
        for (auto *cell : table->visibleCells())
            reuses += static_cast<RowCell *>(cell)->reuses;
        QVERIFY(reuses > 0);
        // Scrolling forward, every row after the first screen came into view exactly once.
        QList<kit::IndexPath> expected;
        // Rows 0 to 19 (ceil(844 / 44) = 20) were shown at load, before displayed was cleared, so
        // announcements start at row 20.
        const int firstScreen = static_cast<int>(std::ceil(844 / rowHeight));
        const int lastRow = table->indexPathsForVisibleRows().last().row;
        for (int row = firstScreen; row <= lastRow; ++row)
            expected.append({0, row});
        QCOMPARE(rows->displayed, expected);
    }

    void contentOffsetIsReportedAfterEveryChange() {
        rows->scrolledTo.clear();
        table->setContentOffset({0, 120});
        table->setContentOffset({0, 120}); // no change, no report
        table->setContentOffset({0, -80}); // a screen may park it anywhere
        QCOMPARE(rows->scrolledTo, (QList<qreal>{120, -80}));
        QCOMPARE(table->contentOffset(), QPointF(0, -80));
        // At -80 the first cell's top is pushed 80 points down.
        QVERIFY(table->visibleCells().first()->geometry().top() == 80);
    }

    void aDelegateMayTakeTheMovementWhileItIsReported() {
        // A collapsing header: it takes every scroll until it reaches its limits.
        qreal header = 150;
        rows->onScroll = [&](kit::ScrollView *view) {
            const qreal next = header - view->contentOffset().y();
            // Outside [0, 203] the header clamps and leaves the offset where it is.
            if (next > 203)
                header = 203;
            else if (next < 0)
                header = 0;
            else {
                header = next;
                view->setContentOffset({view->contentOffset().x(), 0});
            }
        };
        table->setContentOffset({0, 30});
        // 150 - 30 = 120 lies within range, so the header takes the whole movement and puts the
        // offset back to 0.
        QCOMPARE(header, 120.0);
        QCOMPARE(table->contentOffset().y(), 0.0);
        // The wheel at the top pulls past the edge; the header grows on it, the rest settles.
        QWheelEvent up(QPointF(50, 50), table->mapToGlobal(QPointF(50, 50)), {}, {0, 120},
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(table->viewport(), &up);
        // Header 180 means the wheel moved the offset to -60, since 120 - (-60) = 180, and the
        // header took all of it.
        QCOMPARE(header, 180.0);
        QCOMPARE(table->contentOffset().y(), 0.0);
        QCoreApplication::sendEvent(table->viewport(), &up);
        // The second step would take the header past 203, so it stops there. The table then brings
        // the offset back to 0 itself, as the last report shows.
        QCOMPARE(header, 203.0);
        QCOMPARE(table->contentOffset().y(), 0.0);
        QCOMPARE(rows->scrolledTo.last(), 0.0);
    }

    void wheelScrollsAndStopsAtTheEnds() {
        QWheelEvent down(QPointF(50, 50), table->mapToGlobal(QPointF(50, 50)), {}, {0, -120},
                         Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(table->viewport(), &down);
        const qreal step = table->contentOffset().y();
        QVERIFY(step > 0);
        // One point short of the end, so a full wheel step has to stop exactly at the maximum.
        table->setContentOffset({0, table->maximumContentOffset().y() - 1});
        QCoreApplication::sendEvent(table->viewport(), &down);
        QCOMPARE(table->contentOffset().y(), table->maximumContentOffset().y());
        // The maximum is the content height less the visible height: 440,000 - 844 here.
        QCOMPARE(table->maximumContentOffset().y(),
                 rowCount * rowHeight - table->boundsSize().height());
    }

    void kineticDragMovesTheContent_data() {
        QTest::addColumn<qreal>("start");
        QTest::addColumn<QList<std::pair<QPointF, QPointF>>>("steps");
        QTest::addColumn<QList<qreal>>("reported");
        using Steps = QList<std::pair<QPointF, QPointF>>;
        // Starting at 1000, the first step repeats the current offset and is not reported.
        QTest::newRow("drag up, then flick on")
            << 1000.0 << Steps{{{0, 1000}, {}}, {{0, 1100}, {}}, {{0, 1450}, {}}}
            << QList<qreal>{1100, 1450};
        // Overshoot past the top is reported as a negative offset, and the release step returns it
        // to 0.
        QTest::newRow("pulled past the top and let go")
            << 0.0
            << Steps{{{0, 0}, {0, -30}}, {{0, 0}, {0, -60}}, {{0, 0}, {0, -20}}, {{0, 0}, {0, 0}}}
            << QList<qreal>{-30, -60, -20, 0};
    }
    void kineticDragMovesTheContent() {
        QFETCH(qreal, start);
        using Steps = QList<std::pair<QPointF, QPointF>>;
        QFETCH(Steps, steps);
        QFETCH(QList<qreal>, reported);
        table->setContentOffset({0, start});
        rows->scrolledTo.clear();
        drag(table->viewport(), steps);
        QCOMPARE(rows->scrolledTo, reported);
    }

    void letGoAfterTheDelegateTookThePullTheContentStopsAtTheEdge() {
        // The pull's first 40 points go to a header; letting go only brings back the rest.
        qreal taken = 0;
        rows->onScroll = [&](kit::ScrollView *view) {
            // Trace: the first step reports -40, the header takes all of it (taken = 40) and
            // resets the offset to 0. At -70 and -10, taken is no longer below 40, so those
            // offsets stand, and the release ends at 0.
            if (view->contentOffset().y() < 0 && taken < 40) {
                taken -= view->contentOffset().y();
                view->setContentOffset({0, 0});
            }
        };
        drag(table->viewport(),
             {{{0, 0}, {0, -40}}, {{0, 0}, {0, -70}}, {{0, 0}, {0, -10}}, {{0, 0}, {0, 0}}});
        QCOMPARE(taken, 40.0);
        QCOMPARE(table->contentOffset().y(), 0.0);
        QVERIFY(std::all_of(rows->scrolledTo.begin(), rows->scrolledTo.end(),
                            [](qreal y) { return y <= 0; }));
    }

    void keyboardMovesTheCurrentRowAndEnterChoosesIt_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("current");
        QTest::addColumn<QList<int>>("chosen");
        // The first arrow only makes row 0 current; later arrows move on from there, so three
        // Downs end on row 2.
        QTest::newRow("first arrow picks the first row")
            << QList<int>{Qt::Key_Down} << 0 << QList<int>{};
        QTest::newRow("down twice")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Down} << 2 << QList<int>{};
        QTest::newRow("up at the top stays")
            << QList<int>{Qt::Key_Down, Qt::Key_Up, Qt::Key_Up} << 0 << QList<int>{};
        QTest::newRow("end") << QList<int>{Qt::Key_End} << rowCount - 1 << QList<int>{};
        QTest::newRow("end then home")
            << QList<int>{Qt::Key_End, Qt::Key_Home} << 0 << QList<int>{};
        // Page Down from row 0 ends on row 19, the number of whole 44-point rows in 844 points.
        QTest::newRow("a page down")
            << QList<int>{Qt::Key_Down, Qt::Key_PageDown} << 19 << QList<int>{};
        QTest::newRow("page down and back up")
            << QList<int>{Qt::Key_Down, Qt::Key_PageDown, Qt::Key_PageUp} << 0 << QList<int>{};
        // Return chooses the current row and reports it to the delegate; the rows below show Enter
        // and Space do the same.
        QTest::newRow("enter chooses")
            << QList<int>{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return} << 1 << QList<int>{1};
        QTest::newRow("enter on the last row")
            << QList<int>{Qt::Key_End, Qt::Key_Enter} << rowCount - 1 << QList<int>{rowCount - 1};
        QTest::newRow("space chooses too")
            << QList<int>{Qt::Key_Home, Qt::Key_Space} << 0 << QList<int>{0};
    }
    void keyboardMovesTheCurrentRowAndEnterChoosesIt() {
        QFETCH(QList<int>, keys);
        QFETCH(int, current);
        QFETCH(QList<int>, chosen);
        table->setFocus();
        for (const int key : keys)
            QTest::keyClick(table, static_cast<Qt::Key>(key));
        QCOMPARE(table->keyboardCurrentIndexPath(), (kit::IndexPath{0, current}));
        // The current row is always on screen.
        QVERIFY(table->cellForRow({0, current}));
        // The cell for the current row marks itself as keyboard-current.
        QVERIFY(table->cellForRow({0, current})->isKeyboardCurrent());
        QList<int> chosenRows;
        for (const auto &path : rows->selected)
            chosenRows.append(path.row);
        QCOMPARE(chosenRows, chosen);
        if (!chosen.isEmpty())
            QCOMPARE(table->indexPathForSelectedRow(), (kit::IndexPath{0, chosen.last()}));
    }

    void aTappedRowStaysSelectedWhileItScrollsAwayAndBack() {
        // Offset 440 puts row 10 at the top, so row 12 is on screen 88 points down.
        table->setContentOffset({0, 440});
        auto *cell = table->cellForRow({0, 12});
        QVERIFY(cell);
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(rows->selected, (QList<kit::IndexPath>{{0, 12}}));
        QCOMPARE(table->indexPathForSelectedRow(), (kit::IndexPath{0, 12}));
        QVERIFY(cell->isSelected());

        // Offset 88,000 shows rows from 2,000 on, so the cell that held row 12 now shows another
        // row.
        table->setContentOffset({0, 88000});
        for (auto *shown : table->visibleCells())
            QVERIFY(!shown->isSelected()); // reused cells do not carry the selection along
        table->setContentOffset({0, 440});
        // The selection is kept by index path and shown again when row 12 comes back.
        QVERIFY(table->cellForRow({0, 12})->isSelected());
        QVERIFY(!table->cellForRow({0, 13})->isSelected());

        table->reloadData();
        // Reloading clears the selection.
        QCOMPARE(table->indexPathForSelectedRow(), std::nullopt);
    }

    void aRowThatTakesNoTouchesCannotBeChosen() {
        // After this reload, row 3's cell is configured without user interaction.
        rows->untouchable = {3};
        table->reloadData();
        QTest::mouseClick(table->cellForRow({0, 3}), Qt::LeftButton, {}, QPoint(20, 20));
        table->setFocus();
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(table, Qt::Key_Down);
        // The keyboard still reaches row 3: the first Down picks row 0, and the next three reach
        // 3.
        QCOMPARE(table->keyboardCurrentIndexPath(), (kit::IndexPath{0, 3}));
        QTest::keyClick(table, Qt::Key_Return);
        // Neither the click nor Return chooses a row that takes no touches.
        QVERIFY(rows->selected.isEmpty());
        QCOMPARE(table->indexPathForSelectedRow(), std::nullopt);
    }

    void footerFollowsTheLastRow() {
        auto *footer = new QWidget;
        footer->resize(10, 1);
        table->setTableFooterView(footer);
        // 10,000 * 44 = 440,000 points of rows, plus the 1-point footer.
        QCOMPARE(table->contentSize().height(), rowCount * rowHeight + 1);
        // The footer is widened to the viewport whatever its own width.
        QCOMPARE(footer->width(), table->viewport()->width());
        table->setContentOffset(table->maximumContentOffset());
        QCOMPARE(footer->geometry().bottom(), table->viewport()->height() - 1);
        // The footer sits directly under the last row, with no gap.
        QCOMPARE(footer->geometry().top(), table->visibleCells().last()->geometry().bottom() + 1);

        rows->count = 3;
        table->reloadData();
        // With 3 rows the content is shorter than the view, so the offset returns to 0 and the
        // footer sits at 3 * 44 = 132.
        QCOMPARE(table->contentOffset().y(), 0.0); // the shorter content is not scrolled past
        QCOMPARE(footer->geometry().top(), std::lround(3 * rowHeight));
    }

    void eachVisibleCellIsAListItemNamedByWhatItShows() {
        QAccessible::setActive(true);
        // Offset 308 puts row 7 at the top.
        table->setContentOffset({0, 44 * 7});
        table->selectRow({0, 8});
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(table->viewport());
        QVERIFY(list);
        QStringList names;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *child = list->child(i);
            // Only visible list items are counted; anything else among the viewport's children is
            // skipped.
            if (child->role() != QAccessible::ListItem || child->state().invisible)
                continue;
            names.append(child->text(QAccessible::Name));
            const bool isEight = child->object() == table->cellForRow({0, 8});
            QCOMPARE(bool(child->state().selected), isEight);
        }
        QCOMPARE(names.size(), table->visibleCells().size());
        // Sorted by row: cells are reused in any order among the viewport's children.
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            // "Row 8, detail 8, even" yields "8," as its second space-separated word, and dropping
            // the comma gives 8.
            return a.section(u' ', 1, 1).remove(u',').toInt() <
                   b.section(u' ', 1, 1).remove(u',').toInt();
        });
        QCOMPARE(names.at(0), u"Row 7, detail 7"_qs); // the badge is hidden on odd rows
        QCOMPARE(names.at(1), u"Row 8, detail 8, even"_qs);
        // Text set after the cell was shown is what is read.
        static_cast<RowCell *>(table->cellForRow({0, 8}))->detail->setText(u"<b>bold</b> words"_qs);
        // Rich text is read without its markup.
        QCOMPARE(QAccessible::queryAccessibleInterface(table->cellForRow({0, 8}))
                     ->text(QAccessible::Name),
                 u"Row 8, bold words, even"_qs);
        // An accessible name set on the cell replaces the one composed from its labels.
        table->cellForRow({0, 8})->setAccessibleName(u"Own name"_qs);
        QCOMPARE(QAccessible::queryAccessibleInterface(table->cellForRow({0, 8}))
                     ->text(QAccessible::Name),
                 u"Own name"_qs);
        // Its texts are in its name, so they are not offered again one by one; a control of its
        // own that the keyboard reaches stays reachable.
        auto *cell = static_cast<RowCell *>(table->cellForRow({0, 7}));
        QAccessibleInterface *item = QAccessible::queryAccessibleInterface(cell);
        // The labels are not offered as children of the item.
        QCOMPARE(item->childCount(), 0);
        QCOMPARE(item->indexOfChild(QAccessible::queryAccessibleInterface(cell->title)), -1);
        auto *control = new QCheckBox(u"Notify me"_qs, cell);
        control->setFocusPolicy(Qt::StrongFocus);
        control->show();
        // A focusable control added to the cell becomes a child.
        QVERIFY(item->childCount() > 0);
        QVERIFY(item->indexOfChild(QAccessible::queryAccessibleInterface(control)) >= 0);
        delete control;
    }

    // A screen reader walks the list itself: a list whose items are the rows on screen, top to
    // bottom, however the cells were reused on the way there, each saying its place in the list.
    void theRowsAreReadInTheOrderTheyAreShown_data() {
        QTest::addColumn<QList<qreal>>("offsets");
        QTest::newRow("as loaded") << QList<qreal>{};
        QTest::newRow("down a few rows") << QList<qreal>{44 * 3 + 10};
        QTest::newRow("down and back up") << QList<qreal>{44 * 12, 44 * 2};
        QTest::newRow("to the end") << QList<qreal>{44.0 * (rowCount - 3)};
    }

    void theRowsAreReadInTheOrderTheyAreShown() {
        QFETCH(QList<qreal>, offsets);
        QAccessible::setActive(true);
        for (const qreal y : std::as_const(offsets))
            table->setContentOffset({0, std::min(y, table->maximumContentOffset().y())});
        // Queried on the table itself, where the previous test used its viewport.
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(table);
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QList<int> read;
        int previousTop = std::numeric_limits<int>::min();
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *item = list->child(i);
            QVERIFY(item);
            QCOMPARE(item->role(), QAccessible::ListItem);
            QVERIFY(!item->state().invisible);
            QCOMPARE(list->indexOfChild(item), i);
            QCOMPARE(item->parent()->object(), table);
            // Items follow strictly from top to bottom.
            QVERIFY(item->rect().top() > previousTop);
            previousTop = item->rect().top();
            // "Row 12, detail 12" up to its first comma is "Row 12", which gives 12.
            const int row = item->text(QAccessible::Name).section(u',', 0, 0).mid(4).toInt();
            read.append(row);
            // Where the row stands among all of them, not among those on screen.
            QCOMPARE(item->text(QAccessible::Description),
                     u"%1 of %2"_qs.arg(row + 1).arg(rowCount));
        }
        QList<int> shown;
        for (const kit::IndexPath &path : table->indexPathsForVisibleRows())
            shown.append(path.row);
        // More than ten rows are on screen, so the order is checked over a full screen.
        QVERIFY(shown.size() > 10);
        QCOMPARE(read, shown);
    }

    // The rows shown together after a load count from the top one on screen; a scroll ends that.
    void theRevealCountsFromTheTopRowOnScreenUntilTheFirstScroll() {
        // Right after a load at offset 0, each row's position equals its row number.
        QCOMPARE(table->revealPosition({0, 0}), std::optional<int>(0));
        QCOMPARE(table->revealPosition({0, 5}), std::optional<int>(5));

        // A scroll ends the reveal, so no row has a position any more.
        table->setContentOffset({0, 44 * 40});
        QCOMPARE(table->revealPosition({0, 45}), std::nullopt);
        QCOMPARE(table->revealPosition({0, 0}), std::nullopt);

        // Reloaded where it stands: the top row on screen is first.
        table->reloadData();
        // Offset 1,760 puts row 40 at the top: it counts 0, row 43 counts 3, and row 39 above the
        // screen has none.
        QCOMPARE(table->revealPosition({0, 40}), std::optional<int>(0));
        QCOMPARE(table->revealPosition({0, 43}), std::optional<int>(3));
        QCOMPARE(table->revealPosition({0, 39}), std::nullopt);
        // End moves to the last row and scrolls there, which ends the reveal again.
        QTest::keyClick(table, Qt::Key_End);
        QCOMPARE(table->revealPosition({0, rowCount - 1}), std::nullopt);
    }

private:
    // Owned by the test and released in cleanup after the window.
    std::unique_ptr<Rows> rows;
    std::unique_ptr<QWidget> window;
    // Child of window, destroyed with it.
    kit::TableView *table = nullptr;
};

QTEST_MAIN(TestTableView)
#include "tst_tableview.moc"
