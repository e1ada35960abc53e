#pragma once

#include <QString>

class QAbstractButton;
class QWidget;
namespace kit {
class ActivityIndicatorView;
}

// The look shared by the app's forms (sign-in, contact): free functions rather than members of
// the form frame, so a screen or a cell that is not a form can use the same typography and the
// same primary button.

// The filled-orange primary button: orange when enabled, transparent inside its orange border
// when disabled.
void stylePrimaryButton(QAbstractButton *button);
// Roboto Light at the size, in a brand colour of the current appearance.
void styleText(QWidget *widget, const QString &colorName, qreal points);
// The primary button's title: white on the orange fill, orange inside the bare border while the
// button is disabled.
void stylePrimaryButtonTitle(QAbstractButton *button, qreal points);
// The busy state around a request: indicator spinning and the button faded out, or back.
void showBusy(bool show, QWidget *primaryButton, kit::ActivityIndicatorView *indicator);
