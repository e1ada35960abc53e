#pragma once

#include "kit/ui/app/ViewController.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QPushButton>
#include <QVariantMap>

#include <limits>

class FloatingButtonWindow;
namespace kit {
class PanGestureRecognizer;
class Window;
} // namespace kit

// One draggable button above every screen of a window, on a transparent layer of its own that
// takes only the touches on the button; when let go, the button glides to the nearest of five
// resting places (the corners and the centre, 4 points clear of the edges).
class FloatingButtonController final : public kit::ViewController {
    Q_OBJECT

public:
    // Above everything else in the window, the on-screen keyboard included.
    static constexpr qreal topLevel = std::numeric_limits<qreal>::max();
    static constexpr int margin = 4;

    // The layer goes into `window` (the key window when none is given) and shows at once.
    explicit FloatingButtonController(kit::Window *window = nullptr);
    ~FloatingButtonController() override;
    Q_DISABLE_COPY_MOVE(FloatingButtonController)

    [[nodiscard]] QPushButton *button() const { return floatingButton; }
    // The layer that shows this controller's screen.
    [[nodiscard]] QWidget *window() const;

    virtual void panDidFire(kit::PanGestureRecognizer &panner);
    virtual void keyboardDidShow(const QVariantMap &note);
    virtual void snapButtonToSocket();
    // Top-left, bottom-left, top-right, bottom-right, centre: where the button's centre may rest.
    [[nodiscard]] virtual QList<QPointF> sockets() const;

protected:
    void loadView() override;
    void retranslate() override;
    void viewDidLayoutSubviews() override;

private:
    QPointer<QPushButton> floatingButton;
    QPointer<FloatingButtonWindow> layer;
};
