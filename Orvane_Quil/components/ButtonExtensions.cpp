#include "ButtonExtensions.h"

#include <QAbstractButton>
#include <QPushButton>

void setBackgroundColor(QAbstractButton *button, const QColor &color, ButtonState state) {
    if (!button)
        return;
    // The palette's colour groups are the per-state backgrounds: the widget paints its background
    // from the group matching its enabled state, so no style sheet has to be rewritten per state.
    QPalette palette = button->palette();
    if (state == ButtonState::Disabled) {
        palette.setColor(QPalette::Disabled, QPalette::Button, color);
    } else {
        palette.setColor(QPalette::Active, QPalette::Button, color);
        palette.setColor(QPalette::Inactive, QPalette::Button, color);
    }
    button->setPalette(palette);
    button->setBackgroundRole(QPalette::Button);
    button->setAutoFillBackground(true);
    // The style would otherwise draw its own bevelled panel over the fill.
    if (auto push = qobject_cast<QPushButton *>(button))
        push->setFlat(true);
}
