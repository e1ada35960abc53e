#pragma once

#include <QObject>
#include <QRectF>

class QInputMethod;

namespace kit {

// Turns the input method's keyboard changes into the keyboard notifications the screens observe,
// so the same screen logic runs with a phone's on-screen keyboard and on a desktop (where the
// input method never shows one and nothing is posted).
class KeyboardObserver final : public QObject {
    Q_OBJECT

public:
    explicit KeyboardObserver(QInputMethod *inputMethod, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(KeyboardObserver)

    // Posts what a change of visibility means; public so that tests can drive it.
    void keyboardVisibilityChanged(bool visible, const QRectF &keyboardRectangle);

private:
    bool shown = false;
};

} // namespace kit
