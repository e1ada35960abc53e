#pragma once

#include <QColor>

class QAbstractButton;

// The button states a background colour can be given for.
enum class ButtonState { Normal, Disabled };

// Fills the button's background with the colour while it is in the given state (a flat fill
// across the whole button, like a one-point image stretched over it). A clear colour leaves the
// background transparent, so only the button's border and title show.
void setBackgroundColor(QAbstractButton *button, const QColor &color, ButtonState state);
