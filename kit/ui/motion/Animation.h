#pragma once

#include "Tween.h"

#include <functional>

class QWidget;

namespace kit {

struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::EaseInOut;
};

// Runs `animations` at once, so the model values (alpha, frame) are the new ones when this
// returns; what is drawn moves from the old to the new values on the clock, starting after
// `delay`. `completion` runs when the clock reaches delay + duration (never inside this call).
void animate(Duration duration, Duration delay, AnimationOptions options,
             const std::function<void()> &animations,
             std::function<void(bool finished)> completion = {});
void animate(Duration duration, const std::function<void()> &animations,
             std::function<void(bool finished)> completion = {});

// Cross-dissolve: `changes` run at once; the widget's old picture fades out over the new one.
void transition(QWidget *widget, Duration duration, const std::function<void()> &changes,
                std::function<void(bool finished)> completion = {});

} // namespace kit
