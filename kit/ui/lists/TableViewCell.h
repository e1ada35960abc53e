#pragma once

#include "ListCell.h"

namespace kit {

// A row of a table view.
class TableViewCell : public ListCell {
    Q_OBJECT

public:
    explicit TableViewCell(QWidget *parent = nullptr) : ListCell(parent) {}
    Q_DISABLE_COPY_MOVE(TableViewCell)
};

} // namespace kit
