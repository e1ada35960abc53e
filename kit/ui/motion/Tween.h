#pragma once

#include "kit/core/Clock.h"

#include <functional>
#include <memory>

namespace kit {

// Timing curves of view animations.
enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

// The curve's value at linear progress t in [0, 1].
[[nodiscard]] double applyCurve(AnimationCurve curve, double t);

// Drives an eased progress from 0 to 1 on the environment's clock: after the delay it calls
// step() on frame ticks (about 60 per second) and last with 1.0 exactly when delay + duration
// has passed, then done(true). Every animation of the kit, and what is drawn by it, runs on this.
class Tween final : public std::enable_shared_from_this<Tween> {
public:
    using Step = std::function<void(double progress)>;
    using Done = std::function<void(bool finished)>;

    static constexpr Duration frameInterval{16};

    static std::shared_ptr<Tween> start(Duration delay, Duration duration, AnimationCurve curve,
                                        Step step, Done done = {});

    // Jumps to the end now: step(1.0), then done(true).
    void finish();
    // Stops where it is: done(false).
    void stop();
    // Forgets the animation without calling anything (its owner is going away).
    void abandon();
    [[nodiscard]] bool isRunning() const { return running; }

    Tween(const Tween &) = delete;
    Tween &operator=(const Tween &) = delete;

private:
    Tween(Duration duration, AnimationCurve curve, Step step, Done done);
    void begin();
    void tick();
    void scheduleNext();
    void complete(bool finished);

    std::weak_ptr<Clock> clock;
    Duration duration;
    AnimationCurve curve;
    Step step;
    Done done;
    qint64 startMs = 0;
    bool running = true;
    ScheduledCall pending;
};

} // namespace kit
