#pragma once

#include <QColor>
#include <QString>

class QAbstractButton;

// The button states a background colour can be given for.
enum class ButtonState { Normal, Disabled };

// Fills the button's background with the colour while it is in the given state (a flat fill
// across the whole button, like a one-point image stretched over it). A clear colour leaves the
// background transparent, so only the button's border and title show.
//
// Once any colour is given, a disabled button also looks disabled: its title and border turn to
// the button's text colour faded towards what lies behind it, as far as the title stays legible
// (4.5 : 1), so that it never reads as a plain outlined button waiting to be pressed.
void setBackgroundColor(QAbstractButton *button, const QColor &color, ButtonState state);

// The colour a disabled button's title and border take: `text` faded towards `behind` as far as
// it keeps a contrast of 4.5 : 1 with it (or `text` itself when even that is too little).
[[nodiscard]] QColor disabledTitleColor(const QColor &text, const QColor &behind);

// The WCAG contrast ratio of two opaque colours, from 1 to 21.
[[nodiscard]] double contrastRatio(const QColor &a, const QColor &b);

// Shows the text on the button shortened with an ellipsis when the button is too narrow for it,
// never cut off, and again whenever the button's width or font changes. The whole text stays the
// button's tool tip; `fullText` gives it back.
void setElidedText(QAbstractButton *button, const QString &text);
[[nodiscard]] QString fullText(const QAbstractButton *button);
