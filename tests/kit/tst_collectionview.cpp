// The collection view's flow layout (tiles a third of the width, wrapping, spacing), the cells
// alive in a 10,000-item grid, moving through the grid with the keyboard, and the order a screen
// reader reads the tiles in.
#include "PositionText.h"

#include "kit/ui/lists/CollectionView.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A cell with two labels that Grid fills in: the name "Category N" and the count N × 3.
class Tile final : public kit::CollectionViewCell {
public:
    Tile() {
        auto *layout = new QVBoxLayout(this);
        name = new QLabel(this);
        count = new QLabel(this);
        layout->addWidget(name);
        layout->addWidget(count);
    }
    QLabel *name;
    QLabel *count;
};

// Data source and delegate in one object. Without a size function, the default item size from the
// base delegate is used. chosen collects each selection in order.
class Grid final : public QObject,
                   public kit::CollectionViewDataSource,
                   public kit::CollectionViewDelegate {
public:
    int count = 7;
    std::function<QSizeF(kit::CollectionView *, const kit::IndexPath &)> size;
    QList<kit::IndexPath> chosen;

    int numberOfItemsInSection(kit::CollectionView *, int) override { return count; }
    kit::CollectionViewCell *cellForItemAt(kit::CollectionView *view,
                                           const kit::IndexPath &path) override {
        // The static_cast holds only because init registers Tile under "tile".
        auto *tile = static_cast<Tile *>(view->dequeueReusableCell(u"tile"_qs, path));
        tile->name->setText(u"Category "_qs + QString::number(path.item()));
        tile->count->setText(QString::number(path.item() * 3));
        return tile;
    }
    QSizeF sizeForItemAt(kit::CollectionView *view, const kit::CollectionViewFlowLayout &layout,
                         const kit::IndexPath &path) override {
        return size ? size(view, path)
                    : kit::CollectionViewDelegate::sizeForItemAt(view, layout, path);
    }
    void didSelectItemAt(kit::CollectionView *, const kit::IndexPath &path) override {
        chosen.append(path);
    }
};

// A square a third of the view's width: 375 gives 125, and 400 gives 133.33.
QSizeF third(kit::CollectionView *view, const kit::IndexPath &) {
    const qreal side = view->width() / 3.0;
    return {side, side};
}

} // namespace

class TestCollectionView final : public QObject {
    Q_OBJECT

    PositionText positions;

private slots:
    void initTestCase() { QCoreApplication::installTranslator(&positions); }
    // A fresh grid and view for each test. The cell is registered before the data source is set,
    // so every dequeue finds the Tile type.
    void init() {
        grid = std::make_unique<Grid>();
        view = std::make_unique<kit::CollectionView>();
        view->registerCell<Tile>(u"tile"_qs);
        view->setDataSource(grid.get());
        view->setDelegate(grid.get());
    }
    // The view goes first, because it holds plain pointers to the grid as its data source and
    // delegate.
    void cleanup() {
        view.reset();
        grid.reset();
    }

    void flowLayoutPlacesTheTiles_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<qreal>("spacing");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<QRectF>>("frames");
        // 375 / 3 = 125, so three tiles fill each line exactly, and seven items leave one on the
        // third line.
        QTest::newRow("375 points, no spacing: rows of three")
            << 375 << 0.0 << 7
            << QList<QRectF>{{0, 0, 125, 125},   {125, 0, 125, 125},   {250, 0, 125, 125},
                             {0, 125, 125, 125}, {125, 125, 125, 125}, {250, 125, 125, 125},
                             {0, 250, 125, 125}};
        const qreal side = 400 / 3.0;
        // 400 / 3 is fractional, yet three tiles still make exactly 400, and the fourth wraps.
        QTest::newRow("a third that does not divide evenly still fits three")
            << 400 << 0.0 << 4
            << QList<QRectF>{{0, 0, side, side},
                             {side, 0, side, side},
                             {2 * side, 0, side, side},
                             {0, side, side, side}};
        // Three tiles need 3 × 125 + 2 × 10 = 395 > 375, so two fit on a line. The 125 points left
        // over go between them, which puts the second at 250. The next line starts at 125 + 10 =
        // 135.
        QTest::newRow("spacing leaves room for two; full lines spread their leftover")
            << 375 << 10.0 << 3
            << QList<QRectF>{{0, 0, 125, 125}, {250, 0, 125, 125}, {0, 135, 125, 125}};
    }
    void flowLayoutPlacesTheTiles() {
        QFETCH(int, width);
        QFETCH(qreal, spacing);
        QFETCH(int, count);
        QFETCH(QList<QRectF>, frames);
        view->resize(width, 800);
        kit::CollectionViewFlowLayout layout;
        layout.minimumInteritemSpacing = spacing;
        layout.minimumLineSpacing = spacing;
        view->setCollectionViewLayout(layout);
        grid->count = count;
        grid->size = third;
        view->reloadData();
        for (int i = 0; i < count; ++i) {
            const QRectF frame = view->frameForItem({0, i});
            // x, y and width are compared with a tolerance because the sides can be fractional.
            QVERIFY2(std::abs(frame.x() - frames[i].x()) < 1e-6 &&
                         std::abs(frame.y() - frames[i].y()) < 1e-6 &&
                         std::abs(frame.width() - frames[i].width()) < 1e-6,
                     qPrintable(QStringLiteral("item %1").arg(i)));
        }
        // Tiles are drawn edge to edge, without gaps from rounding.
        const auto cells = view->visibleCells();
        QCOMPARE(cells.size(), count);
        // QRect::right() is left + width − 1, so tiles that touch have the next left at right() +
        // 1. This is checked only when there is no spacing.
        if (spacing == 0)
            QCOMPARE(cells.at(1)->geometry().left(), cells.at(0)->geometry().right() + 1);
    }

    void aLargeGridKeepsOnlyTheVisibleTilesAlive() {
        view->resize(390, 844);
        kit::CollectionViewFlowLayout layout;
        layout.minimumInteritemSpacing = 0;
        layout.minimumLineSpacing = 0;
        view->setCollectionViewLayout(layout);
        grid->count = 10000;
        grid->size = third;
        view->reloadData();
        // 390 wide gives 130-point tiles. 844 / 130 = 6 whole lines, plus 2 for lines cut at the
        // top and bottom, so at most 8 × 3 + 3 = 27 cells may be alive.
        const int lines = 844 / 130 + 2;
        // The offsets move by half a line, jump far down, and come back near the top. Every jump
        // reuses cells, and each reused cell must show the label of the item it now stands for.
        for (const qreal y : {0.0, 65.0, 130000.0, 433160.0, 7.0}) {
            view->setContentOffset({0, y});
            QVERIFY(view->cellsAlive() <= lines * 3 + 3);
            for (auto *cell : view->visibleCells()) {
                const auto path = view->indexPathForCell(cell);
                // Every visible cell must map back to an index path.
                QVERIFY(path);
                QCOMPARE(static_cast<Tile *>(cell)->name->text(),
                         u"Category "_qs + QString::number(path->item()));
            }
        }
    }

    void arrowsMoveThroughTheGrid_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("current");
        // Seven items, three to a line: 0–2, 3–5, then 6 alone. Going down from column 2 of the
        // second line (item 5) lands on 6, the only tile of the last line. End goes to item 6, and
        // Up from there keeps column 0, giving 3.
        QTest::newRow("first arrow picks the first tile") << QList<int>{Qt::Key_Right} << 0;
        QTest::newRow("right along the line") << QList<int>{Qt::Key_Right, Qt::Key_Right} << 1;
        QTest::newRow("right stops at the line's end")
            << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << 2;
        QTest::newRow("down keeps the column")
            << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Down} << 4;
        QTest::newRow("down into a short last line")
            << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down}
            << 6;
        QTest::newRow("up from the last line") << QList<int>{Qt::Key_End, Qt::Key_Up} << 3;
        QTest::newRow("left at the line's start stays")
            << QList<int>{Qt::Key_End, Qt::Key_Left} << 6;
    }
    void arrowsMoveThroughTheGrid() {
        QFETCH(QList<int>, keys);
        QFETCH(int, current);
        view->resize(375, 800);
        kit::CollectionViewFlowLayout layout;
        layout.minimumInteritemSpacing = 0;
        layout.minimumLineSpacing = 0;
        view->setCollectionViewLayout(layout);
        grid->size = third;
        view->reloadData();
        for (const int key : keys)
            QTest::keyClick(view.get(), static_cast<Qt::Key>(key));
        QCOMPARE(view->keyboardCurrentIndexPath(), (kit::IndexPath{0, current}));
        // Return selects the keyboard's current item. The delegate hears it once, and the view
        // reports it as selected.
        QTest::keyClick(view.get(), Qt::Key_Return);
        QCOMPARE(grid->chosen, (QList<kit::IndexPath>{{0, current}}));
        QCOMPARE(view->indexPathForSelectedItem(), (kit::IndexPath{0, current}));
    }

    void sectionsFollowOneAnother() {
        // Three sections with the middle one empty. The delegate is still the grid, so items take
        // the default size.
        struct TwoSections final : kit::CollectionViewDataSource {
            int numberOfSections(kit::CollectionView *) override { return 3; }
            int numberOfItemsInSection(kit::CollectionView *, int section) override {
                return section == 1 ? 0 : 2;
            }
            kit::CollectionViewCell *cellForItemAt(kit::CollectionView *v,
                                                   const kit::IndexPath &p) override {
                return v->dequeueReusableCell(u"tile"_qs, p);
            }
        } source;
        view->resize(120, 800);
        view->setDataSource(&source);
        view->reloadData();
        QCOMPARE(view->numberOfSections(), 3);
        // The empty section takes no height, and no line spacing is added between sections.
        QCOMPARE(view->frameForItem({2, 0}).top(),
                 view->frameForItem({0, 0}).bottom()); // no line spacing across sections
        QCOMPARE(view->indexPathsForVisibleItems(),
                 (QList<kit::IndexPath>{{0, 0}, {0, 1}, {2, 0}, {2, 1}}));
        // An item of an empty section has a null frame.
        QCOMPARE(view->frameForItem({1, 0}), QRectF());
    }

    // Tiles are read line by line, left to right, as they are shown, also once cells have been
    // reused by scrolling down and back; each says where it stands in the whole grid.
    void theTilesAreReadInTheOrderTheyAreShown() {
        QAccessible::setActive(true);
        view->resize(390, 600);
        kit::CollectionViewFlowLayout layout;
        layout.minimumInteritemSpacing = 0;
        layout.minimumLineSpacing = 0;
        view->setCollectionViewLayout(layout);
        grid->count = 60;
        grid->size = third;
        view->reloadData();
        view->setContentOffset({0, 130 * 8});
        view->setContentOffset({0, 130 * 2 + 20});
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(view.get());
        QVERIFY(list);
        QCOMPARE(list->role(), QAccessible::List);
        QStringList read;
        for (int i = 0; i < list->childCount(); ++i) {
            QCOMPARE(list->child(i)->role(), QAccessible::ListItem);
            // The name starts with the cell's label, up to the first comma. mid(9) drops the 9
            // characters of "Category " to leave the number.
            read.append(list->child(i)->text(QAccessible::Name).section(u',', 0, 0));
            const int item = read.last().mid(9).toInt();
            // The description counts from 1 across the whole grid. For example, item 7 gives "8 of
            // 60, row 3, column 2".
            QCOMPARE(list->child(i)->text(QAccessible::Description),
                     u"%1 of 60, row %2, column %3"_qs.arg(item + 1)
                         .arg(item / 3 + 1)
                         .arg(item % 3 + 1));
        }
        QStringList shown;
        for (const kit::IndexPath &path : view->indexPathsForVisibleItems())
            shown.append(u"Category "_qs + QString::number(path.item()));
        QCOMPARE(shown.first(), u"Category 6"_qs);
        QCOMPARE(read, shown);
    }

private:
    std::unique_ptr<Grid> grid;
    std::unique_ptr<kit::CollectionView> view;
};

QTEST_MAIN(TestCollectionView)
#include "tst_collectionview.moc"
