/*
 * Animates view changes. animate runs the caller's changes at once while a fresh block records
 * them, then a Tween redraws every recorded change from its old value to its new one on the clock.
 * transition builds a cross-dissolve on top of animate by fading a picture of the widget's old
 * look over the changed widget.
 */
#include "Animation.h"

#include "AnimationContext.h"
#include "kit/ui/views/View.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace kit {

void animate(Duration duration, Duration delay, AnimationOptions options,
             const std::function<void()> &animations, std::function<void(bool)> completion) {
    // Shared, so the step closure keeps the recorded changes alive for as long as the tween runs.
    auto changes = std::make_shared<std::vector<detail::AnimatedChange>>();
    // The outer block is saved and restored, so animate can be called inside another animation
    // block, and inner changes go only to the inner block.
    auto *outer = detail::currentAnimationBlock();
    detail::setCurrentAnimationBlock(changes.get());
    if (animations)
        animations();
    detail::setCurrentAnimationBlock(outer);

    Tween::start(
        delay, duration, options.curve,
        [changes](double p) {
            // Every recorded change is drawn at the same eased progress.
            for (const auto &change : *changes)
                detail::drawAnimatedChange(change, p);
        },
        [completion = std::move(completion)](bool finished) {
            if (completion)
                completion(finished);
        });
}

void animate(Duration duration, const std::function<void()> &animations,
             std::function<void(bool)> completion) {
    animate(duration, Duration(0), {}, animations, std::move(completion));
}

void transition(QWidget *widget, Duration duration, const std::function<void()> &changes,
                std::function<void(bool)> completion) {
    QPointer<QLabel> snapshot;
    // A hidden or zero-sized widget gets no snapshot; the changes still run, and completion still
    // comes from the clock.
    if (widget && widget->isVisible() && !widget->size().isEmpty()) {
        snapshot = new QLabel(widget);
        snapshot->setPixmap(widget->grab());
        snapshot->setGeometry(widget->rect());
        snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
        snapshot->show();
    }
    if (changes)
        changes();
    // Raised after the changes, so children that the changes added or raised stay beneath the old
    // picture.
    if (snapshot)
        snapshot->raise();
    animate(
        duration, Duration(0), {AnimationCurve::EaseInOut},
        [&] {
            // Runs inside the animation block, so the change to alpha 0 is recorded and fades over
            // the duration.
            if (snapshot)
                setAlpha(snapshot, 0.0);
        },
        [snapshot, completion = std::move(completion)](bool finished) {
            // The QPointer is null if the snapshot went away with its widget; otherwise the
            // snapshot is removed once the fade ends.
            if (snapshot)
                snapshot->deleteLater();
            if (completion)
                completion(finished);
        });
}

} // namespace kit
