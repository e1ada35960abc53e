#include "ReadableText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>

namespace {

const char *const paragraphProperty = "readAsParagraph";

// The text view as a label with a text: the name is what it shows, whole, and nothing inside it
// (viewport, overlay, scroll bars) is an object of its own.
class ParagraphAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ParagraphAccessible(QTextEdit *view)
        : QAccessibleWidget(view, QAccessible::StaticText) {}

    void *interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name || kind == QAccessible::Value)
            return whole();
        return QAccessibleWidget::text(kind);
    }

    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }

    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] QAccessibleInterface *child(int) const override { return nullptr; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    // Nothing is selected and there is no caret: the text is read, not edited.
    void selection(int, int *start, int *end) const override { *start = *end = 0; }
    [[nodiscard]] int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    [[nodiscard]] int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}

    [[nodiscard]] QString text(int start, int end) const override {
        const QString all = whole();
        start = std::clamp(start, 0, int(all.size()));
        end = std::clamp(end < 0 ? int(all.size()) : end, start, int(all.size()));
        return all.mid(start, end - start);
    }
    [[nodiscard]] int characterCount() const override { return int(whole().size()); }

    [[nodiscard]] QRect characterRect(int offset) const override {
        QTextCursor cursor(view()->document());
        cursor.setPosition(std::clamp(offset, 0, characterCount()));
        QRect rect = view()->cursorRect(cursor);
        rect.moveTopLeft(view()->viewport()->mapToGlobal(rect.topLeft()));
        return rect;
    }
    [[nodiscard]] int offsetAtPoint(const QPoint &point) const override {
        return view()->cursorForPosition(view()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int, int) override {}
    [[nodiscard]] QString attributes(int, int *start, int *end) const override {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    [[nodiscard]] QTextEdit *view() const { return static_cast<QTextEdit *>(widget()); }
    [[nodiscard]] QString whole() const { return view()->toPlainText(); }
};

QAccessibleInterface *paragraphFactory(const QString &, QObject *object) {
    auto *view = qobject_cast<QTextEdit *>(object);
    if (view && view->property(paragraphProperty).toBool())
        return new ParagraphAccessible(view);
    return nullptr;
}

} // namespace

void makeReadableByKeyboard(QWidget *widget) {
    if (!widget)
        return;
    widget->setFocusPolicy(Qt::TabFocus);
    widget->setProperty("focusRing", true);
}

void readAsParagraph(QTextEdit *view) {
    static const bool installed = [] {
        QAccessible::installFactory(paragraphFactory);
        return true;
    }();
    Q_UNUSED(installed)
    if (!view)
        return;
    view->setProperty(paragraphProperty, true);
    // Qt keeps the first interface it made for a widget: one made before this call (while a
    // screen reader listened to the view being built) gives way to the paragraph.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(view);
    if (made && !dynamic_cast<ParagraphAccessible *>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void setReadingOrder(const QList<QWidget *> &widgets, QWidget *after) {
    QWidget *previous = after;
    for (QWidget *widget : widgets) {
        // A screen reader walks a widget's children in the order the parent holds them, and
        // raising one moves it to the end of that order.
        widget->raise();
        if (!(widget->focusPolicy() & Qt::TabFocus))
            continue;
        if (previous)
            QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}
