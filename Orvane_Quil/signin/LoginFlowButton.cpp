/*
 * A flat button with a pointing-hand cursor that takes focus by both tab and click.
 */
#include "LoginFlowButton.h"

LoginFlowButton::LoginFlowButton(QWidget *parent) : QPushButton(parent) {
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}
