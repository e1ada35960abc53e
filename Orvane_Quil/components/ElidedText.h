#pragma once

#include <QFont>
#include <QString>

class QWidget;

// Shows `text` in a label or a button, shortened to the room the widget has: as many lines as
// fit (one unless the label wraps words), the last of them ending with "…" after the last whole
// word that fits. A single word wider than the whole line is cut with the ellipsis instead. The
// text is shortened again whenever the widget's size or font changes; screen readers get the
// whole text as the widget's accessible name.
void setElidedText(QWidget *widget, const QString &text);
// The text as given to setElidedText (what was shown before any shortening).
[[nodiscard]] QString fullText(const QWidget *widget);

// The text shortened to `lines` lines of `width` in `font`, broken between words as a label
// breaks it.
[[nodiscard]] QString elideAtWord(const QString &text, const QFont &font, qreal width, int lines);
