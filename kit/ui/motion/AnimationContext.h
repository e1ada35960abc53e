#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <vector>

namespace kit::detail {

// One value changed inside an animation block: the model is already the new value; what is drawn
// moves from `from` to `to` while the animation runs.
struct AnimatedChange {
    enum class Kind { Alpha, Frame };
    Kind kind;
    QPointer<QWidget> widget;
    qreal fromAlpha = 1.0;
    qreal toAlpha = 1.0;
    QRect fromFrame;
    QRect toFrame;
    quint64 generation = 0; // the value's change counter when recorded; newer changes win
};

// The animation block being run by kit::animate, if any; view setters record into it.
[[nodiscard]] std::vector<AnimatedChange> *currentAnimationBlock();
void setCurrentAnimationBlock(std::vector<AnimatedChange> *block);

// Draws a recorded change at progress p; at p == 1 it draws the final value.
void drawAnimatedChange(const AnimatedChange &change, double p);

} // namespace kit::detail
