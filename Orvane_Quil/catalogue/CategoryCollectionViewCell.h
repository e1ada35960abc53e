#pragma once

#include "kit/ui/lists/CollectionViewCell.h"

#include <QPointer>

#include <memory>

class QLabel;
struct Category;
namespace kit {
class ImageView;
}
namespace Ui {
class CategoryCollectionViewCell;
}

// A tile of the categories grid: the category's picture in a circle, its name and how many
// benefits it holds. A category without benefits is dimmed and cannot be chosen.
class CategoryCollectionViewCell final : public kit::CollectionViewCell {
    Q_OBJECT

public:
    explicit CategoryCollectionViewCell(QWidget *parent = nullptr);
    ~CategoryCollectionViewCell() override;
    Q_DISABLE_COPY_MOVE(CategoryCollectionViewCell)

    static constexpr qreal dimmedAlpha = 0.3;

    QPointer<QLabel> titleLabel;
    QPointer<kit::ImageView> imageView;
    QPointer<QWidget> imageContainerView;
    QPointer<QLabel> benefitsCountLabel;

    void fill(const Category &category);
    // Takes the catalogue's colours for the appearance the tile is shown in now.
    void traitCollectionDidChange();
    // A reused tile must never show the previous category's picture while (or instead of) loading
    // its own, so the picture goes with the rest of the row's state.
    void prepareForReuse() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void roundImageContainer();

    std::unique_ptr<Ui::CategoryCollectionViewCell> ui;
};
