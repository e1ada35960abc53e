#pragma once

#include <QString>
#include <QStringList>

class QLabel;

// Puts the named image asset in front of the label's text: image, one space, then the former text,
// in the label's own font and colour. Calling it again puts another image in front of that.
void addImage(QLabel *label, const QString &imageName);

// For a round badge: the text broken into lines that each fit the circle's width at their height,
// in the largest font size from `largest` down to `smallest` points (half-point steps) at which
// it fits. A text that does not fit even at `smallest` is shortened: as much as fits at that size,
// ending with an ellipsis. True when the badge shows the whole text. The accessible name always
// keeps the text as given.
bool fitTextInCircle(QLabel *label, const QString &text, qreal largest, qreal smallest);

// The text part of a label, without the images addImage put in front of it.
[[nodiscard]] QString labelPlainText(const QLabel *label);
// The images addImage put in front of the label's text, first one first.
[[nodiscard]] QStringList labelImageNames(const QLabel *label);
