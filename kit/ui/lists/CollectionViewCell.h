#pragma once

#include "ListCell.h"

namespace kit {

// A tile of a collection view.
class CollectionViewCell : public ListCell {
    Q_OBJECT

public:
    explicit CollectionViewCell(QWidget *parent = nullptr) : ListCell(parent) {}
    Q_DISABLE_COPY_MOVE(CollectionViewCell)
};

} // namespace kit
