#pragma once

#include <QList>

class QTextEdit;
class QWidget;

// Text a person reads rather than operates, reachable from the keyboard: Tab stops on it (a click
// leaves the focus where it was) and the app's focus ring surrounds it while it has the focus.
void makeReadableByKeyboard(QWidget *widget);

// A read-only text view that a screen reader reads as one text, not as a field with a caret on
// its first line: its whole text is its name and its text, its own accessible description says
// how to use it.
void readAsParagraph(QTextEdit *view);

// Puts sibling widgets in the order a person reads them, for screen readers (the order of the
// parent's children) and for Tab (the focus chain, after `after` when given); widgets that take
// no Tab focus keep their place for screen readers only.
void setReadingOrder(const QList<QWidget *> &widgets, QWidget *after = nullptr);
