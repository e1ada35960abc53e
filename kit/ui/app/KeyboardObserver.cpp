/*
 * Turns the input method's keyboard visibility changes into notifications, carrying the keyboard
 * rectangle, on the environment's notification center.
 */
#include "KeyboardObserver.h"

#include "kit/core/Environment.h"

#include <QInputMethod>

namespace kit {

KeyboardObserver::KeyboardObserver(QInputMethod *inputMethod, QObject *parent) : QObject(parent) {
    if (!inputMethod)
        return;
    connect(inputMethod, &QInputMethod::visibleChanged, this, [this, inputMethod] {
        keyboardVisibilityChanged(inputMethod->isVisible(), inputMethod->keyboardRectangle());
    });
}

void KeyboardObserver::keyboardVisibilityChanged(bool visible, const QRectF &keyboardRectangle) {
    // Repeated reports of the same state are dropped, so each change posts once.
    if (visible == shown)
        return;
    shown = visible;
    auto center = env().notificationCenter;
    // With no center set, the state is still tracked.
    if (!center)
        return;
    if (visible)
        center->post(keyboardDidShowNotification,
                     {{keyboardFrameBeginUserInfoKey, keyboardRectangle}});
    else
        center->post(keyboardWillHideNotification,
                     {{keyboardFrameBeginUserInfoKey, keyboardRectangle}});
}

} // namespace kit
