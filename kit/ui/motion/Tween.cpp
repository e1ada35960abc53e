/*
 * Runs an eased progress on the environment's clock. start schedules begin after the delay; begin
 * and each tick call step with the curved progress and schedule the next tick; complete ends the
 * run with a final step(1.0) and then done. Each scheduled call holds a shared reference to the
 * tween, so it lives while a call is pending. The running flag guards every entry point, so
 * nothing fires after completion.
 */
#include "Tween.h"

#include "kit/core/Environment.h"

#include <QEasingCurve>

#include <algorithm>

namespace kit {

double applyCurve(AnimationCurve curve, double t) {
    // Out-of-range progress is clamped, so every curve gives its end values at 0 and 1.
    t = std::clamp(t, 0.0, 1.0);
    switch (curve) {
    case AnimationCurve::EaseInOut:
        return QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(t);
    case AnimationCurve::EaseIn:
        return QEasingCurve(QEasingCurve::InCubic).valueForProgress(t);
    case AnimationCurve::EaseOut:
        return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
    case AnimationCurve::Linear:
        break;
    }
    return t;
}

Tween::Tween(Duration duration, AnimationCurve curve, Step step, Done done)
    : duration(duration), curve(curve), step(std::move(step)), done(std::move(done)) {}

std::shared_ptr<Tween> Tween::start(Duration delay, Duration duration, AnimationCurve curve,
                                    Step step, Done done) {
    std::shared_ptr<Tween> tween(
        new Tween(std::max(Duration(0), duration), curve, std::move(step), std::move(done)));
    auto clockRef = env().clock;
    tween->clock = clockRef;
    // The scheduled call holds the tween: an animation lives until it has run its course, like
    // one handed to the platform. The tween holds the clock only weakly, so no cycle remains.
    tween->pending = clockRef->schedule(delay, [self = tween] { self->begin(); });
    return tween;
}

void Tween::begin() {
    auto c = clock.lock();
    // Also covers a tween that was finished or stopped during its delay, and a clock that has
    // already been destroyed.
    if (!running || !c)
        return;
    startMs = c->elapsed();
    if (step)
        step(applyCurve(curve, 0.0));
    scheduleNext();
}

void Tween::tick() {
    auto c = clock.lock();
    if (!running || !c)
        return;
    const qint64 t = c->elapsed() - startMs;
    // The end goes through complete, so the last step is exactly 1.0 rather than a curved value
    // just short of it.
    if (t >= duration.count()) {
        complete(true);
        return;
    }
    if (step)
        step(applyCurve(curve, double(t) / double(duration.count())));
    scheduleNext();
}

void Tween::scheduleNext() {
    auto c = clock.lock();
    if (!c)
        return;
    const qint64 remaining = duration.count() - (c->elapsed() - startMs);
    if (remaining <= 0) {
        // A zero-length animation still completes from the clock, never inside the caller.
        pending = c->schedule(Duration(0), [self = shared_from_this()] { self->complete(true); });
        return;
    }
    // Ticks come every 16 ms but never past the end: with a 40 ms duration they fall at 16, 32 and
    // 40 ms, and the one at 40 completes.
    const Duration next(std::min<qint64>(frameInterval.count(), remaining));
    pending = c->schedule(next, [self = shared_from_this()] { self->tick(); });
}

void Tween::finish() { complete(true); }

void Tween::stop() { complete(false); }

// Unlike stop, this calls neither step nor done and drops both callbacks.
void Tween::abandon() {
    running = false;
    pending.cancel();
    step = nullptr;
    done = nullptr;
}

void Tween::complete(bool finished) {
    if (!running)
        return;
    running = false;
    pending.cancel();
    // Keeps the tween alive while its callbacks run, even if they release the last outside
    // reference.
    auto keep = shared_from_this();
    if (finished && step)
        step(1.0);
    // Moved out before the call. running is already false, so a finish or stop made from inside
    // done returns at once, and the tween holds no callbacks afterwards.
    auto callback = std::move(done);
    step = nullptr;
    if (callback)
        callback(finished);
}

} // namespace kit
