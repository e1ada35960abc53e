#include "AccessibilityEvents.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>

#include <memory>
#include <utility>
#include <vector>

namespace {

void filter(QAccessibleEvent *event);

// What handled the updates before the filter came: a recording handler, or nobody, which means
// Qt's bridge to the platform.
QAccessible::UpdateHandler behind = nullptr;

// The control whose focus event went out last, until the focus moves elsewhere.
QPointer<QObject> announced;

// Text events of a control that has the focus but whose focus event has not gone out yet.
struct Held {
    QPointer<QObject> object;
    std::unique_ptr<QAccessibleEvent> event;
};
std::vector<Held> held;
bool flushQueued = false;

void pass(QAccessibleEvent *event) {
    if (behind) {
        behind(event);
        return;
    }
    // Qt applies a table model change to the table's interface before it hands the event on;
    // sending it through again would apply it twice. (No screen of the app uses Qt's item views.)
    if (event->type() == QAccessible::TableModelChanged)
        return;
    // Qt's bridge is reached only through updateAccessibility while no handler is installed.
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(filter);
}

bool isTextEvent(QAccessible::Event type) {
    switch (type) {
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
    case QAccessible::TextSelectionChanged:
    case QAccessible::TextCaretMoved:
        return true;
    default:
        return false;
    }
}

const QLineEdit *concealingField(const QAccessibleEvent *event) {
    const auto *field = qobject_cast<const QLineEdit *>(event->object());
    return field && field->echoMode() != QLineEdit::Normal ? field : nullptr;
}

// What the field shows for `text`: one mask character for each, or nothing at all.
QString shownFor(const QLineEdit *field, const QString &text) {
    if (field->echoMode() == QLineEdit::NoEcho || text.isEmpty())
        return {};
    const QChar mask(
        field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, field));
    return QString(text.size(), mask);
}

// A copy of a text event, its text as `concealing` shows it when that is given.
std::unique_ptr<QAccessibleEvent> copyOf(QAccessibleEvent *event, const QLineEdit *concealing) {
    QObject *object = event->object();
    const auto text = [concealing](const QString &typed) {
        return concealing ? shownFor(concealing, typed) : typed;
    };
    std::unique_ptr<QAccessibleTextCursorEvent> copy;
    switch (event->type()) {
    case QAccessible::TextInserted: {
        const auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
        copy = std::make_unique<QAccessibleTextInsertEvent>(object, e->changePosition(),
                                                            text(e->textInserted()));
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
        copy = std::make_unique<QAccessibleTextRemoveEvent>(object, e->changePosition(),
                                                            text(e->textRemoved()));
        break;
    }
    case QAccessible::TextUpdated: {
        const auto *e = static_cast<QAccessibleTextUpdateEvent *>(event);
        copy = std::make_unique<QAccessibleTextUpdateEvent>(
            object, e->changePosition(), text(e->textRemoved()), text(e->textInserted()));
        break;
    }
    case QAccessible::TextSelectionChanged: {
        const auto *e = static_cast<QAccessibleTextSelectionEvent *>(event);
        copy = std::make_unique<QAccessibleTextSelectionEvent>(object, e->selectionStart(),
                                                               e->selectionEnd());
        break;
    }
    default:
        copy = std::make_unique<QAccessibleTextCursorEvent>(object, 0);
        break;
    }
    copy->setCursorPosition(static_cast<QAccessibleTextCursorEvent *>(event)->cursorPosition());
    copy->setChild(event->child());
    return copy;
}

void flush() {
    flushQueued = false;
    const std::vector<Held> pending = std::exchange(held, {});
    for (const Held &h : pending)
        if (h.object)
            pass(h.event.get());
}

bool takingFocus(const QObject *object) {
    return object->isWidgetType() && object == QApplication::focusWidget() && object != announced;
}

void filter(QAccessibleEvent *event) {
    QObject *object = event->object();
    if (event->type() == QAccessible::Focus) {
        // Qt also reports a widget that gives the focus up (clearFocus) as focused: a screen
        // reader would announce the control being left. A widget is announced only while it, or
        // the view it is an item of, has the focus.
        if (object && object->isWidgetType()) {
            const QWidget *focus = QApplication::focusWidget();
            const auto *widget = static_cast<const QWidget *>(object);
            if (!focus || (focus != widget && !focus->isAncestorOf(widget)))
                return;
        }
        pass(event);
        announced = object;
        flush();
        return;
    }
    if (!object || !isTextEvent(event->type())) {
        pass(event);
        return;
    }
    const QLineEdit *concealing = concealingField(event);
    if (takingFocus(object)) {
        held.push_back({object, copyOf(event, concealing)});
        // Should no focus event follow, what was held still goes out, in order.
        if (!flushQueued) {
            flushQueued = true;
            QMetaObject::invokeMethod(qApp, &flush, Qt::QueuedConnection);
        }
        return;
    }
    if (!concealing) {
        pass(event);
        return;
    }
    const std::unique_ptr<QAccessibleEvent> shown = copyOf(event, concealing);
    pass(shown.get());
}

} // namespace

void filterAccessibilityEvents() {
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(filter);
    if (previous != filter)
        behind = previous;
    static const bool watching = [] {
        // A control that gets the focus back is announced again before its caret.
        if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
            QObject::connect(app, &QApplication::focusChanged, app, [](QWidget *, QWidget *now) {
                if (now != announced)
                    announced = nullptr;
            });
        return true;
    }();
    Q_UNUSED(watching);
}
