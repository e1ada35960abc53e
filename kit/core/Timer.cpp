#include "Timer.h"

#include "Environment.h"

namespace kit {

void Timer::start(Duration newInterval, bool newRepeats, std::function<void()> newCallback) {
    invalidate();
    interval = newInterval;
    repeats = newRepeats;
    callback = std::move(newCallback);
    arm();
}

void Timer::invalidate() { pending.cancel(); }

void Timer::arm() {
    pending = env().clock->schedule(interval, [this] {
        if (repeats)
            arm();
        // Copy: the callback may restart or destroy the timer.
        auto run = callback;
        run();
    });
}

} // namespace kit
