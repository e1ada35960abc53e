#include "ListCell.h"

#include "ReusableCellView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocumentFragment>

#include <algorithm>

namespace kit {

namespace {

void collectTexts(const QWidget *widget, QStringList &texts) {
    for (QObject *child : widget->children()) {
        auto *view = qobject_cast<QWidget *>(child);
        if (!view || view->isHidden() || view->isWindow())
            continue;
        QString text = view->accessibleName();
        if (text.isEmpty()) {
            if (auto *label = qobject_cast<QLabel *>(view)) {
                text = label->text();
                if (label->textFormat() == Qt::RichText ||
                    (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
                    text = QTextDocumentFragment::fromHtml(text).toPlainText();
            } else if (auto *button = qobject_cast<QAbstractButton *>(view)) {
                text = button->text();
            } else {
                collectTexts(view, texts);
                continue;
            }
        }
        text = text.simplified();
        if (!text.isEmpty())
            texts.append(text);
    }
}

// Cells speak as list items with their shown texts as the name, and report selection.
class CellAccessible final : public QAccessibleWidget {
public:
    explicit CellAccessible(ListCell *cell) : QAccessibleWidget(cell, QAccessible::ListItem) {}

    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? cell()->shownText() : own;
        }
        // The list shows only the items on screen, so a screen reader cannot count them itself:
        // the cell says where it stands among all of them.
        if (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty() &&
            cell()->list())
            return cell()->list()->positionText(cell());
        return QAccessibleWidget::text(kind);
    }

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = cell()->isUserInteractionEnabled();
        s.selected = cell()->isSelected();
        const auto *list = static_cast<const QWidget *>(cell()->list());
        s.focused = cell()->isKeyboardCurrent() && list && list->hasFocus();
        s.disabled = !cell()->isUserInteractionEnabled();
        return s;
    }

    // A row is one item: its name is made of its texts, so its labels are not offered again one
    // by one (a screen reader would read them twice, and read every row's texts whenever it names
    // the screen around the list). A cell with a control of its own that takes the keyboard
    // keeps its children, so that the control can be reached.
    [[nodiscard]] int childCount() const override {
        return hasOwnControl() ? QAccessibleWidget::childCount() : 0;
    }
    [[nodiscard]] QAccessibleInterface *child(int index) const override {
        return hasOwnControl() ? QAccessibleWidget::child(index) : nullptr;
    }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *child) const override {
        return hasOwnControl() ? QAccessibleWidget::indexOfChild(child) : -1;
    }

    // The list is the parent a screen reader sees, whatever widget holds the cells.
    [[nodiscard]] QAccessibleInterface *parent() const override {
        if (auto *list = cell()->list())
            return QAccessible::queryAccessibleInterface(list);
        return QAccessibleWidget::parent();
    }

private:
    [[nodiscard]] ListCell *cell() const { return static_cast<ListCell *>(widget()); }
    [[nodiscard]] bool hasOwnControl() const {
        const QList<QWidget *> inside = widget()->findChildren<QWidget *>();
        return std::any_of(inside.begin(), inside.end(), [this](const QWidget *w) {
            return (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(widget());
        });
    }
};

QAccessibleInterface *cellAccessibleFactory(const QString &, QObject *object) {
    if (auto *cell = qobject_cast<ListCell *>(object))
        return new CellAccessible(cell);
    return nullptr;
}

void installAccessibleFactoryOnce() {
    static const bool installed = [] {
        QAccessible::installFactory(cellAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed)
}

} // namespace

ListCell::ListCell(QWidget *parent) : QWidget(parent) {
    installAccessibleFactoryOnce();
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_StyledBackground, true);
}

void ListCell::setSelected(bool isSelected) {
    if (selected == isSelected)
        return;
    selected = isSelected;
    update();
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void ListCell::setKeyboardCurrent(bool isCurrent) {
    if (current == isCurrent)
        return;
    current = isCurrent;
    update();
}

void ListCell::setUserInteractionEnabled(bool enabled) {
    interactive = enabled;
    setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
}

QString ListCell::shownText() const {
    QStringList texts;
    collectTexts(this, texts);
    return texts.join(u", ");
}

void ListCell::setSelectionColor(const QColor &color) {
    if (color == selectionColor)
        return;
    selectionColor = color;
    if (selected)
        update();
}

void ListCell::setFocusRingColor(const QColor &color) {
    if (color == focusRingColor)
        return;
    focusRingColor = color;
    if (current)
        update();
}

void ListCell::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    if (!selected && !current)
        return;
    QPainter painter(this);
    if (selected)
        painter.fillRect(rect(), selectionColor);
    const auto *list = owner ? static_cast<QWidget *>(owner) : nullptr;
    if (current && list && list->hasFocus()) {
        QPen pen(focusRingColor);
        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
}

void ListCell::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed = true;
    pressPosition = event->position().toPoint();
    pressOffset = owner ? owner->contentOffset() : QPointF();
    event->accept();
}

void ListCell::mouseReleaseEvent(QMouseEvent *event) {
    if (!pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressed = false;
    event->accept();
    const QPoint moved = event->position().toPoint() - pressPosition;
    // A press that turned into a drag scrolled the list; it does not choose the row.
    if (owner && rect().contains(event->position().toPoint()) &&
        moved.manhattanLength() < QApplication::startDragDistance() &&
        owner->contentOffset() == pressOffset)
        owner->cellTapped(this);
}

} // namespace kit
