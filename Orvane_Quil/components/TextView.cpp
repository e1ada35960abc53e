#include "TextView.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

TextView::TextView(QWidget *parent) : QPlainTextEdit(parent) {
    // Tab moves on to the next control, so the screen stays usable with the keyboard alone.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!programmatic)
            emit didChange();
    });
}

void TextView::setText(const QString &text) {
    programmatic = true;
    setPlainText(text);
    programmatic = false;
}

bool TextView::allowsReplacingSelection(const QString &replacement) const {
    if (!shouldChangeText || replacement.isEmpty())
        return true;
    const QTextCursor cursor = textCursor();
    const qsizetype start = cursor.selectionStart();
    return shouldChangeText(start, cursor.selectionEnd() - start, replacement);
}

void TextView::keyPressEvent(QKeyEvent *event) {
    QString inserted = event->text();
    const bool isEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (isEnter && !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        inserted = QStringLiteral("\n");
    // Shortcuts (Ctrl+V and the like) carry control characters; what they insert comes through
    // insertFromMimeData.
    const bool insertsText =
        !inserted.isEmpty() && (inserted.at(0).isPrint() || inserted.at(0).isSurrogate() ||
                                inserted == QStringLiteral("\n"));
    if (insertsText && !isReadOnly() && !allowsReplacingSelection(inserted)) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextView::inputMethodEvent(QInputMethodEvent *event) {
    if (event->commitString().isEmpty() || allowsReplacingSelection(event->commitString())) {
        QPlainTextEdit::inputMethodEvent(event);
        return;
    }
    // The composition goes on; only the refused text is left out.
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    QPlainTextEdit::inputMethodEvent(&withoutCommit);
}

void TextView::insertFromMimeData(const QMimeData *source) {
    if (source && source->hasText() && !allowsReplacingSelection(source->text()))
        return;
    QPlainTextEdit::insertFromMimeData(source);
}

// A window losing and regaining activation does not end and begin editing again: the focus within
// the screen stays where it was.
void TextView::focusInEvent(QFocusEvent *event) {
    QPlainTextEdit::focusInEvent(event);
    if (editing)
        return;
    editing = true;
    emit didBeginEditing();
}

void TextView::focusOutEvent(QFocusEvent *event) {
    QPlainTextEdit::focusOutEvent(event);
    if (!editing || event->reason() == Qt::ActiveWindowFocusReason ||
        event->reason() == Qt::PopupFocusReason)
        return;
    editing = false;
    emit didEndEditing();
}
