#pragma once

#include "CollectionViewCell.h"
#include "ReusableCellView.h"

#include <QMarginsF>
#include <QSizeF>

namespace kit {

class CollectionView;

// The flow layout's settings: items fill lines from left to right and wrap to the next line; the
// spacings are minimums (full lines spread their leftover width between their items).
struct CollectionViewFlowLayout {
    QSizeF itemSize{50, 50};
    qreal minimumLineSpacing = 10;
    qreal minimumInteritemSpacing = 10;
    QMarginsF sectionInset;
};

// What a collection shows: the number of items and a cell for each item on screen.
class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    [[nodiscard]] virtual int numberOfSections(CollectionView *collectionView) {
        Q_UNUSED(collectionView)
        return 1;
    }
    [[nodiscard]] virtual int numberOfItemsInSection(CollectionView *collectionView,
                                                     int section) = 0;
    // Fills a cell taken from collectionView->dequeueReusableCell(identifier, indexPath).
    virtual CollectionViewCell *cellForItemAt(CollectionView *collectionView,
                                              const IndexPath &indexPath) = 0;
};

// What a collection tells its screen, besides every scroll, and the sizes it asks for.
class CollectionViewDelegate : public ScrollViewDelegate {
public:
    // The default is the layout's itemSize.
    [[nodiscard]] virtual QSizeF sizeForItemAt(CollectionView *collectionView,
                                               const CollectionViewFlowLayout &layout,
                                               const IndexPath &indexPath);
    virtual void willDisplay(CollectionView *collectionView, CollectionViewCell *cell,
                             const IndexPath &indexPath) {
        Q_UNUSED(collectionView)
        Q_UNUSED(cell)
        Q_UNUSED(indexPath)
    }
    virtual void didEndDisplaying(CollectionView *collectionView, CollectionViewCell *cell,
                                  const IndexPath &indexPath) {
        Q_UNUSED(collectionView)
        Q_UNUSED(cell)
        Q_UNUSED(indexPath)
    }
    // The user chose the item (tap, Enter); it is selected and stays so.
    virtual void didSelectItemAt(CollectionView *collectionView, const IndexPath &indexPath) {
        Q_UNUSED(collectionView)
        Q_UNUSED(indexPath)
    }
};

// A grid in a vertical flow layout, with only the items on screen made into cells. Data source
// and delegate are held weakly when they are QObjects (screens are).
class CollectionView final : public ReusableCellView {
    Q_OBJECT

public:
    explicit CollectionView(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(CollectionView)

    void setDataSource(CollectionViewDataSource *dataSource);
    [[nodiscard]] CollectionViewDataSource *dataSource() const;
    void setDelegate(CollectionViewDelegate *delegate);
    [[nodiscard]] CollectionViewDelegate *delegate() const;

    [[nodiscard]] const CollectionViewFlowLayout &collectionViewLayout() const { return layout; }
    void setCollectionViewLayout(const CollectionViewFlowLayout &layout);

    CollectionViewCell *dequeueReusableCell(const QString &identifier, const IndexPath &indexPath);

    [[nodiscard]] int numberOfItemsInSection(int section) const { return numberOfItems(section); }
    [[nodiscard]] CollectionViewCell *cellForItem(const IndexPath &indexPath) const;
    [[nodiscard]] QList<CollectionViewCell *> visibleCells() const;
    [[nodiscard]] std::optional<IndexPath> indexPathForSelectedItem() const {
        return ReusableCellView::indexPathForSelectedItem();
    }

protected:
    [[nodiscard]] QList<int> queryItemCounts() override;
    qreal layoutItems(std::vector<QRectF> &frames, qreal width) override;
    ListCell *makeCellForItem(const IndexPath &indexPath) override;
    void willDisplayCell(ListCell *cell, const IndexPath &indexPath) override;
    void didEndDisplayingCell(ListCell *cell, const IndexPath &indexPath) override;
    void didSelectItem(const IndexPath &indexPath) override;

private:
    CollectionViewDataSource *source = nullptr;
    QPointer<QObject> sourceObject;
    bool sourceIsObject = false;
    CollectionViewDelegate *collectionDelegate = nullptr;
    CollectionViewFlowLayout layout;
};

} // namespace kit
