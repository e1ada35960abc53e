#pragma once

#include <QColor>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QWidget>

namespace kit {

class ReusableCellView;

// A row of a table or a tile of a collection: a real widget the list shows while it is on screen
// and keeps for reuse once it scrolls away. Subclasses put their labels and pictures on it and
// undo per-row state in prepareForReuse(). In the accessibility tree it is a list item named
// after what it shows (its visible texts, in order), unless it has an accessible name of its own,
// and described by its place among all the list's items ("3 of 10"); a cell that does not take
// touches reads as unavailable.
class ListCell : public QWidget {
    Q_OBJECT

public:
    explicit ListCell(QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(ListCell)

    [[nodiscard]] QString reuseIdentifier() const { return identifier; }
    // The table or collection that shows the cell.
    [[nodiscard]] ReusableCellView *list() const { return owner; }

    [[nodiscard]] bool isSelected() const { return selected; }
    void setSelected(bool selected);
    // The keyboard's current row: drawn with a focus ring while the list has focus.
    [[nodiscard]] bool isKeyboardCurrent() const { return current; }
    void setKeyboardCurrent(bool current);

    // The fill of a selected cell and the ring around the keyboard's current cell. The kit names
    // no colours of its own: the cell's owner gives them for the appearance shown (and again when
    // it changes); Qt's light grey and blue until then.
    void setSelectionColor(const QColor &color);
    void setFocusRingColor(const QColor &color);

    // A cell that does not take touches cannot be chosen, by pointer or keyboard.
    [[nodiscard]] bool isUserInteractionEnabled() const { return interactive; }
    void setUserInteractionEnabled(bool enabled);

    // The texts the cell shows, joined as a screen reader reads them.
    [[nodiscard]] QString shownText() const;

    // Called before the list hands the cell out again for another row.
    virtual void prepareForReuse() {}
    // The cell's row has left the screen and the cell waits for reuse: a good moment to stop work
    // that only its last row needed (a picture download).
    virtual void didEnterReusePool() {}

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    friend class ReusableCellView;
    QString identifier;
    ReusableCellView *owner = nullptr;
    bool selected = false;
    bool current = false;
    bool interactive = true;
    QColor selectionColor{Qt::lightGray};
    QColor focusRingColor{Qt::blue};
    bool pressed = false;
    QPoint pressPosition;
    QPointF pressOffset;
};

} // namespace kit
