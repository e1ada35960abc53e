/*
 * Keeps a draggable button in its own layer window above the host window, which is the window
 * given or, failing that, the key window. The controller's view fills that layer. A pan gesture
 * drags the button, and when the drag ends or is cancelled it animates to the nearest of five
 * sockets: the four corners, inset by half the button plus margin, and the centre. Every layout
 * pass snaps it to a socket as well, and when the keyboard appears the layer's window level is
 * reset so it stays in front.
 */
#include "FloatingButtonController.h"

#include "FloatingButtonWindow.h"

#include "kit/core/Environment.h"
#include "kit/ui/app/Assets.h"
#include "kit/ui/app/Window.h"
#include "kit/ui/motion/Animation.h"
#include "kit/ui/motion/PanGestureRecognizer.h"
#include "kit/ui/views/View.h"

#include <QGraphicsDropShadowEffect>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

FloatingButtonController::FloatingButtonController(kit::Window *window)
    : kit::ViewController(nullptr) {
    // With a null window the button floats over the key window.
    kit::Window *host = window ? window : kit::Window::keyWindow();
    layer = new FloatingButtonWindow(host);
    layer->setWindowLevel(topLevel);
    // The screen fills the layer, so its layout passes follow the window's size.
    auto *fill = new QVBoxLayout(layer);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(view());
    view()->show();
    layer->show();
    layer->setButton(floatingButton);
    if (auto center = kit::env().notificationCenter)
        center->addObserver(this, kit::keyboardDidShowNotification,
                            [this](const QVariantMap &note) { keyboardDidShow(note); });
}

FloatingButtonController::~FloatingButtonController() {
    // The layer is a QPointer, so if it has already been destroyed this deletes nullptr, which
    // does nothing.
    delete layer.data();
}

QWidget *FloatingButtonController::window() const {
    return layer;
}

void FloatingButtonController::loadView() {
    auto *root = new QWidget;
    root->setAttribute(Qt::WA_NoSystemBackground);
    auto *created = new QPushButton(root);
    created->setObjectName(u"floatingButton"_s);
    floatingButton = created;
    retranslate();
    // Colours are always taken in their light variant, with green and white as fallbacks, so the
    // button looks the same in dark mode.
    const QColor title =
        kit::Assets::color(u"OrvaneGreen"_s, kit::InterfaceStyle::Light).value_or(Qt::green);
    const QColor background =
        kit::Assets::color(u"FloatingButtonBackground"_s, kit::InterfaceStyle::Light)
            .value_or(Qt::white);
    created->setStyleSheet(
        u"QPushButton { color: %1; background-color: %2; border: none; padding: 6px 12px; }"_s.arg(
            title.name(), background.name()));
    auto *shadow = new QGraphicsDropShadowEffect(created);
    // 0.8 × 255 rounds to an alpha of 204. With zero offset the shadow is an even halo around the
    // button.
    shadow->setColor(QColor(0, 0, 0, qRound(0.8 * 255)));
    shadow->setBlurRadius(3);
    shadow->setOffset(0, 0);
    created->setGraphicsEffect(shadow);
    created->adjustSize();
    // Only a starting place; the first layout pass snaps the button to a socket.
    created->move(10, 10);
    // Touching the button only starts a drag; it has no tap action.
    new kit::PanGestureRecognizer(created,
                                  [this](kit::PanGestureRecognizer &pan) { panDidFire(pan); });
    setView(root);
}

void FloatingButtonController::retranslate() {
    kit::ViewController::retranslate();
    if (!floatingButton)
        return;
    //% "Floating"
    floatingButton->setText(qtTrId("str_floating_button"));
    floatingButton->setAccessibleName(floatingButton->text());
    floatingButton->adjustSize();
}

void FloatingButtonController::viewDidLayoutSubviews() {
    kit::ViewController::viewDidLayoutSubviews();
    snapButtonToSocket();
}

void FloatingButtonController::panDidFire(kit::PanGestureRecognizer &panner) {
    // Only the movement since the last step: the button follows the finger however it was placed.
    const QPoint moved = panner.translation(view());
    // Resetting the translation to zero makes the next reading a delta: a drag of 5 px and then 3
    // px more moves the button by 5 and then 3, not 5 and then 8.
    panner.setTranslation(QPoint(), view());
    kit::setFrame(floatingButton, kit::frame(floatingButton).translated(moved));
    const auto state = panner.state();
    if (state == kit::PanGestureRecognizer::State::Ended ||
        state == kit::PanGestureRecognizer::State::Cancelled)
        kit::animate(kit::seconds(0.3), [this] { snapButtonToSocket(); });
}

QList<QPointF> FloatingButtonController::sockets() const {
    if (!floatingButton || !isViewLoaded())
        return {};
    const qreal w = floatingButton->width();
    const qreal h = floatingButton->height();
    // Insetting by half the button plus margin keeps the whole button inside the view. For
    // example, a 100×40 button in a 400×800 view gets corner centres at x = 50+margin or
    // 350−margin and y = 20+margin or 780−margin, plus the centre (200, 400).
    const QRectF bounds =
        QRectF(const_cast<FloatingButtonController *>(this)->view()->rect())
            .adjusted(w / 2 + margin, h / 2 + margin, -(w / 2 + margin), -(h / 2 + margin));
    return {{bounds.left(), bounds.top()},
            {bounds.left(), bounds.bottom()},
            {bounds.right(), bounds.top()},
            {bounds.right(), bounds.bottom()},
            bounds.center()};
}

void FloatingButtonController::snapButtonToSocket() {
    if (!floatingButton)
        return;
    const QRect frame = kit::frame(floatingButton);
    const QPointF center = QRectF(frame).center();
    QPointF best(0, 0);
    qreal bestDistance = std::numeric_limits<qreal>::infinity();
    for (const QPointF &socket : sockets()) {
        const qreal distance = std::hypot(socket.x() - center.x(), socket.y() - center.y());
        // Strictly nearer only: on a tie the earlier socket keeps the button.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = socket;
        }
    }
    // The chosen socket is a centre point; subtracting half the size gives the top-left corner,
    // which is then rounded to whole pixels.
    const QPointF topLeft = best - QPointF(frame.width() / 2.0, frame.height() / 2.0);
    kit::setFrame(floatingButton,
                  QRect(QPoint(qRound(topLeft.x()), qRound(topLeft.y())), frame.size()));
}

void FloatingButtonController::keyboardDidShow(const QVariantMap &) {
    // Lowering and raising again brings the layer back in front of the keyboard.
    layer->setWindowLevel(0);
    layer->setWindowLevel(topLevel);
}
